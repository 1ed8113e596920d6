// The Explore window in the real editor, driven with real mouse events:
// mutate, a morph sweep, variations, keep, breed and locks, each checked in
// the program, the synthesizer model's edit buffer, the controls, the host's
// gestures and the edit history.

#include "CommandTestSupport.h"

#include "device/EditHistory.h"
#include "data/PrintableText.h"
#include "editor/ExploreWindow.h"

#include <set>

using namespace korvane;
using namespace korvane::test;

namespace
{
    /** Parameters the host heard change, and whether each was inside a gesture. */
    struct GestureLog final : juce::AudioProcessorListener
    {
        // A change is sorted by whether its own parameter is in a gesture at that moment; a
        // gesture open on another parameter does not count. One index can end up in both sets if
        // it changes once during its gesture and once outside it.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            (open.count (index) != 0 ? inside : outside).insert (index);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            open.insert (index);
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { open.erase (index); }

        // open follows the gestures running now and shrinks as they end. inside and outside only
        // grow, so they cover the time since the listener was added, not just the last step of a
        // test.
        std::set<int> open, inside, outside;
    };

    // A command rig that also listens to the processor as a host would, and whose synthesizer
    // model begins in step with the editor. Tests take a program before and after an action and
    // hand both to the expect methods.
    struct ExploreRig : CommandRig
    {
        ExploreRig()
        {
            processor->addListener (&host);
            // The model starts from the program the editor shows.
            const auto record = program();
            // Without this copy the model would keep its own starting bytes, and a parameter that
            // a test never sends could differ from the program in later comparisons.
            for (int i = 0; i < model::KorvaneSynthModel::programBytes; ++i)
                model.editBuffer[(size_t) i] = (juce::uint8) record[i];
        }

        // The body runs before host and the base class are destroyed, so the processor never holds
        // a pointer to a dead listener.
        ~ExploreRig() { processor->removeListener (&host); }

        // Read from the hub's program bank, not from the model, so a test can compare the editor's
        // side with the synthesizer's.
        ByteArray program() { return hub().programBank->Patch_Get(); }

        /** Opens the window through the EDIT menu, with a known seed and no locks. */
        ExploreWindow* open()
        {
            // The item is chosen only if the menu opened. Either failure gives a null pointer,
            // which the tests assert on before they go on.
            if (!openMenuWith (barButton (MainComp::editButtonId)) || !chooseMenuItem ("Explore"))
                return nullptr;
            settle();
            auto* window = main().getExploreWindow();
            if (window != nullptr)
            {
                window->setSeed (777);
                // A click toggles a box, so only boxes that are on are clicked; clicking them all
                // would switch on the locks that were off.
                for (int group = 0; group < ExploreGroups::numGroups; ++group)
                    if (window->getLockBox (group).getValue())
                        click (window->getLockBox (group));
                pumpMessages (20);
            }
            return window;
        }

        /** Clicks the window's close button where it is drawn (the left end of its art). */
        void clickClose (ExploreWindow& window)
        {
            // After this the tests ask main for the window again instead of using the reference
            // they passed in.
            const auto at = pointIn (window.getCloseButton(), 8.0f, 11.0f);
            mouse->click (at.x, at.y);
            settle();
        }

        /** Lets the paced sender empty its queue on the port clock. */
        void drainSender (ExploreWindow& window)
        {
            // Stops as soon as the sender is idle, and after 5000 rounds at the latest, which is
            // 10000 on the port clock. Running out of rounds is not reported here; it shows in the
            // comparisons that follow.
            for (int i = 0; i < 5000 && !window.getSession().sender().isIdle(); ++i)
            {
                backend.advance (2.0);
                pumpMessages (1);
            }
            settle();
        }

        /** The program everywhere: the synthesizer, the controls shown. */
        void expectShownEverywhere (const ByteArray& record)
        {
            EXPECT_TRUE (modelHolds (model.editBuffer, record)) << "the synthesizer's edit buffer";
            for (int n = 0; n < panel().getNumControls(); ++n)
                if (auto* c = panel().getControl (n); c != nullptr && c->isShowing() && c->parameter() < recordSize)
                    EXPECT_EQ (c->value, (int) record[c->parameter()]) << "control " << n;
        }

        /** Every parameter that differs between a and b reached the host inside a gesture. */
        void expectHostHeard (const ByteArray& a, const ByteArray& b)
        {
            // Counting the differences keeps two equal records from passing with nothing checked.
            int changed = 0;
            for (int index = 0; index < recordSize; ++index)
                if (a[index] != b[index])
                {
                    ++changed;
                    // The check runs one way: a parameter heard by the host but equal in a and b
                    // is no failure. A sweep may move a value and bring it back.
                    EXPECT_EQ (host.inside.count (index), 1u) << "parameter " << index;
                }
            EXPECT_GT (changed, 0);
            // This looks at the whole log, so a change made outside a gesture while the window was
            // opening would fail here too.
            EXPECT_TRUE (host.outside.empty());
            EXPECT_TRUE (host.open.empty()) << "every gesture ended";
        }

        GestureLog host;
    };
} // namespace

TEST (ExploreWindow, OpensFromTheEditMenuBesideTheEditorNeitherModalNorOnTop)
{
    ExploreRig rig;
    auto* window = rig.open();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getParentComponent(), &rig.main());
    EXPECT_FALSE (window->isCurrentlyModal());
    EXPECT_FALSE (window->isAlwaysOnTop());
    EXPECT_TRUE (window->isShowing());
    EXPECT_EQ (window->getSeedLabel().getText(), "Seed 777");

    // The window fits the work area, and a second choice of the item keeps the one window.
    const auto area = rig.main().getLocalArea (window, window->getLocalBounds());
    // The window's bounds were converted to the main component's coordinates above, so both
    // rectangles share one origin.
    EXPECT_TRUE (rig.main().getLocalBounds().contains (area));
    ASSERT_TRUE (rig.openMenuWith (rig.barButton (MainComp::editButtonId)) && chooseMenuItem ("Explore"));
    EXPECT_EQ (rig.main().getExploreWindow(), window);

    rig.clickClose (*window);
    EXPECT_EQ (rig.main().getExploreWindow(), nullptr);
}

// One click on Mutate is followed from the program to the model, the controls, the host and the
// history, and then taken back by undo.
TEST (ExploreWindow, MutateReachesTheSynthesizerControlsAndHostAsOneEntry)
{
    ExploreRig rig;
    auto* window = rig.open();
    ASSERT_NE (window, nullptr);
    const auto before = rig.program();

    rig.click (window->getMutateButton());
    rig.settle();
    const auto after = rig.program();
    ASSERT_NE (after, before);
    rig.expectShownEverywhere (after);
    rig.expectHostHeard (before, after);
    // The test never sets an amount, so 30 % is what the window starts with.
    EXPECT_EQ (rig.hub().history().undoText(), "Undo Mutate 30 %");
    EXPECT_EQ (rig.hub().history().numEntries(), 1);
    // Layer B is the second half of the record, at index + layerSize. The split point and layer
    // mode positions are left out of the comparison.
    for (int index = 0; index < layerSize; ++index)
        if (index != RecordIndex::splitPoint && index != RecordIndex::layerMode)
            ASSERT_EQ (after[index + layerSize], before[index + layerSize]) << "layer B stays";

    rig.main().undoEdit();
    rig.settle();
    EXPECT_EQ (rig.program(), before);
    rig.expectShownEverywhere (before);
}

TEST (ExploreWindow, ALockedSectionKeepsItsValuesThroughMutations)
{
    ExploreRig rig;
    auto* window = rig.open();
    ASSERT_NE (window, nullptr);
    // Opening the window cleared the locks, so one click switches this one on; the assertion below
    // confirms it.
    rig.click (window->getLockBox (0)); // OSCILLATORS
    // Without this click a mutation leaves layer B alone, as the mutate test checks, and the
    // comparison of its locked values below would prove nothing.
    rig.click (window->getBothLayersBox());
    ASSERT_TRUE (window->getLockBox (0).getValue());
    const auto before = rig.program();

    for (int run = 0; run < 5; ++run)
        rig.click (window->getMutateButton());
    rig.settle();
    const auto after = rig.program();
    ASSERT_NE (after, before);
    // Indices 0 to 14 are compared in each layer; for the second layer, index 14 is read at
    // layerSize + 14.
    for (int layer = 0; layer < 2; ++layer)
        for (int index = 0; index <= 14; ++index)
            ASSERT_EQ (after[layer * layerSize + index], before[layer * layerSize + index]) << index;
    // Five clicks give five entries: mutations in a row are not merged.
    EXPECT_EQ (rig.hub().history().numEntries(), 5);
}

TEST (ExploreWindow, AMorphSweepWithTheMouseEndsAsOneEntryTheSynthesizerHolds)
{
    ExploreRig rig;
    auto* window = rig.open();
    ASSERT_NE (window, nullptr);
    const auto before = rig.program();
    // Both numbers count from zero: bank 1 is bank B, and slot 4 is shown as 005 on the source
    // button.
    const auto slot = rig.hub().history().slotRecord (1, 4);
    // If the slot held the current program, a sweep towards it would change nothing.
    ASSERT_NE (slot, before);

    // B from the bank B submenu of its menu.
    ASSERT_TRUE (rig.openMenuWith (window->getSourceButton (1)));
    ASSERT_TRUE (chooseMenuItem ("Bank B"));
    ASSERT_TRUE (chooseMenuItem (EditHistory::slotName (1, 4) + " " +
                                 printableText (rig.hub().banks[1]->get_ProgramName (4)).trim()));
    EXPECT_TRUE (window->getSourceButton (1).getButtonText().startsWith ("B: B:005"));

    // Across to B and half way back, the port clock running with the mouse.
    auto& slider = window->getMorphSlider();
    const auto left = rig.pointIn (slider, 2.0f, slider.getHeight() / 2.0f);
    const auto right = rig.pointIn (slider, (float) slider.getWidth() - 2.0f, slider.getHeight() / 2.0f);
    rig.mouse->move (left.x, left.y);
    rig.mouse->press (left.x, left.y);
    const auto dragTo = [&] (float from, float to)
    {
        // Each leg makes 41 drags, from step 0 at the start to step 40 at the far end; step 10 is
        // a quarter of the way. The clock moves 5.0 with each, so a leg takes 205.
        for (int step = 0; step <= 40; ++step)
        {
            const float x = from + (to - from) * (float) step / 40.0f;
            rig.mouse->drag (x, left.y);
            rig.backend.advance (5.0);
            pumpMessages (1);
        }
    };
    dragTo (left.x, right.x);
    // Checked before the release, so a morph applied only when the mouse goes up would fail.
    // Parameter 15 stands for the rest.
    EXPECT_EQ (rig.program()[15], slot[15]) << "at B the program holds B's values while the mouse is down";
    const float middle = (left.x + right.x) / 2.0f;
    // Stopping half way leaves a mixture to compare, so the final state is not simply the slot's
    // own record.
    dragTo (right.x, middle);
    rig.mouse->release (middle, left.y);
    // The sender is paced and may still have values queued when the mouse goes up; comparing the
    // model before the queue is empty would be too early.
    rig.drainSender (*window);

    const auto after = rig.program();
    ASSERT_NE (after, before);
    rig.expectShownEverywhere (after);
    rig.expectHostHeard (before, after);
    EXPECT_EQ (rig.hub().history().undoText(), "Undo Morph");
    // The 82 drags of both legs add up to a single entry, so one undo takes back the whole sweep.
    EXPECT_EQ (rig.hub().history().numEntries(), 1);

    rig.main().undoEdit();
    rig.settle();
    rig.expectShownEverywhere (before);
}

TEST (ExploreWindow, VariationsAuditionKeepAndBreed)
{
    ExploreRig rig;
    auto* window = rig.open();
    ASSERT_NE (window, nullptr);
    const auto before = rig.program();
    // There is nothing to keep until a child has been auditioned; the button is checked again
    // after that.
    EXPECT_FALSE (window->getKeepButton().isEnabled());

    rig.click (window->getVariationsButton());
    const auto children = window->getSession().getChildren();
    ASSERT_EQ (children.size(), 8u);

    rig.click (window->getChildButton (2));
    rig.settle();
    EXPECT_TRUE (CommandRig::modelHolds (rig.model.editBuffer, children[2])) << "the child plays";
    // During an audition the model and the program differ on purpose, so expectShownEverywhere
    // does not apply until the child is kept.
    EXPECT_EQ (rig.program(), before) << "auditioning changes nothing in the editor";
    EXPECT_EQ (rig.hub().history().numEntries(), 0);
    ASSERT_TRUE (window->getKeepButton().isEnabled());

    rig.click (window->getKeepButton());
    rig.settle();
    EXPECT_EQ (rig.program(), children[2]);
    rig.expectShownEverywhere (children[2]);
    rig.expectHostHeard (before, children[2]);
    // Children count from zero in the code and from one in the text, so child 2 is Variation 3.
    EXPECT_EQ (rig.hub().history().undoText(), "Undo Keep Variation 3");

    rig.click (window->getMarkBox (0));
    rig.click (window->getMarkBox (5));
    EXPECT_EQ (window->getSession().numMarked(), 2);
    rig.click (window->getBreedButton());
    const auto bred = window->getSession().getChildren();
    ASSERT_EQ (bred.size(), 8u);
    EXPECT_NE (bred, children);
    // Breeding uses up the marks: both the session's count and the box on screen must be cleared.
    EXPECT_EQ (window->getSession().numMarked(), 0);
    EXPECT_FALSE (window->getMarkBox (0).getValue());
    EXPECT_EQ (rig.hub().history().numEntries(), 1) << "breeding changes no program";
}

TEST (ExploreWindow, ClosingAfterAnAuditionGivesTheSynthesizerTheProgramBack)
{
    ExploreRig rig;
    auto* window = rig.open();
    ASSERT_NE (window, nullptr);
    const auto before = rig.program();
    rig.click (window->getVariationsButton());
    rig.click (window->getChildButton (6));
    rig.settle();
    // If the child sounded the same as the program, the last check would pass without anything
    // being restored.
    ASSERT_FALSE (CommandRig::modelHolds (rig.model.editBuffer, before));

    rig.clickClose (*window);
    EXPECT_TRUE (CommandRig::modelHolds (rig.model.editBuffer, before));
}
