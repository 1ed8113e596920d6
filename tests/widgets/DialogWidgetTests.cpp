/*
 * Checks a family of JUCE widgets for their layout, the values they show and the order in which
 * they notify listeners. The mouse tests attach log listeners that append tagged strings to one
 * shared Log, send synthetic events through a MouseDriver and compare the Log, so a missing, extra
 * or misordered notification fails. Each log listener can also run a callback inside the
 * notification, which tests use to delete the widget from its own click or to show another prompt.
 * Widgets deleted that way sit in a unique_ptr under a parent that outlives them, so the pointer
 * still has a window to move in afterwards.
 */
#include "MenuDriver.h"
#include "MouseDriver.h"
#include "data/ParDes.h"
#include "widgets/LibBut.h"
#include "widgets/MsgCont.h"
#include "widgets/ProgBar.h"
#include "widgets/RenameCnt.h"
#include "widgets/TextInputCont.h"
#include "widgets/WinMovCan.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace korvane;
using korvane::test::MouseDriver;
using korvane::test::pumpMessages;

namespace
{
    using Log = std::vector<std::string>;

    // The dialogs are expected to block their parent by covering it, not by entering JUCE's modal
    // state, so tests call this while a dialog is up and again after it has gone.
    bool noModalState()
    {
        return juce::Component::getCurrentlyModalComponent() == nullptr;
    }

    // getBounds() is relative to the parent, so the conversion starts from the parent and not from
    // c itself. c must therefore have a parent: with a null source JUCE would read the point as a
    // screen position.
    juce::Point<float> centreOf (const juce::Component& c, const juce::Component& top)
    {
        return top.getLocalPoint (c.getParentComponent(), c.getBounds().getCentre()).toFloat();
    }

    // c may be deleted by the very click it receives, so it must not be touched after the mouse
    // call.
    void clickOn (MouseDriver& mouse, const juce::Component& c, const juce::Component& top)
    {
        // Worked out before the click, while c still exists. A 100 by 34 button at (190, 116)
        // directly inside top gives (240, 133).
        const auto p = centreOf (c, top);
        mouse.click (p.x, p.y);
    }

    /** Logs StsBut presses as "<tag>:<id>" and can run something inside. */
    struct ButtonLog final : stsbutChangeListener
    {
        ButtonLog (Log& logTo, std::string tagToUse) : log (logTo), tag (std::move (tagToUse)) {}

        void StsBut_Change (StsBut* button) override
        {
            // The id is read and logged before the callback runs, because the callback may delete
            // the button.
            log.push_back (tag + ":" + std::to_string (button->getId()));
            last = button;
            if (onChange)
                onChange();
        }

        // Held by reference so that listeners with different tags write into one sequence and
        // their relative order shows. The Log has to outlive the listener.
        Log& log;
        std::string tag;
        // Not owned. It dangles once an owner deletes the widget, so it is read only inside the
        // callback before the deletion, or while the dialog is still alive.
        StsBut* last = nullptr;
        std::function<void()> onChange;
    };

    // Logs the tag, the event and the id, with no separator after the tag: "b.", "click" and 1204
    // become "b.click:1204". Tags therefore carry their own dot.
    struct LibButLog final : LibButListener
    {
        LibButLog (Log& logTo, std::string tagToUse) : log (logTo), tag (std::move (tagToUse)) {}

        void LibBut_Clicked (LibBut*, int id) override { add ("click", id); }
        void LibBut_Enter (LibBut*, int id) override { add ("enter", id); }
        void LibBut_Exit (LibBut*, int id) override { add ("exit", id); }

        // The entry goes in before onEvent runs, so a callback can look at log.back() to learn
        // which event it is in.
        void add (const std::string& what, int id)
        {
            log.push_back (tag + what + ":" + std::to_string (id));
            if (onEvent)
                onEvent();
        }

        Log& log;
        std::string tag;
        std::function<void()> onEvent;
    };

    // Logs an answer with the two numbers that came with it, so "b.", "OK", 256 and 5 become "b.OK
    // 256 5". Those numbers are the last two arguments of showTextInp, handed back to the
    // listener.
    struct MsgLog final : textmsgListener
    {
        MsgLog (Log& logTo, std::string tagToUse) : log (logTo), tag (std::move (tagToUse)) {}

        void Msg_Action_OK (int a, int b) override { add ("OK", a, b); }
        void Msg_Action_NO (int a, int b) override { add ("NO", a, b); }
        void Msg_Action_CANCEL (int a, int b) override { add ("CANCEL", a, b); }

        void add (const std::string& what, int a, int b)
        {
            log.push_back (tag + what + " " + std::to_string (a) + " " + std::to_string (b));
            if (onAction)
                onAction();
        }

        Log& log;
        std::string tag;
        std::function<void()> onAction;
    };

    // Logs the bare action code after the tag. With an empty tag the entry is just the code, such
    // as "122".
    struct WinLog final : winToolListener
    {
        WinLog (Log& logTo, std::string tagToUse) : log (logTo), tag (std::move (tagToUse)) {}

        void WIN_Action (WinMovCan*, int code) override
        {
            log.push_back (tag + std::to_string (code));
            if (onAction)
                onAction();
        }

        Log& log;
        std::string tag;
        std::function<void()> onAction;
    };
} // namespace

//==============================================================================
TEST (LibButMouse, EnterClickExitReachEveryListenerNewestFirst)
{
    Log log;
    LibButLog older (log, "a."), newer (log, "b."), removed (log, "c.");
    LibBut button ("DELETE", 1204, 12.0f, "Delete selected program");
    button.setPosition (0, 0, 100, 34);
    button.addListener (&older);
    button.addListener (&removed);
    button.addListener (&newer);
    // Removed from between the other two, so the expected logs show both that "c." is silent and
    // that its neighbours keep their order.
    button.removeListener (&removed);
    MouseDriver mouse (button);
    mouse.leave(); // start from outside, wherever an earlier test left the pointer

    struct Step
    {
        const char* name;
        std::function<void()> act;
        Log expected;
    };
    // The steps share one button and one pointer, so their order matters: the press needs the
    // pointer inside, and the exit needs an earlier enter. A click is reported on the press, which
    // is why the release expects an empty log.
    const Step steps[] = {
        {"enter", [&] { mouse.move (50, 17); }, {"b.enter:1204", "a.enter:1204"}},
        {"press reports at once", [&] { mouse.press (50, 17); }, {"b.click:1204", "a.click:1204"}},
        {"release adds nothing", [&] { mouse.release (50, 17); }, {}},
        {"leave", [&] { mouse.leave(); }, {"b.exit:1204", "a.exit:1204"}},
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        log.clear();
        step.act();
        EXPECT_EQ (log, step.expected);
    }

    EXPECT_EQ (button.getHint(), "Delete selected program");
    EXPECT_EQ (button.getCaption(), "DELETE");
}

// The owner is added last and so is told first. When it deletes the button, the notification loop
// must stop there: going on to the older listener would use a destroyed object. The single
// expected entry proves that "a." was not called.
TEST (LibButMouse, OwnerMayDeleteTheButtonFromItsClick)
{
    Log log;
    LibButLog older (log, "a."), owner (log, "b.");
    juce::Component window; // outlives the button, as a page does
    window.setSize (120, 40);
    auto button = std::make_unique<LibBut> ("DONE", 1201);
    button->setPosition (0, 0, 100, 34);
    window.addAndMakeVisible (*button);
    button->addListener (&older);
    button->addListener (&owner);
    owner.onEvent = [&]
    {
        // The enter event also arrives here, and deleting the button then would end the test
        // before the click. Only the click entry triggers the reset.
        if (log.back() == "b.click:1201")
            button.reset();
    };

    MouseDriver mouse (window);
    // Enters first and then clears the log, so that the enter entries do not mix with those of the
    // click.
    mouse.move (50, 17);
    log.clear();
    mouse.click (50, 17);
    // Moves on after the deletion to show that no exit is reported for a button that has gone.
    mouse.leave();

    EXPECT_TRUE (button == nullptr);
    EXPECT_EQ (log, Log{"b.click:1201"});
}

TEST (LibButLayout, DefaultSizeAndPosition)
{
    LibBut button;
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 60, 40));
    button.setPosition (380, 10, 100, 34);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (380, 10, 100, 34));
    EXPECT_FALSE (button.getWantsKeyboardFocus());
}

//==============================================================================
TEST (ProgBarValue, FillIsThreePixelsPerClampedStep)
{
    struct Case
    {
        int minimum, maximum, value, expectedValue, expectedFill;
    };
    // The fill is three pixels times the clamped value, not times the distance from the minimum.
    // With the range 10 to 127, a value of 0 clamps to 10 and gives 30 pixels, not 0; 200 in 0 to
    // 127 clamps to 127 and gives 381.
    const Case cases[] = {
        {0, 127, 0, 0, 0},  {0, 127, 1, 1, 3},    {0, 127, 127, 127, 381}, {0, 127, 200, 127, 381},
        {0, 127, -5, 0, 0}, {10, 127, 0, 10, 30}, {0, 128, 128, 128, 384}, {0, 127, 64, 64, 192},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.minimum << ".." << c.maximum << " value " << c.value);
        ProgBar bar (c.minimum, c.maximum, 0, 800, 600);
        bar.ValueChanged (c.value, "A:001");
        EXPECT_EQ (bar.getValue(), c.expectedValue);
        EXPECT_EQ (bar.getFillWidth(), c.expectedFill);
        EXPECT_EQ (bar.getLabel().getText(), "A:001");
    }

    // The constructor must clamp as ValueChanged does: 500 becomes 127, and 127 * 3 = 381.
    ProgBar startsClamped (0, 127, 500, 800, 600);
    EXPECT_EQ (startsClamped.getFillWidth(), 381);
}

// The 400 by 40 box is centred in the given size: (1024 - 400) / 2 = 312 and (700 - 40) / 2 = 330.
// CANCEL and the label both start at the box's lower edge, 330 + 40 = 370.
TEST (ProgBarLayout, BoxIsCentredAndCancelSitsUnderIt)
{
    ProgBar bar (0, 127, 0, 1024, 700);
    const auto box = bar.getBoxBounds();
    EXPECT_EQ (box, juce::Rectangle<int> (312, 330, 400, 40));
    EXPECT_EQ (bar.getCancelButton().getBounds(), juce::Rectangle<int> (312 + 319, 370, 60, 24));
    EXPECT_EQ (bar.getCancelButton().getId(), 682);
    EXPECT_EQ (bar.getLabel().getBounds().getWidth(), 88);
    EXPECT_EQ (bar.getLabel().getY(), 370);
}

// The bar fills the editor and so swallows clicks meant for what lies beneath, without being
// modal. Clicking the same point before and after the deletion shows that the blocking ends with
// the bar.
TEST (ProgBarCancel, OwnerDeletesTheBarFromCancelWithoutModalState)
{
    juce::Component editor;
    editor.setSize (800, 600);
    LibBut underneath ("UNDER", 5);
    underneath.setPosition (10, 10, 100, 34);
    editor.addAndMakeVisible (underneath);
    Log log;
    LibButLog underLog (log, "under.");
    underneath.addListener (&underLog);

    auto bar = std::make_unique<ProgBar> (0, 127, 0, 800, 600);
    editor.addAndMakeVisible (*bar);
    ButtonLog owner (log, "owner");
    bar->addButtonListener (&owner);
    // CloseMe comes first because reset destroys the bar. Both run inside the button's own
    // notification, so nothing in the bar may be used once this callback returns.
    owner.onChange = [&]
    {
        bar->CloseMe();
        bar.reset();
    };

    MouseDriver mouse (editor);
    EXPECT_TRUE (noModalState());

    // (20, 20) lies inside the covered button, which spans (10, 10) to (110, 44). An empty log
    // also rules out enter events leaking through.
    mouse.click (20, 20);
    EXPECT_TRUE (log.empty()) << "the bar covers the editor: nothing under it is clickable";

    clickOn (mouse, bar->getCancelButton(), editor);
    pumpMessages (20);
    EXPECT_TRUE (bar == nullptr);
    EXPECT_EQ (log, Log{"owner:682"});
    EXPECT_TRUE (noModalState());

    mouse.click (20, 20);
    // Only the last entry is compared, because the pointer entering the uncovered button may log
    // an enter before the click.
    EXPECT_EQ (log.back(), "under.click:5") << "gone, it no longer blocks the editor";
}

TEST (ProgBarClose, CloseMeHides)
{
    ProgBar bar (0, 127, 3, 600, 400);
    MouseDriver mouse (bar);
    // Asserted first, so that the later hidden state can only come from CloseMe. The bar is
    // hidden, not destroyed, and its owner still has to delete it.
    ASSERT_TRUE (bar.isVisible());
    bar.CloseMe();
    EXPECT_FALSE (bar.isVisible());
    EXPECT_TRUE (noModalState());
}

//==============================================================================
TEST (MsgContButtons, LayoutIdsAndCancelVisibility)
{
    // CANCEL keeps its place whether it is shown or not; only its visibility follows the flag. The
    // box is centred: (1000 - 460) / 2 = 270 and (600 - 100) / 2 = 250.
    for (bool withCancel : {false, true})
    {
        SCOPED_TRACE (withCancel ? "with CANCEL" : "OK only");
        Log log;
        ButtonLog owner (log, "owner");
        MsgCont dialog (3, withCancel, "Connection lost", 1000, 600);
        dialog.addButtonListener (&owner);

        const auto box = dialog.getBoxBounds();
        EXPECT_EQ (box, juce::Rectangle<int> (270, 250, 460, 100));
        EXPECT_EQ (dialog.getMessageLabel().getBounds(), juce::Rectangle<int> (270, 260, 460, 24));
        EXPECT_EQ (dialog.getOkButton().getBounds(), juce::Rectangle<int> (270 + 368, 314, 60, 24));
        EXPECT_EQ (dialog.getCancelButton().getBounds(), juce::Rectangle<int> (270 + 280, 314, 60, 24));
        EXPECT_EQ (dialog.getCancelButton().isVisible(), withCancel);
        EXPECT_EQ (dialog.getFlag(), 3);

        MouseDriver mouse (dialog);
        clickOn (mouse, dialog.getOkButton(), dialog);
        ASSERT_EQ (log, Log{"owner:999"});
        EXPECT_EQ (owner.last, &dialog.getOkButton());

        // Clicks the spot where CANCEL sits even when it is hidden. In that case the log must stay
        // at one entry and the last button must still be OK.
        clickOn (mouse, dialog.getCancelButton(), dialog);
        EXPECT_EQ (log.size(), withCancel ? 2u : 1u);
        EXPECT_EQ (owner.last, withCancel ? &dialog.getCancelButton() : &dialog.getOkButton());

        EXPECT_TRUE (noModalState());
    }
}

// Both buttons report id 999, as the same expected log for either one shows. An owner that needs
// to know the answer has to compare the button pointer, not the id.
TEST (MsgContButtons, OwnerDeletesTheDialogFromEitherButton)
{
    for (bool useCancel : {false, true})
    {
        SCOPED_TRACE (useCancel ? "CANCEL" : "OK");
        Log log;
        // The earlier listener is registered first and so would be told second. By then the owner
        // has deleted the dialog, so the earlier one must not be called at all.
        ButtonLog earlier (log, "earlier"), owner (log, "owner");
        juce::Component editor;
        editor.setSize (800, 400);
        auto dialog = std::make_unique<MsgCont> (0, true, "Sure?", 800, 400);
        editor.addAndMakeVisible (*dialog);
        dialog->addButtonListener (&earlier);
        dialog->addButtonListener (&owner);
        owner.onChange = [&] { dialog.reset(); };

        MouseDriver mouse (editor);
        clickOn (mouse, useCancel ? dialog->getCancelButton() : dialog->getOkButton(), editor);
        pumpMessages (20);

        EXPECT_TRUE (dialog == nullptr);
        // Another move over the bare editor, to catch any late event still aimed at the deleted
        // dialog.
        mouse.move (5, 5);
        EXPECT_EQ (log, Log{"owner:999"});
    }
}

//==============================================================================
TEST (TextInputContLayout, ButtonsEditorAndCategoryStrip)
{
    struct Case
    {
        const char* name;
        juce::String text, noLabel;
        int category;
        int okX, noX, cancelX, buttonY;
        bool editorShown;
    };
    // Width 600: with NO the row starts at (600 - 340) / 2 = 130, without it
    // OK is at (600 - 220) / 2 = 190; -1 marks a hidden button.
    const Case cases[] = {
        {"OK and CANCEL", "name", "", -1, 190, -1, 310, 116, true},
        {"OK, NO and CANCEL", "name", "NO", -1, 130, 250, 370, 116, true},
        {"category moves the row down", "name", "", 4, 190, -1, 310, 136, true},
        {"category with NO", "", "NO", 0, 130, 250, 370, 136, true},
        {"message: no text, no category", "", "NO", -1, 130, 250, 370, 116, false},
    };

    // The editor is shown when there is text or a category, so the case with empty text and
    // category 0 still shows it. Showing the strip moves the button row down by 20, from 116 to
    // 136.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TextInputCont dialog;
        dialog.setSize (600, 400);
        dialog.showTextInp ("Title", c.text, "CANCEL", "YES", c.noLabel, c.category, 1, 2);

        // For a hidden button only the visibility is checked, since its bounds and caption have no
        // meaning to the user. OK and NO are 120 apart in a full row: 130, 250 and 370, each 100
        // wide with a gap of 20.
        const auto check = [&] (LibBut& button, int x, const juce::String& caption)
        {
            EXPECT_EQ (button.isVisible(), x >= 0) << caption;
            if (x >= 0)
            {
                EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (x, c.buttonY, 100, 34)) << caption;
                EXPECT_EQ (button.getCaption(), caption);
            }
        };
        check (dialog.getOkButton(), c.okX, "YES");
        check (dialog.getNoButton(), c.noX, c.noLabel);
        check (dialog.getCancelButton(), c.cancelX, "CANCEL");

        EXPECT_EQ (dialog.getEditor().isVisible(), c.editorShown);
        EXPECT_EQ (dialog.getEditor().getBounds(), juce::Rectangle<int> (160, 64, 280, 24));
        EXPECT_EQ (dialog.getEditor().getText(), c.text);
        EXPECT_EQ (dialog.getTitleLabel().getBounds(), juce::Rectangle<int> (20, 24, 560, 30));
        EXPECT_EQ (dialog.getTitleLabel().getText(), "Title");

        // A category of 0 is valid and shows the strip; only a negative one means there is none.
        EXPECT_EQ (dialog.isCategoryShown(), c.category >= 0);
        if (c.category >= 0)
        {
            EXPECT_EQ (dialog.getCategoryArea().getY(), 94);
            EXPECT_EQ (dialog.getCategoryArea().getWidth(), 280);
            // The strip starts at 94 and must end at or above the button row, which is at 136 when
            // a category is shown.
            EXPECT_LE (dialog.getCategoryArea().getBottom(), c.buttonY);
            EXPECT_EQ (dialog.getCategoryName(), ParDes::CategoryName (c.category).toUpperCase());
        }
    }
}

TEST (TextInputContLayout, OnlyAThirdButtonIsCentred)
{
    TextInputCont dialog;
    dialog.setSize (600, 400);
    // An empty caption hides its button. The arguments after the text are the CANCEL, OK and NO
    // captions in that order, so here "OK" is the caption of the NO button. Alone in the row, it
    // has its centre at 600 / 2 = 300.
    dialog.showTextInp ("Exists already.", "", "", "", "OK", -1, 0, 0);

    EXPECT_FALSE (dialog.getOkButton().isVisible());
    EXPECT_FALSE (dialog.getCancelButton().isVisible());
    EXPECT_EQ (dialog.getNoButton().getBounds().getCentreX(), 300);
}

TEST (TextInputContButtons, EachButtonTellsItsActionWithTheIds)
{
    struct Case
    {
        const char* name;
        // A pointer to the getter, because the table is built before any dialog exists. It is
        // applied to each case's own dialog with .* further down.
        LibBut& (TextInputCont::*button)();
        int id;
        Log expected;
    };
    const Case cases[] = {
        {"OK", &TextInputCont::getOkButton, 1201, {"b.OK 256 5", "a.OK 256 5"}},
        {"NO", &TextInputCont::getNoButton, 1200, {"b.NO 256 5", "a.NO 256 5"}},
        {"CANCEL", &TextInputCont::getCancelButton, 1202, {"b.CANCEL 256 5", "a.CANCEL 256 5"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Log log;
        MsgLog older (log, "a."), newer (log, "b.");
        TextInputCont dialog;
        dialog.setSize (600, 400);
        dialog.addListener (&older);
        dialog.addListener (&newer);
        dialog.showTextInp ("Append Programs?", "", "CANCEL", "YES", "NO", -1, 256, 5);
        auto& button = (dialog.*c.button)();
        EXPECT_EQ (button.getId(), c.id);

        MouseDriver mouse (dialog);
        clickOn (mouse, button, dialog);
        EXPECT_EQ (log, c.expected);
        EXPECT_TRUE (noModalState());
    }
}

// The newer listener reuses the dialog for another question while the older one still waits to
// hear the first answer. The ids must therefore be copied before the listeners are called; read
// from the dialog each time, they would reach the older listener as 256 6 and not 256 5.
TEST (TextInputContButtons, ANextPromptShownFromAListenerKeepsThisAnswersIds)
{
    Log log;
    MsgLog older (log, "a."), newer (log, "b.");
    TextInputCont dialog;
    dialog.setSize (600, 400);
    dialog.addListener (&older);
    dialog.addListener (&newer);
    newer.onAction = [&] { dialog.showTextInp ("Save the Current Library?", "", "CANCEL", "YES", "NO", -1, 256, 6); };
    dialog.showTextInp ("Append Programs?", "", "CANCEL", "YES", "NO", -1, 256, 5);

    MouseDriver mouse (dialog);
    clickOn (mouse, dialog.getNoButton(), dialog);
    EXPECT_EQ (log, (Log{"b.NO 256 5", "a.NO 256 5"}));

    // Stops the prompt from being shown again, so the second click answers the one with ids 256 6.
    newer.onAction = nullptr;
    clickOn (mouse, dialog.getOkButton(), dialog);
    EXPECT_EQ (log.back(), "a.OK 256 6");
}

TEST (TextInputContButtons, OwnerMayDeleteTheDialogFromItsAnswer)
{
    Log log;
    MsgLog older (log, "a."), owner (log, "b.");
    juce::Component window; // the library page the dialog covers
    window.setSize (600, 400);
    auto dialog = std::make_unique<TextInputCont>();
    dialog->setSize (600, 400);
    window.addAndMakeVisible (*dialog);
    dialog->addListener (&older);
    dialog->addListener (&owner);
    // The dialog is destroyed in the middle of its own button's notification. Neither the button
    // nor the dialog may touch its members or call the older listener after this returns.
    owner.onAction = [&] { dialog.reset(); };
    dialog->showTextInp ("Delete X ?", "", "CANCEL", "OK", "", -1, 1024, 0);

    MouseDriver mouse (window);
    clickOn (mouse, dialog->getOkButton(), window);
    pumpMessages (20);

    EXPECT_TRUE (dialog == nullptr);
    EXPECT_EQ (log, Log{"b.OK 1024 0"});
}

TEST (TextInputContCategory, StripOpensTheMenuAndAChoiceSetsTheCategory)
{
    struct Case
    {
        const char* name;
        int initial;
        std::function<void (MouseDriver&, TextInputCont&)> act;
        int expected;
    };
    // Opens the category menu and leaves it open for the case to act on. The lambda returns
    // nothing because the ASSERT macros need that, and a failed one leaves only this lambda, not
    // the calling case.
    const auto pressStrip = [] (MouseDriver& mouse, TextInputCont& d)
    {
        // Without a window manager the application counts as in front only
        // while one of its windows has the X focus, and JUCE closes the menus
        // of one that is not: typing focus in the text field gives it that.
        clickOn (mouse, d.getEditor(), d);
        ASSERT_TRUE (d.getEditor().hasKeyboardFocus (false));

        // On the strip's arrow, clear of the menu that opens under the text
        // field: a release over the menu would highlight a row.
        const auto strip = d.getCategoryArea();
        // Eight pixels in from the right edge, at mid height. The menu opens on the press, so it
        // is looked up before the button is released.
        const juce::Point<int> p (strip.getRight() - 8, strip.getCentreY());
        mouse.press ((float) p.x, (float) p.y);
        auto* menu = korvane::test::openMenuWindow();
        ASSERT_NE (menu, nullptr);
        ASSERT_FALSE (menu->getScreenBounds().contains (d.localPointToGlobal (p)));
        mouse.release ((float) p.x, (float) p.y);
    };
    // chooseMenuRow counts from 0 and the row becomes the category directly: row 5, the sixth,
    // gives category 5. Starting values differ from the chosen ones, so an ignored choice would
    // fail.
    const Case cases[] = {
        {"choose the sixth row", 3,
         [&] (MouseDriver& m, TextInputCont& d)
         {
             pressStrip (m, d);
             ASSERT_TRUE (korvane::test::chooseMenuRow (5));
         },
         5},
        {"choose the first row", 12,
         [&] (MouseDriver& m, TextInputCont& d)
         {
             pressStrip (m, d);
             ASSERT_TRUE (korvane::test::chooseMenuRow (0));
         },
         0},
        {"dismissed menu changes nothing", 3,
         [&] (MouseDriver& m, TextInputCont& d)
         {
             pressStrip (m, d);
             ASSERT_NE (korvane::test::openMenuWindow(), nullptr);
             korvane::test::dismissMenus();
         },
         3},
        {"a press beside the strip opens nothing", 3,
         [&] (MouseDriver& m, TextInputCont& d)
         {
             // Five pixels left of the strip but level with it, as the strip starts at y 94. Only
             // the horizontal position makes this a miss.
             m.click ((float) d.getCategoryArea().getX() - 5.0f, 100.0f);
             pumpMessages (30);
             EXPECT_EQ (korvane::test::openMenuWindow(), nullptr);
         },
         3},
    };

    // The menu highlights whatever row lies under the real pointer, which
    // these synthetic events never move: park it out of the menu's way.
    juce::Desktop::setMousePosition ({10000, 10000});

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TextInputCont dialog;
        dialog.setSize (600, 400);
        dialog.showTextInp ("Rename X:", "X", "CANCEL", "OK", "", c.initial, 1280, 0);
        MouseDriver mouse (dialog, MouseDriver::Focus::take);

        c.act (mouse, dialog);

        // Every case must end with the menu closed, or it would still be open when the next case
        // builds its dialog.
        EXPECT_EQ (korvane::test::openMenuWindow(), nullptr);
        EXPECT_EQ (dialog.getCategory(), c.expected);
        EXPECT_EQ (dialog.getCategoryName(), ParDes::CategoryName (c.expected).toUpperCase());
        EXPECT_TRUE (noModalState());
    }
}

TEST (TextInputContCategory, NoStripNoMenuAndALateChoiceIsHarmless)
{
    {
        // Lives in its own block, so this dialog and its mouse driver are gone before the second
        // half puts up another window.
        TextInputCont dialog;
        dialog.setSize (600, 400);
        dialog.showTextInp ("Program name:", "Pad", "CANCEL", "OK", "", -1, 1536, 0);
        MouseDriver mouse (dialog, MouseDriver::Focus::take);
        mouse.click (300.0f, 100.0f); // where a strip would be
        pumpMessages (30);
        EXPECT_EQ (korvane::test::openMenuWindow(), nullptr);
        EXPECT_EQ (dialog.getCategory(), -1);
    }

    juce::Component page;
    page.setSize (600, 400);
    auto dialog = std::make_unique<TextInputCont>();
    dialog->setSize (600, 400);
    page.addAndMakeVisible (*dialog);
    dialog->showTextInp ("Program name:", "Pad", "CANCEL", "OK", "", 2, 1536, 0);
    MouseDriver mouse (page, MouseDriver::Focus::take);
    clickOn (mouse, dialog->getEditor(), page); // in front, so the menu stays open
    const auto strip = dialog->getCategoryArea();
    mouse.click ((float) strip.getRight() - 8.0f, (float) strip.getCentreY());
    ASSERT_NE (korvane::test::openMenuWindow(), nullptr);

    // Deletes the dialog while its menu is still open. The menu's answer is delivered later, so
    // its callback must find out that the dialog has gone and not write the category into it.
    dialog.reset();
    EXPECT_TRUE (korvane::test::chooseMenuRow (4)) << "the answer comes after its dialog is gone";
    pumpMessages (30);
    EXPECT_TRUE (noModalState());
}

TEST (TextInputContFocus, TheTextFieldTakesKeysTheButtonsDoNot)
{
    TextInputCont dialog;
    dialog.setSize (600, 400);
    dialog.showTextInp ("Program name:", "Pad", "CANCEL", "OK", "", 1, 1536, 0);
    Log log;
    MsgLog owner (log, "");
    dialog.addListener (&owner);
    MouseDriver mouse (dialog);

    mouse.click (300.0f, 300.0f); // the dimmed background
    EXPECT_FALSE (dialog.hasKeyboardFocus (true));

    // The click lands in the middle of the 280 pixel wide field, well to the right of the short
    // text "Pad", so the caret goes to the end. That is why the text inserted below gives "Pad
    // Strings".
    clickOn (mouse, dialog.getEditor(), dialog);
    ASSERT_TRUE (dialog.getEditor().hasKeyboardFocus (false));

    clickOn (mouse, dialog.getOkButton(), dialog);
    EXPECT_EQ (log, Log{"OK 1536 0"});
    EXPECT_TRUE (dialog.getEditor().hasKeyboardFocus (false)) << "a button press leaves the typing where it was";

    dialog.getEditor().insertTextAtCaret (" Strings");
    EXPECT_EQ (dialog.getText(), "Pad Strings");
}

//==============================================================================
namespace
{
    /** Types text into whatever has the keyboard focus in c's window, as key
        presses arriving through the window. */
    void typeKeys (juce::Component& c, const juce::String& text)
    {
        // A component has a peer only while it is in a window on the desktop, so the caller must
        // create its MouseDriver and set the focus before typing.
        auto* peer = c.getPeer();
        ASSERT_NE (peer, nullptr);
        // Each character is sent both as the key code and as the text the key produces; the text
        // editor inserts the latter.
        for (auto ch : text)
            peer->handleKeyPress (juce::KeyPress ((int) ch, juce::ModifierKeys(), ch));
    }
} // namespace

TEST (RenameCntText, SixteenCharactersAtMost)
{
    struct Case
    {
        const char* name;
        juce::String initial;
        std::function<void (RenameCnt&)> edit;
        juce::String expected;
    };
    // The limit holds for every way in: the constructor, typed keys and inserted text. "Bass "
    // uses 5 of the 16 characters, so 11 of the pasted ones fit, which is "Lead 123456".
    const Case cases[] = {
        {"long initial text is cut", "ABCDEFGHIJKLMNOPQRS", [] (RenameCnt&) {}, "ABCDEFGHIJKLMNOP"},
        {"the 17th typed key is refused", "",
         [] (RenameCnt& box)
         {
             MouseDriver mouse (box);
             // The middle of the 180 by 24 editor, to give it the focus that the typed keys need.
             mouse.click (90.0f, 12.0f);
             ASSERT_TRUE (box.getEditor().hasKeyboardFocus (false));
             typeKeys (box, "abcdefghijklmnopq");
         },
         "abcdefghijklmnop"},
        {"pasted text stops at 16", "Bass ",
         [] (RenameCnt& box) { box.getEditor().insertTextAtCaret ("Lead 1234567890"); }, "Bass Lead 123456"},
        {"a full field takes nothing more", "0123456789ABCDEF",
         [] (RenameCnt& box) { box.getEditor().insertTextAtCaret ("X"); }, "0123456789ABCDEF"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenameCnt box (20, 30, c.initial);
        // Puts the caret after the initial text, so that inserted text is appended to it.
        box.getEditor().moveCaretToEnd();
        c.edit (box);
        EXPECT_EQ (box.getText(), c.expected);
    }
}

TEST (RenameCntLayout, SizeEditorAndButtons)
{
    RenameCnt box (72, 10, "Name");
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (72, 10, 180, 50));
    EXPECT_EQ (box.getEditor().getBounds(), juce::Rectangle<int> (0, 0, 180, 24));
    EXPECT_EQ (box.getEditor().getFont().getHeight(), 14.0f);
    // Exact button positions are left open. What must hold is that both lie inside the box and
    // overlap neither the editor nor each other.
    for (auto* button : {&box.getOkButton(), &box.getCancelButton()})
    {
        EXPECT_TRUE (box.getLocalBounds().contains (button->getBounds()));
        EXPECT_FALSE (button->getBounds().intersects (box.getEditor().getBounds()));
    }
    EXPECT_FALSE (box.getOkButton().getBounds().intersects (box.getCancelButton().getBounds()));
}

TEST (RenameCntButtons, OwnerReadsTheTextOnOkAndDeletesTheBox)
{
    for (bool ok : {true, false})
    {
        SCOPED_TRACE (ok ? "OK" : "Cancel");
        Log log;
        ButtonLog owner (log, "owner");
        juce::String taken;
        juce::Component page;
        page.setSize (300, 100);
        auto box = std::make_unique<RenameCnt> (40, 20, "Brass");
        page.addAndMakeVisible (*box);
        box->addButtonListener (&owner);
        owner.onChange = [&]
        {
            // The id and the text are read before the reset, since both the button behind
            // owner.last and the editor die with the box. On Cancel the text stays empty.
            if (owner.last->getId() == RenameCnt::okId)
                taken = box->getText();
            box.reset();
        };

        MouseDriver mouse (page);
        clickOn (mouse, ok ? box->getOkButton() : box->getCancelButton(), page);
        pumpMessages (20);

        EXPECT_TRUE (box == nullptr);
        mouse.move (5, 5);
        EXPECT_EQ (log, Log{"owner:" + std::to_string (ok ? RenameCnt::okId : RenameCnt::cancelId)});
        EXPECT_EQ (taken, ok ? "Brass" : "");
    }
}

//==============================================================================
TEST (WinMovCanMouse, PressAndReleaseZones)
{
    struct Case
    {
        const char* name;
        bool threeButtons;
        float pressX, releaseX, releaseY;
        Log expected;
    };
    // The press and the release must fall in the same zone. Zones are split by x: up to 17 is 122,
    // from 18 to 34 is 120, and from 35 on is 121. With one button the zones and even the bounds
    // are ignored, so a release at (200, 40) still gives 122.
    const Case cases[] = {
        {"close", true, 5, 5, 11, {"122"}},
        {"close, last pixel", true, 17, 17, 11, {"122"}},
        {"minimise, first pixel", true, 18, 18, 11, {"120"}},
        {"minimise, last pixel", true, 34, 34, 11, {"120"}},
        {"full screen", true, 35, 60, 11, {"121"}},
        {"close pressed, released on minimise", true, 5, 25, 11, {}},
        {"minimise pressed, released on close", true, 25, 5, 11, {}},
        {"full screen pressed, released outside", true, 60, 60, 40, {}},
        {"one button: release anywhere", false, 50, 25, 11, {"122"}},
        {"one button: even outside", false, 5, 200, 40, {"122"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Log log;
        WinLog older (log, "a."), newer (log, "");
        WinMovCan control (c.threeButtons);
        control.addListener (&older);
        control.addListener (&newer);
        ASSERT_EQ (control.getBounds(), juce::Rectangle<int> (0, 0, 70, 22));
        MouseDriver mouse (control);

        mouse.press (c.pressX, 11);
        EXPECT_TRUE (log.empty()) << "nothing happens on press";
        mouse.drag (c.releaseX, c.releaseY);
        mouse.release (c.releaseX, c.releaseY);

        Log expected;
        // The table holds at most one code per case. It is expanded to the newer listener's entry,
        // whose tag is empty, followed by the older one's: "122" and then "a.122". No code leaves
        // the expected log empty.
        for (const auto& code : c.expected)
            expected = {code, "a." + code};
        EXPECT_EQ (log, expected);
    }
}

TEST (WinMovCanMouse, HoverFollowsTheZoneAndLeavingClearsIt)
{
    WinMovCan control;
    MouseDriver mouse (control);
    mouse.leave(); // start from outside, wherever an earlier test left the pointer

    // Ends back in the first zone, so the hover must follow the pointer in both directions.
    const std::pair<float, int> moves[] = {{5, 122}, {25, 120}, {50, 121}, {10, 122}};
    for (const auto& [x, zone] : moves)
    {
        mouse.move (x, 11);
        EXPECT_EQ (control.getHoverZone(), zone) << "x " << x;
    }

    mouse.leave();
    EXPECT_EQ (control.getHoverZone(), WinMovCan::noZone);

    // The pressed zone is kept apart from the hover zone and lasts only until the release.
    mouse.press (25, 11);
    EXPECT_EQ (control.getPressedZone(), 120);
    mouse.release (25, 11);
    EXPECT_EQ (control.getPressedZone(), WinMovCan::noZone);
}

TEST (WinMovCanMouse, OwnerMayDeleteItFromWinAction)
{
    Log log;
    WinLog older (log, "a."), owner (log, "");
    juce::Component window;
    window.setSize (200, 40);
    auto control = std::make_unique<WinMovCan>();
    window.addAndMakeVisible (*control);
    control->addListener (&older);
    control->addListener (&owner);
    // Runs inside WIN_Action while the control is still handling the release, so the older
    // listener must not be told afterwards.
    owner.onAction = [&] { control.reset(); };

    MouseDriver mouse (window);
    mouse.click (5, 11);
    // Crosses the place where the control used to be; the log must still hold just the one action.
    mouse.move (25, 11);

    EXPECT_TRUE (control == nullptr);
    EXPECT_EQ (log, Log{"122"});
}

//==============================================================================
TEST (DialogWidgetFocus, ClicksLeaveTheKeyboardWhereItWas)
{
    // A text field on top takes the focus first; a click on the widget must
    // not take it away (the host's keys stay with whoever had them).
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::Component>()> make;
        juce::Point<float> click;
    };
    // Click points are in window coordinates, built from the widget's origin plus the button's
    // centre. For MsgCont the box starts at (500 - 460) / 2 = 20 and (200 - 100) / 2 = 50, and
    // OK's centre is 368 + 30 = 398 and 64 + 12 = 76 further in.
    const Case cases[] = {
        {"LibBut",
         []
         {
             auto b = std::make_unique<LibBut> ("SAVE", 1209);
             b->setPosition (0, 40, 100, 34);
             return b;
         },
         {50, 57}},
        {"WinMovCan", [] { return std::make_unique<WinMovCan>(); }, {25, 11}},
        {"ProgBar background", [] { return std::make_unique<ProgBar> (0, 127, 5, 500, 200); }, {250, 100}},
        {"ProgBar CANCEL", [] { return std::make_unique<ProgBar> (0, 127, 5, 500, 200); }, {50 + 349, 80 + 52}},
        {"MsgCont OK", [] { return std::make_unique<MsgCont> (0, true, "Hi", 500, 200); }, {20 + 398, 50 + 76}},
        {"RenameCnt OK", [] { return std::make_unique<RenameCnt> (100, 100, "Name"); }, {100 + 152, 100 + 38}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component window;
        window.setSize (500, 200);
        // Declared after the window, so it is destroyed first and removes itself from a parent
        // that still exists.
        auto widget = c.make();
        window.addAndMakeVisible (*widget);
        juce::TextEditor field;
        field.setBounds (400, 0, 100, 24);
        window.addAndMakeVisible (field);

        MouseDriver mouse (window);
        mouse.click (450, 12);
        ASSERT_TRUE (field.hasKeyboardFocus (false)) << "the window could not take the focus at all";
        // getComponentAt returns the deepest component at that point, which may be a button inside
        // the widget, so a child counts as a hit too. Without this check a click that missed the
        // widget would pass the test for nothing.
        auto* hit = window.getComponentAt (c.click.roundToInt());
        ASSERT_TRUE (hit == widget.get() || widget->isParentOf (hit)) << "the click must land on the widget";

        mouse.click (c.click.x, c.click.y);
        EXPECT_TRUE (field.hasKeyboardFocus (false));
        EXPECT_FALSE (widget->hasKeyboardFocus (true));
    }
}
