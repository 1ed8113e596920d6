#pragma once

#include "widgets/StsBut.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** A one-line message with OK and, when asked for, CANCEL, in a black box
        over a dimmed editor. It covers the editor itself rather than entering
        JUCE's modal state. Both buttons have id 999: the owner listens to both
        (addButtonListener), tells them apart by pointer, and may delete the
        dialog from that call. Message thread only. */
    class MsgCont final : public juce::Component
    {
    public:
        static constexpr int buttonId = 999;
        static constexpr int boxWidth = 460;
        static constexpr int boxHeight = 100;

        /** flag is the owner's own tag for what the message is about. */
        MsgCont (int flag, bool showCancel, const juce::String& message, int width, int height);
        ~MsgCont() override;

        /** Registers listener on both buttons. */
        void addButtonListener (stsbutChangeListener* listener);
        void removeButtonListener (stsbutChangeListener* listener);

        int getFlag() const noexcept { return flag; }
        StsBut& getOkButton() noexcept { return okButton; }
        StsBut& getCancelButton() noexcept { return cancelButton; }
        const juce::Label& getMessageLabel() const noexcept { return message; }
        juce::Rectangle<int> getBoxBounds() const noexcept { return box; }

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        int flag = 0;
        juce::Rectangle<int> box;
        juce::Label message;
        StsBut okButton{"OK", buttonId, 140};
        StsBut cancelButton{"CANCEL", buttonId, 140};

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MsgCont)
    };
} // namespace korvane
