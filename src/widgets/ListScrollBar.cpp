/*
 * A vertical scroll bar for a list counted in rows, with a fixed-size thumb. Its state is a
 * fractional top row, position, which dragging, track presses, the wheel and setTopRow all change
 * through moveTo, the place that clamps it, repaints and calls onScroll. setRows sets the range
 * and hides the bar when there is nothing to scroll. A press on the track starts a timer that
 * repeats the step until release. The thumb is painted once per pixel size and then reused from a
 * cache.
 */
#include "widgets/ListScrollBar.h"

#include "widgets/StsResor.h"

#include <map>
#include <utility>

namespace korvane
{
    namespace
    {
        const juce::Colour trackFill (0x50323030);
        const juce::Colour trackOutline (0x5a4b4f57);
        constexpr float trackOutlineWidth = 2.1f;
        constexpr float trackCorner = 3.0f;
        // The track sits inside the bar with this much room around it.
        constexpr float trackInsetX = 3.0f, trackInsetY = 1.0f;

        /** The thumb at width x height pixels (design 36 x 43): a dark ridged
            grip with a soft shadow. The shadow takes the outer tenth on each
            side, so a bar narrower than the image loses only shadow. */
        void paintThumb (juce::Graphics& g, int width, int height)
        {
            // The drawing is laid out in design units and stretched per axis: at 72 x 86 both
            // scales are 2, so the body is 56 x 78 at (8, 3). Corners use the smaller scale, so
            // they stay round when the axes differ.
            const float sx = (float) width / (float) ListScrollBar::thumbWidth;
            const float sy = (float) height / (float) ListScrollBar::thumbHeight;
            const auto body = juce::Rectangle<float> (4.0f * sx, 1.5f * sy, 28.0f * sx, 39.0f * sy);
            const float corner = 4.0f * juce::jmin (sx, sy);

            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.fillRoundedRectangle (body.translated (0.0f, 1.5f * sy).expanded (1.5f * sx, 0.5f * sy), corner + 1.0f);

            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5d636b), body.getX(), body.getY(),
                                                     juce::Colour (0xff24272b), body.getX(), body.getBottom(), false));
            g.fillRoundedRectangle (body, corner);
            g.setColour (juce::Colour (0xff0d0e10));
            g.drawRoundedRectangle (body, corner, juce::jmax (1.0f, sx));
            g.setColour (juce::Colours::white.withAlpha (0.22f));
            g.drawLine (body.getX() + corner, body.getY() + 1.5f * sy, body.getRight() - corner,
                        body.getY() + 1.5f * sy, juce::jmax (0.8f, sy));

            // Three grip ridges across the middle, each a dark groove over a light edge.
            for (int ridge = -1; ridge <= 1; ++ridge)
            {
                // Ridges lie 5 design units apart, the middle one on the body's centre line.
                const float y = body.getCentreY() + (float) ridge * 5.0f * sy;
                const float x0 = body.getX() + 7.0f * sx, x1 = body.getRight() - 7.0f * sx;
                g.setColour (juce::Colour (0xff101214));
                g.drawLine (x0, y, x1, y, juce::jmax (1.0f, 1.2f * sy));
                g.setColour (juce::Colour (0xff0197f8).withAlpha (0.55f));
                g.drawLine (x0, y + 1.2f * sy, x1, y + 1.2f * sy, juce::jmax (0.7f, 0.8f * sy));
            }
        }
    } // namespace

    /** The thumb images, one per pixel size, shared by every bar. */
    class ListScrollBar::ThumbArt final
    {
    public:
        // The returned reference stays valid as more sizes are added, since a std::map does not
        // move its entries. Entries are not removed, so each new pixel size adds one image.
        const juce::Image& image (int width, int height)
        {
            const auto key = std::make_pair (width, height);
            auto found = images.find (key);
            if (found != images.end())
                return found->second;

            juce::Image picture (juce::Image::ARGB, width, height, true);
            {
                // The inner block ends the drawing before the picture is moved into the map.
                juce::Graphics g (picture);
                paintThumb (g, width, height);
            }
            return images.emplace (key, std::move (picture)).first->second;
        }

    private:
        std::map<std::pair<int, int>, juce::Image> images;
    };

    //==============================================================================
    ListScrollBar::ListScrollBar()
    {
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        // Hidden until setRows finds that there is something to scroll.
        setVisible (false);
    }

    ListScrollBar::~ListScrollBar() = default;

    void ListScrollBar::setRows (int newNumRows, int newVisibleRows)
    {
        numRows = juce::jmax (0, newNumRows);
        visibleRows = juce::jmax (0, newVisibleRows);
        // A shorter list pulls the position back to its new last top row. onScroll is not called
        // for this, so the owner has to read the top row again after setRows.
        position = juce::jlimit (0.0, (double) maxTopRow(), position);

        if (!isNeeded())
        {
            // A press still held when the bar stops being needed must neither go on stepping nor
            // drag the thumb.
            stopTimer();
            draggingThumb = false;
        }

        setVisible (isNeeded());
        repaint();
    }

    void ListScrollBar::setTopRow (int row, bool notify)
    {
        moveTo ((double) row, notify);
    }

    void ListScrollBar::scrollBy (int rows)
    {
        // Steps from getTopRow() rather than from position, which a drag can leave between two
        // rows.
        moveTo ((double) (getTopRow() + rows), true);
    }

    // Moves one row per event whatever the size of deltaY, with a negative delta going down the
    // list. Returns false if the bar is not needed or the delta is zero; at either end it still
    // returns true, although nothing moves.
    bool ListScrollBar::wheelStep (float deltaY)
    {
        if (!isNeeded() || deltaY == 0.0f)
            return false;

        scrollBy (deltaY < 0.0f ? 1 : -1);
        return true;
    }

    void ListScrollBar::moveTo (double newPosition, bool notify)
    {
        // Clamped before the comparison, so pushing on past an end neither repaints nor calls
        // onScroll.
        newPosition = juce::jlimit (0.0, (double) maxTopRow(), newPosition);
        if (newPosition == position)
            return;

        position = newPosition;
        repaint();

        // Called after position is updated, so the callback reads the new value. While dragging, a
        // change of a fraction of a row is enough to trigger it.
        if (notify && onScroll != nullptr)
            onScroll();
    }

    //==============================================================================
    juce::Rectangle<float> ListScrollBar::getTrackBounds() const noexcept
    {
        return getLocalBounds().toFloat().reduced (trackInsetX, trackInsetY);
    }

    juce::Rectangle<int> ListScrollBar::getThumbBounds() const noexcept
    {
        const int travel = maxTopRow();
        // Maps rows to pixels: with 50 rows of travel over a track length of 100, position 25 puts
        // the thumb's top at 50. With no travel it stays at 0, which also avoids dividing by zero.
        const int top = travel > 0 ? juce::roundToInt (position * (double) trackLength() / (double) travel) : 0;
        // A bar narrower than the thumb gives a negative x, so the overhang is shared equally by
        // both sides.
        return {(getWidth() - thumbWidth) / 2, top, thumbWidth, thumbHeight};
    }

    void ListScrollBar::paint (juce::Graphics& g)
    {
        const auto track = getTrackBounds();
        g.setColour (trackFill);
        g.fillRoundedRectangle (track, trackCorner);
        g.setColour (trackOutline);
        g.drawRoundedRectangle (track, trackCorner, trackOutlineWidth);

        const auto thumb = getThumbBounds().toFloat();
        const auto pixels = StsResor::pixelSizeFor (g, thumb);
        // The image is fetched at the size pixelSizeFor gives for this context, so a repaint at
        // the same size reuses the cached picture.
        StsResor::drawBuiltImage (g, thumbArt->image (pixels.getWidth(), pixels.getHeight()), thumb);
    }

    //==============================================================================
    void ListScrollBar::mouseDown (const juce::MouseEvent& e)
    {
        if (!isNeeded())
            return;

        const auto thumb = getThumbBounds();
        // Only the height is compared, so a press beside the thumb at its level also grabs it.
        if (e.y >= thumb.getY() && e.y < thumb.getBottom())
        {
            draggingThumb = true;
            return;
        }

        // Set before the timer starts, because timerCallback stops the timer when the step is 0.
        // The first step is taken at once and the timer supplies the rest.
        repeatStep = e.y < thumb.getY() ? -1 : 1;
        scrollBy (repeatStep);
        startTimer (repeatIntervalMs);
    }

    void ListScrollBar::mouseDrag (const juce::MouseEvent& e)
    {
        // A drag that began on the track leaves the thumb alone, and an empty track would divide
        // by zero below.
        if (!draggingThumb || trackLength() <= 0)
            return;

        const double rowsPerPixel = (double) maxTopRow() / (double) trackLength();
        // The inverse of getThumbBounds: with 50 rows of travel over 100 pixels, each pixel is
        // worth half a row. Clamping in pixels holds the thumb at an end while the mouse goes
        // beyond it.
        moveTo (juce::jlimit (0, trackLength(), e.y - dragOffset) * rowsPerPixel, true);
    }

    void ListScrollBar::mouseUp (const juce::MouseEvent&)
    {
        // Clears both kinds of press, since either a thumb drag or a track repeat may be ending.
        draggingThumb = false;
        repeatStep = 0;
        stopTimer();
    }

    void ListScrollBar::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
    {
        wheelStep (wheel.deltaY);
    }

    void ListScrollBar::timerCallback()
    {
        // The release may have gone to another window: ask the mouse itself.
        if (repeatStep == 0 || !juce::Desktop::getInstance().getMainMouseSource().isDragging())
        {
            stopTimer();
            return;
        }

        // The direction is the one chosen at the press; once an end is reached, moveTo makes
        // further ticks do nothing.
        scrollBy (repeatStep);
    }
} // namespace korvane
