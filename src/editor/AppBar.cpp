#include "editor/AppBar.h"

#include "device/MidiCntrState.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        const juce::Colour barColour (0xff18191d);
        const juce::Colour barsColour (0xff999999);

        struct ButtonPlace
        {
            const char* caption;
            int id, type, x;
            bool visible;
        };

        // The fixed places, in pixels at every window width that holds them.
        constexpr int buttonY = 2, buttonWidth = 70, buttonHeight = 18;
        constexpr int channelX = 644, channelWidth = 60, channelHeight = 17;
        constexpr int statusX = 724, statusWidth = 300, statusHeight = 15;
        // Between the labels, and after the last one in a packed bar.
        constexpr int labelGap = 6, rightMargin = 2;
        // A window too narrow for the fixed places packs the buttons closer.
        constexpr int packedGap = 2;
        // The widest texts the labels must show whole: the highest channel and
        // the longer short form of the connection status.
        const char* const widestChannel = "Chan: 16";
        const char* const widestShortStatus = "OFF-LINE";

        // PROGRAM and MULTI are built but never shown; BANKS takes their place.
        // The history buttons sit at the right end, after the status text,
        // only where all three fit without moving a fixed place.
        constexpr int historyButtonWidth = 62;
        constexpr ButtonPlace historyPlaces[] = {
            {"Undo", AppBar::undoId, StsBut::typeTextButton, 0, true},
            {"Redo", AppBar::redoId, StsBut::typeTextButton, 0, true},
            {"Compare", AppBar::compareId, StsBut::typeTextButton, 0, true},
        };

        constexpr ButtonPlace buttonPlaces[] = {
            {"PROGRAM", AppBar::programId, StsBut::typeTextButtonColoured, 40, false},
            {"MULTI", AppBar::multiId, StsBut::typeTextButtonColoured, 40, false},
            {"BANKS", AppBar::banksId, StsBut::typeTextButton, 40, true},
            {"FILE", AppBar::fileId, StsBut::typeTextButton, 117, true},
            {"EDIT", AppBar::editId, StsBut::typeTextButton, 189, true},
            {"MIDI", AppBar::midiId, StsBut::typeTextButton, 261, true},
            {"Send", AppBar::sendId, StsBut::typeTextButton, 338, true},
            {"Recv", AppBar::recvId, StsBut::typeTextButton, 410, true},
            {"WRITE", AppBar::writeId, StsBut::typeTextButton, 487, true},
        };
    } // namespace

    //==============================================================================
    AppSetBarBut::AppSetBarBut (MidiCntrState& hubToUse) : hub (hubToUse)
    {
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        setSize (36, 36);
    }

    AppSetBarBut::~AppSetBarBut() = default;

    void AppSetBarBut::paint (juce::Graphics& g)
    {
        g.setColour (barsColour);
        for (const int y : {8, 14, 20})
            g.fillRect (8, y, 20, 3);
    }

    void AppSetBarBut::mouseUp (const juce::MouseEvent&)
    {
        command = libraryCommand;
        sendChangeMessage();
    }

    //==============================================================================
    AppBar::AppBar (MidiCntrState& hubToUse) : hub (hubToUse)
    {
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);

        libraryButton = std::make_unique<AppSetBarBut> (hub);
        libraryButton->setBounds (0, -4, 36, 36);
        addAndMakeVisible (*libraryButton);

        for (const auto& place : buttonPlaces)
        {
            auto* button = buttons.add (new StsBut (place.caption, place.id, place.type, 22));
            button->InitializeMe (place.x, buttonY, buttonWidth, buttonHeight, true);
            addChildComponent (*button);
            button->setVisible (place.visible);
        }

        for (const auto& place : historyPlaces)
        {
            auto* button = historyButtons.add (new StsBut (place.caption, place.id, place.type, 22));
            button->InitializeMe (0, buttonY, historyButtonWidth, buttonHeight, true);
            addChildComponent (*button);
        }

        channelLabel = std::make_unique<StsLabel>();
        channelLabel->InitializeMe ("Arial", "", 12.0f, juce::Colour (0xffffffff), juce::Font::plain,
                                    juce::Justification::centredLeft);
        channelLabel->SetStyle (StsLabel::filledOutlined, juce::Colour (0xff000000), juce::Colour (0xff9f9f9f));
        channelLabel->setBounds (channelX, buttonY, channelWidth, channelHeight);
        addAndMakeVisible (*channelLabel);

        statusLabel = std::make_unique<StsLabel>();
        statusLabel->InitializeMe ("Arial", "", 13.0f, juce::Colour (0xffffffff), juce::Font::plain,
                                   juce::Justification::centredLeft);
        statusLabel->SetStyle (StsLabel::filled, juce::Colour (0xff18191d), juce::Colour (0xff9f9f9f));
        statusLabel->setBounds (statusX, buttonY, statusWidth, statusHeight);
        addAndMakeVisible (*statusLabel);

        setSize (1024, barHeight);
    }

    AppBar::~AppBar() = default;

    StsBut* AppBar::getButton (int id) const noexcept
    {
        for (auto* button : buttons)
            if (button->getId() == id)
                return button;
        return nullptr;
    }

    StsBut* AppBar::getHistoryButton (int id) const noexcept
    {
        for (auto* button : historyButtons)
            if (button->getId() == id)
                return button;
        return nullptr;
    }

    void AppBar::addButtonListener (stsbutChangeListener* listener)
    {
        for (auto* button : buttons)
            button->addListener (listener);
        for (auto* button : historyButtons)
            button->addListener (listener);
    }

    void AppBar::removeButtonListener (stsbutChangeListener* listener)
    {
        for (auto* button : buttons)
            button->removeListener (listener);
        for (auto* button : historyButtons)
            button->removeListener (listener);
    }

    void AppBar::paint (juce::Graphics& g)
    {
        g.fillAll (barColour);
    }

    void AppBar::setStatus (const juce::String& text, const juce::String& shortForm)
    {
        const bool roomMayChange = shortForm != statusLabel->getShortForm();
        statusLabel->setText (text, shortForm);
        if (roomMayChange)
            resized();
    }

    int AppBar::labelRoom (const StsLabel& label, const juce::String& text)
    {
        return (int) std::ceil (label.textWidth (text)) + 2 * label.textInset() + 1;
    }

    void AppBar::resized()
    {
        const int width = getWidth();
        const int channelNeed = labelRoom (*channelLabel, widestChannel);
        const int statusNeed = juce::jmax (labelRoom (*statusLabel, widestShortStatus),
                                           labelRoom (*statusLabel, statusLabel->getShortForm()));

        // Wide enough for the fixed places: they hold, and the connection text
        // takes what is left of its 300 pixels, moving left for its short form.
        const int fixedStatusX = juce::jmin (statusX, width - rightMargin - statusNeed);
        if (fixedStatusX >= channelX + channelWidth + labelGap)
        {
            for (int i = 0; i < buttons.size(); ++i)
                buttons[i]->setBounds (buttonPlaces[i].x, buttonY, buttonWidth, buttonHeight);
            channelLabel->setBounds (channelX, buttonY, channelWidth, channelHeight);
            const int statusRoom = fixedStatusX < statusX ? statusNeed : juce::jmin (statusWidth, width - statusX);
            statusLabel->setBounds (fixedStatusX, buttonY, statusRoom, statusHeight);
            placeHistoryButtons();
            return;
        }

        for (auto* button : historyButtons)
            button->setVisible (false);

        // Narrower (the smallest window is 452 pixels): the two labels keep the
        // room their texts need at the right end, and every shown button stays
        // on screen, packed side by side before them.
        const int statusLeft = width - rightMargin - statusNeed;
        statusLabel->setBounds (statusLeft, buttonY, statusNeed, statusHeight);
        const int channelLeft = statusLeft - labelGap - channelNeed;
        channelLabel->setBounds (channelLeft, buttonY, channelNeed, channelHeight);

        int shown = 0;
        for (const auto& place : buttonPlaces)
            shown += place.visible ? 1 : 0;

        const int firstX = buttonPlaces[0].x;
        const int room = channelLeft - labelGap - firstX;
        const int packedWidth = juce::jlimit (1, buttonWidth, (room - (shown - 1) * packedGap) / shown);

        int x = firstX;
        for (int i = 0; i < buttons.size(); ++i)
        {
            buttons[i]->setBounds (x, buttonY, packedWidth, buttonHeight);
            if (buttonPlaces[i].visible)
                x += packedWidth + packedGap;
        }
    }

    void AppBar::placeHistoryButtons()
    {
        // They show only where the connection text at its longest still has
        // room before them, so they do not come and go with the status; the
        // status label gives up the rest of its room to them.
        const auto status = statusLabel->getBounds();
        const int need = historyButtons.size() * (historyButtonWidth + packedGap) - packedGap;
        const int left = getWidth() - rightMargin - need;
        const bool fits = left >= status.getX() + labelRoom (*statusLabel, connectedText) + labelGap;

        int x = left;
        for (auto* button : historyButtons)
        {
            button->setBounds (x, buttonY, historyButtonWidth, buttonHeight);
            button->setVisible (fits);
            x += historyButtonWidth + packedGap;
        }

        if (fits && status.getRight() > left - labelGap)
            statusLabel->setBounds (status.withRight (left - labelGap));
    }
} // namespace korvane
