#pragma once

#include "device/HubListeners.h"
#include "editor/AboutPanel.h"
#include "editor/AppBar.h"
#include "editor/EditorPanel.h"
#include "keyboard/KeyBrd.h"
#include "widgets/ProgBar.h"
#include "widgets/StsBut.h"

#include <juce_gui_basics/juce_gui_basics.h>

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
                           private juce::AsyncUpdater
    {
    public:
        static constexpr int programMode = 97;
        static constexpr int sequencerMode = 98;

        // Button ids this window dispatches.
        static constexpr int receiveButtonId = 71;
        static constexpr int sequencerButtonId = 98;
        static constexpr int showLayerAButtonId = 200;
        static constexpr int showLayerBButtonId = 201;

        // Windows opened on demand.
        static constexpr int aboutWindowId = 102;
        static constexpr int aboutTimeAtFirstOpeningMs = 2000;

        static const juce::String onLineText;  // "QOR:  KORVANE'08 ON-LINE"
        static const juce::String offLineText; // "OFF-LINE"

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
        /** Closes the progress bar and ends a bank transmission; harmless when none is open. */
        void hideProgressBar();

        //==============================================================================
        int getMode() const noexcept { return mode; }
        EditorPanel& getEditorPanel() const noexcept { return *editorPanel; }
        AppBar& getAppBar() const noexcept { return *appBar; }
        AboutPanel* getAboutPanel() const noexcept { return aboutPanel.get(); }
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

        TonexaAudioProcessor* const processor;
        MidiCntrState& hub;

        std::unique_ptr<EditorPanel> editorPanel;
        std::unique_ptr<AppBar> appBar;
        std::unique_ptr<KeyBrd> keyBrd;
        std::unique_ptr<AboutPanel> aboutPanel;
        std::unique_ptr<ProgBar> progressBar;

        int mode = programMode;
        bool startedOnScreen = false;
        bool built = false; // the constructor has finished
        std::vector<uint32_t> pendingCodes; // reused by every update
        int lastUpdateSize = 0, updatesHandled = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComp)
    };
} // namespace korvane
