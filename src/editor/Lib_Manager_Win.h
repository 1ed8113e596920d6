#pragma once

#include "editor/LibClass.h"
#include "editor/PresetBankPage.h"
#include "keyboard/KeyPlayClass.h"
#include "widgets/LibBut.h"
#include "widgets/WinMovCan.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    class Lib_Manager_Win;

    /** The content of the library window: the title strip it is dragged by,
        the window-control buttons, a key strip for playing notes from the
        computer keyboard, the PRESET BANK and LIBRARY tabs and their pages
        (each created the first time its tab is chosen, then kept with its
        selection, scroll and open questions), and a hint line.
        Message thread only. */
    class Lib_Manager_Comp final : public juce::Component,
                                   public LibButListener,
                                   public KeyPlayListener,
                                   public juce::ChangeBroadcaster
    {
    public:
        static constexpr int presetTabId = 1218, libraryTabId = 1217, doneId = 1201;
        static constexpr int titleStripHeight = 20;
        static constexpr int pageTop = 50, pageBottomMargin = 42;

        Lib_Manager_Comp (MidiCntrState& hub, PresetBankHost& plugin, FileChooserSeam& chooser);
        ~Lib_Manager_Comp() override;

        void setWindow (Lib_Manager_Win* owner) noexcept { window = owner; }

        void Show_LIB (bool show);
        void Show_FXB (bool show);
        bool isLibraryShown() const noexcept { return libraryPage != nullptr && libraryPage->isVisible(); }
        bool isPresetBankShown() const noexcept { return presetPage != nullptr && presetPage->isVisible(); }

        /** The pages, or nullptr before their tab was first chosen. */
        LibClass* getLibraryPage() noexcept { return libraryPage.get(); }
        /** The library page, created (hidden) when it is not there yet: it
            reads the default library file as it is created. */
        LibClass& ensureLibraryPage();
        PresetBankPage* getPresetPage() noexcept { return presetPage.get(); }
        LibBut& getTab (int id) noexcept { return *tabs[id == presetTabId ? 0 : 1]; }
        WinMovCan& getWindowControl() noexcept { return windowControl; }
        KeyPlayClass& getKeyStrip() noexcept { return keyStrip; }
        const juce::String& getTitle() const noexcept { return title; }

        void LibBut_Clicked (LibBut* button, int id) override;
        void LibBut_Enter (LibBut* button, int id) override;
        void LibBut_Exit (LibBut* button, int id) override;

        void KeyPlayCommand (int, int) override {}
        void KPMouseDown (int x, int y) override;
        void KPMouseUp (int, int) override {}
        void KPMouseDrag (int x, int y) override;

        void paint (juce::Graphics& g) override;
        void resized() override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseMove (const juce::MouseEvent& e) override;

    private:
        void startWindowDrag (juce::Point<int> local);
        void dragWindow (juce::Point<int> local);
        void hidePage (juce::Component* page);

        MidiCntrState& hub;
        PresetBankHost& plugin;
        FileChooserSeam& chooser;
        Lib_Manager_Win* window = nullptr;

        juce::OwnedArray<LibBut> tabs;
        WinMovCan windowControl;
        KeyPlayClass keyStrip;
        juce::Label hint;
        std::unique_ptr<LibClass> libraryPage;
        std::unique_ptr<PresetBankPage> presetPage;
        juce::String title;

        bool draggingWindow = false;
        juce::Point<int> dragStartScreen, windowStart;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Comp)
    };

    /** The library window: a borderless desktop window (its content draws
        its own title strip) that shows on the taskbar under a title and is
        raised without ever staying on top of other applications.
        Message thread only. */
    class Lib_Manager_Win final : public juce::DocumentWindow
    {
    public:
        static constexpr int contentWidth = 1000, contentHeight = 620;

        Lib_Manager_Win (MidiCntrState& hub, PresetBankHost& plugin, FileChooserSeam& chooser);
        ~Lib_Manager_Win() override;

        Lib_Manager_Comp& getContent() noexcept { return *content; }

        /** Shows the window, restored if minimised, in front of the others. */
        void raise();

        void closeButtonPressed() override { setVisible (false); }

    private:
        Lib_Manager_Comp* content; // owned by the window as its content

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Win)
    };
} // namespace korvane
