#include "editor/MIDI_SyncPanel.h"

#include "device/MIDI_Sync.h"
#include "widgets/KorvaneLookAndFeel.h"
#include "widgets/ParDesMenus.h"

namespace korvane
{
    namespace
    {
        const juce::Colour textColour (0xfff3f3f3);
    } // namespace

    MIDI_SyncPanel::MIDI_SyncPanel()
    {
        modeLabel.InitializeMe ("Arial", "", 12.0f, textColour, juce::Font::plain, juce::Justification::centredLeft);
        modeLabel.SetStyle (StsLabel::filledOutlined, juce::Colour (0xff282626), juce::Colour (0xff8a8a8a));
        modeLabel.setBounds (216, 30, 60, 14);
        modeLabel.addChangeListener (this);
        addChildComponent (modeLabel);

        rateLabel.InitializeMe ("Arial", "", 12.0f, textColour, juce::Font::plain, juce::Justification::centredLeft);
        rateLabel.setBounds (76, 30, 70, 14);
        addAndMakeVisible (rateLabel);

        delayCaption.setText ("Delay:", juce::dontSendNotification);
        delayCaption.setFont (KorvaneLookAndFeel::arial (12.0f));
        delayCaption.setColour (juce::Label::textColourId, textColour);
        delayCaption.setBounds (26, 48, 150, 24);
        delayCaption.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (delayCaption);

        slider.setBounds (76, 50, RateSlider::fixedWidth, RateSlider::fixedHeight);
        slider.addChangeListener (this);
        addAndMakeVisible (slider);
    }

    MIDI_SyncPanel::~MIDI_SyncPanel()
    {
        modeLabel.removeChangeListener (this);
        slider.removeChangeListener (this);
    }

    juce::String MIDI_SyncPanel::LogicSet (int m)
    {
        switch (m)
        {
        case MIDI_Sync::userMode: return "USER";
        case MIDI_Sync::smallMode: return "SMALL";
        case MIDI_Sync::mediumMode: return "MEDIUM";
        case MIDI_Sync::largeMode: return "LARGE";
        default: return {};
        }
    }

    juce::String MIDI_SyncPanel::RateSet (int rateIndex)
    {
        static const char* const names[] = {"44100 Hz", "48000 Hz", "88200 Hz", "96000 Hz", "176400 Hz", "192000 Hz"};
        return juce::isPositiveAndBelow (rateIndex, (int) std::size (names)) ? juce::String (names[rateIndex])
                                                                             : juce::String();
    }

    void MIDI_SyncPanel::SetMe (bool logic, int newMode, const juce::Array<int>& newValues, int sampleRateIndex)
    {
        isLogic = logic;
        mode = newMode;
        values = newValues;
        // Every value the panel can edit exists, so a short list from old settings reads 0.
        while (values.size() <= logicValueIndex)
            values.add (0);

        editIndex = juce::jlimit (0, MIDI_Sync::numRateIndices - 1, sampleRateIndex);
        rateLabel.setText (RateSet (sampleRateIndex));

        if (isLogic)
        {
            editIndex = logicValueIndex;
            modeLabel.setVisible (true);
            modeLabel.setText (LogicSet (mode));
            showSlider (mode == MIDI_Sync::userMode);
        }
        else
        {
            modeLabel.setVisible (false);
            showSlider (true);
        }
        slider.SetValue (values[editIndex]);
        repaint();
    }

    void MIDI_SyncPanel::ShowMe (int x, int y, int w, int h)
    {
        setBounds (x, y, w, h);
        setVisible (true);
    }

    void MIDI_SyncPanel::showSlider (bool show)
    {
        slider.setVisible (show);
        delayCaption.setVisible (show);
    }

    void MIDI_SyncPanel::PopLogic()
    {
        juce::PopupMenu menu;
        menu.setLookAndFeel (&ParDesMenus::setLAF());
        for (int m = MIDI_Sync::userMode; m <= MIDI_Sync::largeMode; ++m)
            menu.addItem (m, LogicSet (m));

        juce::Component::SafePointer<MIDI_SyncPanel> self (this);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&modeLabel),
                            [self] (int chosen)
                            {
                                if (self != nullptr && chosen != 0)
                                    self->chooseMode (chosen);
                            });
    }

    void MIDI_SyncPanel::chooseMode (int newMode)
    {
        if (newMode < MIDI_Sync::userMode || newMode > MIDI_Sync::largeMode)
            return;

        if (newMode == MIDI_Sync::userMode)
        {
            values.set (editIndex, 0);
            slider.SetValue (0);
        }
        showSlider (newMode == MIDI_Sync::userMode);
        mode = newMode;
        modeLabel.setText (LogicSet (mode));
        sendSynchronousChangeMessage();
    }

    void MIDI_SyncPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
    {
        if (source == &modeLabel && isLogic)
        {
            PopLogic();
        }
        else if (source == &slider)
        {
            values.set (editIndex, slider.getValue());
            if (isLogic)
                mode = MIDI_Sync::userMode;
            sendSynchronousChangeMessage();
        }
    }

    void MIDI_SyncPanel::paint (juce::Graphics& g)
    {
        g.setColour (textColour);
        g.setFont (KorvaneLookAndFeel::arial (12.0f));
        g.drawSingleLineText ("Latency settings:", 20, 14);
        g.drawSingleLineText ("S.Rate: ", 30, 41);
        if (isLogic)
            g.drawSingleLineText ("Buffer Range: ", 145, 41);
    }
} // namespace korvane
