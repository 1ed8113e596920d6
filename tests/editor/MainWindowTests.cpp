// The editor window as hosts use it: its size and limits, what every opening
// shows, the About panel of the first opening, and opening and closing under
// host automation.

#include "EditorRig.h"

#include "device/UpdateCodes.h"
#include "editor/EditorPanelLayout.h"
#include "files/SettingsLayout.h"

#include <atomic>
#include <thread>

using namespace korvane;
using namespace korvane::test;

//==============================================================================
TEST (MainWindow, TheScaleAndTheKeyboardTopFollowTheWidth)
{
    struct Case
    {
        int width, height;
        float scale;
        int keyboardTop;
        float pageScale; // below about 0.68 the page shrinks to keep its lowest row above the keyboard
        int pageX, pageWidth;
    };
    EditorRig rig;
    for (const auto& c : {Case{1216, 692, 1.0f, 692, 1.0f, 0, 1216}, Case{452, 300, 0.3717f, 257, 0.35562f, 10, 432},
                          Case{1459, 1036, 1.1998f, 830, 1.1998f, 0, 1459}, Case{1148, 672, 0.9441f, 653, 0.9441f, 0, 1148},
                          Case{900, 500, 0.7401f, 512, 0.7401f, 0, 900}, Case{800, 500, 0.6579f, 455, 0.65653f, 1, 798}})
    {
        SCOPED_TRACE (c.width);
        rig.editor->setSize (c.width, c.height);
        EXPECT_NEAR (rig.hub().guiScale, c.scale, 0.0001f);
        EXPECT_EQ (rig.main().keyboardTop(), c.keyboardTop);
        EXPECT_EQ (rig.main().getBounds(), rig.editor->getLocalBounds());
        EXPECT_EQ (rig.main().getAppBar().getBounds(), juce::Rectangle<int> (0, 0, c.width, 23));
        EXPECT_EQ (rig.panel().getBounds(), juce::Rectangle<int> (c.pageX, 23, c.pageWidth, c.keyboardTop - 23));
        EXPECT_NEAR (rig.panel().getScale(), c.pageScale, 0.0001f);
        // The application bar is not scaled (a window too narrow for it packs it).
        EXPECT_EQ (rig.main().getAppBar().getButton (99)->getX(), 40);
        if (c.width >= 704)
        {
            EXPECT_EQ (rig.main().getAppBar().getButton (969)->getX(), 487);
        }
        // The size is kept for the next opening and in the settings.
        EXPECT_EQ (rig.processor->editorWidth, c.width);
        EXPECT_EQ (rig.hub().settings[SettingsLayout::Slot::editorWidth], juce::String (c.width));
        EXPECT_EQ (rig.hub().settings[SettingsLayout::Slot::editorHeight], juce::String (c.height));
    }
}

TEST (MainWindow, SizesOutsideTheLimitsAreBroughtWithinThem)
{
    EditorRig rig;
    EXPECT_TRUE (rig.editor->isResizable());
    const auto* limits = rig.editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 452);
    EXPECT_EQ (limits->getMinimumHeight(), 150);
    EXPECT_EQ (limits->getMaximumWidth(), 1459);
    EXPECT_EQ (limits->getMaximumHeight(), 1036);

    // Below the minimum the editor keeps the minimum (the host's window
    // clips it); above the maximum the panels keep the maximum, centred in a
    // surround. One after another, as a host may in one turn of the loop.
    struct Case
    {
        int w, h, editorW, editorH, panelsW, panelsH;
    };
    for (const auto& c :
         {Case{100, 50, 452, 150, 452, 150}, Case{5000, 4000, 5000, 4000, 1459, 1036},
          Case{300, 900, 452, 900, 452, 900}, Case{0, 0, 452, 150, 452, 150}, Case{1600, 900, 1600, 900, 1459, 900}})
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        rig.editor->setSize (c.w, c.h);
        EXPECT_EQ (rig.editor->getWidth(), c.editorW);
        EXPECT_EQ (rig.editor->getHeight(), c.editorH);
        EXPECT_EQ (rig.main().getBounds(),
                   juce::Rectangle<int> (c.panelsW, c.panelsH).withCentre (rig.editor->getLocalBounds().getCentre()));
        EXPECT_EQ (rig.processor->editorWidth, c.panelsW) << "the size kept for the next opening";
    }

    // The surround is painted: nothing of it is left black (the colour the
    // plug-in wrappers fill their windows with).
    rig.editor->setSize (1600, 1100);
    const auto image = rig.editor->createComponentSnapshot (rig.editor->getLocalBounds());
    const auto panels = rig.main().getBounds();
    int black = 0;
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            if (!panels.contains (x, y) && image.getPixelAt (x, y).getBrightness() < 0.02f)
                ++black;
    EXPECT_EQ (black, 0);
}

TEST (MainWindow, EveryOpeningStartsAtTheStoredSizeOnLayerAShowingTheHub)
{
    EditorRig rig (false, 1000, 600);
    EXPECT_EQ (rig.editor->getWidth(), 1000);
    EXPECT_EQ (rig.editor->getHeight(), 600);

    rig.main().SwitchLayers (1);
    rig.editor->setSize (800, 500);
    rig.hub().Program_Param_Set (15, 123);
    rig.hub().Program_Param_Set (215, 45);
    rig.hub().midiChannel = 7;
    rig.hub().currentBank = 1;
    rig.hub().currentProgram = 9;
    rig.hub().programBank->PatchSetName ("Reopened");
    rig.closeEditor();
    EXPECT_EQ (rig.hub().layerOffset, 200) << "the hub keeps what it was told";

    rig.openEditor();
    EXPECT_EQ (rig.editor->getWidth(), 800);
    EXPECT_EQ (rig.editor->getHeight(), 500);
    EXPECT_EQ (rig.hub().layerOffset, 0);
    EXPECT_EQ (rig.main().getMode(), MainComp::programMode);
    EXPECT_EQ (rig.panel().getLayerLabel().getText(), "A");
    EXPECT_EQ (rig.control (15).value, 123);
    EXPECT_EQ (rig.panel().getLcd().getNumberText(), "B:010");
    EXPECT_EQ (rig.panel().getLcd().getName().trimEnd(), "Reopened");
    EXPECT_EQ (rig.main().getAppBar().getChannelLabel().getText(), "Chan: 7");
}

TEST (MainWindow, TheFirstSizeDependsOnTheDisplay)
{
    // The first editor chooses it (a processor may not ask about a display):
    // this display is 1280 pixels wide, so the larger of the two first sizes.
    TonexaAudioProcessor processor;
    EXPECT_EQ (processor.editorWidth, 0);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_EQ (editor->getWidth(), 1148);
    EXPECT_EQ (editor->getHeight(), 672);
    EXPECT_EQ (processor.editorWidth, 1148);
    EXPECT_EQ (processor.editorHeight, 672);
    processor.editorBeingDeleted (editor.get());
}

//==============================================================================
TEST (MainWindow, TheAboutPanelShowsOnceAtTheFirstOpeningOnScreen)
{
    EditorRig rig (true);
    auto* about = rig.main().getAboutPanel();
    ASSERT_NE (about, nullptr) << "the first opening shows the About panel";
    EXPECT_EQ (about->getBounds(), rig.main().getLocalBounds());
    EXPECT_FALSE (about->isCurrentlyModal()) << "it must not block every editor of the host";

    // A click anywhere closes it.
    rig.mouse->click (20.0f, 300.0f);
    rig.settle();
    EXPECT_EQ (rig.main().getAboutPanel(), nullptr);

    rig.closeEditor();
    rig.openEditor();
    EXPECT_EQ (rig.main().getAboutPanel(), nullptr) << "reopening does not show it again";
}

TEST (MainWindow, TheAboutPanelClosesByItselfAfterTwoSeconds)
{
    EditorRig rig (true);
    ASSERT_NE (rig.main().getAboutPanel(), nullptr);
    pumpMessages (2300);
    EXPECT_EQ (rig.main().getAboutPanel(), nullptr);
}

TEST (MainWindow, AnEditorNeverShownNeitherPollsNorOpensOverlays)
{
    EditorRig rig;
    rig.closeEditor();
    rig.hub().aboutShown = false;
    const int requestsBefore = rig.model.requestsReceived;

    // As a build tool makes it: constructed, sized, deleted, never on screen.
    {
        std::unique_ptr<juce::AudioProcessorEditor> unseen (rig.processor->createEditor());
        unseen->setSize (900, 500);
        rig.settle();
        EXPECT_EQ (static_cast<TonexaAudioProcessorEditor&> (*unseen).getMainComp().getAboutPanel(), nullptr);
        rig.processor->editorBeingDeleted (unseen.get());
    }
    rig.settle();
    EXPECT_EQ (rig.model.requestsReceived, requestsBefore);
    EXPECT_FALSE (rig.hub().aboutShown);

    rig.openEditor(); // on screen: now it polls
    EXPECT_GT (rig.model.requestsReceived, requestsBefore);
}

//==============================================================================
TEST (MainWindow, HostAutomationIsShownInOneUpdatePerLoopTurn)
{
    EditorRig rig;
    rig.settle();
    const int updatesBefore = rig.main().asyncUpdatesHandled();

    auto& parameters = rig.processor->getParameters();
    std::thread host ([&]
                      {
                          for (int i = 0; i < 400; ++i)
                              parameters[i]->setValue ((float) ((i * 37) % 100) / 100.0f);
                      });
    host.join();
    rig.settle();

    EXPECT_EQ (rig.main().asyncUpdatesHandled(), updatesBefore + 1);
    EXPECT_GE (rig.main().codesInLastUpdate(), 300);
    for (int n : {0, 15, 57, 91, 101})
        EXPECT_EQ (rig.control (n).value, rig.hub().Program_Param_Get (n)) << "control " << n;
}

TEST (MainWindow, OpeningAndClosingUnderHostAutomationLeavesTheHubClean)
{
    EditorRig rig;
    rig.closeEditor();
    const int hubListenersBefore = rig.hub().hubListeners.size();
    const int stateListenersBefore = rig.hub().stateListeners.size();

    std::atomic<bool> running{true};
    std::thread host ([&]
                      {
                          auto& parameters = rig.processor->getParameters();
                          for (int i = 0; running; i = (i + 1) % 400)
                              parameters[i]->setValue ((float) (i % 10) / 10.0f);
                      });

    for (int i = 0; i < 200; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (rig.processor->createEditor());
        editor->setSize (452 + (i * 5) % 1000, 300);
        // Let some codes be handled, and leave some waiting when it closes.
        if (i % 4 == 0)
            drainMessages();
        rig.processor->editorBeingDeleted (editor.get());
    }
    running = false;
    host.join();
    rig.settle();

    EXPECT_EQ (rig.hub().hubListeners.size(), hubListenersBefore);
    EXPECT_EQ (rig.hub().stateListeners.size(), stateListenersBefore);

    // And an editor opened afterwards is whole.
    rig.openEditor();
    EXPECT_EQ (rig.control (15).value, rig.hub().Program_Param_Get (15));
}

TEST (MainWindow, TwoInstancesWithEditorsOpenStayIndependent)
{
    EditorRig first, second;
    first.main().SwitchLayers (1);
    first.editor->setSize (600, 400);
    EXPECT_EQ (second.hub().layerOffset, 0);
    EXPECT_EQ (second.panel().getLayerLabel().getText(), "A");
    EXPECT_NEAR (second.hub().guiScale, 1.0f, 0.0001f);

    second.hub().Program_Param_Set (15, 3);
    second.main().EditPar (15, 3);
    first.hub().Program_Param_Set (215, 100);
    first.main().EditPar (215, 100);
    EXPECT_EQ (second.control (15).value, 3);
    EXPECT_EQ (first.control (15).value, 100);
}
