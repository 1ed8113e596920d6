#include "editor/AppBar.h"

#include "device/MidiCntrState.h"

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
        // Narrower than this, the connection text has no room beside the channel.
        constexpr int shortestStatus = 100;
        // A window too narrow for the fixed places packs the buttons closer.
        constexpr int packedGap = 2, packedChannelWidth = 54, packedChannelGap = 6;

        // PROGRAM and MULTI are built but never shown; BANKS takes their place.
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

    void AppBar::addButtonListener (stsbutChangeListener* listener)
    {
        for (auto* button : buttons)
            button->addListener (listener);
    }

    void AppBar::removeButtonListener (stsbutChangeListener* listener)
    {
        for (auto* button : buttons)
            button->removeListener (listener);
    }

    void AppBar::paint (juce::Graphics& g)
    {
        g.fillAll (barColour);
    }

    void AppBar::resized()
    {
        const int width = getWidth();

        // Wide enough for the fixed places: they hold, and the connection text
        // takes what is left of its 300 pixels (or hides when that is too little).
        if (width >= channelX + channelWidth)
        {
            for (int i = 0; i < buttons.size(); ++i)
                buttons[i]->setBounds (buttonPlaces[i].x, buttonY, buttonWidth, buttonHeight);
            channelLabel->setBounds (channelX, buttonY, channelWidth, channelHeight);
            const int statusRoom = juce::jmin (statusWidth, width - statusX);
            statusLabel->setBounds (statusX, buttonY, juce::jmax (0, statusRoom), statusHeight);
            statusLabel->setVisible (statusRoom >= shortestStatus);
            return;
        }

        // Narrower (the smallest window is 452 pixels): every shown button
        // stays on screen, packed side by side, with the channel after them.
        int shown = 0;
        for (const auto& place : buttonPlaces)
            shown += place.visible ? 1 : 0;

        const int firstX = buttonPlaces[0].x;
        const int room = width - firstX - packedChannelGap - packedChannelWidth - packedGap;
        const int packedWidth = juce::jlimit (1, buttonWidth, (room - (shown - 1) * packedGap) / shown);

        int x = firstX;
        for (int i = 0; i < buttons.size(); ++i)
        {
            buttons[i]->setBounds (x, buttonY, packedWidth, buttonHeight);
            if (buttonPlaces[i].visible)
                x += packedWidth + packedGap;
        }
        channelLabel->setBounds (x - packedGap + packedChannelGap, buttonY, packedChannelWidth, channelHeight);
        statusLabel->setVisible (false);
    }
} // namespace korvane
