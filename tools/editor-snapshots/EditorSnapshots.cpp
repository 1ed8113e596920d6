// Draws the whole editor window at a sequence of real window sizes and writes
// one PNG per size, for people to look at the layout, the art and the texts
// without opening a host:
//
//     korvane-editor-snapshots <output folder>     (needs a display: use xvfb-run)
//
// writes editor-0.37.png, editor-0.80.png, editor-1.00.png and editor-1.20.png
// (the scale is the window width / 1216), showing the first factory program
// and the keyboard drawer below it.

#include "device/VirtualMidiBackend.h"
#include "editor/EditorPanelLayout.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "widgets/StsResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

namespace
{
    // The drawer's home top (692) plus its height (172), in design units.
    constexpr int drawerBottom = 864;

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: korvane-editor-snapshots <output folder>\n";
        return 2;
    }

    // The settings and working data of this run stay out of the user's home.
    char homePattern[] = "/tmp/korvane-snapshots-home-XXXXXX";
    if (mkdtemp (homePattern) == nullptr)
    {
        std::cerr << "cannot create a temporary home folder\n";
        return 1;
    }
    const juce::File home (homePattern);
    setenv ("HOME", homePattern, 1);

    int status = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        juce::SharedResourcePointer<korvane::StsResor> resor;

        const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
        if (!folder.createDirectory())
        {
            std::cerr << "cannot create " << folder.getFullPathName() << "\n";
            return 1;
        }

        korvane::VirtualMidiBackend backend;
        backend.addOutput ("Synth Out");
        backend.addInput ("Synth In");
        korvane::TonexaAudioProcessor processor (backend);
        auto& hub = processor.hub();
        hub.aboutShown = true;
        hub.programBank->Patch_Set (hub.bankA->GetData (0));

        struct Size
        {
            const char* scale;
            int width;
        };
        for (const auto& size : {Size{"0.37", 452}, Size{"0.80", 973}, Size{"1.00", 1216}, Size{"1.20", 1459}})
        {
            // Tall enough for the program page and, below it, the whole keyboard drawer.
            processor.editorWidth = size.width;
            processor.editorHeight = juce::jmin (
                korvane::TonexaAudioProcessorEditor::maximumHeight,
                (int) ((float) size.width * (float) drawerBottom / (float) korvane::EditorPanelLayout::designWidth));
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
            const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            processor.editorBeingDeleted (editor.get());
            editor.reset();

            const auto file = folder.getChildFile (juce::String ("editor-") + size.scale + ".png");
            if (!writePng (image, file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                status = 1;
                break;
            }
            std::cout << file.getFullPathName() << "\n";
        }
    }
    home.deleteRecursively();
    return status;
}
