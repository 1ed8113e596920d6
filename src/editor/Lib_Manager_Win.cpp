/*
 * Draws the library window and switches its two pages, the preset bank and the library. A tab
 * click arrives in LibBut_Clicked, which calls Show_FXB or Show_LIB; each hides the other page,
 * makes its own visible and then runs resized(), which places visible pages only. Pages are built
 * when first needed and kept from then on, so the page pointers may be null until then. The window
 * has no system title bar, so presses on the title strip or the key strip feed one shared drag
 * state that moves it.
 */
#include "editor/Lib_Manager_Win.h"

#include "widgets/KorvaneLookAndFeel.h"

namespace korvane
{
    namespace
    {
        const juce::Colour contentBackground (LibraryPage::background);
        const juce::Colour titleStrip (0xff0a0a0a);
        const juce::Colour titleText (0xffede9e9);
        constexpr int titleStripY = 4;
        constexpr int tabWidth = 100, tabHeight = 34, tabY = 22;
        constexpr int hintWidth = 400, hintHeight = 24;
    } // namespace

    Lib_Manager_Comp::Lib_Manager_Comp (MidiCntrState& hubToUse, PresetBankHost& pluginToUse,
                                        FileChooserSeam& chooserToUse)
        : hub (hubToUse), plugin (pluginToUse), chooser (chooserToUse), keyStrip (hubToUse, KeyPlayClass::libraryId)
    {
        // The order here fixes the indexes: tabs[0] is the preset tab and tabs[1] the library tab,
        // which getTab() and resized() rely on.
        for (auto [caption, id] : {std::pair{"PRESET BANK", presetTabId}, std::pair{"LIBRARY", libraryTabId}})
        {
            auto* tab = tabs.add (new LibBut (caption, id, 12.0f));
            tab->addListener (this);
            addAndMakeVisible (tab);
        }

        addAndMakeVisible (windowControl);

        keyStrip.setColours (juce::Colours::transparentBlack, juce::Colours::white);
        keyStrip.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        keyStrip.addListener (this);
        addAndMakeVisible (keyStrip);

        LibraryPage::styleHintLine (hint);
        addAndMakeVisible (hint);

        // A size change runs resized() at once, and that uses both tabs, so they must have been
        // added by now.
        setSize (500, 620);
        tabs[0]->press();
    }

    Lib_Manager_Comp::~Lib_Manager_Comp()
    {
        keyStrip.removeListener (this);
    }

    //==============================================================================
    void Lib_Manager_Comp::hidePage (juce::Component* page)
    {
        // A null page is accepted, since the other tab may never have been chosen. The bounds set
        // here stay until resized() runs with the page visible again.
        if (page != nullptr)
        {
            page->setBounds (-1000, -1000, 20, 20);
            page->setVisible (false);
        }
    }

    LibClass& Lib_Manager_Comp::ensureLibraryPage()
    {
        if (libraryPage == nullptr)
        {
            libraryPage = std::make_unique<LibClass> (hub, chooser);
            // The page's Done button reports to LibBut_Clicked here, so leaving is handled in one
            // place for both pages.
            libraryPage->getDoneButton().addListener (this);
            addChildComponent (*libraryPage);
            hidePage (libraryPage.get());
        }
        return *libraryPage;
    }

    void Lib_Manager_Comp::Show_LIB (bool)
    {
        hidePage (presetPage.get());
        title = "LIBRARY";

        // Visibility has to come before resized(), which skips hidden pages; the other way round
        // the page would keep the off-screen bounds from hidePage().
        ensureLibraryPage().setVisible (true);
        resized();
        repaint();
    }

    void Lib_Manager_Comp::Show_FXB (bool)
    {
        // Leaving the library tab writes pending library changes first. There is nothing to write
        // when the page was never created.
        if (libraryPage != nullptr)
            libraryPage->saveDefaultIfChanged();

        hidePage (libraryPage.get());
        title = "PRESET BANK";

        if (presetPage == nullptr)
        {
            presetPage = std::make_unique<PresetBankPage> (hub, plugin, chooser);
            presetPage->getDoneButton().addListener (this);
            addChildComponent (*presetPage);
        }

        presetPage->setVisible (true);
        resized();
        presetPage->showCurrentSlot();
        repaint();
    }

    void Lib_Manager_Comp::LibBut_Clicked (LibBut*, int id)
    {
        if (id == presetTabId)
        {
            Show_FXB (true);
        }
        else if (id == libraryTabId)
        {
            Show_LIB (true);
        }
        else if (id == doneId)
        {
            if (libraryPage != nullptr)
                libraryPage->saveDefaultIfChanged();

            // The main component hides the window, as for the close button.
            windowControl.WIN_Action (WinMovCan::closeCode);
        }
    }

    void Lib_Manager_Comp::LibBut_Enter (LibBut* button, int)
    {
        hint.setText (button->getHint(), juce::dontSendNotification);
    }

    void Lib_Manager_Comp::LibBut_Exit (LibBut*, int)
    {
        hint.setText ({}, juce::dontSendNotification);
    }

    //==============================================================================
    void Lib_Manager_Comp::startWindowDrag (juce::Point<int> local)
    {
        if (window == nullptr)
            return;

        // Both ends of the drag are kept in screen coordinates, because local ones shift as the
        // window itself moves.
        draggingWindow = true;
        dragStartScreen = localPointToGlobal (local);
        windowStart = window->getPosition();
    }

    void Lib_Manager_Comp::dragWindow (juce::Point<int> local)
    {
        if (!draggingWindow || window == nullptr)
            return;

        // The window moves by the pointer's total travel since the press, so steps don't add up
        // errors. With the window at (200, 100), a press at screen (500, 300) and the pointer now
        // at (530, 310), it goes to (230, 110). A constant offset in the local points cancels out,
        // as both pass through the same conversion.
        window->setTopLeftPosition (windowStart + (localPointToGlobal (local) - dragStartScreen));
    }

    void Lib_Manager_Comp::KPMouseDown (int x, int y)
    {
        startWindowDrag ({x, y});
    }

    void Lib_Manager_Comp::KPMouseDrag (int x, int y)
    {
        dragWindow ({x, y});
    }

    void Lib_Manager_Comp::mouseDown (const juce::MouseEvent& e)
    {
        // A drag begun on the key strip leaves this flag set, as KPMouseUp does nothing. Clearing
        // it first keeps a press below y = 24 from moving the window.
        draggingWindow = false;
        if (e.y < titleStripY + titleStripHeight)
            startWindowDrag (e.getPosition());
    }

    void Lib_Manager_Comp::mouseDrag (const juce::MouseEvent& e)
    {
        dragWindow (e.getPosition());
    }

    void Lib_Manager_Comp::mouseUp (const juce::MouseEvent&)
    {
        draggingWindow = false;
    }

    void Lib_Manager_Comp::mouseMove (const juce::MouseEvent& e)
    {
        setMouseCursor (e.y < titleStripY + titleStripHeight ? juce::MouseCursor::DraggingHandCursor
                                                             : juce::MouseCursor::NormalCursor);
    }

    //==============================================================================
    void Lib_Manager_Comp::paint (juce::Graphics& g)
    {
        g.fillAll (contentBackground);
        const auto strip = juce::Rectangle<int> (0, titleStripY, getWidth(), titleStripHeight);
        g.setColour (titleStrip);
        g.fillRect (strip);
        g.setColour (titleText);
        g.setFont (KorvaneLookAndFeel::arial (15.0f));
        g.drawText ("KORVANE '08 : " + title, strip, juce::Justification::centred, false);
    }

    void Lib_Manager_Comp::resized()
    {
        const int w = getWidth(), h = getHeight();
        windowControl.setBounds (2, 3, 54, 22);
        keyStrip.setBounds (100, 4, 200, 20);

        // At 1000 by 620 the page gets 620 - 50 - 42 = 528 pixels of height and ends at y = 578,
        // above the hint line at 590. The jmax stops a height below 92 from turning negative.
        const auto pageArea = juce::Rectangle<int> (0, pageTop, w, juce::jmax (0, h - pageTop - pageBottomMargin));
        for (juce::Component* page : {(juce::Component*) libraryPage.get(), (juce::Component*) presetPage.get()})
            if (page != nullptr && page->isVisible())
                page->setBounds (pageArea);

        tabs[0]->setPosition (20, tabY, tabWidth, tabHeight);
        tabs[1]->setPosition (130, tabY, tabWidth, tabHeight);
        hint.setBounds (w - hintWidth, h - 30, hintWidth, hintHeight);
    }

    //==============================================================================
    Lib_Manager_Win::Lib_Manager_Win (MidiCntrState& hub, PresetBankHost& plugin, FileChooserSeam& chooser)
        : juce::DocumentWindow ("Korvane Library", juce::Colours::black, 0, false)
    {
        setTitleBarHeight (0);
        setUsingNativeTitleBar (false);
        setResizable (false, false);

        // The raw pointer stays valid for the window's life: setContentOwned() below hands the
        // content to the window, which deletes it.
        content = new Lib_Manager_Comp (hub, plugin, chooser);
        content->setWindow (this);
        // This replaces the size set in the content's constructor, and must precede
        // setContentOwned(), whose true argument fits the window to the content.
        content->setSize (contentWidth, contentHeight);
        setContentOwned (content, true);
        // Borderless (the content draws its own title strip), but listed on
        // the taskbar under its name, and never kept above other applications.
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        centreWithSize (getWidth(), getHeight());
    }

    Lib_Manager_Win::~Lib_Manager_Win() = default;

    void Lib_Manager_Win::raise()
    {
        if (isMinimised())
            setMinimised (false);

        // Closing only hides the window, so showing it again brings back the same pages.
        setVisible (true);
        toFront (true);
    }
} // namespace korvane
