#include "PluginEditor.h"
#include "PluginProcessor.h"

namespace korvane
{
    TonexaAudioProcessorEditor::TonexaAudioProcessorEditor (TonexaAudioProcessor& processorToEdit)
        : juce::AudioProcessorEditor (processorToEdit), owner (processorToEdit)
    {
        setOpaque (true);
        // The host keeps the keyboard: a click in the editor must not take it.
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);

        // Setting the limits resizes at once (to the minimum, while still
        // 0 x 0), and resized() stores every size: read the stored one first.
        const int storedWidth = owner.editorWidth;
        const int storedHeight = owner.editorHeight;

        mainComp = std::make_unique<MainComp> (&owner);
        mainComp->setBounds (0, 0, 10, 10);
        addAndMakeVisible (*mainComp);

        // JUCE's own resizing, so that hosts see a resizable editor; our
        // corner instead of JUCE's, at the size this window has always had.
        setResizable (true, false);
        setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
        corner = std::make_unique<juce::ResizableCornerComponent> (this, getConstrainer());
        addAndMakeVisible (*corner);
        corner->setAlwaysOnTop (true);

        setSize (juce::jlimit (minimumWidth, maximumWidth, storedWidth),
                 juce::jlimit (minimumHeight, maximumHeight, storedHeight));
    }

    TonexaAudioProcessorEditor::~TonexaAudioProcessorEditor()
    {
        corner.reset();
        mainComp.reset();
    }

    void TonexaAudioProcessorEditor::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colours::black);
    }

    void TonexaAudioProcessorEditor::resized()
    {
        if (mainComp == nullptr)
            return;

        // A host may set any size; the panels are laid out for these limits.
        const int w = juce::jlimit (minimumWidth, maximumWidth, getWidth());
        const int h = juce::jlimit (minimumHeight, maximumHeight, getHeight());
        if (w != getWidth() || h != getHeight())
        {
            setSize (w, h);
            return;
        }

        mainComp->setBounds (getLocalBounds());
        if (corner != nullptr)
            corner->setBounds (getWidth() - cornerSize, getHeight() - cornerSize, cornerSize, cornerSize);
        owner.editorWidth = getWidth();
        owner.editorHeight = getHeight();
    }

    void TonexaAudioProcessorEditor::visibilityChanged()
    {
        if (mainComp == nullptr)
            return;
        // A hidden window gets no key-ups or mouse-ups: end what it was playing.
        if (!isVisible())
            mainComp->releaseHeldNotes();
        mainComp->startWhenShowing();
    }
} // namespace korvane
