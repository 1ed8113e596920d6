#pragma once

#include <juce_core/juce_core.h>
#include <functional>

namespace korvane
{
    /** What a file dialog asks: its kind (the dialog table's number), title,
        wildcard patterns, whether it saves, and the file it starts from. */
    struct FileDialogRequest
    {
        int kind = 0;
        juce::String title;
        juce::StringArray patterns;
        bool isSave = false;
        juce::File initialFile;
    };

    /** Opens a file dialog and reports the choice later, on the message
        thread: a file, or juce::File() when the user cancelled. The real
        implementation is JUCE's asynchronous native chooser; tests script the
        answers. */
    class FileChooserSeam
    {
    public:
        virtual ~FileChooserSeam() = default;
        virtual void chooseFile (const FileDialogRequest& request, std::function<void (const juce::File&)> onChosen) = 0;
    };

    /** Answers dialogs from a list prepared by a test, at once; an exhausted
        list answers "cancelled". Keeps every request it saw. */
    class ScriptedFileChooser final : public FileChooserSeam
    {
    public:
        void willChoose (const juce::File& file) { answers.add (file); }
        void willCancel() { answers.add (juce::File()); }

        void chooseFile (const FileDialogRequest& request, std::function<void (const juce::File&)> onChosen) override
        {
            requests.push_back (request);
            const auto answer = answers.isEmpty() ? juce::File() : answers.removeAndReturn (0);
            onChosen (answer);
        }

        std::vector<FileDialogRequest> requests;

    private:
        juce::Array<juce::File> answers;
    };
}
