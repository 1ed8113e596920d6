#pragma once

#include <files/FileChooserSeam.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** The real file dialogs: JUCE's native chooser, opened asynchronously
        (a plug-in must not run a modal loop of its own). One dialog at a time;
        a new request replaces a dialog still open, whose answer is dropped. */
    class JuceFileChooser final : public FileChooserSeam
    {
    public:
        JuceFileChooser() = default;

        void chooseFile (const FileDialogRequest& request, std::function<void (const juce::File&)> onChosen) override;

    private:
        std::unique_ptr<juce::FileChooser> activeChooser;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceFileChooser)
    };
} // namespace korvane
