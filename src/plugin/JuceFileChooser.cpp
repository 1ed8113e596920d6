/*
 * Turns a file request into an asynchronous native dialog and hands the answer to the caller's
 * callback. The chooser lives in a member because it must outlast this call for the answer to
 * arrive.
 */
#include "JuceFileChooser.h"

#include <files/FileDialogKinds.h>

namespace korvane
{
    void JuceFileChooser::chooseFile (const FileDialogRequest& request,
                                      std::function<void (const juce::File&)> onChosen)
    {
        const bool useNativeDialog = true;
        activeChooser = std::make_unique<juce::FileChooser> (
            request.title, request.initialFile, FileDialogKinds::patternText (request.patterns, !request.isSave),
            useNativeDialog);

        using Browser = juce::FileBrowserComponent;
        // Only saving asks before an existing file is replaced.
        const int flags = Browser::canSelectFiles |
                          (request.isSave ? Browser::saveMode | Browser::warnAboutOverwriting : Browser::openMode);

        // The chooser reports an empty result when the user cancels; the
        // seam's contract is the same.
        activeChooser->launchAsync (flags,
                                    [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
                                    {
                                        // Calling an empty std::function would throw, so a request
                                        // without a callback just drops its answer.
                                        if (onChosen)
                                            onChosen (chooser.getResult());
                                    });
    }
} // namespace korvane
