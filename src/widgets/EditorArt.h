#pragma once

#include "widgets/StsResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <tuple>

namespace korvane
{
    /** The pictures of the program editor and its parts: the LCD body and the
        glass over it, the envelope graph's background, the About plate and its
        second picture, the editor panel's background tile, its two logos and
        its side strips, and the MIDI range strip of the key strips.

        Everything is drawn by code into images once per physical pixel size
        and kept, like the widgets' art (StsResor, which this holds so that the
        embedded font serves every "Arial"). Held through
        juce::SharedResourcePointer<EditorArt>: one set for every editor of the
        process. Each draw function stretches its picture into area (in the
        caller's coordinates) and stays sharp at every scale.
        Message thread only. */
    class EditorArt final
    {
    public:
        EditorArt();
        ~EditorArt();

        // Design sizes of the pictures (the size each is drawn at, scale 1).
        static constexpr int lcdWidth = 325, lcdHeight = 80;
        static constexpr int envelopeWidth = 218, envelopeHeight = 73;
        static constexpr int plateWidth = 460, plateHeight = 260;
        static constexpr int aboutPictureWidth = 389, aboutPictureHeight = 162;
        static constexpr int tileWidth = 300, tileHeight = 100;
        static constexpr int logoWidth = 348, logoHeight = 56;
        static constexpr int secondLogoWidth = 179, secondLogoHeight = 52;
        static constexpr int sideWidth = 28, sideHeight = 684;
        static constexpr int drawerStripWidth = 1216, drawerStripHeight = 20;
        static constexpr int wheelWellWidth = 43, wheelWellHeight = 116;

        //==============================================================================
        /** The LCD's body: bezel and the backlit glass behind its text fields
            (which lie at x 90..260, y 22..52 of the 325 x 80 design). */
        void drawLcdBody (juce::Graphics& g, juce::Rectangle<float> area);

        /** The glass overlay (a soft highlight), at opacity (0..1). */
        void drawGlass (juce::Graphics& g, juce::Rectangle<float> area, float opacity);

        /** The envelope graph's background: a dark plot area with a faint grid. */
        void drawEnvelopeBackground (juce::Graphics& g, juce::Rectangle<float> area);

        /** The About panel's plate (product name, emblem) and its second picture. */
        void drawAboutPlate (juce::Graphics& g, juce::Rectangle<float> area);
        void drawAboutPicture (juce::Graphics& g, juce::Rectangle<float> area);

        /** The editor panel's background tile; seamless when laid side by side
            at whole pixel positions. */
        void drawPanelTile (juce::Graphics& g, juce::Rectangle<float> area);

        /** The editor panel's logos: the product wordmark and the model's name. */
        void drawLogo (juce::Graphics& g, juce::Rectangle<float> area);
        void drawSecondLogo (juce::Graphics& g, juce::Rectangle<float> area);

        /** The editor panel's wooden end cheeks. */
        void drawLeftSide (juce::Graphics& g, juce::Rectangle<float> area);
        void drawRightSide (juce::Graphics& g, juce::Rectangle<float> area);

        /** The keyboard drawer's top strip: a brushed rail with a grip in the
            middle that shows it can be pulled. */
        void drawDrawerStrip (juce::Graphics& g, juce::Rectangle<float> area);

        /** The recessed slot a wheel turns in. */
        void drawWheelWell (juce::Graphics& g, juce::Rectangle<float> area);

        /** Paints a picture into an image of the size it is kept at. */
        using Painter = void (*) (juce::Image&);

        /** The whole-MIDI-range key strip, kept per size like the rest; the
            keyboard folder that owns the strip's picture passes its painter. */
        void drawRangeStrip (juce::Graphics& g, juce::Rectangle<float> area, Painter paintStrip);

        //==============================================================================
        /** How many images have been built (for checks that painting reuses them). */
        int imagesBuilt() const noexcept { return numBuilt; }

    private:
        void draw (int art, Painter painter, juce::Graphics& g, juce::Rectangle<float> area, float opacity = 1.0f);
        const juce::Image& image (int art, int width, int height, Painter painter);

        juce::SharedResourcePointer<StsResor> resor;
        std::map<std::tuple<int, int, int>, juce::Image> images;
        int numBuilt = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorArt)
    };
} // namespace korvane
