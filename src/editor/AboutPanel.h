#pragma once

#include "widgets/EditorArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** The About panel: a dark wash over the whole main component with the
        product's plate (version and date) and a picture of the instrument.
        A click anywhere, or the time given at construction, asks for it to be
        closed with one change message; the owner then calls CloseMe and
        deletes it.

        It is not modal in JUCE's sense: a modal component would block every
        editor of the plug-in in the host's process. It covers its parent
        instead, stays on top and swallows the clicks meant for what is under
        it. Message thread only. */
    class AboutPanel final : public juce::Component, public juce::ChangeBroadcaster, private juce::Timer
    {
    public:
        static constexpr int plateX = 378, plateY = 150; // at the reference size and larger
        static constexpr int pictureOffsetX = 34, pictureOffsetY = 280;

        static constexpr const char* versionNumber = "2.0.0";
        static constexpr const char* guideLinkText = "Open the guide";
        static constexpr const char* dateText = "- Aoril 15, 2020";

        /** Sized referenceWidth x referenceHeight until it has a parent; closes
            itself after timeMs when that is above 0. */
        AboutPanel (int referenceWidth, int referenceHeight, int timeMs);
        ~AboutPanel() override;

        /** Stops the timer and hides the panel; nothing is sent after it. */
        void CloseMe();

        /** The plate's link to the musician's guide; opening it closes the
            panel, a guide that is not installed is said on the link. */
        juce::HyperlinkButton& getGuideLink() noexcept { return guideLink; }

        /** True once a click or the timer asked for closing, or CloseMe ran. */
        bool isClosing() const noexcept { return closing; }

        /** Where the plate and the picture go for the current size, and the
            factor (at most 1) they are drawn at. Where the reference layout
            does not fit, plate and picture are shrunk and centred together;
            where even that would make the plate's text too small, the picture
            is left out (empty bounds) and the plate alone is centred. */
        struct Layout
        {
            juce::Rectangle<float> plate, picture;
            float factor = 1.0f;
        };
        Layout layout() const noexcept;
        static Layout layoutFor (int width, int height) noexcept;

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void parentHierarchyChanged() override;
        void parentSizeChanged() override;
        void resized() override;

    private:
        void timerCallback() override;
        void askToClose();
        void coverParent();

        juce::SharedResourcePointer<EditorArt> art;
        juce::HyperlinkButton guideLink;
        bool closing = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
    };
} // namespace korvane
