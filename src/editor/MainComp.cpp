#include "editor/MainComp.h"

#include "device/EditHistory.h"
#include "device/MidiCntrState.h"
#include "device/UpdateCodes.h"
#include "editor/EditorPanelLayout.h"
#include "editor/Global_Container.h"
#include "files/SettingsLayout.h"
#include "plugin/JuceFileChooser.h"
#include "plugin/PluginProcessor.h"

namespace korvane
{
    namespace
    {
        constexpr int appBarHeight = 23;
        constexpr float keyboardDesignTop = 692.0f;
        constexpr int layerBOffset = 200;
        constexpr int lastLayerBParameter = 383;
        constexpr int modulationController = 1;
        // Controls from here on (the track destinations, tempo, clock,
        // trigger, gated switch) are also on the sequencer page.
        constexpr int firstSequencerControl = 77;
        // The lowest section frame of the program page ends at 656 design
        // units; two more keep its outline clear.
        constexpr float pageContentHeight = 658.0f;
        // While the bank browser shows, this much of the program page stays
        // in view above it (the LCD and the top row).
        constexpr float pageStripHeight = 170.0f;
    } // namespace

    const juce::String MainComp::onLineText (AppBar::connectedText);
    const juce::String MainComp::offLineText ("OFF-LINE");
    const juce::String MainComp::onLineShortText ("ON-LINE");

    MainComp::MainComp (TonexaAudioProcessor* processorToEdit)
        : processor (processorToEdit), hub (processorToEdit->hub())
    {
        setOpaque (true);
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);

        Constuct();
        historyInput = std::make_unique<EditHistoryInput> (
            hub.history(), [this] { undoEdit(); }, [this] { redoEdit(); },
            [this] (const juce::Component& window)
            { return &window == getTopLevelComponent() || &window == libraryWindow.get(); });
        // A library entry undone before the library window was opened reads
        // the library then, as opening the window would.
        hub.history().onLibraryWanted = [this] { ensureLibraryWindow().getContent().ensureLibraryPage(); };
        hub.addListener (this);
        ResizePanels();
        hub.editorBuilt = true;
        built = true;
    }

    MainComp::~MainComp()
    {
        Clean_Up();
    }

    void MainComp::Constuct()
    {
        {
            const juce::ScopedLock sl (hub.lock);
            hub.addStateListener (this);
            // Codes left from an earlier editor describe a screen that is
            // gone: the program is shown whole below.
            std::vector<uint32_t> stale;
            hub.takeUpdates (stale);
        }
        hub.progressShown = false;
        hub.bulkReceiving = false;
        hub.bankTransmitRunning = false;
        hub.layerOffset = 0;

        ownChooser = std::make_unique<JuceFileChooser>();
        setFileChooser (*ownChooser);

        bankComp = std::make_unique<BankComp> (hub);
        addChildComponent (*bankComp);
        bankComp->getGrid().addChangeListener (this);
        bankComp->addChangeListener (this);

        editorPanel = std::make_unique<EditorPanel> (processor);
        addChildComponent (*editorPanel);
        editorPanel->addChangeListener (this);

        seqPanel = std::make_unique<SeqPanel> (processor);
        addChildComponent (*seqPanel);
        seqPanel->getRequests().addChangeListener (this);

        flashCreated = true;
        flashPanel = std::make_unique<FlashPanel> (processor);
        addChildComponent (*flashPanel);
        flashPanel->addChangeListener (this);

        keyBrd = std::make_unique<KeyBrd> (hub);
        addAndMakeVisible (*keyBrd);
        keyBrd->addChangeListener (this);
        keyBrd->setAlwaysOnTop (true);

        appBar = std::make_unique<AppBar> (hub);
        appBar->setBounds (0, 0, EditorPanelLayout::designWidth, appBarHeight);
        addAndMakeVisible (*appBar);
        appBar->addChangeListener (this);
        appBar->addButtonListener (this);
        appBar->getLibraryButton().addChangeListener (this);
        appBar->getChannelLabel().addChangeListener (this);
        appBar->getChannelLabel().setText ("Chan: " + juce::String (hub.midiChannel.load()));

        InitializeMe();
        Display_Program();
        setSize (EditorPanelLayout::designWidth, (int) keyboardDesignTop);
    }

    void MainComp::InitializeMe()
    {
        mode = programMode;
        hub.rxNrpnLsb = 255;
        hub.rxNrpnMsb = 255;
        editorPanel->getLcd().addChangeListener (this);
        editorPanel->getSequencerButton().addListener (this);
        editorPanel->getLayerButton().addListener (this);
        seqPanel->getProgramButton().addListener (this);
    }

    void MainComp::Clean_Up()
    {
        historyInput.reset();
        exploreWindow.reset();
        hub.history().onLibraryWanted = nullptr;
        // Off the hub's lists first: no code may reach a half-deleted child.
        hub.removeListener (this);
        hub.removeStateListener (this);
        cancelPendingUpdate();

        // Nothing may keep sounding, or stay bent, after the editor is gone.
        if (keyBrd != nullptr)
        {
            keyBrd->removeChangeListener (this);
            keyBrd->releaseNotes (true);
        }

        // A transfer ends with its progress bar, as its CANCEL would end it.
        if (progressBar != nullptr)
            hub.cancelBankTransfer();

        // A scan still running leaves the ports it was trying: the saved ones come back.
        if (scanWindow != nullptr)
            show_Scan (false);

        // The library page writes the default library file as it goes.
        libraryWindow.reset();
        bankComp.reset();
        editorPanel.reset();
        midiSetup.reset();
        seqPanel.reset();
        appBar.reset();
        aboutPanel.reset();
        writeDialog.reset();
        progressBar.reset();
        keyBrd.reset();
        clipboardProgram.reset();
        flashPanel.reset();
        retired.clear();
        // Every child is owned by a member above; none is left to delete.
        removeAllChildren();
    }

    //==============================================================================
    void MainComp::startWhenShowing()
    {
        if (startedOnScreen || !isShowing())
            return;

        // Not in the constructor: a build tool (JUCE's LV2 helper) makes an
        // editor it never shows, and that must neither poll ports nor open
        // overlays.
        startedOnScreen = true;
        if (!hub.aboutShown)
            Show_Window (aboutWindowId, true, aboutTimeAtFirstOpeningMs);
        hub.aboutShown = true;
        hub.getPOLL();

        // No usable settings at start and no answer yet: look for the synthesizer.
        if (hub.settingsDefaulted && !hub.globalsAnswered)
            show_Scan (!hub.scanActive);
    }

    void MainComp::parentHierarchyChanged()
    {
        // The standalone's window is the application's own: its keys are
        // ours whenever it is active. A host's window never is.
        if (historyInput != nullptr && processor->wrapperType == juce::AudioProcessor::wrapperType_Standalone)
            historyInput->listenToWindow (getTopLevelComponent() != this ? getTopLevelComponent() : nullptr);
        startWhenShowing();
    }

    void MainComp::visibilityChanged()
    {
        if (!isVisible())
            releaseHeldNotes();
        startWhenShowing();
    }

    void MainComp::releaseHeldNotes()
    {
        if (keyBrd != nullptr)
            keyBrd->releaseNotes (false);
    }

    //==============================================================================
    int MainComp::keyboardTop() const noexcept
    {
        return (int) (keyboardDesignTop * hub.guiScale);
    }

    int MainComp::workBottom() const noexcept
    {
        return juce::jmin (keyboardTop(), keyBrd->homeTop());
    }

    void MainComp::ResizePanels()
    {
        const int width = getWidth();
        const float s = (float) width / (float) EditorPanelLayout::designWidth;
        if (!(s > 0.0f))
            return;

        hub.guiScale = s;
        appBar->setSize (width, appBarHeight);
        keyBrd->ScaleMe (s, 0, (int) keyboardDesignTop, EditorPanelLayout::designWidth, KeyBrd::designHeight);

        const int workTop = appBarHeight;
        const int workHeight = juce::jmax (0, keyboardTop() - appBarHeight);

        // The bar keeps its 23 pixels at every size, so below a scale of about
        // 0.68 the page would run under the keyboard's top edge and lose its
        // lowest row: there it takes the scale that fits, centred.
        const float pageScale = juce::jmin (s, (float) workHeight / pageContentHeight);
        const int pageHeight = banksShown ? juce::jmin (workHeight, (int) (pageStripHeight * pageScale)) : workHeight;
        if (pageScale < s)
        {
            const int pageWidth = (int) ((float) EditorPanelLayout::designWidth * pageScale);
            editorPanel->setBounds ((width - pageWidth) / 2, workTop, pageWidth, pageHeight);
        }
        else
            editorPanel->setBounds (0, workTop, width, pageHeight);
        editorPanel->ScaleMe (juce::jmax (0.01f, pageScale));
        editorPanel->setVisible (true);

        if (mode == sequencerMode)
            layoutSequencerPage (width, workTop, workHeight);
        else
            seqPanel->setVisible (false);
        // The windows over the work area use what the drawer leaves in view.
        const int freeHeight = juce::jmax (0, workBottom() - workTop);
        if (flashPanel->isVisible())
            layoutFlash (width, workTop, freeHeight);

        if (banksShown)
        {
            bankComp->SetPosition (0, workTop, width, juce::jmax (0, freeHeight - 1));
            bankComp->toFront (false);
        }
        if (writeDialog != nullptr)
        {
            writeDialog->SetPosition (0, workTop, width, freeHeight);
            writeDialog->toFront (false);
        }

        if (exploreWindow != nullptr)
            exploreWindow->place ({0, workTop, width, freeHeight}, s);

        // The drawer came to the front above; what covers the whole editor stays over it.
        if (aboutPanel != nullptr)
        {
            aboutPanel->setBounds (getLocalBounds());
            aboutPanel->toFront (false);
        }
        if (midiSetup != nullptr)
        {
            midiSetup->setTopLeftPosition (0, workTop);
            midiSetup->ShowMe (width, freeHeight);
            midiSetup->toFront (false);
        }
        if (scanWindow != nullptr)
        {
            scanWindow->place (width);
            scanWindow->toFront (false);
        }
        if (progressBar != nullptr)
        {
            progressBar->setBounds (getLocalBounds());
            progressBar->toFront (false);
        }
    }

    void MainComp::resized()
    {
        // Construction lays out once itself; until then there is nothing to
        // lay out and no size worth keeping.
        if (!built)
            return;

        ResizePanels();
        hub.settings.set (SettingsLayout::Slot::editorWidth, juce::String (getWidth()));
        hub.settings.set (SettingsLayout::Slot::editorHeight, juce::String (getHeight()));
    }

    void MainComp::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colours::black);
    }

    //==============================================================================
    void MainComp::handle_Update (MidiCntrState*)
    {
        triggerAsyncUpdate();
    }

    void MainComp::update_GUI_asyn()
    {
        triggerAsyncUpdate();
    }

    void MainComp::handleAsyncUpdate()
    {
        pendingCodes.clear();
        hub.takeUpdates (pendingCodes);
        lastUpdateSize = (int) pendingCodes.size();
        ++updatesHandled;

        juce::Component::SafePointer<MainComp> self (this);
        for (const auto code : pendingCodes)
        {
            Update_From_State (code);
            if (self == nullptr)
                return;
        }

        editorPanel->getLcd().setCompareMark (hub.history().isComparing());
    }

    void MainComp::Update_From_State (uint32_t code)
    {
        const auto kind = code >> 24;
        const int firstByte = (int) ((code >> 7) & 0x7F);
        const int secondByte = (int) (code & 0x7F);

        switch (kind)
        {
        case UpdateCode::controller >> 24:
            // What the synthesizer reports moves the wheel; sending it back would echo.
            if (firstByte == modulationController)
                keyBrd->getModWheel().SetValue (secondByte, false);
            break;

        case UpdateCode::pitchBend >> 24:
            keyBrd->getPitchWheel().SetValue (firstByte, false);
            break;

        case UpdateCode::parameter >> 24:
            EditPar ((int) ((code >> 8) & 0x1FF), (int) (code & 0xFF));
            break;

        case UpdateCode::wholeProgram >> 24:
            Display_Program();
            break;

        case UpdateCode::globalsAnswered >> 24:
            setStatusText (onLineText);
            // A scan that gave up has its answer now: its "NOT CONNECTED!" goes.
            if (scanWindow != nullptr)
                scanWindow->getScan().answeredAfterGivingUp();
            if (midiSetup != nullptr)
            {
                midiSetup->setStatus (onLineText);
                if (hub.scanActive)
                    midiSetup->refresh();
                if (auto* globals = dynamic_cast<Global_Container*> (midiSetup->getGlobalsPanel()))
                    globals->UpdateGlobals();
            }
            break;

        case UpdateCode::pollSent >> 24:
            setStatusText (offLineText);
            if (midiSetup != nullptr)
                midiSetup->setStatus (offLineText);
            break;

        case UpdateCode::bankReceiveDone >> 24:
            hideProgressBar();
            // How a receive or a read-back went: what is missing, what differs.
            if (const auto report = hub.takeTransferReport(); report.isNotEmpty())
                setStatusText (report);
            break;

        case UpdateCode::bankReceiveProgress >> 24:
            showProgress ((int) ((code >> 8) & 0xFF), (int) (code & 0xFF));
            break;

        case UpdateCode::bankContents >> 24:
            if (banksShown)
                refillBankGrid();
            break;

        default:
            break; // notes, program changes, globals, key commands: not shown here
        }
    }

    void MainComp::setStatusText (const juce::String& text)
    {
        appBar->setStatus (text, text == onLineText ? onLineShortText : juce::String());
    }

    void MainComp::EditPar (int index, int value)
    {
        int number = -1;
        if (index == EditorPanelLayout::splitParameter)
            number = EditorPanelLayout::splitControl;
        else if (index == EditorPanelLayout::stackParameter)
            number = EditorPanelLayout::stackControl;
        else if (index >= 0 && index < layerBOffset)
        {
            if (hub.layerOffset != 0)
                return;
            number = index;
        }
        else if (index >= layerBOffset && index <= lastLayerBParameter)
        {
            if (hub.layerOffset != layerBOffset)
                return;
            number = index - layerBOffset;
        }
        else
            return;

        if (number < EditorPanelLayout::numControls)
        {
            auto* control = editorPanel->getControl (number);
            editorPanel->UpdateControl (control, value);
            if (flashCreated)
                flashPanel->UpdateControl_Flash (flashPanel->getControl (number), value);
            if (number >= firstSequencerControl)
                seqPanel->UpdateControl (control, value);
            return;
        }

        // Sequencer steps; the numbers between are not controls.
        if (number >= SeqClass::firstStepParameter && number < SeqClass::firstStepParameter + 4 * SeqClass::numSteps)
        {
            const int offset = number - SeqClass::firstStepParameter;
            seqPanel->getLane (offset / SeqClass::numSteps).SetValue (offset % SeqClass::numSteps, value);
        }
    }

    void MainComp::SwitchLayers (int layer)
    {
        const bool showB = layer == 1;
        auto& button = editorPanel->getLayerButton();
        // The button names the layer a press will show.
        button.setId (showB ? showLayerAButtonId : showLayerBButtonId);
        button.setCaption (showB ? "Layer A" : "Layer B");
        editorPanel->getLayerLabel().setText (showB ? "B" : "A");
        editorPanel->getZoneStrip().ChangeMode (showB ? 1 : 0);
        hub.layerOffset = showB ? layerBOffset : 0;
        Display_Program();
    }

    void MainComp::ModeChange (int newMode)
    {
        if (newMode != programMode && newMode != sequencerMode)
            return;
        mode = newMode;
        ResizePanels();
    }

    void MainComp::Display_Program()
    {
        const auto& current = *hub.programBank;
        const int category = current.PatchGetCat();
        editorPanel->getLcd().Set_LCD (hub.currentBank, hub.currentProgram, category, current.PatchGetName(),
                                       ParDes::CategoryName (category));
        editorPanel->EDIT();
        seqPanel->EDIT();
        flashPanel->EDIT();
    }

    //==============================================================================
    void MainComp::Action_Button (int id)
    {
        switch (id)
        {
        case receiveButtonId:
            ReceiveBuffer();
            break;

        case editButtonId:
            showEditMenu();
            break;

        case fileButtonId:
            showFileMenu();
            break;

        case sequencerButtonId:
            ModeChange (sequencerMode);
            break;

        case SeqPanel::programButtonId:
            ModeChange (programMode);
            break;

        case banksButtonId:
            Show_Window (banksWindowId, !banksShown, 0);
            break;

        case sendButtonId:
            PopupSEND();
            break;

        case midiButtonId:
            Show_Window (midiWindowId, midiSetup == nullptr, 0);
            break;

        case writeButtonId:
            Show_Window (writeWindowId, writeDialog == nullptr, 0);
            break;

        case AppBar::undoId:
            undoEdit();
            break;

        case AppBar::redoId:
            redoEdit();
            break;

        case AppBar::compareId:
            hub.history().toggleCompare();
            break;

        case showLayerAButtonId:
            SwitchLayers (0);
            break;

        case showLayerBButtonId:
            SwitchLayers (1);
            break;

        default:
            break;
        }
    }

    void MainComp::StsBut_Change (StsBut* button)
    {
        if (progressBar != nullptr && button == &progressBar->getCancelButton())
        {
            hideProgressBar();
            return;
        }

        if (writeDialog != nullptr)
        {
            if (button == &writeDialog->getWriteButton())
            {
                auto& lcd = writeDialog->getLcd();
                WriteProgram (lcd.getName(), lcd.getCategory(), lcd.getBank(), lcd.getProgram(), true);
                Show_Window (writeWindowId, false, 0);
                return;
            }
            if (button == &writeDialog->getCancelButton())
            {
                Show_Window (writeWindowId, false, 0);
                return;
            }
        }

        Action_Button (button->getId());
    }

    void MainComp::StsLCDAct (int kind)
    {
        // A name click opens nothing: names are given in the write dialog.
        if (kind == LCD_Comp::categoryClicked)
            CategoryPopup (categoryOfProgram, 0, 0);
        else if (kind == LCD_Comp::numberClicked)
            PopupProgramSelect();
    }

    void MainComp::changeListenerCallback (juce::ChangeBroadcaster* source)
    {
        if (source == &appBar->getChannelLabel())
            MidiChannelMenu();
        else if (source == &appBar->getLibraryButton())
            show_LIB_window();
        else if (source == &editorPanel->getLcd())
            StsLCDAct (editorPanel->getLcd().getClickKind());
        else if (source == &seqPanel->getRequests())
            Action_Seq (seqPanel->getRequestCode(), seqPanel->getRequestedLane());
        else if (source == editorPanel.get())
            show_Flash (editorPanel->getFlashRequest());
        else if (aboutPanel != nullptr && source == aboutPanel.get())
            Show_Window (aboutWindowId, false, 0);
        else if (midiSetup != nullptr && source == midiSetup.get())
            Config_MIDI (midiSetup->getCommand(), midiSetup->getValue());
        else if (midiSetup != nullptr && source == &midiSetup->getLatencyPanel())
            applyLatency();
        else if (writeDialog != nullptr && source == &writeDialog->getLcd())
        {
            const int kind = writeDialog->getLcd().getClickKind();
            if (kind == LCD_Comp::categoryClicked)
                CategoryPopup (categoryOfWriteDialog, 0, 0);
            else if (kind == LCD_Comp::nameClicked)
                writeDialog->ChangeName (writeDialog->getLcd().getName());
        }
        else if (banksShown && source == &bankComp->getGrid())
            Action_Bank (bankComp->getGrid());
        else if (banksShown && source == bankComp.get())
            ComAction_BANK (bankComp->getActionCode());
        else if (scanWindow != nullptr && source == &scanWindow->getScan())
            show_Scan (false);
        else if (source == keyBrd.get())
            Action_Piano();
        else if (source == flashPanel.get())
            closeFlash();
    }

    void MainComp::Action_Piano()
    {
        keyBrd->toFront (false);
    }

    void MainComp::undoEdit()
    {
        auto& history = hub.history();
        if (history.undo())
            if (const auto text = history.takeMessage(); text.isNotEmpty())
                setStatusText (text);
    }

    void MainComp::redoEdit()
    {
        auto& history = hub.history();
        if (history.redo())
            if (const auto text = history.takeMessage(); text.isNotEmpty())
                setStatusText (text);
    }

    bool MainComp::keyPressed (const juce::KeyPress& key)
    {
        return historyInput != nullptr && historyInput->handleKey (key);
    }

    void MainComp::ReceiveBuffer()
    {
        hub.history().expectProgram ("Receive", hub.clockMs());
        hub.Dump_Request (6, 0, 0);
    }

} // namespace korvane
