#pragma once

#include "widgets/KorvaneLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <tuple>

namespace korvane
{
    /** The art of every widget: knob film strips, LEDs, the value LCD, button
        faces, check boxes, the slider bar and the title-bar buttons, drawn by
        code into images once per pixel size and kept, plus the embedded font
        as the process's default look.

        Widgets hold it through juce::SharedResourcePointer<StsResor>, so one
        set serves every widget of every editor in the process; it lives while
        any widget does. Each draw function takes the area in the widget's own
        coordinates and picks (or builds) the image for the physical pixel size
        the graphics context will fill, so art stays sharp at every scale.
        Message thread only. */
    class StsResor final
    {
    public:
        StsResor();
        ~StsResor();

        //==============================================================================
        // Knob: 57 frames, pointer from about 7 to 5 o'clock. The frames are
        // kept as a horizontal strip, one frame per knobFrameSpacing design
        // pixels (58 for a 50-pixel knob, as the panels count them).
        static constexpr int knobFrames = 57;
        static constexpr int knobDesignSize = 50;
        static constexpr int knobFrameSpacing = 58;

        /** Draws frame (clamped to 0..56) of the knob into area (square). */
        void drawKnob (juce::Graphics& g, juce::Rectangle<float> area, int frame);

        /** The strip for frames of sizePx pixels; frame f starts at
            x = f * knobStripSpacing (sizePx). Built once per size. */
        const juce::Image& knobStrip (int sizePx);
        static int knobStripSpacing (int sizePx);

        //==============================================================================
        /** A round LED, lit (with a soft glow) or dark, in colour. */
        void drawLed (juce::Graphics& g, juce::Rectangle<float> area, bool lit,
                      juce::Colour colour = juce::Colour (0xffff3b2f));

        /** The value LCD: body with its right end cap, area normally 200 x 18 (x scale). */
        void drawLcd (juce::Graphics& g, juce::Rectangle<float> area);

        //==============================================================================
        enum class ButtonFace
        {
            plain,    // dark grey hardware key
            coloured, // face tinted with the given colour
            picture   // StBut's picture button (chosen by height)
        };

        /** A push-button body (no caption). down: pressed or on; hover: mouse over. */
        void drawButton (juce::Graphics& g, juce::Rectangle<float> area, ButtonFace face, bool down, bool hover,
                         juce::Colour tint = juce::Colour (0xff3a3d42));

        /** The small up or down arrow button. */
        void drawArrowButton (juce::Graphics& g, juce::Rectangle<float> area, bool up, bool pressed);

        /** A check box, ticked or not; secondLook is the light variant. */
        void drawCheckBox (juce::Graphics& g, juce::Rectangle<float> area, bool ticked, bool pressed,
                           bool secondLook = false);

        /** RateSlider's bar 200 x 18 with its two arrows; pressedArrow -1 left, +1 right, 0 none. */
        void drawSliderBar (juce::Graphics& g, juce::Rectangle<float> area, int pressedArrow);

        /** The vertical slider (StsCont kind 4): track and a cap at position (0 top .. 1 bottom). */
        void drawVerticalSlider (juce::Graphics& g, juce::Rectangle<float> area, float position);

        /** WinMovCan's face, 70 x 22: close, minimise, full screen (or a single
            close button); zones 122, 120, 121 as hovered / pressed, 0 for none. */
        void drawTitleButtons (juce::Graphics& g, juce::Rectangle<float> area, bool threeButtons, int hoverZone,
                               int pressedZone, bool enabled);

        //==============================================================================
        // The on-screen keyboard's keys, design sizes at scale 1.
        static constexpr int whiteKeyWidth = 25, whiteKeyHeight = 152;
        static constexpr int blackKeyWidth = 16, blackKeyHeight = 100;

        /** A white key (25 x 152 times scale) at the graphics origin, up or pressed. */
        void Paint_Key_White (juce::Graphics& g, float scale, bool pressed);
        /** A black key (16 x 100 times scale) at the graphics origin, up or pressed. */
        void Paint_Key_Black (juce::Graphics& g, float scale, bool pressed);

        /** A pitch or modulation wheel seen edge-on, turned to frame 0..wheelFrames-1
            (the pitch wheel's centre detent is marked). */
        static constexpr int wheelFrames = 35;
        void drawWheel (juce::Graphics& g, juce::Rectangle<float> area, int frame, bool pitch);

        //==============================================================================
        /** How many images have been built (for checks that painting reuses them). */
        int imagesBuilt() const noexcept { return numBuilt; }

        /** The physical pixel size area will cover when painted through g. */
        static juce::Rectangle<int> pixelSizeFor (juce::Graphics& g, juce::Rectangle<float> area);

        /** Draws an image built for area's pixel size into area, with the
            current opacity: copied when it fits exactly, else resampled. */
        static void drawBuiltImage (juce::Graphics& g, const juce::Image& img, juce::Rectangle<float> area);

        KorvaneLookAndFeel& lookAndFeel() noexcept { return *look; }

    private:
        using Painter = void (*) (juce::Graphics&, int width, int height, juce::uint64 variant);

        /** The cached image of one piece of art at one pixel size and variant. */
        const juce::Image& image (int art, int width, int height, juce::uint64 variant, Painter painter);
        void blit (juce::Graphics& g, const juce::Image& img, juce::Rectangle<float> area);
        /** As blit, for art drawn again and again at the same place within a
            pixel (a knob's frames, an LED): the resampled picture is kept per
            art, variant and place within the pixel, then copied whole. */
        void blitResampledOnce (juce::Graphics& g, const juce::Image& img, juce::Rectangle<float> area, int art,
                                juce::uint64 variant);

        juce::SharedResourcePointer<KorvaneLookAndFeel> look;
        DefaultLookAndFeelScope defaultLook;
        std::map<std::tuple<int, int, int, juce::uint64>, juce::Image> images;
        // Art, variant, then the area's fraction of a pixel and size as float bits.
        using PlacedKey = std::tuple<int, juce::uint64, juce::uint32, juce::uint32, juce::uint32, juce::uint32>;
        std::map<PlacedKey, juce::Image> placedImages;
        static constexpr size_t maxPlacedImages = 1024;
        int numBuilt = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StsResor)
    };
} // namespace korvane
