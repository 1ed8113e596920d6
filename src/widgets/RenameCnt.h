#pragma once

#include "widgets/StsBut.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** An in-place rename field: a 16-character text editor with OK and
        Cancel under it, placed over a name being edited.

        Owners learn of the buttons as of any StsBut: addButtonListener
        registers an stsbutChangeListener on both, and StsBut_Change tells them
        apart by id (okId, cancelId) or by pointer; on OK the owner reads
        getText(). The owner may delete the box from that call.
        Message thread only. */
    class RenameCnt final : public juce::Component
    {
    public:
        static constexpr int maxCharacters = 16;
        static constexpr int okId = 1301;
        static constexpr int cancelId = 1302;
        static constexpr int width = 180;
        static constexpr int height = 50;

        /** The text is cut to 16 characters. */
        RenameCnt (int x, int y, const juce::String& initialText);
        ~RenameCnt() override;

        juce::String getText() const { return editor.getText(); }

        void addButtonListener (stsbutChangeListener* listener);
        void removeButtonListener (stsbutChangeListener* listener);

        juce::TextEditor& getEditor() noexcept { return editor; }
        StsBut& getOkButton() noexcept { return okButton; }
        StsBut& getCancelButton() noexcept { return cancelButton; }

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        juce::TextEditor editor;
        StsBut okButton{"OK", okId, 140};
        StsBut cancelButton{"Cancel", cancelId, 140};

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenameCnt)
    };
} // namespace korvane
