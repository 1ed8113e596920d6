// The editor at the sizes a host may give it, from 452 x 150 up: the
// application bar keeps every text whole, and every window opened over the
// editor stays inside it (what cannot fit scrolls), through the real editor
// with real mouse events and the synthesizer model behind the ports.

#include "CommandTestSupport.h"

#include "device/UpdateCodes.h"
#include "editor/ScanWindow.h"
#include "widgets/KorvaneLookAndFeel.h"

#include <typeinfo>

using namespace korvane;
using namespace korvane::test;

namespace
{
    juce::String describe (juce::Component& c)
    {
        return juce::String (typeid (c).name()) + " '" + c.getName() + "' " + c.getBounds().toString();
    }

    /** Every text of the bar is whole: the labels at their full font, the
        button captions narrowed no more than the buttons' fitting allows; no
        child leaves the bar or covers another. */
    void expectBarWhole (AppBar& bar, int width)
    {
        std::vector<juce::Component*> shown{&bar.getLibraryButton(), &bar.getChannelLabel(), &bar.getStatusLabel()};
        for (int i = 0; i < bar.getNumButtons(); ++i)
            if (bar.getButtonAt (i)->isVisible())
                shown.push_back (bar.getButtonAt (i));

        for (auto* c : shown)
        {
            SCOPED_TRACE (describe (*c));
            EXPECT_TRUE (c->isVisible());
            EXPECT_GE (c->getX(), 0);
            EXPECT_LE (c->getRight(), width);
            for (auto* other : shown)
                if (other != c)
                    EXPECT_FALSE (c->getBounds().intersects (other->getBounds())) << describe (*other);
        }

        for (int i = 0; i < bar.getNumButtons(); ++i)
        {
            auto& button = *bar.getButtonAt (i);
            if (!button.isVisible())
                continue;
            const auto font = KorvaneLookAndFeel::arial (juce::jmin (13.0f, (float) button.getHeight() * 0.62f));
            // The caption may be narrowed to three quarters, never shrunk or cut.
            EXPECT_LE (font.getStringWidthFloat (button.getCaption()) * 0.75f, (float) button.getWidth() - 6.0f)
                << button.getCaption();
        }

        for (auto* label : {&bar.getChannelLabel(), &bar.getStatusLabel()})
        {
            const auto& text = label->getShownText();
            EXPECT_TRUE (text.isNotEmpty());
            EXPECT_LE (label->textWidth (text), (float) label->getTextArea().getWidth()) << text;
        }
    }

    /** c lies inside the editor, and so does every visible control in it,
        except what a scrolling view holds (it scrolls into view). */
    void expectInside (juce::Component& editor, juce::Component& c, const juce::String& what)
    {
        const auto area = editor.getLocalArea (&c, c.getLocalBounds());
        if (c.isVisible() && !area.isEmpty())
            EXPECT_TRUE (editor.getLocalBounds().contains (area))
                << what << ": " << describe (c) << " at " << area.toString();

        if (dynamic_cast<juce::Viewport*> (&c) != nullptr)
            return;
        for (auto* child : c.getChildren())
            if (child->isVisible())
                expectInside (editor, *child, what);
    }
} // namespace

//==============================================================================
TEST (WindowSizes, EveryTextOfTheBarStaysWholeAtEveryWidth)
{
    CommandRig rig (452, 300);
    ASSERT_TRUE (rig.openMenuWith (rig.main().getAppBar().getChannelLabel()));
    ASSERT_TRUE (chooseMenuItem ("Channel 16"));
    auto& bar = rig.main().getAppBar();

    for (const int width : {452, 608, 800, 1024, 1459})
    {
        rig.editor->setSize (width, 300);
        for (const bool onLine : {false, true})
        {
            SCOPED_TRACE (juce::String (width) + (onLine ? " on line" : " off line"));
            rig.main().Update_From_State (onLine ? UpdateCode::globalsAnswered : UpdateCode::pollSent);
            EXPECT_EQ (bar.getStatusLabel().getText(), onLine ? MainComp::onLineText : MainComp::offLineText);
            EXPECT_EQ (bar.getChannelLabel().getText(), "Chan: 16");
            expectBarWhole (bar, width);
            if (onLine && width >= 1024)
                EXPECT_EQ (bar.getStatusLabel().getShownText(), MainComp::onLineText);
        }
    }

    // The smallest bar still takes real clicks on its last button and on the channel.
    rig.editor->setSize (452, 150);
    rig.click (rig.barButton (MainComp::writeButtonId));
    EXPECT_NE (rig.main().getWriteDialog(), nullptr);
    rig.click (rig.barButton (MainComp::writeButtonId));
    EXPECT_EQ (rig.main().getWriteDialog(), nullptr);
    ASSERT_TRUE (rig.openMenuWith (bar.getChannelLabel()));
    dismissMenus();
}

TEST (WindowSizes, EveryWindowOverTheEditorStaysInsideTheSmallestSizes)
{
    CommandRig rig;
    auto& main = rig.main();
    for (const auto size : {juce::Point<int> (452, 150), juce::Point<int> (460, 184), juce::Point<int> (1459, 150),
                            juce::Point<int> (452, 1036)})
    {
        SCOPED_TRACE (size.toString());
        rig.editor->setSize (size.x, size.y);
        auto& editor = *rig.editor;

        rig.click (rig.barButton (MainComp::banksButtonId));
        ASSERT_TRUE (main.areBanksShown());
        expectInside (editor, main.getBankBrowser(), "bank browser");
        EXPECT_GE (main.getBankBrowser().getGrid().getHeight(), 26);
        rig.click (rig.barButton (MainComp::banksButtonId));
        ASSERT_FALSE (main.areBanksShown());

        rig.click (rig.barButton (MainComp::writeButtonId));
        ASSERT_NE (main.getWriteDialog(), nullptr);
        expectInside (editor, *main.getWriteDialog(), "write dialog");
        EXPECT_GE (main.getWriteDialog()->getGrid().getHeight(), 2 * 26);
        rig.click (main.getWriteDialog()->getCancelButton());
        pumpMessages (10);
        ASSERT_EQ (main.getWriteDialog(), nullptr);

        rig.click (rig.barButton (MainComp::midiButtonId));
        ASSERT_NE (main.getMidiSetup(), nullptr);
        expectInside (editor, *main.getMidiSetup(), "MIDI setup");
        main.getMidiSetup()->show_Globals();
        expectInside (editor, *main.getMidiSetup(), "MIDI setup with the globals");
        main.Show_Window (MainComp::midiWindowId, false, 0);

        // The scan window's faces, set by hand on one that does not scan,
        // placed over the editor as the editor places its own.
        {
            ScanWindow window (rig.hub(), false);
            main.addAndMakeVisible (window);
            auto& scan = window.getScan();
            const auto face = [&] (bool scanning, bool gaveUp, const juce::StringArray& advice)
            {
                scan.scanning = scanning;
                scan.gaveUp = gaveUp;
                scan.hostSettingsLinkShown = gaveUp;
                scan.advice = advice;
                scan.bounds.height = advice.isEmpty() ? MIDI_scan::scanningArea.height : 20 * advice.size() + 50;
                window.place (main.getWidth());
            };
            face (true, false, {});
            expectInside (editor, window, "scanning");
            face (false, false, {"- MIDI Controller Send/Receive = ON", "- Parameter send = NRPN"});
            expectInside (editor, window, "globals advice");
            face (false, true, {});
            expectInside (editor, window, "not connected");
            rig.click (window.getHostSettingsLink());
            ASSERT_TRUE (window.isHelpShown());
            expectInside (editor, window, "not connected, with the host settings");
            main.removeChildComponent (&window);
        }

        for (int section = 0; section < 10; ++section)
        {
            main.show_Flash (100 + section);
            expectInside (editor, main.getFlashPanel(), "flash section " + juce::String (section));
            main.closeFlash();
        }

        main.Show_Window (MainComp::aboutWindowId, true, 0);
        ASSERT_NE (main.getAboutPanel(), nullptr);
        expectInside (editor, *main.getAboutPanel(), "About");
        main.Show_Window (MainComp::aboutWindowId, false, 0);

        main.openProgressBar();
        ASSERT_NE (main.getProgressBar(), nullptr);
        expectInside (editor, *main.getProgressBar(), "progress bar");
        main.hideProgressBar();
        pumpMessages (10);
    }
}
