#pragma once

#include "device/HubListeners.h"
#include "editor/AboutPanel.h"
#include "editor/AppBar.h"
#include "editor/BankComp.h"
#include "editor/EditHistoryInput.h"
#include "editor/EditorPanel.h"
#include "editor/ExploreWindow.h"
#include "editor/FlashPanel.h"
#include "editor/Lib_Manager_Win.h"
#include "editor/MIDI_Setup.h"
#include "editor/ScanWindow.h"
#include "editor/WriteSnd.h"
#include "files/FileManFunctions.h"
#include "keyboard/KeyBrd.h"
#include "sequencer/SeqPanel.h"
#include "widgets/ProgBar.h"
#include "widgets/StsBut.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace korvane
{
    class TonexaAudioProcessor;
    class MidiCntrState;

    /** The root of everything the editor window shows: the application bar,
        the program editor, the keyboard drawer (always in front of the
        editor) and the windows opened on demand. It turns the
        hub's update codes into screen updates (all waiting codes in one pass
        per message-loop turn) and dispatches the buttons and change messages
        of its children.

        It is rebuilt at every opening of the editor; the hub lives on, so
        everything is filled from it at construction. Message thread only,
        except handle_Update and update_GUI_asyn, which the hub may call from
        any thread and which only trigger the asynchronous update. */
    class MainComp final : public juce::Component,
                           public juce::ChangeListener,
                           public juce::ChangeBroadcaster,
                           public stsbutChangeListener,
                           public MidiCntrStateListener,
                           public stateListener,
                           public winToolListener,
                           private juce::AsyncUpdater
    {
    public:
        static constexpr int programMode = 97;
        static constexpr int sequencerMode = 98;

        // Button ids this window dispatches.
        static constexpr int receiveButtonId = 71;
        static constexpr int editButtonId = 73;
        static constexpr int fileButtonId = 75;
        static constexpr int midiButtonId = 77;
        static constexpr int sequencerButtonId = 98;
        static constexpr int banksButtonId = 99;
        static constexpr int showLayerAButtonId = 200;
        static constexpr int showLayerBButtonId = 201;
        static constexpr int sendButtonId = 701;
        static constexpr int writeButtonId = 969;

        // Windows opened on demand.
        static constexpr int writeWindowId = 100;
        static constexpr int aboutWindowId = 102;
        static constexpr int banksWindowId = 103;
        static constexpr int midiWindowId = 104;
        static constexpr int aboutTimeAtFirstOpeningMs = 2000;

        // The category menu's three uses.
        static constexpr int categoryOfProgram = 87;
        static constexpr int categoryOfBankSlot = 88;
        static constexpr int categoryOfWriteDialog = 89;

        static const juce::String onLineText;      // "QOR:  KORVANE'08 ON-LINE"
        static const juce::String offLineText;     // "OFF-LINE"
        static const juce::String onLineShortText; // "ON-LINE", where the bar has no room for the whole

        explicit MainComp (TonexaAudioProcessor* processorToEdit);
        ~MainComp() override;

        /** Lays out every child for the current size and mode. */
        void ResizePanels();

        /** Dispatches one update code. */
        void Update_From_State (uint32_t code);
        /** Shows one parameter value (0..399) in the controls that show it. */
        void EditPar (int index, int value);
        /** 0 shows layer A, 1 layer B. */
        void SwitchLayers (int layer);
        void ModeChange (int newMode);
        /** The current program in the LCD and every control. */
        void Display_Program();
        void Action_Button (int id);
        /** A click on the editor panel's LCD: 1 number, 2 name, 3 category. */
        void StsLCDAct (int kind);
        void Show_Window (int id, bool show, int timeMs);
        /** Requests the synthesizer's edit buffer. */
        void ReceiveBuffer();
        /** Brings the keyboard drawer to the front (after it was moved). */
        void Action_Piano();
        /** Ends every note the keyboard drawer plays (the editor is going away or out of sight). */
        void releaseHeldNotes();

        /** Opens the progress bar of a bank transfer (it covers the editor). */
        void openProgressBar();
        /** Opens the progress bar and starts a bank transfer: mode 0 receives
            bank `bank`, 7 both banks, 100 transmits bank `bank`, 107 both. */
        void showProgressBar (int transferMode, int bank, int program);
        /** Opens the progress bar for a transfer that start begins (a verify,
            a resend, a restore); closes it again when start began nothing. */
        void startWithProgressBar (const std::function<bool()>& start);
        /** Asks for a backup file and sends it to the synthesizer, verified. */
        void restoreBackup();
        /** Sends bank `bank` to the synthesizer, paced to the wire. */
        void Transmit_Bank_PRG (int bank);
        /** Closes the progress bar and ends a bank transfer (a receive still
            takes the answer already asked for into its bank slot); harmless
            when none is open. */
        void hideProgressBar();

        /** Names the program being edited, stores it into bank / program and
            into the synthesizer's memory there, and shows that slot. */
        void WriteProgram (const juce::String& name, int category, int bank, int program, bool);
        /** Sends the program being edited to the synthesizer's edit buffer. */
        void TransmitBuffer();

        /** Takes back (puts back) the last edit of the history and shows
            what it has to say (an entry skipped) in the status line. */
        void undoEdit();
        void redoEdit();
        /** The undo and redo keys, while a component of the editor has the
            keyboard focus (the musician clicked it). */
        bool keyPressed (const juce::KeyPress& key) override;
        EditHistoryInput& getHistoryInput() const noexcept { return *historyInput; }

        //==============================================================================
        // Menus (MainCompMenus.cpp). Each opens asynchronously; a dismissed
        // menu does nothing, and so does a choice that arrives after its page
        // (the editor, the bank browser, the write dialog) was closed.
        void showFileMenu();
        void showEditMenu();
        void PopupSEND();
        void MidiChannelMenu();
        void PopupProgramSelect();
        /** menuMode 87: the program's category; 88: bank slot (bank, program);
            89: the write dialog's category. */
        void CategoryPopup (int menuMode, int bank, int program);
        /** The category the category menu of menuMode ticks: the program's,
            the bank slot's or the write dialog's; -1 when there is none. */
        int currentCategory (int menuMode, int bank, int program) const;
        void BankRowPopup (int bank, int program);
        void BankPopupFILE (int id);
        void BankPopupMIDI (int id);
        void BankPopupPRESETS();
        /** fromBank: the bank slot's program, else the program being edited. */
        void CopyProgram (bool fromBank, int bank, int program);
        /** toMemory: into bank / program (here and in the synthesizer), else
            into the edit buffer. Nothing while the clipboard is empty. */
        void PasteProgram (bool toMemory, int bank, int program);
        /** Asks for a bank file and adds its programs to bank `bank`;
            onDone (true) when something was added. */
        void Load_Program_Bank_As (int bank, std::function<void (bool)> onDone = {});

        /** The menus as they would open now (what the show functions open). */
        juce::PopupMenu fileMenu() const;
        juce::PopupMenu editMenu() const;
        juce::PopupMenu sendMenu() const;
        juce::PopupMenu channelMenu() const;
        juce::PopupMenu programSelectMenu() const;
        juce::PopupMenu bankRowMenu (int bank, int program) const;
        juce::PopupMenu bankFileMenu() const;
        juce::PopupMenu bankMidiMenu() const;
        juce::PopupMenu bankPresetsMenu() const;

        /** The file dialogs go through chooser from now on (tests script them). */
        void setFileChooser (FileChooserSeam& chooser);
        bool isClipboardFull() const noexcept { return clipboardFull; }
        const Qor_Program* getClipboard() const noexcept { return clipboardProgram.get(); }

        //==============================================================================
        // Windows and panels on demand (MainCompWindows.cpp)
        /** A click in the bank grid (play, category menu, cell menu). */
        void Action_Bank (StsGrid& grid);
        /** The bank browser's own commands. */
        void ComAction_BANK (int id);

        /** Creates the library window on first use, then shows and raises it. */
        void show_LIB_window();
        /** The library window (hidden unless it was shown) with its library
            page, created on first use. */
        Lib_Manager_Win& ensureLibraryWindow();
        /** The library window's title buttons: 122 hides it, 120 minimises it,
            121 switches full screen. */
        void WIN_Action (WinMovCan* source, int code) override;
        /** The library window, or nullptr before it was first opened. */
        Lib_Manager_Win* getLibraryWindow() noexcept { return libraryWindow.get(); }

        //==============================================================================
        // MIDI setup and connection scan (MainCompMidi.cpp)
        /** Carries out a choice of the MIDI setup window. */
        void Config_MIDI (int command, int value);
        void show_MIDI (bool show);
        void show_Scan (bool show);
        MIDI_Setup* getMidiSetup() const noexcept { return midiSetup.get(); }
        ScanWindow* getScanWindow() const noexcept { return scanWindow.get(); }

        //==============================================================================
        // The sequencer page and the flash panel (MainCompPages.cpp)
        /** The sequencer panel's requests: 501 shows lane `value` large, 500
            brings the program editor inset back. */
        void Action_Seq (int code, int value);
        /** Shows section code - 100 of the program editor enlarged; codes
            outside 100..109 are ignored. */
        void show_Flash (int code);
        /** Hides the flash panel (a press outside its frame). */
        void closeFlash();

        /** Opens (or brings forward) and closes the Explore window (MainCompExplore.cpp). */
        void show_Explore (bool show);
        ExploreWindow* getExploreWindow() const noexcept { return exploreWindow.get(); }
        SeqPanel& getSeqPanel() const noexcept { return *seqPanel; }
        FlashPanel& getFlashPanel() const noexcept { return *flashPanel; }

        //==============================================================================
        int getMode() const noexcept { return mode; }
        EditorPanel& getEditorPanel() const noexcept { return *editorPanel; }
        AppBar& getAppBar() const noexcept { return *appBar; }
        AboutPanel* getAboutPanel() const noexcept { return aboutPanel.get(); }
        BankComp& getBankBrowser() const noexcept { return *bankComp; }
        bool areBanksShown() const noexcept { return banksShown; }
        WriteSnd* getWriteDialog() const noexcept { return writeDialog.get(); }
        KeyBrd& getKeyboard() const noexcept { return *keyBrd; }
        ProgBar* getProgressBar() const noexcept { return progressBar.get(); }
        /** Where the keyboard's top edge lies for the current width. */
        int keyboardTop() const noexcept;
        /** How many update codes the last asynchronous update handled (one
            pass drains everything that was waiting). */
        int codesInLastUpdate() const noexcept { return lastUpdateSize; }
        int asyncUpdatesHandled() const noexcept { return updatesHandled; }

        //==============================================================================
        void resized() override;
        void paint (juce::Graphics& g) override;
        void parentHierarchyChanged() override;
        void visibilityChanged() override;
        /** Starts what belongs to an editor on screen (the About panel at the
            first opening, the synthesizer poll), once, when first showing. */
        void startWhenShowing();

        void changeListenerCallback (juce::ChangeBroadcaster* source) override;
        void StsBut_Change (StsBut* button) override;
        void handle_Update (MidiCntrState* hub) override;
        void update_GUI_asyn() override;
        void update_GUI_norm (unsigned int) override {}

    private:
        void Constuct();
        void InitializeMe();
        void Clean_Up();
        void handleAsyncUpdate() override;
        void setStatusText (const juce::String& text);
        void showProgress (int bank, int program);
        void show_About (bool show, int timeMs);
        void show_Write (bool show);
        void show_Banks (bool show);
        /** Deletes the retired dialogs once the listener call that closed them is over. */
        void closeRetiredLater();
        /** Takes the answer of the MIDI setup's latency panel to the hub and the settings. */
        void applyLatency();
        /** After a scan that found nothing: the ports of the settings again. */
        void reopenSavedPorts();
        /** A MIDI IN or MIDI OUT port chosen in the setup window ends a scan's search. */
        void portsChosenByHand();
        /** The bottom of the work area that the keyboard drawer leaves free. */
        int workBottom() const noexcept;
        /** Mode 98: the sequencer page over the work area, the program editor as its inset. */
        void layoutSequencerPage (int width, int workTop, int workHeight);
        /** The flash panel over the work area, its section fitted again. */
        void layoutFlash (int width, int workTop, int workHeight);
        void refillBankGrid();
        /** Shows menu attached to target (at the mouse when null) and hands a
            non-zero choice to onChosen while this editor, and stillOpen (when
            given), say the page that asked is still there. */
        void showMenu (const juce::PopupMenu& menu, juce::Component* target, std::function<void (int)> onChosen,
                       std::function<bool()> stillOpen = {});
        /** The record as the program being edited, here and in the synthesizer's edit buffer. */
        void makeCurrentAndSend (const ByteArray& record, const juce::String& verb);
        /** The record into bank / program, here and in the synthesizer's memory. */
        void storeAndSend (const ByteArray& record, int bank, int program, const juce::String& verb);

        TonexaAudioProcessor* const processor;
        MidiCntrState& hub;

        std::unique_ptr<EditorPanel> editorPanel;
        std::unique_ptr<SeqPanel> seqPanel;
        std::unique_ptr<FlashPanel> flashPanel;
        bool flashCreated = false; // updates reach the flash panel only once it exists
        std::unique_ptr<AppBar> appBar;
        std::unique_ptr<KeyBrd> keyBrd;
        std::unique_ptr<AboutPanel> aboutPanel;
        std::unique_ptr<ProgBar> progressBar;
        std::unique_ptr<BankComp> bankComp;
        std::unique_ptr<MIDI_Setup> midiSetup;
        std::unique_ptr<ScanWindow> scanWindow;
        std::unique_ptr<WriteSnd> writeDialog;
        std::unique_ptr<Lib_Manager_Win> libraryWindow;
        std::unique_ptr<ExploreWindow> exploreWindow;
        bool banksShown = false;
        juce::OwnedArray<juce::Component> retired; // closed, deleted by closeRetiredLater

        std::unique_ptr<FileChooserSeam> ownChooser;
        FileChooserSeam* chooser = nullptr; // ownChooser, or the one a test gave
        std::unique_ptr<FileManFunctions> fileMan;
        std::unique_ptr<EditHistoryInput> historyInput;
        std::unique_ptr<Qor_Program> clipboardProgram;
        bool clipboardFull = false;

        int mode = programMode;
        bool startedOnScreen = false;
        bool built = false;                 // the constructor has finished
        std::vector<uint32_t> pendingCodes; // reused by every update
        int lastUpdateSize = 0, updatesHandled = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComp)
    };
} // namespace korvane
