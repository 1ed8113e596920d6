#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvane
{
    /** The vertical scroll bar of the editor's row lists: a rounded track and a
        drawn thumb, for a list of numRows rows of which visibleRows show at a
        time. The owner places it along its right edge (barWidth wide, as tall
        as the visible rows) and reads getTopRow() when onScroll is called.

        A press on the thumb starts a drag; a press above or below it moves one
        row and repeats every repeatIntervalMs while the button is held. Wheel
        events move one row each. The bar shows itself only while the rows do
        not all fit. Message thread only. */
    class ListScrollBar final : public juce::Component, private juce::Timer
    {
    public:
        static constexpr int barWidth = 32;
        static constexpr int thumbWidth = 36, thumbHeight = 43;
        /** A dragged thumb's top follows the pointer this far above it. */
        static constexpr int dragOffset = 23;
        static constexpr int repeatIntervalMs = 200;

        ListScrollBar();
        ~ListScrollBar() override;

        /** A new list size: keeps the position in range and shows or hides the bar. */
        void setRows (int numRows, int visibleRows);
        int getNumRows() const noexcept { return numRows; }
        int getVisibleRows() const noexcept { return visibleRows; }
        /** Whether the rows do not all fit (the bar shows and reacts). */
        bool isNeeded() const noexcept { return numRows > visibleRows; }
        /** The highest top row: rows - visible rows, 0 when all fit. */
        int maxTopRow() const noexcept { return juce::jmax (0, numRows - visibleRows); }

        /** Scrolls to row (limited to 0..maxTopRow); onScroll when it moved and notify is true. */
        void setTopRow (int row, bool notify = true);
        int getTopRow() const noexcept { return (int) position; }
        /** The exact position in rows: a dragged thumb stops between rows. */
        double getScrollPosition() const noexcept { return position; }

        /** Moves by rows from the current top row (limited), and tells onScroll. */
        void scrollBy (int rows);
        /** One wheel event: one row down for a negative delta, up otherwise;
            false (nothing done) when the rows all fit or the delta is 0. */
        bool wheelStep (float deltaY);

        /** The track and the thumb image's place, in the bar's pixels. */
        juce::Rectangle<float> getTrackBounds() const noexcept;
        juce::Rectangle<int> getThumbBounds() const noexcept;
        /** Pixels the thumb's top can travel: the bar's height less the thumb's. */
        int trackLength() const noexcept { return juce::jmax (0, getHeight() - thumbHeight); }

        /** Whether a held press above or below the thumb is repeating. */
        bool isRepeating() const noexcept { return isTimerRunning(); }

        /** Called after every change of the top row by the user or scrollBy. */
        std::function<void()> onScroll;

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    private:
        void timerCallback() override;
        void moveTo (double newPosition, bool notify);

        class ThumbArt;
        juce::SharedResourcePointer<ThumbArt> thumbArt;

        int numRows = 0, visibleRows = 0;
        double position = 0.0; // 0..maxTopRow
        int repeatStep = 0;    // -1 or +1 while a press beside the thumb is held
        bool draggingThumb = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListScrollBar)
    };
} // namespace korvane
