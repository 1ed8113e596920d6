/*
 * Checks the bank browser and its program grid apart from the main window's reactions: which slots
 * are listed, which codes clicks send, how scrolling and selection behave, and how the controls
 * are laid out at many window sizes. BankFixture fills both banks with known names and categories,
 * and GridRig and BrowserRig add a component and a mouse driver to it. Change messages carry no
 * data, so CodeRecorder reads the code and the selection inside the callback, while they still
 * belong to that message. The last test lays the browser over a whole editor and writes pictures.
 */
#include "EditorRig.h"
#include "EditorTestSupport.h"

#include "data/ParDes.h"
#include "device/MidiCntrState.h"
#include "device/VirtualMidiBackend.h"
#include "editor/BankComp.h"
#include "keyboard/KeyBrd.h"
#include "widgets/StsGrid.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace juce
{
    // Rectangles in failure messages as "x y w h", not as bytes.
    template <typename T> void PrintTo (const Rectangle<T>& r, std::ostream* os)
    {
        *os << r.toString();
    }
} // namespace juce

using namespace korvane;
using namespace korvane::test;

namespace
{
    constexpr int designWidth = 1216;

    /** What the main window passes as the browser's height: from below the
        application bar down to the keyboard's top, or to the keyboard
        drawer's strip when a short window lifts that above the keyboard's top. */
    int browserHeight (int windowWidth, int windowHeight)
    {
        // At 1216 x 692 the scale is 1, the keyboard's top is 692 and the drawer's strip starts at
        // 692 - 20 = 672. The smaller one counts, so the browser gets 672 - 24 = 648 pixels.
        const float s = (float) windowWidth / (float) designWidth;
        const int keyboardTop = (int) (692.0f * s);
        const int drawerTop =
            juce::jmax (KeyBrd::highestTop, windowHeight - (int) std::ceil ((float) KeyBrd::stripHeight * s));
        // The browser starts at y 23, so taking off 24 lets it end one pixel above the keyboard or
        // the strip.
        return juce::jmin (keyboardTop, drawerTop) - 24;
    }

    /** Every change message with the code and selection read inside it. */
    struct CodeRecorder final : juce::ChangeListener
    {
        // Each constructor sets one of the two pointers and leaves the other null; the callback
        // and the destructor use that to tell what they listen to.
        explicit CodeRecorder (StsGrid& g) : grid (&g) { g.addChangeListener (this); }
        explicit CodeRecorder (BankComp& b) : browser (&b) { b.addChangeListener (this); }

        // The recorder removes itself from its source, so it must be declared after the grid or
        // browser it watches and be destroyed before it.
        ~CodeRecorder() override
        {
            if (grid != nullptr)
                grid->removeChangeListener (this);
            if (browser != nullptr)
                browser->removeChangeListener (this);
        }

        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            if (grid != nullptr)
                seen.push_back ({grid->getActionCode(), grid->getSelectedSlot(), grid->getSelectedBank()});
            else
                seen.push_back ({browser->getActionCode(), browser->getPressedBank(), browser->getRememberedBank()});
        }

        // The meaning of a and b depends on the source: slot and bank for a grid, pressed bank and
        // remembered bank for a browser.
        struct Seen
        {
            int code, a, b;
        };
        std::vector<int> codes() const
        {
            std::vector<int> result;
            for (auto& s : seen)
                result.push_back (s.code);
            return result;
        }

        StsGrid* grid = nullptr;
        BankComp* browser = nullptr;
        std::vector<Seen> seen;
    };

    /** A hub whose banks hold every slot in category 0, except a few slots of
        category 7 in both banks, with names that say where they live. */
    struct BankFixture
    {
        BankFixture()
        {
            // First every slot goes into category 0 and gets a name; the loop for category 7 has
            // to come second, or this one would undo it.
            for (int bank = 0; bank < 2; ++bank)
                for (int slot = 0; slot < 128; ++slot)
                {
                    hub.banks[bank]->SetCategory (slot, 0);
                    hub.banks[bank]->set_ProgramName (slot, juce::String (bank == 0 ? "A" : "B") + " slot " +
                                                                juce::String (slot));
                }
            for (const auto& [bank, slot] : category7Slots)
                hub.banks[bank]->SetCategory (slot, 7);
        }

        struct Slot
        {
            int bank, slot;
        };
        // Out of order on purpose: the grid lists bank A first, each in slot order.
        static constexpr Slot category7Slots[] = {{1, 3}, {0, 70}, {1, 127}, {0, 4}};

        VirtualMidiBackend backend;
        // The hub is constructed from the backend, so the backend must be declared first and so
        // outlives it.
        MidiCntrState hub{backend};
    };

    /** A grid 350 x 15 rows in a window of its own, showing bank A. */
    struct GridRig : BankFixture
    {
        // The fixture is a base class, so the banks are filled before the grid lists them, and the
        // hub outlives the grid.
        GridRig()
        {
            grid.setBounds (0, 0, 350, 15 * 26);
            grid.Populate (StsGrid::bankMode, 0);
            mouse = std::make_unique<MouseDriver> (grid);
        }

        // The middle of a 26 pixel row, counted from the top of the view and not of the list:
        // visible row 2 gives y 65.
        float rowY (int visibleRow) const { return (float) (visibleRow * 26 + 13); }
        juce::Point<float> thumbCentre()
        {
            auto& bar = grid.getScrollBar();
            // The thumb's bounds are relative to the bar; adding the bar's position gives grid
            // coordinates, which the mouse driver uses.
            return (bar.getThumbBounds().toFloat().getCentre() + bar.getPosition().toFloat());
        }

        StsGrid grid{hub};
        std::unique_ptr<MouseDriver> mouse;
    };

    /** The bank browser laid out for a window of the given size, in a window of its own. */
    struct BrowserRig : BankFixture
    {
        explicit BrowserRig (int windowWidth = designWidth, int windowHeight = 692)
        {
            // The scale must be set before SetPosition, because the layout made there depends on
            // it.
            hub.guiScale = (float) windowWidth / (float) designWidth;
            browser.SetPosition (0, 23, windowWidth, browserHeight (windowWidth, windowHeight));
            mouse = std::make_unique<MouseDriver> (browser);
        }

        void click (juce::Component& child)
        {
            const auto centre = browser.getLocalPoint (&child, child.getLocalBounds().getCentre()).toFloat();
            mouse->click (centre.x, centre.y);
            // Waits for the browser's messages, so a test can read its recorder right after a
            // click.
            pumpMessages (20);
        }

        BankComp browser{hub};
        std::unique_ptr<MouseDriver> mouse;
    };

    std::vector<juce::Component*> shownChildren (BankComp& browser)
    {
        std::vector<juce::Component*> result;
        // The hidden category buttons are left out; they are children too, but have no place that
        // could be checked.
        for (auto* child : browser.getChildren())
            if (child->isVisible())
                result.push_back (child);
        return result;
    }
} // namespace

//==============================================================================
TEST (BankBrowserGrid, BankModeListsTheBanksSlotsWithTheirLabelsNamesAndCategories)
{
    BankFixture f;
    f.hub.banks[1]->SetCategory (41, 24);
    StsGrid grid (f.hub);

    struct Case
    {
        int bank, row;
        const char *label, *name, *category;
    };
    // Labels count from 1 and are padded to three digits: slot 9 of bank A is "A:010", slot 127 is
    // "A:128". Both ends of each bank are included to catch a row that is off by one.
    const Case cases[] = {
        {0, 0, "A:001", "A slot 0", "- Not Assigned -"},   {0, 9, "A:010", "A slot 9", "- Not Assigned -"},
        {0, 99, "A:100", "A slot 99", "- Not Assigned -"}, {0, 127, "A:128", "A slot 127", "- Not Assigned -"},
        {1, 0, "B:001", "B slot 0", "- Not Assigned -"},   {1, 41, "B:042", "B slot 41", "Pads"},
        {1, 127, "B:128", "B slot 127", "Sync"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        grid.Populate (StsGrid::bankMode, c.bank);
        ASSERT_EQ (grid.getNumRows(), 128);
        EXPECT_EQ (grid.getMode(), StsGrid::bankMode);
        EXPECT_EQ (grid.getArgument(), c.bank);
        // In bank mode a row's number is its slot number; only a category list needs getRowSlot to
        // find the slot.
        EXPECT_EQ (grid.getRowSlot (c.row), c.row);
        EXPECT_EQ (grid.getRowBank (c.row), c.bank);
        EXPECT_EQ (grid.getCellText (c.row, 0), c.label);
        EXPECT_EQ (grid.getCellText (c.row, 1), c.name);
        EXPECT_EQ (grid.getCellText (c.row, 2), c.category);
    }

    // A bank that does not exist lists nothing (and no text for any row).
    grid.Populate (StsGrid::bankMode, 2);
    EXPECT_EQ (grid.getNumRows(), 0);
    EXPECT_EQ (grid.getCellText (0, 0), "");
}

TEST (BankBrowserGrid, CategoryModeListsBankAFirstThenBankBAndAnEmptyCategoryListsNothing)
{
    BankFixture f;
    StsGrid grid (f.hub);
    grid.setBounds (0, 0, 350, 5 * 26);

    grid.Populate (StsGrid::categoryMode, 7);
    ASSERT_EQ (grid.getNumRows(), 4);
    // The fixture names these slots out of order. Sorted by bank and then by slot they become A 4,
    // A 70, B 3, B 127.
    const int expectedBanks[] = {0, 0, 1, 1}, expectedSlots[] = {4, 70, 3, 127};
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_EQ (grid.getRowBank (row), expectedBanks[row]) << row;
        EXPECT_EQ (grid.getRowSlot (row), expectedSlots[row]) << row;
    }
    EXPECT_EQ (grid.getCellText (3, 0), "B:128");
    EXPECT_EQ (grid.getCellText (3, 2), "Sync");
    EXPECT_FALSE (grid.getScrollBar().isVisible()) << "four rows fit into five";

    grid.Populate (StsGrid::categoryMode, 12);
    EXPECT_EQ (grid.getNumRows(), 0);
    EXPECT_EQ (grid.getMode(), StsGrid::categoryMode);
    EXPECT_EQ (grid.getArgument(), 12);
    // An empty list has no selected row, which -1 stands for.
    EXPECT_EQ (grid.getSelectedRow(), -1);

    // Every slot of both banks in one category: 256 rows, the bar shows.
    for (int bank = 0; bank < 2; ++bank)
        for (int slot = 0; slot < 128; ++slot)
            f.hub.banks[bank]->SetCategory (slot, 24);
    grid.Populate (StsGrid::categoryMode, 24);
    EXPECT_EQ (grid.getNumRows(), 256);
    // With both banks listed in full, the first 128 rows belong to bank A, so row 128 is the first
    // slot of bank B.
    EXPECT_EQ (grid.getCellText (128, 0), "B:001");
    EXPECT_TRUE (grid.getScrollBar().isVisible());

    // The write dialog's grid holds at most 128 rows.
    grid.InitializeMe ({50, 140, 100, 0}, 128, 26, 15, 2, 0, 32);
    grid.Populate (StsGrid::categoryMode, 24);
    EXPECT_EQ (grid.getNumRows(), 128);
    // The limit cuts off the end of the list: bank A's 128 slots fill it, and none of bank B's is
    // left.
    EXPECT_EQ (grid.getRowBank (127), 0);
}

TEST (BankBrowserGrid, BadRecordsShowAnEmptyCategoryAndOnlyPrintableNameCharacters)
{
    BankFixture f;
    auto& bankA = *f.hub.banks[0];
    // Valid categories run from 0 to 25. 26 tests the first value past the end and 255 the largest
    // a byte can hold; neither may be used to look up a name.
    bankA.SetCategory (2, 26);
    bankA.SetCategory (3, 255);

    // Name bytes from a foreign file: controls, DEL, high bytes, and no
    // terminating space after the last character.
    auto record = bankA.GetData (5);
    const unsigned char nameBytes[RecordIndex::nameLength] = {'O', 1,   'k', 127, 200, 255, 9,   'Z',
                                                              31,  128, 'a', 'b', 'c', 'd', 'e', 'f'};
    // Only the name's bytes are replaced, so the rest of the record stays as the bank held it.
    for (int i = 0; i < RecordIndex::nameLength; ++i)
        record.set (RecordIndex::nameStart + i, nameBytes[i]);
    bankA.SetData (5, record);

    StsGrid grid (f.hub);
    grid.setBounds (0, 0, 350, 10 * 26);
    grid.Populate (StsGrid::bankMode, 0);
    EXPECT_EQ (grid.getCellText (2, 2), "");
    EXPECT_EQ (grid.getCellText (3, 2), "");

    // One character per byte, each unprintable one shown as '?'.
    EXPECT_EQ (grid.getCellText (5, 1), "O?k????Z??abcdef");

    // Painted, selected or not: the empty category leaves its cell dark,
    // its neighbours' cells show text.
    auto textIn = [&grid] (const juce::Image& image, int row, int column)
    {
        // A cell reaches to the next column, the last one to the scroll bar's strip, so a bar
        // cannot be mistaken for text. The height of 25 leaves out the last pixel line of a 26
        // pixel row.
        const int x = grid.columnX (column);
        const int right = column == 2 ? grid.getWidth() - StsGrid::scrollBarWidth : grid.columnX (column + 1);
        const auto cell = juce::Rectangle<int> (x, row * 26, right - x, 25);
        return !pixelBounds (image, cell, [] (juce::Colour c) { return c.getBrightness() > 0.4f; }).isEmpty();
    };
    // Covers no selection, the row with the bad category itself, and a row with a name to show,
    // since a selected row may be painted differently.
    for (const int selected : {-1, 3, 5})
    {
        SCOPED_TRACE (selected);
        grid.setIndex (selected);
        const auto image = snapshot (grid);
        EXPECT_FALSE (textIn (image, 3, 2));
        EXPECT_TRUE (textIn (image, 4, 2));
        EXPECT_TRUE (textIn (image, 5, 1));
    }
}

//==============================================================================
TEST (BankBrowserGrid, ARowClickSelectsTheRowUnderThePointerAndSendsOne91)
{
    GridRig rig;
    CodeRecorder recorder (rig.grid);

    rig.mouse->click (100.0f, rig.rowY (2));
    // Nothing is pumped in between, so the message must have arrived by the time click returns.
    // ASSERT stops the test here if it has not, before the first entry is read.
    ASSERT_EQ (recorder.seen.size(), 1u);
    EXPECT_EQ (recorder.seen[0].code, StsGrid::clickCode);
    EXPECT_EQ (recorder.seen[0].a, 2) << "slot, read inside the message";
    EXPECT_EQ (recorder.seen[0].b, 0);
    EXPECT_EQ (rig.grid.getSelectedRow(), 2);

    // Scrolled: the row is the top row plus the rows above the pointer.
    rig.grid.Populate (StsGrid::bankMode, 1);
    // Each notch moves one row, so ten of them bring row 10 to the top.
    for (int i = 0; i < 10; ++i)
        rig.mouse->wheel (100.0f, 100.0f, -1);
    ASSERT_EQ (rig.grid.getTopRow(), 10);
    rig.mouse->click (20.0f, rig.rowY (14));
    ASSERT_EQ (recorder.seen.size(), 2u);
    EXPECT_EQ (recorder.seen[1].code, StsGrid::clickCode);
    // Top row 10 plus 14 rows above the pointer gives row 24, which is slot 24 in bank mode.
    EXPECT_EQ (recorder.seen[1].a, 24);
    EXPECT_EQ (recorder.seen[1].b, 1);

    // The scroll bar's strip is not a row, even where the bar is hidden.
    rig.grid.Populate (StsGrid::categoryMode, 7);
    // Category 7 has four rows and needs no bar, yet x 340 of 350 is in the bar's strip, so the
    // click neither selects nor sends.
    rig.mouse->click (340.0f, rig.rowY (1));
    EXPECT_EQ (recorder.seen.size(), 2u);
    EXPECT_EQ (rig.grid.getSelectedRow(), -1);
}

TEST (BankBrowserGrid, AContextClickSendsOnlyTheMenuCodeAndStillSelects)
{
    GridRig rig;
    CodeRecorder recorder (rig.grid);
    const int thirdColumn = rig.grid.columnX (2);
    ASSERT_EQ (thirdColumn, 190);

    struct Case
    {
        const char* name;
        float x;
        juce::ModifierKeys::Flags button;
        int modifiers, code;
    };
    const auto right = juce::ModifierKeys::rightButtonModifier;
    const auto left = juce::ModifierKeys::leftButtonModifier;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    // The column's left edge decides between the two menus: x 190 sends 88, x 189 sends 90. To the
    // right of the category column it is 90 again. The last case shows that a plain click sends 91
    // even in that column.
    const Case cases[] = {
        {"right, category column", 250.0f, right, 0, 88},
        {"right, first pixel of the category column", (float) thirdColumn, right, 0, 88},
        {"right, last pixel of the name column", (float) thirdColumn - 1.0f, right, 0, 90},
        {"right, slot column", 10.0f, right, 0, 90},
        {"right, past the category column", 300.0f, right, 0, 90},
        {"ctrl, category column", 200.0f, left, ctrl, 88},
        {"ctrl, name column", 100.0f, left, ctrl, 90},
        {"plain, category column", 250.0f, left, 0, 91},
    };
    int visibleRow = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        recorder.seen.clear();
        rig.mouse->click (c.x, rig.rowY (visibleRow), c.button, c.modifiers);
        pumpMessages (10);
        ASSERT_EQ (recorder.codes(), std::vector<int> ({c.code}));
        EXPECT_EQ (recorder.seen[0].a, visibleRow) << "selected before the message";
        EXPECT_EQ (rig.grid.getSelectedRow(), visibleRow);
        // Moves on three rows for each case, as 0, 3, 6, 9, 12, 0, so the check of the slot cannot
        // pass on the selection left by the click before.
        visibleRow = (visibleRow + 3) % 15;
    }

    // Quick clicks in one message-loop turn are never merged: each arrives with its own code.
    recorder.seen.clear();
    rig.mouse->click (250.0f, rig.rowY (1), right);
    rig.mouse->click (250.0f, rig.rowY (2));
    rig.mouse->click (20.0f, rig.rowY (3), left, ctrl);
    pumpMessages (20);
    // The three clicks ran without a pump in between. A plain asynchronous change message would be
    // merged into one, and the codes of the first two clicks would be lost.
    EXPECT_EQ (recorder.codes(), std::vector<int> ({88, 91, 90}));
}

TEST (BankBrowserGrid, ClicksBelowTheLastRowSelectItAndAnEmptyGridSelectsNothing)
{
    GridRig rig;
    CodeRecorder recorder (rig.grid);

    rig.grid.Populate (StsGrid::categoryMode, 7);
    // The list has four rows, so visible row 9 is empty space; the click goes to the last row,
    // slot 127 of bank B.
    rig.mouse->click (100.0f, rig.rowY (9));
    EXPECT_EQ (rig.grid.getSelectedRow(), 3);
    EXPECT_EQ (rig.grid.getSelectedSlot(), 127);
    EXPECT_EQ (rig.grid.getSelectedBank(), 1);
    EXPECT_EQ (recorder.codes(), std::vector<int> ({91}));

    rig.grid.Populate (StsGrid::categoryMode, 12);
    rig.mouse->click (100.0f, rig.rowY (0));
    rig.mouse->click (100.0f, rig.rowY (0), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (rig.grid.getSelectedRow(), -1);
    EXPECT_EQ (rig.grid.getSelectedSlot(), -1);
    // Still the one message from the earlier click: neither a plain nor a right click on an empty
    // grid sends anything.
    EXPECT_EQ (recorder.seen.size(), 1u);

    // Clear empties a grid that had a selection.
    rig.grid.Populate (StsGrid::bankMode, 0);
    // Gives Clear a selection to remove; without it the check for -1 would pass anyway.
    rig.grid.setIndex (4);
    rig.grid.Clear();
    EXPECT_EQ (rig.grid.getNumRows(), 0);
    EXPECT_EQ (rig.grid.getSelectedRow(), -1);
}

//==============================================================================
TEST (BankBrowserGrid, WheelScrollsOneRowPerNotchWithinTheRows)
{
    GridRig rig;
    auto wheel = [&] (int notches, int times)
    {
        // Sends separate single notches, as a wheel does, instead of one large movement.
        for (int i = 0; i < times; ++i)
            rig.mouse->wheel (100.0f, 50.0f, notches);
    };

    wheel (-1, 3);
    EXPECT_EQ (rig.grid.getTopRow(), 3);
    wheel (1, 5);
    EXPECT_EQ (rig.grid.getTopRow(), 0) << "not above the first row";
    wheel (-1, 200);
    // The last top row is 113, where rows 113 to 127 fill the 15 visible places. The 200 notches
    // go well past it.
    EXPECT_EQ (rig.grid.getTopRow(), 128 - 15) << "not past the last row";

    // Over the bar too.
    rig.mouse->wheel (340.0f, 200.0f, 1);
    EXPECT_EQ (rig.grid.getTopRow(), 112);

    // Rows that all fit do not scroll.
    rig.grid.Populate (StsGrid::categoryMode, 7);
    wheel (-1, 3);
    // Four rows in a view of 15 leave no room to scroll, so the top row must stay 0 and not become
    // negative.
    EXPECT_EQ (rig.grid.getTopRow(), 0);

    // A new population starts at the top.
    rig.grid.Populate (StsGrid::bankMode, 0);
    wheel (-1, 7);
    rig.grid.Populate (StsGrid::bankMode, 1);
    EXPECT_EQ (rig.grid.getTopRow(), 0);
}

TEST (BankBrowserGrid, DraggingTheThumbSetsThePositionFromThePointer)
{
    GridRig rig;
    auto& bar = rig.grid.getScrollBar();
    ASSERT_TRUE (bar.isVisible());
    // The thumb's top can move over the bar's height less the thumb's own. This length stands for
    // the 113 rows that can be scrolled, which gives the rows per pixel below.
    const int track = 15 * 26 - ListScrollBar::thumbHeight;
    ASSERT_EQ (bar.trackLength(), track);
    const double rowsPerPixel = (128.0 - 15.0) / (double) track;

    const auto thumb = rig.thumbCentre();
    rig.mouse->press (thumb.x, thumb.y);
    struct Step
    {
        float y;
        double position;
    };
    // The expected positions count from y 23: y 123 is 100 pixels along the track, y 60 is 37. Far
    // outside, at 2000 and -50, the position stops at 113 and 0. The last step, after both
    // extremes, shows that it follows the pointer and does not add up movements.
    const Step steps[] = {
        {123.0f, 100.0 * rowsPerPixel}, {23.0f + (float) track, 113.0}, {2000.0f, 113.0}, {-50.0f, 0.0},
        {60.0f, 37.0 * rowsPerPixel},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.y);
        rig.mouse->drag (thumb.x, s.y);
        EXPECT_NEAR (bar.getScrollPosition(), s.position, 1e-9);
        // The position may be fractional; the top row is its whole part, so rows move in full
        // steps while the thumb follows to the nearest pixel.
        EXPECT_EQ (rig.grid.getTopRow(), (int) s.position);
        EXPECT_EQ (bar.getThumbBounds().getY(), juce::roundToInt (s.position / rowsPerPixel));
    }
    rig.mouse->release (thumb.x, 60.0f);
    EXPECT_FALSE (bar.isRepeating());
}

TEST (BankBrowserGrid, HoldingBesideTheThumbStepsOneRowAndRepeatsUntilRelease)
{
    GridRig rig;
    auto& bar = rig.grid.getScrollBar();
    const float x = rig.thumbCentre().x;

    // Below the thumb: one row at once, more while held, none after release.
    rig.mouse->press (x, 350.0f);
    EXPECT_EQ (rig.grid.getTopRow(), 1);
    // Waits for the condition with a limit of 3 seconds instead of a fixed time, so a slow machine
    // does not fail the test.
    EXPECT_TRUE (pumpUntilTrue ([&] { return rig.grid.getTopRow() >= 3; }, 3000));
    rig.mouse->release (x, 350.0f);
    // The number of repeats while holding depends on timing, so the row is noted only after the
    // release and must then stay the same through three repeat intervals.
    const int afterRelease = rig.grid.getTopRow();
    EXPECT_FALSE (bar.isRepeating());
    pumpMessages (3 * ListScrollBar::repeatIntervalMs);
    EXPECT_EQ (rig.grid.getTopRow(), afterRelease);

    // Above the thumb, down to the first row and no further.
    rig.grid.setIndex (127);
    ASSERT_EQ (rig.grid.getTopRow(), 113);
    // Top row 2 leaves two steps to the start of the list: the press takes the first and the
    // repeat the second.
    rig.grid.getScrollBar().setTopRow (2);
    rig.mouse->press (x, 5.0f);
    EXPECT_EQ (rig.grid.getTopRow(), 1);
    EXPECT_TRUE (pumpUntilTrue ([&] { return rig.grid.getTopRow() == 0; }, 3000));
    // Held for two more intervals at row 0, which must not go below it.
    pumpMessages (2 * ListScrollBar::repeatIntervalMs);
    EXPECT_EQ (rig.grid.getTopRow(), 0);
    rig.mouse->release (x, 5.0f);
    EXPECT_FALSE (bar.isRepeating());
}

TEST (BankBrowserGrid, DraggingARowPastAnEdgeScrollsOneRowPerDragEvent)
{
    GridRig rig;
    rig.mouse->press (100.0f, rig.rowY (14));
    // Each drag is one pixel further down, so every one is a real movement. The top row rises by
    // one per event, however far outside the pointer is.
    for (int i = 0; i < 3; ++i)
        rig.mouse->drag (100.0f, 15.0f * 26.0f + 5.0f + (float) i);
    EXPECT_EQ (rig.grid.getTopRow(), 3);
    rig.mouse->drag (100.0f, -3.0f);
    EXPECT_EQ (rig.grid.getTopRow(), 2);
    rig.mouse->drag (100.0f, 100.0f);
    EXPECT_EQ (rig.grid.getTopRow(), 2) << "inside the list nothing scrolls";
    rig.mouse->release (100.0f, 100.0f);
    // Row 14 was chosen while the top row was 0. Scrolling afterwards moves the view, not the
    // selection.
    EXPECT_EQ (rig.grid.getSelectedRow(), 14) << "the press chose the row";
}

TEST (BankBrowserGrid, SetIndexSelectsQuietlyAndScrollsTheRowIntoView)
{
    GridRig rig;
    CodeRecorder recorder (rig.grid);

    struct Case
    {
        int row, topBefore, topAfter, selected;
    };
    // The view shows 15 rows and moves as little as needed: for row 100 the top becomes 100 - 14 =
    // 86. -1 and 128 are the nearest values outside the list; both clear the selection left by the
    // case before them.
    const Case cases[] = {
        {100, 0, 86, 100},                    // below the view: it becomes the last row shown
        {5, 86, 5, 5},                        // above: it becomes the first
        {10, 0, 0, 10},                       // already shown: no scrolling
        {127, 0, 113, 127}, {-1, 40, 40, -1}, // no such row: nothing selected, nothing moves
        {128, 40, 40, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        rig.grid.getScrollBar().setTopRow (c.topBefore);
        rig.grid.setIndex (c.row);
        EXPECT_EQ (rig.grid.getTopRow(), c.topAfter);
        EXPECT_EQ (rig.grid.getSelectedRow(), c.selected);
        EXPECT_EQ (rig.grid.getSelectedSlot(), c.selected);
    }
    pumpMessages (20);
    // A selection made by code sends nothing, so an owner that calls setIndex from its own
    // listener does not trigger itself.
    EXPECT_TRUE (recorder.seen.empty());

    // A grid told before it has a height shows the row once it has one.
    StsGrid unsized (rig.hub);
    unsized.Populate (StsGrid::bankMode, 1);
    unsized.setIndex (90);
    unsized.setBoundsInWholeRows ({0, 0, 350, 10 * 26 + 20});
    // A height of 280 is cut to ten whole rows, 260 pixels. Row 90 then becomes the last one
    // shown, with 90 - 9 = 81 at the top.
    EXPECT_EQ (unsized.getHeight(), 10 * 26);
    EXPECT_EQ (unsized.getTopRow(), 81);
    EXPECT_EQ (unsized.getSelectedBank(), 1);
}

//==============================================================================
TEST (BankBrowser, BankButtonsRememberTheBankAndSend200WithoutRefillingTheGrid)
{
    BrowserRig rig;
    CodeRecorder recorder (rig.browser);
    auto& grid = rig.browser.getGrid();
    // Fills the grid with four rows of a category first. After a bank button the mode and the bank
    // have changed but the four rows are still there, which shows that the list itself waits for
    // the owner.
    grid.Populate (StsGrid::categoryMode, 7);

    struct Case
    {
        StsBut* button;
        int bank;
    };
    for (const auto& c : {Case{&rig.browser.getBankBButton(), 1}, Case{&rig.browser.getBankAButton(), 0}})
    {
        SCOPED_TRACE (c.button->getCaption());
        recorder.seen.clear();
        rig.click (*c.button);
        // One press, one message: the owner would otherwise refill the grid twice.
        ASSERT_EQ (recorder.codes(), std::vector<int> ({BankComp::bankCode}));
        EXPECT_EQ (recorder.seen[0].a, c.bank) << "pressed bank, read inside the message";
        EXPECT_EQ (recorder.seen[0].b, c.bank) << "the grid's remembered bank";
        EXPECT_EQ (grid.getMode(), StsGrid::bankMode);
        EXPECT_EQ (grid.getArgument(), c.bank);
        EXPECT_EQ (grid.getNumRows(), 4) << "the owner refills it";
    }
}

TEST (BankBrowser, FileMidiPresetsOkAndTheSwitchSendTheirCodes)
{
    BrowserRig rig;
    CodeRecorder recorder (rig.browser);

    struct Case
    {
        StsBut* button;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {&rig.browser.getFileButton(), {BankComp::fileCode}},
        {&rig.browser.getMidiButton(), {BankComp::midiCode}},
        {&rig.browser.getPresetsButton(), {BankComp::presetsCode}},
        {&rig.browser.getOkButton(), {BankComp::closeCode}},
    };
    // Each button must send its own code once and nothing else, so the whole list of codes is
    // compared.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button->getCaption());
        recorder.seen.clear();
        rig.click (*c.button);
        EXPECT_EQ (recorder.codes(), c.codes);
    }
    // No bank button was pressed in this test, so there is still no pressed bank.
    EXPECT_EQ (rig.browser.getPressedBank(), -1);

    // The switch: its LED toggles it and reports; its caption does not.
    auto& loaded = rig.browser.getLoadedDataSwitch();
    // 8 pixels from the switch's left edge is on its LED, the only part that reacts.
    const auto led = rig.browser.getLocalPoint (&loaded, juce::Point<int> (8, loaded.getHeight() / 2)).toFloat();
    for (const bool expected : {true, false})
    {
        recorder.seen.clear();
        rig.mouse->click (led.x, led.y);
        // The switch's report may take some time to arrive, so the loop is pumped until something
        // has been recorded.
        EXPECT_TRUE (pumpUntilTrue ([&] { return !recorder.seen.empty(); }, 2000));
        EXPECT_EQ (recorder.codes(), std::vector<int> ({BankComp::loadedDataCode}));
        EXPECT_EQ (loaded.getValue(), expected);
    }
}

TEST (BankBrowser, ACategoryButtonFillsTheGridWithThatCategoryAndTellsNoOne)
{
    BrowserRig rig;
    CodeRecorder recorder (rig.browser);
    auto& grid = rig.browser.getGrid();
    rig.hub.banks[1]->SetCategory (9, 0);
    rig.hub.banks[0]->SetCategory (0, 25);

    struct Case
    {
        int index;
        const char* caption;
        int rows;
    };
    // Category 0 starts with 256 - 4 = 252 slots, and moving slot 0 of bank A to category 25
    // leaves 251. Setting slot 9 of bank B to 0 changes nothing, as it was there already. Category
    // 12 shows that an empty list replaces the previous one.
    const Case cases[] = {{7, nullptr, 4}, {0, "-----", 251}, {25, nullptr, 1}, {12, nullptr, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        auto& button = rig.browser.getCategoryButton (c.index);
        EXPECT_EQ (button.getCaption(),
                   c.caption != nullptr ? juce::String (c.caption) : ParDes::CategoryName (c.index));
        rig.click (button);
        EXPECT_EQ (grid.getMode(), StsGrid::categoryMode);
        EXPECT_EQ (grid.getArgument(), c.index);
        EXPECT_EQ (grid.getNumRows(), c.rows);
    }
    // The browser fills the grid by itself here, unlike with the bank buttons, so its owner hears
    // nothing and no bank is remembered.
    EXPECT_TRUE (recorder.seen.empty());
    EXPECT_EQ (rig.browser.getRememberedBank(), -1);

    // The button grid has 28 places for 26 categories; the last two buttons exist but must be
    // neither seen nor labelled.
    for (const int hidden : {26, 27})
    {
        EXPECT_FALSE (rig.browser.getCategoryButton (hidden).isVisible());
        EXPECT_TRUE (rig.browser.getCategoryButton (hidden).getCaption().isEmpty());
    }
}

//==============================================================================
TEST (BankBrowserLayout, AtTheDesignSizeEverythingIsWhereTheDesignPutsIt)
{
    BrowserRig rig;
    auto& b = rig.browser;
    ASSERT_TRUE (b.usesDesignLayout());
    // The drawer's strip takes the window's last 20 pixels.
    const int height = browserHeight (1216, 692);
    ASSERT_EQ (height, 692 - 20 - 24);
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (0, 23, 1216, height));
    // The box keeps 43 pixels free at both sides, so it is 1216 - 2 * 43 = 1130 wide. Its height
    // is 648 - 177 - 43 - 6 = 422.
    EXPECT_EQ (b.getBoxBounds(), juce::Rectangle<float> (43.0f, 177.0f, 1130.0f, (float) (height - 177 - 43 - 6)));

    // h centres a block 550 pixels wide, which gives 333, and f is the box's top. Expected places
    // are offsets from these two.
    const int h = (1216 - 550) / 2, f = 177;
    auto button = [] (int x, int y) { return juce::Rectangle<int> (x, y, 70, 18); };
    EXPECT_EQ (b.getBankAButton().getBounds(), button (h - 100, f + 40));
    EXPECT_EQ (b.getBankBButton().getBounds(), button (h - 100, f + 76));
    EXPECT_EQ (b.getFileButton().getBounds(), button (h, f + 10));
    EXPECT_EQ (b.getMidiButton().getBounds(), button (h + 78, f + 10));
    EXPECT_EQ (b.getPresetsButton().getBounds(), button (h + 156, f + 10));
    EXPECT_EQ (b.getLoadedDataSwitch().getPosition(), juce::Point<int> (h + 244, f + 16));
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 4; ++c)
        {
            // Seven rows of four make 28 places, but only the shown categories are compared; the
            // last row holds just 24 and 25.
            if (4 * r + c < BankComp::numShownCategories)
            {
                EXPECT_EQ (b.getCategoryButton (4 * r + c).getBounds(), button (h + 380 + 78 * c, f + 40 + 36 * r))
                    << 4 * r + c;
            }
        }
    // Whole rows down to 8 pixels above the box's bottom.
    const int rows = (height - 43 - 6 - 8 - (f + 40)) / 26;
    // From the list's top at 217 to its limit there are 374 pixels. That is 14 rows of 26 and 10
    // pixels over, which stay empty below the list.
    EXPECT_EQ (rows, 14);
    EXPECT_EQ (b.getGrid().getBounds(), juce::Rectangle<int> (h, f + 40, 350, rows * 26));
    EXPECT_EQ (b.getGrid().getRowLayout().rowHeight, 26);

    const auto ok = b.getOkButton().getBounds();
    // OK lines up with the fourth column of category buttons, at x 333 + 380 + 234 = 947, below
    // their last row.
    EXPECT_EQ (ok.getX(), h + 380 + 3 * 78);
    EXPECT_GT (ok.getY(), b.getCategoryButton (24).getBottom());
    EXPECT_LE (ok.getBottom(), (int) b.getBoxBounds().getBottom() - 4);
}

TEST (BankBrowserLayout, SmallWindowsPackTheControlsAndKeepTheLcdInViewWhileTheyCan)
{
    struct Case
    {
        int w, h;
        bool design, boxBelowLcd;
    };
    // The design layout depends on both sides: 1216 x 300 has the full width but is too low for
    // it. Only in the lowest window, 452 x 150, does the box also move up from below the LCD.
    const Case cases[] = {
        {1459, 1036, true, true}, {1216, 692, true, true}, {900, 700, true, true},   {800, 600, false, true},
        {560, 320, false, true},  {452, 257, false, true}, {1216, 300, false, true}, {452, 150, false, false},
    };

    VirtualMidiBackend backend;
    MidiCntrState hub (backend);
    BankComp browser (hub);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        hub.guiScale = (float) c.w / (float) designWidth;
        browser.SetPosition (0, 23, c.w, browserHeight (c.w, c.h));
        EXPECT_EQ (browser.usesDesignLayout(), c.design);
        // The comparison is exact on purpose: in each case where the LCD stays clear, the box's
        // top must be the scaled 177 and not merely near it.
        EXPECT_EQ (browser.getBoxBounds().getY() == 177.0f * hub.guiScale, c.boxBelowLcd);
        if (!c.design)
        {
            const auto a = browser.getBankAButton().getBounds(), file = browser.getFileButton().getBounds();
            // Reading order: BANK A is on an earlier line than FILE, or to its left on the same
            // line.
            EXPECT_TRUE (a.getY() < file.getY() || (a.getY() == file.getY() && a.getX() < file.getX()))
                << "packed: the buttons flow in their order, BANK A first";
        }
    }
}

TEST (BankBrowserLayout, EveryControlFitsInsideTheBoxWithoutOverlapAndWithReadableCaptions)
{
    struct Size
    {
        int w, h;
    };
    std::vector<Size> sizes = {{452, 150},  {452, 257},  {560, 320}, {1216, 692}, {1459, 1036},
                               {452, 1036}, {1459, 150}, {800, 600}, {1216, 300}};
    // And a sweep over every size the editor allows.
    for (int w = 452; w <= 1459; w += 53)
        for (int h = 150; h <= 1036; h += 47)
            sizes.push_back ({w, h});

    VirtualMidiBackend backend;
    MidiCntrState hub (backend);
    // One browser is laid out again for every size, so a control that keeps bounds from an earlier
    // size shows up as an overlap or outside the box.
    BankComp browser (hub);
    for (const auto& size : sizes)
    {
        SCOPED_TRACE (juce::String (size.w) + " x " + juce::String (size.h));
        hub.guiScale = (float) size.w / (float) designWidth;
        const int height = browserHeight (size.w, size.h);
        browser.SetPosition (0, 23, size.w, height);
        ASSERT_EQ (browser.getBounds(), juce::Rectangle<int> (0, 23, size.w, height));

        const auto box = browser.getBoxBounds();
        EXPECT_TRUE (browser.getLocalBounds().toFloat().contains (box));
        const auto children = shownChildren (browser);
        // Six buttons, the switch, 26 categories and the grid. The count comes first, because a
        // control that got hidden for lack of room would pass all the checks below.
        ASSERT_EQ (children.size(), 6u + 1u + 26u + 1u);

        for (size_t i = 0; i < children.size(); ++i)
        {
            const auto r = children[i]->getBounds();
            ASSERT_FALSE (r.isEmpty());
            // Reduced by 2 pixels, so that no control touches the box's outline.
            ASSERT_TRUE (box.reduced (2.0f).contains (r.toFloat())) << r.toString() << " outside " << box.toString();
            // Starting after i compares each pair once and leaves out a control with itself.
            for (size_t j = i + 1; j < children.size(); ++j)
                ASSERT_FALSE (r.intersects (children[j]->getBounds()))
                    << r.toString() << " overlaps " << children[j]->getBounds().toString();

            if (auto* button = dynamic_cast<StsBut*> (children[i]))
            {
                // The caption as the button draws it: no smaller than about 9
                // pixels, squeezed to no less than three quarters.
                const auto font = KorvaneLookAndFeel::fittedArial (button->getCaption(),
                                                                   juce::jmin (13.0f, (float) r.getHeight() * 0.62f),
                                                                   (float) r.getWidth() - 6.0f);
                EXPECT_GE (font.getHeight(), 8.9f) << button->getCaption();
                EXPECT_GE (font.getHorizontalScale(), 0.75f) << button->getCaption();
            }
        }

        auto& loaded = browser.getLoadedDataSwitch();
        const float captionWidth = KorvaneLookAndFeel::arial (juce::jmin (12.0f, (float) loaded.getHeight()))
                                       .getStringWidthFloat ("Use Loaded Data");
        // The LED's zone and 4 more pixels are not available to the caption, so the text must fit
        // into the rest.
        EXPECT_LE (captionWidth, (float) (loaded.getWidth() - SwitchLED::ledZone - 4)) << "switch caption cut";

        auto& grid = browser.getGrid();
        EXPECT_GE (grid.getVisibleRows(), 3);
        // No part of a row may show at the bottom: the height is a whole number of rows, at least
        // three.
        EXPECT_EQ (grid.getHeight(), grid.getVisibleRows() * grid.getRowLayout().rowHeight);
        EXPECT_GE (grid.getRowLayout().fontHeight, 10);
    }
}

//==============================================================================
// Pictures for people to look at: the browser over the editor at three
// window sizes, in <build>/snapshots.
TEST (BankBrowserSnapshots, WritesTheBrowserOverTheEditor)
{
    struct Size
    {
        int w, h;
    };
    for (const auto& size :
         {Size{452, 257}, Size{452, 150}, Size{560, 320}, Size{1216, 300}, Size{1216, 692}, Size{1459, 1036}})
    {
        SCOPED_TRACE (juce::String (size.w) + " x " + juce::String (size.h));
        EditorRig rig (false, size.w, size.h);
        ASSERT_EQ (rig.editor->getWidth(), size.w);
        // Declared after the rig, so the browser is destroyed first, while the main component that
        // holds it still exists.
        BankComp browser (rig.hub());
        rig.main().addAndMakeVisible (browser);
        browser.SetPosition (0, 23, size.w, browserHeight (size.w, size.h));
        browser.getGrid().Populate (StsGrid::bankMode, 0);
        browser.getGrid().setIndex (3);

        const auto image = snapshot (*rig.editor);
        const auto name = "bank-browser-" + juce::String (size.w) + "x" + juce::String (size.h);
        EXPECT_TRUE (writePng (image, name + ".png"));
        // The small ones also three times enlarged, pixel for pixel, so that their text can be judged.
        if (size.w < 600)
        {
            EXPECT_TRUE (writePng (image.rescaled (size.w * 3, size.h * 3, juce::Graphics::lowResamplingQuality),
                                   name + "-x3.png"));
        }
        if (size.w == designWidth)
        {
            // The grid's top rows and the scroll bar, enlarged.
            auto& grid = browser.getGrid();
            const auto top = snapshot (grid).getClippedImage ({0, 0, grid.getWidth(), 5 * 26});
            EXPECT_TRUE (
                writePng (top.rescaled (top.getWidth() * 3, top.getHeight() * 3, juce::Graphics::lowResamplingQuality),
                          "bank-browser-grid-x3.png"));
        }
        // The box shows: its outline colour is somewhere along its top edge.
        const auto box = browser.getBoxBounds().toNearestInt() + browser.getPosition();
        // The box is in the browser's coordinates and was moved by the browser's position to match
        // the picture. A strip 3 pixels high is searched, since a scaled edge may fall between
        // pixels.
        const auto outline =
            pixelBounds (image, box.withHeight (3), [] (juce::Colour c) { return c.getBrightness() > 0.85f; });
        EXPECT_FALSE (outline.isEmpty());
    }
}
