/*
 * Shows a prompt over a dimmed backdrop: a title, an optional text field, an optional category
 * strip and up to three buttons. showTextInp sets the whole state of one prompt, then resized
 * places the children and paint draws the box and strip from the same category state. A press on
 * the strip opens a menu whose answer comes back through setCategory. A button press goes to the
 * listeners with the two ids given to showTextInp, so a listener can tell which prompt was
 * answered.
 */
#include "widgets/TextInputCont.h"

#include "data/ParDes.h"
#include "widgets/ParDesMenus.h"

namespace korvane
{
    namespace
    {
        constexpr int minimumBoxWidth = 380;
        constexpr int boxMargin = 20;
    } // namespace

    TextInputCont::TextInputCont()
    {
        setMouseClickGrabsKeyboardFocus (false);
        setWantsKeyboardFocus (false);

        titleLabel.setFont (KorvaneLookAndFeel::arial (24.0f));
        titleLabel.setJustificationType (juce::Justification::centred);
        titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
        titleLabel.setEditable (false);
        titleLabel.setInterceptsMouseClicks (false, false);
        titleLabel.setWantsKeyboardFocus (false);
        addAndMakeVisible (titleLabel);

        styleTextField (editor);
        // Return answers as the OK button does.
        editor.onReturnKey = [this]
        {
            if (okButton.isVisible())
                okButton.press();
        };
        addChildComponent (editor);

        // The buttons are added hidden; showTextInp decides from the labels which ones appear.
        for (auto* button : {&okButton, &noButton, &cancelButton})
        {
            button->addListener (this);
            addChildComponent (button);
        }

        // Starts as an empty message with OK and CANCEL: the empty NO label hides that button, and
        // -1 means no category.
        showTextInp ({}, {}, "CANCEL", "OK", {}, -1, 0, 0);
    }

    TextInputCont::~TextInputCont() = default;

    void TextInputCont::styleTextField (juce::TextEditor& field)
    {
        // The font goes first: TextEditor keeps the font text was added with.
        field.setFont (KorvaneLookAndFeel::arial (16.0f));
        field.setMultiLine (false);
        field.setReadOnly (false);
        field.setCaretVisible (true);
        field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0c0c0e));
        field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
        field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff5a5a66));
        field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff9aa0c0));
        field.setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    }

    void TextInputCont::showTextInp (const juce::String& title, const juce::String& text,
                                     const juce::String& cancelLabel, const juce::String& okLabel,
                                     const juce::String& noLabel, int categoryToShow, int id1ToUse, int id2ToUse)
    {
        titleLabel.setText (title, juce::dontSendNotification);
        editor.setText (text, false);
        id1 = id1ToUse;
        id2 = id2ToUse;

        // Cleared first, so a negative categoryToShow leaves no strip over from the previous
        // prompt.
        category = -1;
        categoryName.clear();

        if (categoryToShow >= 0)
            setCategory (categoryToShow);

        // A prompt without text and category is a message: it asks nothing to
        // be typed.
        editor.setVisible (text.isNotEmpty() || category >= 0);

        const std::pair<LibBut*, juce::String> labels[] = {
            {&okButton, okLabel}, {&noButton, noLabel}, {&cancelButton, cancelLabel}};
        for (const auto& [button, label] : labels)
        {
            button->setCaption (label);
            button->setVisible (label.isNotEmpty());
        }

        // Called directly because the component's own size may be unchanged while the NO button or
        // the category strip has come or gone, which moves the buttons.
        resized();
        repaint();
    }

    void TextInputCont::addListener (textmsgListener* listener)
    {
        // Null is ignored, and a listener added twice still hears each press once.
        if (listener != nullptr)
            listeners.addIfNotAlreadyThere (listener);
    }

    void TextInputCont::removeListener (textmsgListener* listener)
    {
        listeners.removeFirstMatchingValue (listener);
    }

    // Does not lay out again: the button row depends only on whether a category is shown, and
    // showTextInp calls resized after this. The menu merely swaps one category for another.
    void TextInputCont::setCategory (int newCategory)
    {
        category = newCategory;
        categoryName = ParDes::CategoryName (newCategory).toUpperCase();
        repaint();
    }

    juce::Rectangle<int> TextInputCont::getCategoryArea() const
    {
        // An empty rectangle contains no point, so mouseDown needs no check of its own for a
        // prompt without a category.
        if (category < 0)
            return {};

        return {(getWidth() - editorWidth) / 2, categoryY, editorWidth, categoryHeight};
    }

    //==============================================================================
    void TextInputCont::resized()
    {
        const auto w = getWidth();

        titleLabel.setBounds (20, 24, w - 40, 30);
        editor.setBounds ((w - editorWidth) / 2, editorY, editorWidth, editorHeight);

        const auto y = category >= 0 ? buttonYWithCategory : buttonY;
        // The row starts further left when NO takes a slot: at a width of 600, x begins at 130
        // with NO and at 190 without it.
        auto x = noButton.isVisible() ? (w - 340) / 2 : (w - 220) / 2;

        // Left to right OK, NO, CANCEL; NO keeps its slot only when shown.
        for (auto* button : {&okButton, &noButton, &cancelButton})
        {
            if (button == &noButton && !noButton.isVisible())
                continue;

            button->setPosition (x, y, buttonWidth, buttonHeight);
            x += buttonSpacing;
        }
    }

    juce::Rectangle<int> TextInputCont::contentBox() const
    {
        const auto titleWidth = juce::roundToInt (titleLabel.getFont().getStringWidthFloat (titleLabel.getText()) +
                                                  2.0f * (float) boxMargin);
        // The box grows with the title but stays 10 pixels from each side. At a width of 600, a
        // 500-pixel title gives 540, a 100-pixel title gives the minimum 380, and nothing exceeds
        // 580.
        const auto width = juce::jmin (getWidth() - boxMargin, juce::jmax (minimumBoxWidth, titleWidth));
        const auto bottom = (category >= 0 ? buttonYWithCategory : buttonY) + buttonHeight + 16;

        return {(getWidth() - width) / 2, 10, width, bottom - 10};
    }

    void TextInputCont::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0x88000000));

        const auto box = contentBox().toFloat();
        g.setColour (juce::Colour (0xff1c1c20));
        g.fillRoundedRectangle (box, 8.0f);
        g.setColour (juce::Colour (0xff5a5a66));
        g.drawRoundedRectangle (box.reduced (0.5f), 8.0f, 1.0f);

        if (category < 0)
            return;

        auto strip = getCategoryArea().toFloat();
        g.setColour (juce::Colour (0xff2b2b33));
        g.fillRoundedRectangle (strip, 4.0f);
        g.setColour (juce::Colour (0xff7b7f95));
        g.drawRoundedRectangle (strip.reduced (0.5f), 4.0f, 1.0f);

        g.setColour (juce::Colours::white);
        g.setFont (KorvaneLookAndFeel::arial (15.0f, true));
        // The inset of 24 clears the 20-pixel arrow area on the right and is the same on the left,
        // so the name stays centred in the strip.
        g.drawText (categoryName, strip.reduced (24.0f, 0.0f), juce::Justification::centred, false);

        // A small down arrow says the strip opens a menu.
        const auto arrow = strip.removeFromRight (20.0f).withSizeKeepingCentre (8.0f, 5.0f);
        juce::Path triangle;
        triangle.addTriangle (arrow.getTopLeft(), arrow.getTopRight(), {arrow.getCentreX(), arrow.getBottom()});
        g.setColour (juce::Colour (0xffaaaaaa));
        g.fillPath (triangle);
    }

    void TextInputCont::mouseDown (const juce::MouseEvent& e)
    {
        if (getCategoryArea().contains (e.getPosition()))
            openCategoryMenu();
    }

    void TextInputCont::openCategoryMenu()
    {
        juce::Component::SafePointer<TextInputCont> safeThis (this);

        ParDesMenus::ShowCategoryMenu (
            &editor,
            [safeThis] (int identifier)
            {
                // The menu's answer can arrive after this component has been deleted.
                if (safeThis == nullptr)
                    return;

                // Menu identifiers count from 1 and categories from 0, so identifier 5 selects
                // category 4. Anything out of range leaves the category as it was.
                if (identifier >= 1 && identifier <= ParDes::numCategories)
                    safeThis->setCategory (identifier - 1);
            },
            category);
    }

    void TextInputCont::LibBut_Clicked (LibBut*, int id)
    {
        // The ids as they were at the press: a listener may show the next
        // prompt (with new ids) before the others hear of this one.
        const auto first = id1;
        const auto second = id2;
        // A listener may delete this component from its callback; the checker notices, and the
        // loop then returns before touching any member.
        juce::Component::BailOutChecker checker (this);

        // Runs backwards, so a listener that removes itself does not shift those still to be
        // called, and one added during the loop lands at the end and misses this press.
        for (int i = listeners.size(); --i >= 0;)
        {
            auto* listener = listeners.getUnchecked (i);

            if (id == okId)
                listener->Msg_Action_OK (first, second);
            else if (id == noId)
                listener->Msg_Action_NO (first, second);
            else if (id == cancelId)
                listener->Msg_Action_CANCEL (first, second);

            if (checker.shouldBailOut())
                return;

            // A callback may remove several listeners. If three of five go during the call at
            // index 4, i drops to 2 and the loop continues at index 1, inside the list.
            i = juce::jmin (i, listeners.size());
        }
    }
} // namespace korvane
