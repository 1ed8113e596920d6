/*
 * Lays out a fixed-size panel of widgets and turns clicks, drags and menu choices into calls on an
 * ExploreSession, which holds the two morph sources, the children, their marks and the auditioned
 * index. After a call, the refresh methods copy the session's state back into the buttons and
 * boxes, so the session stays the source of truth. The constructor makes the session first,
 * because the set-up code below it already reads from it. Menu choices travel as item ids, which
 * sourceMenu() encodes and chooseSource() decodes.
 */
#include "ExploreWindow.h"

#include "data/PrintableText.h"
#include "data/QorProgram.h"
#include "data/QorProgBank.h"
#include "device/EditHistory.h"
#include "device/MidiCntrState.h"
#include "library/Lib_Prog_Obj.h"
#include "widgets/HostWindowLink.h"
#include "widgets/KorvaneLookAndFeel.h"

namespace korvane
{
    namespace
    {
        const juce::Colour frameFill (0xff232323), frameLine (0xffe4e4e4), captionColour (0xffdcba45);
        const juce::Colour buttonColour (0xff3a3a3a), auditionColour (0xff8a6d1e);

        // One int carries the whole menu choice, so the ranges must not overlap: bank ids start at
        // 1000 and have to end before the library ids start at 10000. Id 0 stays unused because
        // JUCE reports it for a dismissed menu.
        constexpr int currentItem = 1;
        constexpr int firstBankItem = 1000;
        constexpr int firstLibraryItem = 10000;
        // The library's menu lists this many programs, in groups of libraryGroup.
        constexpr int mostLibraryItems = 1000;
        // With at most 1000 programs listed, this gives no more than ten submenus.
        constexpr int libraryGroup = 100;

        constexpr int margin = 14;
        constexpr int childWidth = 66, childGap = 6;
    } // namespace

    // The hub is kept by reference, so it must outlive the window.
    ExploreWindow::ExploreWindow (MidiCntrState& hubToUse, juce::int64 seed) : hub (hubToUse)
    {
        setSize (designWidth, designHeight);
        // Must come before the lock boxes and the closing refresh calls, which read the session.
        session = std::make_unique<ExploreSession> (hub, seed);
        // In a host the keys stay with the host: no click here takes the focus.
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);

        closeButton.addListener (this);
        // The art is drawn for 70 x 22 with the one close button at its left end.
        closeButton.setBounds (designWidth - margin - 17, 8, 70, 22);
        addAndMakeVisible (closeButton);

        seedLabel.setFont (KorvaneLookAndFeel::arial (13.0f));
        seedLabel.setColour (juce::Label::textColourId, juce::Colours::white);
        // Opens the editor on a double-click but not on a single one. The last false means that
        // losing the focus commits the typed text instead of discarding it.
        seedLabel.setEditable (false, true, false);
        seedLabel.setBounds (150, 8, 220, 22);
        // The editor opens on the whole label, so "Seed 42" must be accepted as well as "42": what
        // isn't a digit is dropped, a minus sign included. With no digits left, the seed in use is
        // set again, which also restores the label text.
        seedLabel.onTextChange = [this]
        {
            const auto digits = seedLabel.getText().retainCharacters ("0123456789");
            setSeed (digits.isNotEmpty() ? digits.getLargeIntValue() : session->explorer().getSeed());
        };
        // Typing a seed takes the keys from a host only while the field is open.
        seedLabel.onEditorShow = [this]
        {
            if (auto* field = seedLabel.getCurrentTextEditor())
                HostWindowLink::takeKeys (*field);
        };
        addAndMakeVisible (seedLabel);

        // Shared set-up for the window's text buttons. The "on" colour shows while a button's
        // toggle state is set, which refreshChildren() does for the auditioned child.
        const auto setUpButton = [this] (juce::TextButton& button, juce::Rectangle<int> bounds)
        {
            button.setColour (juce::TextButton::buttonColourId, buttonColour);
            button.setColour (juce::TextButton::buttonOnColourId, auditionColour);
            button.setBounds (bounds);
            button.setWantsKeyboardFocus (false);
            button.setMouseClickGrabsKeyboardFocus (false);
            addAndMakeVisible (button);
        };

        setUpButton (mutateButton, {margin, 40, 100, 26});
        mutateButton.onClick = [this]
        {
            session->mutate (amount(), bothLayersBox.getValue());
            showMessage();
        };

        // Whole percent steps; amount() rounds the slider's double to an int from 0 to 100.
        amountSlider.setRange (0.0, 100.0, 1.0);
        amountSlider.setValue (30.0, juce::dontSendNotification);
        amountSlider.setTextValueSuffix (" %");
        amountSlider.setSliderStyle (juce::Slider::LinearBar);
        amountSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, true, 80, 26);
        // A read-only value keeps a click from opening a text field, which would need the keyboard
        // that stays with the host.
        amountSlider.setTextBoxIsEditable (false);
        amountSlider.setScrollWheelEnabled (false);
        amountSlider.setWantsKeyboardFocus (false);
        amountSlider.setMouseClickGrabsKeyboardFocus (false);
        amountSlider.setColour (juce::Slider::trackColourId, auditionColour);
        amountSlider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
        amountSlider.setBounds (124, 40, 240, 26);
        addAndMakeVisible (amountSlider);

        // This box has no listener: its value is read at the moment Mutate, Variations or Breed is
        // clicked.
        bothLayersBox.InitializeMe ("Both layers", 380, 43, 200, 20, 13.0f, juce::Colours::white, false);
        addAndMakeVisible (bothLayersBox);

        for (int side = 0; side < 2; ++side)
        {
            setUpButton (sourceButtons[(size_t) side], {side == 0 ? margin : designWidth - margin - 170, 80, 170, 26});
            // The side is captured by value, since the loop variable is gone by the time of a
            // click.
            sourceButtons[(size_t) side].onClick = [this, side] { showSourceMenu (side); };
        }

        morphSlider.setRange (0.0, 1.0, 1.0 / morphSteps);
        morphSlider.setScrollWheelEnabled (false);
        morphSlider.setWantsKeyboardFocus (false);
        morphSlider.setMouseClickGrabsKeyboardFocus (false);
        morphSlider.setColour (juce::Slider::trackColourId, auditionColour);
        morphSlider.setColour (juce::Slider::thumbColourId, captionColour);
        // Fills the space between the two source buttons: 14 + 178 = 192 to 408, with 8 units free
        // on each side, as the buttons end at 184 and start at 416.
        morphSlider.setBounds (margin + 178, 80, designWidth - 2 * (margin + 178), 26);
        // A morph is a bracket of calls: beginMorph at the press, morphTo for each new value,
        // endMorph at the release. With the wheel and the key focus off, the user's moves come
        // from mouse drags and so fall inside that bracket.
        morphSlider.onDragStart = [this] { session->beginMorph(); };
        morphSlider.onValueChange = [this] { session->morphTo ((float) morphSlider.getValue()); };
        morphSlider.onDragEnd = [this]
        {
            // Ends the morph first, so that the labels and the message are read from the state it
            // leaves.
            session->endMorph();
            refreshSources();
            showMessage();
        };
        addAndMakeVisible (morphSlider);

        setUpButton (variationsButton, {margin, 122, 120, 26});
        variationsButton.onClick = [this]
        {
            session->makeVariations (amount(), bothLayersBox.getValue());
            refreshChildren();
        };
        setUpButton (breedButton, {margin + 130, 122, 90, 26});
        breedButton.onClick = [this]
        {
            session->breed (amount(), bothLayersBox.getValue());
            refreshChildren();
        };
        setUpButton (keepButton, {margin + 230, 122, 90, 26});
        keepButton.onClick = [this]
        {
            // The auditioned index is valid here because refreshChildren() disables this button
            // while the index is negative.
            session->keep (session->getAuditioned());
            refreshChildren();
            showMessage();
        };

        for (int i = 0; i < ProgramExplorer::numVariations; ++i)
        {
            // Each child takes 66 + 6 = 72 units. Child 0 starts at 14 and child 7 at 14 + 7 * 72
            // = 518, so it ends at 584, just inside the right margin at 586. Captions count from
            // 1, indices from 0.
            const int x = margin + i * (childWidth + childGap);
            auto& child = childButtons[(size_t) i];
            child.setButtonText (juce::String (i + 1));
            setUpButton (child, {x, 156, childWidth, 34});
            child.onClick = [this, i]
            {
                session->audition (i);
                refreshChildren();
            };

            markBoxes[(size_t) i].InitializeMe ("mark", x + 4, 194, childWidth - 4, 18, 12.0f, juce::Colours::white,
                                                false);
            markBoxes[(size_t) i].addChangeListener (this);
            addAndMakeVisible (markBoxes[(size_t) i]);
        }

        for (int group = 0; group < ExploreGroups::numGroups; ++group)
        {
            auto& box = lockBoxes[(size_t) group];
            // Three columns, filled row by row. Group 4 has column 4 % 3 = 1 and row 4 / 3 = 1,
            // which puts it at x = 14 + 192 = 206 and y = 248 + 22 = 270.
            box.InitializeMe (ExploreGroups::caption (group), margin + (group % 3) * 192, 248 + (group / 3) * 22, 186,
                              20, 12.0f, juce::Colours::white, false);
            // The starting state comes from the explorer and is set before the listener is added,
            // so it isn't reported back as a click.
            box.SetValue (session->explorer().locks.locked[(size_t) group]);
            box.addChangeListener (this);
            addAndMakeVisible (box);
        }

        messageLabel.setFont (KorvaneLookAndFeel::arial (13.0f));
        messageLabel.setColour (juce::Label::textColourId, captionColour);
        messageLabel.setBounds (margin, designHeight - 30, designWidth - 2 * margin, 22);
        addAndMakeVisible (messageLabel);

        // Goes through setSeed() so that the label and the explorer agree from the start.
        setSeed (seed);
        refreshSources();
        refreshChildren();
    }

    ExploreWindow::~ExploreWindow()
    {
        // Undoes the registrations of the constructor while the boxes, which are members, still
        // exist.
        closeButton.removeListener (this);
        for (auto& box : markBoxes)
            box.removeChangeListener (this);
        for (auto& box : lockBoxes)
            box.removeChangeListener (this);
    }

    void ExploreWindow::place (juce::Rectangle<int> area, float scale)
    {
        // Takes the largest scale that fits both ways, but no more than the caller's. For a 900 x
        // 186 area at the origin and scale 1 this is min (1, 1.5, 0.5) = 0.5, so the window is 300
        // wide and starts at x = 600, against the right edge.
        const float s =
            juce::jmin (scale, (float) area.getWidth() / designWidth, (float) area.getHeight() / designHeight);
        // Written as a negation so that a NaN scale returns too. An empty area gives 0, which
        // would make a transform that can't be inverted; the previous placement stays instead.
        if (!(s > 0.0f))
            return;
        const auto x = (float) area.getRight() - designWidth * s, y = (float) area.getY();
        // Scales first and moves afterwards, so x and y are in the parent's units and aren't
        // scaled themselves.
        setTransform (juce::AffineTransform::scale (s).translated (x, y));
    }

    void ExploreWindow::setSeed (juce::int64 seed)
    {
        session->explorer().setSeed (seed);
        // Without dontSendNotification this would fire onTextChange, which calls setSeed() again.
        seedLabel.setText ("Seed " + juce::String (seed), juce::dontSendNotification);
    }

    void ExploreWindow::setLibraryStore (std::function<const Lib_Prog_Obj*()> store)
    {
        // Stores the function and not its result: the store is asked for again at each use, so a
        // library that has since closed can answer with null.
        session->libraryStore = std::move (store);
    }

    int ExploreWindow::amount() const
    {
        return juce::roundToInt (amountSlider.getValue());
    }

    //==============================================================================
    juce::PopupMenu ExploreWindow::sourceMenu() const
    {
        // Built anew for each opening, so the program names and the library's contents are those
        // of the moment.
        juce::PopupMenu menu;
        menu.addItem (currentItem, "Current program");

        // At most two banks, matching the 2 * programsPerBank ids that chooseSource() accepts.
        // Program 5 of the second bank gets the id 1000 + programsPerBank + 5.
        for (int bank = 0; bank < juce::jmin (2, hub.banks.size()); ++bank)
        {
            juce::PopupMenu slots;
            for (int program = 0; program < programsPerBank; ++program)
                slots.addItem (firstBankItem + bank * programsPerBank + program,
                               EditHistory::slotName (bank, program) + " " +
                                   printableText (hub.banks[bank]->get_ProgramName (program)).trim());
            menu.addSubMenu (juce::String ("Bank ") + (char) ('A' + bank), slots);
        }

        // Two ways to have no library: no function was set, or the function returns null. An empty
        // store is treated the same below.
        const auto* store = session->libraryStore != nullptr ? session->libraryStore() : nullptr;
        if (store == nullptr || store->isEmpty())
        {
            // Disabled, so it can't be picked; its id lies just below the library range and never
            // counts as a program.
            menu.addItem (firstLibraryItem - 1, "Library (open the library window first)", false);
            return menu;
        }

        juce::PopupMenu library;
        const int shown = juce::jmin (store->getCount(), mostLibraryItems);
        // The last group may be short: 250 programs give "1 - 100", "101 - 200" and "201 - 250".
        // Programs past the limit of 1000 aren't listed.
        for (int first = 0; first < shown; first += libraryGroup)
        {
            juce::PopupMenu group;
            for (int i = first; i < juce::jmin (shown, first + libraryGroup); ++i)
                group.addItem (firstLibraryItem + i,
                               juce::String (i + 1) + " " + printableText (store->NAME (i)).trim());
            library.addSubMenu (
                juce::String (first + 1) + " - " + juce::String (juce::jmin (shown, first + libraryGroup)), group);
        }
        menu.addSubMenu ("Library", library);
        return menu;
    }

    void ExploreWindow::chooseSource (int side, int itemId)
    {
        // Reverses the ids of sourceMenu(). An id outside the three ranges returns early and
        // leaves the source and the morph slider as they were.
        if (itemId == currentItem)
        {
            session->setSource (side, ExploreSession::currentSource (hub.programBank->Patch_Get()));
        }
        else if (itemId >= firstBankItem && itemId < firstBankItem + 2 * programsPerBank)
        {
            // Division gives the bank and the remainder the program, the inverse of the sum in
            // sourceMenu().
            const int bank = (itemId - firstBankItem) / programsPerBank,
                      program = (itemId - firstBankItem) % programsPerBank;
            session->setSource (side,
                                ExploreSession::bankSource (bank, program, hub.history().slotRecord (bank, program)));
        }
        else if (itemId >= firstLibraryItem)
        {
            // The menu is asynchronous, so the library may have closed or shrunk since it opened.
            // The store is fetched again and the index checked against its present count before it
            // is used.
            const auto* store = session->libraryStore != nullptr ? session->libraryStore() : nullptr;
            const int index = itemId - firstLibraryItem;
            if (store == nullptr || index >= store->getCount())
                return;
            session->setSource (side, ExploreSession::librarySource (index, toByteArray (store->GET_ITEM (index))));
        }
        else
        {
            return;
        }

        // A new end starts the slider over from A.
        morphSlider.setValue (0.0, juce::dontSendNotification);
        refreshSources();
    }

    void ExploreWindow::showSourceMenu (int side)
    {
        // The window can be deleted while the menu is still open; the safe pointer then turns null
        // and the choice is dropped.
        juce::Component::SafePointer<ExploreWindow> safe (this);
        sourceMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&sourceButtons[(size_t) side]),
                                    [safe, side] (int id)
                                    {
                                        if (safe != nullptr && id != 0)
                                            safe->chooseSource (side, id);
                                    });
    }

    //==============================================================================
    void ExploreWindow::refreshSources()
    {
        for (int side = 0; side < 2; ++side)
        {
            const auto& source = session->getSource (side);
            auto text = juce::String (side == 0 ? "A: " : "B: ") + source.label;
            // The name is read from the source's own record, not from the bank or library slot it
            // came from. The current program shows its label alone.
            if (source.kind != ExploreSession::Source::Kind::current)
                text << " "
                     << printableText (Qor_Program::nameFromBytes (source.record, RecordIndex::nameStart)).trim();
            sourceButtons[(size_t) side].setButtonText (text);
        }
    }

    void ExploreWindow::refreshChildren()
    {
        // Buttons beyond the number of children are disabled, not hidden: with three children, 0
        // to 2 are enabled and the rest greyed. A negative auditioned index matches no button, so
        // none is lit.
        const int count = (int) session->getChildren().size();
        for (int i = 0; i < ProgramExplorer::numVariations; ++i)
        {
            childButtons[(size_t) i].setEnabled (i < count);
            childButtons[(size_t) i].setToggleState (i == session->getAuditioned(), juce::dontSendNotification);
            markBoxes[(size_t) i].SetValue (session->isMarked (i));
            markBoxes[(size_t) i].setEnabled (i < count);
        }
        keepButton.setEnabled (session->getAuditioned() >= 0);
        breedButton.setEnabled (count > 0);
    }

    void ExploreWindow::showMessage()
    {
        // Replaces the old text whatever comes back, so an empty message clears the line.
        messageLabel.setText (session->takeMessage(), juce::dontSendNotification);
    }

    void ExploreWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
    {
        // One callback serves both sets of boxes, so the sender is found by its address. Marks go
        // to the session, locks straight into the explorer's lock table.
        for (int i = 0; i < ProgramExplorer::numVariations; ++i)
            if (source == &markBoxes[(size_t) i])
                session->setMarked (i, markBoxes[(size_t) i].getValue());

        for (int group = 0; group < ExploreGroups::numGroups; ++group)
            if (source == &lockBoxes[(size_t) group])
                session->explorer().locks.locked[(size_t) group] = lockBoxes[(size_t) group].getValue();
    }

    void ExploreWindow::WIN_Action (WinMovCan*, int code)
    {
        // Other codes of the button are ignored, and so is a close while no handler is set.
        if (code == WinMovCan::closeCode && onClose != nullptr)
            onClose();
    }

    void ExploreWindow::paint (juce::Graphics& g)
    {
        // Drawn in design units, as the transform from place() does the scaling. The inset of 2
        // keeps the 2-unit outline within the bounds.
        const auto frame = getLocalBounds().toFloat().reduced (2.0f);
        g.setColour (frameFill);
        g.fillRoundedRectangle (frame, 10.0f);
        g.setColour (frameLine);
        g.drawRoundedRectangle (frame, 10.0f, 2.0f);

        g.setColour (juce::Colours::white);
        g.setFont (KorvaneLookAndFeel::arial (16.0f, true));
        g.drawText ("EXPLORE", margin, 8, 130, 22, juce::Justification::centredLeft);

        g.setFont (KorvaneLookAndFeel::arial (13.0f, true));
        g.setColour (captionColour);
        // Ends at 226 + 18 = 244, just above the first row of lock boxes at 248.
        g.drawText ("LOCKS", margin, 226, 200, 18, juce::Justification::centredLeft);
    }
} // namespace korvane
