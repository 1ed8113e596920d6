// Draws the whole editor window at a sequence of real window sizes and writes
// one PNG per size, for people to look at the layout, the art and the texts
// without opening a host:
//
//     korvane-editor-snapshots <output folder>
//
// (on a machine without a display it starts an Xvfb server of its own)
//
// writes editor-0.37.png, editor-0.80.png, editor-1.00.png and editor-1.20.png
// (the scale is the window width / 1216), showing the first factory program
// and the keyboard drawer below it, and the same files for small windows
// (editor-452x150.png, -460x184, -608x346 and -800x455); bar-off-<width>.png
// and bar-on-<width>.png with the application bar off and on line; banks-<scale>.png and write-<scale>.png
// with the bank browser and the write dialog open; seq-<scale>.png and
// seq-large-<scale>.png with the sequencer page; flash-<section>-<scale>.png
// with a section enlarged; menu-program.png and menu-bank-cell.png, two
// of the menus as they open; and the library window's pages (library*.png,
// presets.png, set-current.png), and icon-256.png and icon-32.png, the
// application's icon.
//
//     korvane-editor-snapshots --icon <file.png> <size>
//
// writes the icon alone (the packages' desktop entry uses it).
//
//     korvane-editor-snapshots <output folder> --docs <docs/images> [--update]
//
// then compares the pictures of the README and the guide with the snapshots
// they are made from, within the art tolerance, and fails naming every one
// that is out of date; with --update it copies the snapshots there instead
// (scripts/make-doc-images.sh).

#include "device/UpdateCodes.h"
#include "device/VirtualMidiBackend.h"
#include "editor/AppIcon.h"
#include "editor/EditorPanelLayout.h"
#include "editor/Lib_Manager_Win.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "support/OwnDisplay.h"
#include "support/PictureDifference.h"
#include "widgets/MenuDriver.h"
#include "widgets/StsResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <iostream>

namespace korvane::test
{
    void installSilentXErrorHandler();
}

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

    /** Writes image to file, and names the file on standard output, or says
        on standard error that it could not be written. */
    bool writeSnapshot (const juce::Image& image, const juce::File& file)
    {
        if (!writePng (image, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return false;
        }
        std::cout << file.getFullPathName() << "\n";
        return true;
    }

    /** Writes what component shows (with what lies over it) to file. */
    bool writeSnapshot (juce::Component& component, const juce::File& file)
    {
        return writeSnapshot (component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f), file);
    }

    /** library.png, library-category.png, library-rename.png, library-large.png,
        presets.png and set-current.png: the library window's pages with bank A
        in the library. */
    bool writeLibraryWindow (korvane::TonexaAudioProcessor& processor, const juce::File& folder)
    {
        auto& hub = processor.hub();
        korvane::ScriptedFileChooser chooser;
        korvane::Lib_Manager_Win window (hub, processor, chooser);
        auto& content = window.getContent();

        const auto snap = [&] (const char* name)
        { return writeSnapshot (content, folder.getChildFile (juce::String (name) + ".png")); };

        bool written = snap ("presets");
        content.getPresetPage()->LibBut_Clicked (nullptr, korvane::PresetBankPage::setCurrentId);
        written = written && snap ("set-current");
        content.getPresetPage()->SetCur_Action_CANCEL();

        // Filled behind the page's back, so that it has nothing to write.
        content.Show_LIB (true);
        auto& page = *content.getLibraryPage();
        page.getLibrary().Add_From_Bank (hub.bankA, korvane::programsPerBank);
        page.getLibrary().from_m_Lib_to_LIB (false);
        page.Action_CatCon (korvane::CatContainer::listAll);
        page.getLibrary().setListIndex (2, false, false);
        page.Keep_Status();
        written = written && snap ("library");

        page.Action_CatCon (3);
        written = written && snap ("library-category");
        page.getLibrary().setListIndex (0, false, false);
        page.LibBut_Clicked (nullptr, korvane::LibClass::renameId);
        written = written && snap ("library-rename");
        page.Msg_Action_CANCEL (korvane::LibClass::renamePromptId, 0);

        // A search sorted by name, then the same sounds under other names:
        // three programs of the bank again, renamed.
        for (const int slot : {1, 5, 9})
        {
            auto record = page.getLibrary().getLibrary().GET_ITEM (slot);
            static_cast<unsigned char*> (record.getData())[korvane::RecordIndex::nameStart] = 'Z';
            page.getLibrary().getLibrary().ADD_ITEM (record);
        }
        page.Action_CatCon (korvane::CatContainer::listAll);
        const auto searchAndDuplicates = [&] (const char* suffix)
        {
            page.getSearchField().setSearch ("a");
            page.getListCaptions().onSort (korvane::StsFile::SortKey::name, true);
            bool ok = snap ((juce::String ("library-search") + suffix).toRawUTF8());
            page.getSearchField().setSearch ({});
            page.nearDuplicatesAction (korvane::LibClass::sameSoundItemId);
            page.getLibrary().setListIndex (1, false, false);
            ok = ok && snap ((juce::String ("library-duplicates") + suffix).toRawUTF8());
            page.getListCaptions().onSort (korvane::StsFile::SortKey::none, false);
            page.Action_CatCon (korvane::CatContainer::listAll);
            return ok;
        };
        written = written && searchAndDuplicates ("");

        content.setSize (1459, 900);
        written = written && snap ("library-large");
        written = written && searchAndDuplicates ("-large");
        return written;
    }
} // namespace

namespace
{
    /** The pictures of the README and the guide, and the snapshot each is. */
    constexpr std::pair<const char*, const char*> docPictures[] = {
        {"editor.png", "editor-0.80.png"},
        {"midi-setup.png", "midi-0.80.png"},
        {"scan-advice.png", "scan-advice-0.80.png"},
        {"scan-not-connected.png", "scan-gave-up-0.80.png"},
        {"banks.png", "banks-0.80.png"},
        {"application-bar.png", "bar-on-1216.png"},
        {"write.png", "write-0.80.png"},
        {"library.png", "library-search.png"},
        {"menu-file.png", "menu-file.png"},
        {"filter-section.png", "part-filter.png"},
        {"keyboard.png", "part-keyboard.png"},
    };

    /** True when b shows what a does, within the art's tolerance. */
    bool looksTheSame (const juce::Image& a, const juce::Image& b)
    {
        return a.isValid() && b.isValid() && a.getBounds() == b.getBounds()
               && korvane::test::differenceOf (a, b).withinArtTolerance();
    }

    /** Compares (or with update, copies) the documentation's pictures; 0 when
        all are current. */
    int checkDocPictures (const juce::File& snapshots, const juce::File& docs, bool update)
    {
        int stale = 0;
        for (const auto& [docName, snapshotName] : docPictures)
        {
            const auto made = snapshots.getChildFile (snapshotName), kept = docs.getChildFile (docName);
            if (update)
            {
                if (!docs.createDirectory() || !made.copyFileTo (kept))
                {
                    std::cerr << "cannot copy " << made.getFullPathName() << " to " << kept.getFullPathName() << "\n";
                    ++stale;
                }
                continue;
            }
            if (!looksTheSame (juce::ImageFileFormat::loadFrom (made), juce::ImageFileFormat::loadFrom (kept)))
            {
                std::cerr << kept.getFullPathName() << " is not what " << snapshotName
                          << " shows now: run scripts/make-doc-images.sh and look at it\n";
                ++stale;
            }
        }
        return stale == 0 ? 0 : 1;
    }
} // namespace

int main (int argc, char** argv)
{
    if (argc == 4 && juce::String (argv[1]) == "--icon")
    {
        // Drawing into an image needs no display: the icon is made at build time.
        const int size = juce::String (argv[3]).getIntValue();
        if (size < 16 || size > 1024)
        {
            std::cerr << "the icon's size must be 16..1024\n";
            return 2;
        }
        const juce::ScopedJuceInitialiser_GUI gui;
        return writePng (korvane::AppIcon::make (size), juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]))
                   ? 0
                   : 1;
    }

    const bool withDocs = (argc == 4 || argc == 5) && juce::String (argv[2]) == "--docs";
    const bool updateDocs = withDocs && argc == 5 && juce::String (argv[4]) == "--update";
    if (!(argc == 2 || (withDocs && (argc == 4 || updateDocs))))
    {
        std::cerr << "usage: korvane-editor-snapshots <output folder> [--docs <docs/images> [--update]]\n"
                     "       korvane-editor-snapshots --icon <file.png> <size>\n";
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

    // JUCE finds no screen without an X server, and a menu then has no area to
    // open in: with no display named, draw on a private one.
    std::unique_ptr<korvane::test::OwnDisplay> ownDisplay;
    if (const char* name = std::getenv ("DISPLAY"); name == nullptr || *name == 0)
    {
        ownDisplay = std::make_unique<korvane::test::OwnDisplay>();
        if (!ownDisplay->ok())
        {
            std::cerr << "no display for the snapshots: " << ownDisplay->error() << "\n";
            home.deleteRecursively();
            return 1;
        }
    }

    int status = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        korvane::test::installSilentXErrorHandler();
        juce::SharedResourcePointer<korvane::StsResor> resor;

        const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
        if (!folder.createDirectory())
        {
            std::cerr << "cannot create " << folder.getFullPathName() << "\n";
            return 1;
        }
        if (!writeSnapshot (korvane::AppIcon::make (256), folder.getChildFile ("icon-256.png")) ||
            !writeSnapshot (korvane::AppIcon::make (32), folder.getChildFile ("icon-32.png")))
            status = 1;

        korvane::VirtualMidiBackend backend;
        backend.addOutput ("Synth Out");
        backend.addInput ("Synth In");
        korvane::TonexaAudioProcessor processor (backend);
        auto& hub = processor.hub();
        hub.aboutShown = true;
        hub.programBank->Patch_Set (hub.bankA->GetData (0));

        struct Size
        {
            const char* scale; // names the files
            int width, height; // 0: tall enough for the page and the whole keyboard drawer below it
        };
        for (const auto& size : {Size{"0.37", 452, 0}, Size{"0.80", 973, 0}, Size{"1.00", 1216, 0},
                                 Size{"1.20", 1459, 0}, Size{"452x150", 452, 150}, Size{"460x184", 460, 184},
                                 Size{"608x346", 608, 346}, Size{"800x455", 800, 455}})
        {
            processor.editorWidth = size.width;
            processor.editorHeight = size.height > 0
                                         ? size.height
                                         : juce::jmin (korvane::TonexaAudioProcessorEditor::maximumHeight,
                                                       (int) ((float) size.width * (float) drawerBottom /
                                                              (float) korvane::EditorPanelLayout::designWidth));
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
            auto& main = static_cast<korvane::TonexaAudioProcessorEditor&> (*editor).getMainComp();
            const auto snap = [&] (const juce::String& name)
            { return writeSnapshot (*editor, folder.getChildFile (name + "-" + size.scale + ".png")); };

            // The application bar alone, off line and on line.
            const auto snapBar = [&] (const juce::String& name)
            {
                auto& bar = main.getAppBar();
                return writeSnapshot (bar, folder.getChildFile (name + "-" + juce::String (size.width) + ".png"));
            };
            main.Update_From_State (korvane::UpdateCode::pollSent);
            bool written = snapBar ("bar-off");
            main.Update_From_State (korvane::UpdateCode::globalsAnswered);
            written = written && snapBar ("bar-on");

            written = written && snap ("editor");
            main.Show_Window (korvane::MainComp::banksWindowId, true, 0);
            written = written && snap ("banks");
            main.Show_Window (korvane::MainComp::banksWindowId, false, 0);
            main.Show_Window (korvane::MainComp::writeWindowId, true, 0);
            written = written && snap ("write");
            main.Show_Window (korvane::MainComp::writeWindowId, false, 0);

            main.Show_Window (korvane::MainComp::midiWindowId, true, 0);
            written = written && snap ("midi");
            if (auto* setup = main.getMidiSetup())
            {
                setup->show_Globals();
                written = written && snap ("globals");
                setup->hide_Globals();
            }
            main.Show_Window (korvane::MainComp::midiWindowId, false, 0);

            // The scan window's three faces, set directly (no scan runs here).
            main.show_Scan (true);
            if (auto* window = main.getScanWindow())
            {
                auto& scan = window->getScan();
                scan.dismiss();
                scan.scanning = true;
                window->place (main.getWidth());
                written = written && snap ("scan");
                scan.scanning = false;
                scan.gaveUp = true;
                scan.hostSettingsLinkShown = true;
                window->place (main.getWidth());
                written = written && snap ("scan-gave-up");
                scan.gaveUp = false;
                scan.hostSettingsLinkShown = false;
                scan.advice = juce::StringArray ({"- MIDI Controller Send/Receive = ON", "- Parameter send = NRPN"});
                scan.bounds.height = 20 * scan.advice.size() + 50;
                window->place (main.getWidth());
                written = written && snap ("scan-advice");
            }
            main.show_Scan (false);

            // The sequencer page, its large view of track 2, and a few
            // sections enlarged over the program page.
            main.ModeChange (korvane::MainComp::sequencerMode);
            written = written && snap ("seq");
            main.Action_Seq (korvane::SeqPanel::showLargeRequest, 1);
            written = written && snap ("seq-large");
            main.getSeqPanel().CloseLG();
            main.Action_Seq (korvane::SeqPanel::largeClosedRequest, 0);
            main.ModeChange (korvane::MainComp::programMode);
            for (const auto& section : {std::pair<int, const char*> (0, "oscillators"),
                                        {2, "amp"},
                                        {4, "modulators"},
                                        {7, "lfo"},
                                        {9, "split"}})
            {
                main.show_Flash (100 + section.first);
                written = written && snap (juce::String ("flash-") + section.second);
                main.closeFlash();
            }

            // The Explore window with a round of variations, one auditioned and one marked.
            main.show_Explore (true);
            if (auto* explore = main.getExploreWindow())
            {
                explore->setSeed (1234567);
                explore->getVariationsButton().triggerClick();
                korvane::test::pumpMessages (20);
                explore->getChildButton (2).triggerClick();
                explore->getMarkBox (5).SetValue (true);
                korvane::test::pumpMessages (20);
                written = written && snap ("explore");
            }
            main.show_Explore (false);

            // Parts of the page at the design size, for the guide: the keyboard
            // drawer and the filter section.
            if (written && juce::String (size.scale) == "1.00")
            {
                const auto part = [&] (const char* name, juce::Rectangle<int> area)
                {
                    return writeSnapshot (
                        editor->createComponentSnapshot (area.getIntersection (editor->getLocalBounds()), true, 1.0f),
                        folder.getChildFile (juce::String (name) + ".png"));
                };
                written = part ("part-keyboard", {0, drawerBottom - 172, editor->getWidth(), 172});
                for (const auto& section : korvane::EditorPanelLayout::sections())
                    if (juce::String (section.title) == "LOW PASS FILTER")
                        written =
                            written &&
                            part ("part-filter",
                                  editor
                                      ->getLocalArea (&main.getEditorPanel(),
                                                      juce::Rectangle<int> (section.x, section.y, section.w, section.h))
                                      .expanded (6));
            }

            // The menus at the design size, each as it opens on the desktop.
            if (written && juce::String (size.scale) == "1.00")
            {
                editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
                editor->setVisible (true);
                // A menu closes at once while the process has no focused window.
                if (auto* peer = editor->getPeer())
                    peer->grabFocus();
                korvane::test::pumpMessages (100);
                const auto snapMenu = [&] (const char* name, std::function<void()> open)
                {
                    open();
                    korvane::test::pumpMessages (300);
                    auto* menu = korvane::test::openMenuWindow();
                    if (menu == nullptr)
                        std::cerr << "no " << name << " menu opened\n";
                    const bool ok = menu != nullptr &&
                                    writeSnapshot (*menu, folder.getChildFile (juce::String ("menu-") + name + ".png"));
                    juce::PopupMenu::dismissAllActiveMenus();
                    korvane::test::pumpMessages (100);
                    return ok;
                };
                written = snapMenu ("program", [&] { main.PopupProgramSelect(); });
                written = written && snapMenu ("file", [&] { main.showFileMenu(); });
                main.Show_Window (korvane::MainComp::banksWindowId, true, 0);
                written = written && snapMenu ("bank-cell", [&] { main.BankRowPopup (0, 3); });
                main.Show_Window (korvane::MainComp::banksWindowId, false, 0);
                editor->removeFromDesktop();
            }

            processor.editorBeingDeleted (editor.get());
            editor.reset();
            korvane::test::pumpMessages (20);
            if (!written)
            {
                status = 1;
                break;
            }
        }

        // The library window at its own size (a window of its own, it does
        // not follow the editor's scale) and larger, as full screen makes it.
        if (status == 0 && !writeLibraryWindow (processor, folder))
            status = 1;

        if (status == 0 && withDocs)
            status =
                checkDocPictures (folder, juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]), updateDocs);
    }
    home.deleteRecursively();
    return status;
}
