#pragma once

#include "widgets/LibBut.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** Told which button of a TextInputCont was pressed, with the two ids the
        prompt was shown with. */
    class textmsgListener
    {
    public:
        virtual ~textmsgListener() = default;
        virtual void Msg_Action_OK (int id1, int id2) = 0;
        virtual void Msg_Action_NO (int id1, int id2) = 0;
        virtual void Msg_Action_CANCEL (int id1, int id2) = 0;
    };

    /** The library windows' prompt: a title, a text field, an optional
        category choice and up to three buttons (OK, NO, CANCEL; one without a
        label is hidden). Shown as a plain message (no text field) when called
        with no text and no category. The owner sizes it over its window and
        shows it; it never enters JUCE's modal state, and a listener may delete
        it from its callback. Keys go to the text field only.
        Message thread only. */
    class TextInputCont final : public juce::Component, private LibButListener
    {
    public:
        static constexpr int okId = 1201;
        static constexpr int noId = 1200;
        static constexpr int cancelId = 1202;

        static constexpr int editorWidth = 280;
        static constexpr int editorHeight = 24;
        static constexpr int editorY = 64;
        static constexpr int categoryY = 94;
        static constexpr int categoryHeight = 28;
        static constexpr int buttonWidth = 100;
        static constexpr int buttonHeight = 34;
        static constexpr int buttonY = 116;
        static constexpr int buttonYWithCategory = 136;
        static constexpr int buttonSpacing = 120;

        TextInputCont();
        ~TextInputCont() override;

        /** The look of the windows' one-line text fields: Arial 16, white on black. */
        static void styleTextField (juce::TextEditor& field);

        /** Sets up the prompt: a category < 0 hides the category choice; a
            button with an empty label is hidden. id1 and id2 come back with
            every answer. */
        void showTextInp (const juce::String& title, const juce::String& text, const juce::String& cancelLabel,
                          const juce::String& okLabel, const juce::String& noLabel, int category, int id1, int id2);

        void addListener (textmsgListener* listener);
        void removeListener (textmsgListener* listener);

        juce::String getText() const { return editor.getText(); }
        int getCategory() const noexcept { return category; }
        const juce::String& getCategoryName() const noexcept { return categoryName; }
        bool isCategoryShown() const noexcept { return category >= 0; }

        /** The category strip (empty when hidden); a press in it opens the menu. */
        juce::Rectangle<int> getCategoryArea() const;

        juce::TextEditor& getEditor() noexcept { return editor; }
        const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
        LibBut& getOkButton() noexcept { return okButton; }
        LibBut& getNoButton() noexcept { return noButton; }
        LibBut& getCancelButton() noexcept { return cancelButton; }

        void paint (juce::Graphics& g) override;
        void resized() override;
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        void LibBut_Clicked (LibBut* button, int id) override;
        void LibBut_Enter (LibBut*, int) override {}
        void LibBut_Exit (LibBut*, int) override {}

        void setCategory (int newCategory);
        void openCategoryMenu();
        juce::Rectangle<int> contentBox() const;

        juce::SharedResourcePointer<StsResor> resor;
        juce::Label titleLabel;
        juce::TextEditor editor;
        LibBut okButton{"OK", okId}, noButton{"NO", noId}, cancelButton{"CANCEL", cancelId};
        int category = -1;
        juce::String categoryName;
        int id1 = 0, id2 = 0;
        juce::Array<textmsgListener*> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputCont)
    };
} // namespace korvane
