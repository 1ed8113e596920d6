/*
 * Draws one sequencer lane as a row of step bars and turns mouse input into notices for whoever
 * listens. Presses and drags leave the displayed values alone: they queue notices and send a
 * change message, the listener collects them with takeNotices, and the bars move when SetValue or
 * SetValueS is called. The wheel is the exception and updates its step at once. An edit is framed
 * by editBegun and editEnded, the latter queued by a short timer after the mouse is released.
 * Captions are cached beside the displayed values, so the two must change together.
 */
#include "sequencer/SeqClass.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        const juce::Colour gridColour (0xff404040);
        const juce::Colour barFill (0x252287a0);
        const juce::Colour thumbFill (0xff133254);
        const juce::Colour thumbLight (0xff4797ee);
        const juce::Colour thumbDark (0xff0000ff);
        const juce::Colour frameDark (0xff0d0d0d);
        const juce::Colour buttonLight (0xff565656);
        const juce::Colour buttonDark (0xff4e4e4e);
        const juce::Colour restDim (0xff007777);
        const juce::Colour restBright (0xff00ffff);

        // The bar area: a drag at 23 design units below the top sets the
        // highest ordinary value, 148 units sets 0.
        constexpr float barAreaTop = 23.0f;
        constexpr int endOfEditDelayMs = 30;
        // Below this horizontal scale a thumb is too small for its text.
        constexpr float smallestThumbWithText = 0.2f;

        // KeyListCap indexes this by value modulo 24, so the order matters. Even entries are the
        // semitones, odd ones the quarter tones between them.
        const char* const quarterToneNames[] = {"C",  "C+",  "C#", "C#+", "D",  "D+",  "D#", "D#+",
                                                "E",  "E+",  "F",  "F+",  "F#", "F#+", "G",  "G+",
                                                "G#", "G#+", "A",  "A+",  "A#", "A#+", "B",  "B+"};

        // Draws an outline with a bevel inside it, light at the top and left, dark at the bottom
        // and right. The half-pixel offsets centre the one-pixel lines on a pixel row or column,
        // which keeps them sharp.
        void drawFrame (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour outer, juce::Colour light,
                        juce::Colour dark)
        {
            g.setColour (outer);
            g.drawRect (r, 1.0f);
            const auto inner = r.reduced (1.0f);
            g.setColour (light);
            g.drawLine (inner.getX(), inner.getY() + 0.5f, inner.getRight(), inner.getY() + 0.5f, 1.0f);
            g.drawLine (inner.getX() + 0.5f, inner.getY(), inner.getX() + 0.5f, inner.getBottom(), 1.0f);
            g.setColour (dark);
            g.drawLine (inner.getX(), inner.getBottom() - 0.5f, inner.getRight(), inner.getBottom() - 0.5f, 1.0f);
            g.drawLine (inner.getRight() - 0.5f, inner.getY(), inner.getRight() - 0.5f, inner.getBottom(), 1.0f);
        }
    } // namespace

    SeqClass::SeqClass (TonexaAudioProcessor* processorToEdit, int laneNumber)
        : processor (processorToEdit), lane (juce::jlimit (0, 3, laneNumber))
    {
        for (int j = 0; j < numSteps; ++j)
            captions.add ("0");
        setMouseCursor (juce::MouseCursor::CrosshairCursor);
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        setSize (designWidth, designHeight);
    }

    SeqClass::~SeqClass()
    {
        // Keeps a pending end-of-edit callback from reaching an object that is being destroyed.
        stopTimer();
    }

    //==============================================================================
    void SeqClass::SetValueS (const juce::Array<unsigned char>& values)
    {
        for (int j = 0; j < numSteps; ++j)
        {
            // A loaded program may hold any byte: shown at the nearest value a step has.
            const int v = juce::jmin ((int) offValue, (int) values[j]);
            displayed[(size_t) j] = v;
            // The drag target follows the loaded value too, so a drag that begins at that same
            // height queues nothing.
            dragTargets[(size_t) j] = v;
            captions.set (j, stepText (j));
        }
        repaint();
        ++repaintRequests;
    }

    void SeqClass::SetValue (int step, int v)
    {
        if (!juce::isPositiveAndBelow (step, numSteps))
            return;
        ValueChanging (step, v);
        repaintStep (step);
    }

    void SeqClass::ValueChanged (int step, int v)
    {
        // Limits before quantising, so the rounding works on a value within the step's range.
        SetValue (step, quantize ? QuantizeMe (juce::jlimit (0, (int) offValue, v)) : v);
    }

    // Updates the value and its caption but doesn't repaint; SetValue adds that.
    void SeqClass::ValueChanging (int step, int v)
    {
        if (!juce::isPositiveAndBelow (step, numSteps))
            return;
        displayed[(size_t) step] = juce::jlimit (0, (int) offValue, v);
        captions.set (step, stepText (step));
    }

    void SeqClass::ChangeDrawMode (int newMode)
    {
        drawMode = newMode == pen ? pen : sliders;
    }

    void SeqClass::SetCaptionMode (int destination)
    {
        // Destinations 1 to 3 show values as note names, others as numbers. Going from 2 to 3
        // changes no caption, so it returns early without a repaint.
        const bool on = destination >= 1 && destination <= 3;
        if (on == captionMode)
            return;
        captionMode = on;
        for (int j = 0; j < numSteps; ++j)
            captions.set (j, stepText (j));
        repaint();
    }

    int SeqClass::QuantizeMe (int v) const noexcept
    {
        // Clears the lowest bit, rounding down to an even value: 7 becomes 6. In quarter tones
        // that is the semitone at or just below.
        return v - (v & 1);
    }

    void SeqClass::setView (int newView)
    {
        view = juce::jlimit ((int) normalView, (int) thumbnailView, newView);
        repaint();
    }

    void SeqClass::MoveMe (int left, int top, int width, int height)
    {
        // The design rectangle is kept unscaled and ScaleMe works from it each time, so rounding
        // to whole pixels doesn't build up over repeated scale changes.
        designX = left;
        designY = top;
        designW = juce::jmax (1, width);
        designH = juce::jmax (1, height);
        ScaleMe (scale);
    }

    void SeqClass::ScaleMe (float s)
    {
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // scales; the second test refuses infinity.
        if (!(s > 0.0f) || !std::isfinite (s))
            return;
        scale = s;
        setBounds ((int) ((float) designX * s), (int) ((float) designY * s),
                   juce::jmax (1, (int) ((float) designW * s)), juce::jmax (1, (int) ((float) designH * s)));
        repaint();
    }

    void SeqClass::SwitchMe()
    {
        queue (laneChosen, 0, 0);
    }

    std::vector<SeqClass::Notice> SeqClass::takeNotices()
    {
        // Swapping leaves the queue empty, so a notice is handed out once.
        std::vector<Notice> taken;
        taken.swap (notices);
        return taken;
    }

    //==============================================================================
    juce::String SeqClass::KeyListCap (int v)
    {
        v = juce::jmax (0, v);
        // For example 27 is entry 3 of octave 1, "C#+1", and 60 is entry 12 of octave 2, "F#2".
        return juce::String (quarterToneNames[v % 24]) + juce::String (v / 24);
    }

    juce::String SeqClass::stepText (int step) const
    {
        const int v = displayed[(size_t) juce::jlimit (0, numSteps - 1, step)];
        if (v == offValue)
            return "OFF";
        if (v == restValue)
            return "RST";
        return captionMode ? KeyListCap (v) : juce::String (v);
    }

    int SeqClass::stepAt (float x) const noexcept
    {
        // Steps are a whole number of pixels wide, so the pixels left over at the right edge
        // belong to no step. The comparisons are strict: with 20-pixel steps, x = 20 gives -1 and
        // x = 20.5 gives step 1.
        const float w = (float) (getWidth() / numSteps);
        if (w <= 0.0f)
            return -1;
        for (int j = 0; j < numSteps; ++j)
            if ((float) j * w < x && x < (float) (j + 1) * w)
                return j;
        return -1;
    }

    int SeqClass::valueAtY (float y) const noexcept
    {
        // One design unit of height is one value. The limit holds the result at the ends when the
        // pointer goes above or below the bar area.
        const float v = (float) highestDrawnValue - (y / vs() - barAreaTop);
        return juce::jlimit (0, (int) highestDrawnValue, (int) v);
    }

    float SeqClass::yForValue (int v) const noexcept
    {
        // The half unit aims at the middle of the value's band, so valueAtY gives the same value
        // back despite cutting off fractions. With a highest value of 125, value 100 lies at 47.5
        // units, which reads as 100.5 and becomes 100.
        return ((float) highestDrawnValue + barAreaTop - (float) v - 0.5f) * vs();
    }

    //==============================================================================
    void SeqClass::queue (int code, int step, int value)
    {
        // Change messages are delivered later and several may merge into one, so the notices are
        // kept in a list and not just the latest.
        notices.push_back ({code, firstStepParameter + step, value});
        sendChangeMessage();
    }

    void SeqClass::repaintStep (int step)
    {
        const int w = getStepWidth();
        // The extra pixel matches the clip test in paint, so the neighbour sharing that column is
        // redrawn as well.
        repaint (step * w, 0, w + 1, getHeight());
        ++repaintRequests;
    }

    void SeqClass::mouseDown (const juce::MouseEvent& e)
    {
        stopTimer();
        // A thumbnail can't be edited; a press on it just chooses the lane.
        if (view == thumbnailView)
        {
            queue (laneChosen, 0, 0);
            return;
        }

        const int step = stepAt (e.position.x);
        stepUnderMouse = step;
        if (step < 0)
            return;
        downStep = step;
        queue (editBegun, step, 0);

        if (e.position.y < buttonStripHeight())
        {
            // The cycle: ordinary -> RST -> OFF -> the ordinary value it had.
            buttonPressed = true;
            const int d = displayed[(size_t) step];
            int next;
            if (d == offValue)
                next = saved[(size_t) step];
            else if (d == restValue)
                next = offValue;
            else
            {
                // Saved only when leaving an ordinary value, so passing through RST and OFF
                // doesn't overwrite it: 64 goes to RST, then OFF, then back to 64.
                saved[(size_t) step] = d;
                next = restValue;
            }
            next = juce::jlimit (0, (int) offValue, next);
            if (quantize)
                next = QuantizeMe (next);
            outgoing[(size_t) step] = next;
            queue (buttonToggled, step, next);
            queue (editBegun, step, 0);
            queue (setValue, step, next);
            return;
        }

        // A pen stroke may cross any step, so the edit is opened on the whole lane; mouseUp
        // arranges for it to be closed the same way.
        if (drawMode == pen)
            for (int j = 0; j < numSteps; ++j)
                queue (editBegun, j, 0);
        dragging = true;
        firstDrag = true;
        pressY = e.position.y;
        lastDragAt = e.position;
    }

    void SeqClass::dragStep (int step, int value)
    {
        // Pointer moves that stay at the same height queue nothing. The comparison uses the height
        // before quantising.
        if (value == dragTargets[(size_t) step])
            return;
        dragTargets[(size_t) step] = value;
        int v = juce::jlimit (0, (int) offValue, value);
        if (quantize)
            v = QuantizeMe (v);
        outgoing[(size_t) step] = v;
        queue (setValue, step, v);
    }

    void SeqClass::mouseDrag (const juce::MouseEvent& e)
    {
        if (!dragging)
            return;

        const auto from = lastDragAt;
        const auto to = e.position;
        lastDragAt = to;

        if (drawMode == sliders)
        {
            // A slider drag stays with the step that was pressed, even when the pointer wanders
            // over its neighbours.
            dragStep (downStep, valueAtY (to.y));
            return;
        }

        // Pen: a fast hand jumps over steps between two pointer events; each
        // step crossed takes the height the stroke had over its middle. The
        // stroke starts on the step pressed, which takes the press's height
        // once the pen moves.
        const int step = stepAt (to.x);
        const float w = (float) getStepWidth();
        const int fromStep = juce::jlimit (0, numSteps - 1, (int) std::floor (from.x / w));
        const int toStep = juce::jlimit (0, numSteps - 1, (int) std::floor (to.x / w));
        if (firstDrag)
        {
            firstDrag = false;
            // If the pen is still on the pressed step, the last line of this method sets it
            // instead. A press without any movement sets no value.
            if (downStep >= 0 && downStep != step)
                dragStep (downStep, valueAtY (pressY));
        }
        if (std::abs (toStep - fromStep) > 1 && to.x != from.x)
        {
            const int direction = toStep > fromStep ? 1 : -1;
            // Both end steps are left out: the stroke has already been on the first, and the last
            // takes the pointer's own height below. With 20-pixel steps, moving from (30, 40) to
            // (90, 100) fills steps 2 and 3, whose centres at 50 and 70 give heights 60 and 80.
            for (int j = fromStep + direction; j != toStep; j += direction)
            {
                const float centre = ((float) j + 0.5f) * w;
                const float t = (centre - from.x) / (to.x - from.x);
                dragStep (j, valueAtY (from.y + t * (to.y - from.y)));
            }
        }

        if (step >= 0)
            dragStep (step, valueAtY (to.y));
    }

    void SeqClass::mouseUp (const juce::MouseEvent&)
    {
        if (!dragging && !buttonPressed)
            return;
        // Must be worked out before the flags are cleared. -1 stands for the whole lane; a button
        // press ends just its own step, even in pen mode.
        endStep = drawMode == pen && dragging ? -1 : downStep;
        dragging = false;
        buttonPressed = false;
        // The end of the edit comes a little later, so that the last value
        // is on its way before the host hears the gesture end.
        startTimer (endOfEditDelayMs);
    }

    void SeqClass::timerCallback()
    {
        // JUCE timers repeat until stopped, and the end of an edit is to be told once.
        stopTimer();
        if (endStep < 0)
        {
            for (int j = 0; j < numSteps; ++j)
                queue (editEnded, j, 0);
        }
        else
            queue (editEnded, endStep, 0);
    }

    void SeqClass::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
    {
        if (view == thumbnailView || wheel.deltaY == 0.0f)
            return;
        const int step = stepAt (e.position.x);
        if (step < 0)
            return;

        queue (editBegun, step, 0);
        const int delta = (quantize ? 2 : 1) * (wheel.deltaY > 0.0f ? 1 : -1);
        const int next = displayed[(size_t) step] + delta;
        // A move past either end is dropped, leaving an empty edit that is still closed.
        if (next >= 0 && next <= offValue)
        {
            ValueChanged (step, next);
            // Sends the value after quantising, not the one asked for: with quantise on, 61 moved
            // up asks for 63 and sends 62.
            queue (setValue, step, displayed[(size_t) step]);
        }
        queue (editEnded, step, 0);
    }

    //==============================================================================
    void SeqClass::paint (juce::Graphics& g)
    {
        const float h = hs(), v = vs();
        const float width = (float) getWidth(), height = (float) getHeight();

        // The lane's own ground: dark, a little lighter towards the top.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d2125), 0.0f, 0.0f, juce::Colour (0xff101214), 0.0f,
                                                 height, false));
        g.fillRect (getLocalBounds());

        g.setColour (gridColour);
        const float gridLeft = 3.0f * h, gridRight = width - 6.0f * h;
        const int gridStep = view == largeView ? 3 : 24;
        const int gridFirst = view == largeView ? 12 : 24;
        const int gridLast = view == largeView ? 177 : 144;
        for (int k = gridFirst; k <= gridLast; k += gridStep)
        {
            // Lines that would fall below the lane are skipped.
            const float y = (float) (4 + k) * v;
            if (y < height)
                g.drawHorizontalLine ((int) y, gridLeft, gridRight);
        }

        const int w = getStepWidth();
        if (view == largeView)
            for (int j = 0; j < numSteps; ++j)
                g.drawVerticalLine ((int) ((float) j * (float) w + (float) w * 0.5f), 30.0f * h, height);

        const float barWidth = juce::jmax (1.0f, (float) w - 2.0f * h);
        // Scaled so that a thumb 13 units high just fits at both ends: the highest value puts its
        // top at 17 units, under the button, and value 0 puts its bottom on the lane's lower edge.
        const float unit = (height - 30.0f * v) / (float) highestDrawnValue;
        const auto clip = g.getClipBounds();
        for (int j = 0; j < numSteps; ++j)
        {
            // A change to one step repaints little more than that step, so the others are passed
            // over here.
            if (!clip.intersects (juce::Rectangle<int> (j * w, 0, w + 1, getHeight())))
                continue;

            paintButton (g, j, {(float) (j * w + 1), 2.0f * v, barWidth, 13.0f * v});

            const int value = displayed[(size_t) j];
            // RST and OFF have a button but no bar or thumb.
            if (value >= restValue)
                continue;
            const float top = 17.0f * v + (float) (highestDrawnValue - value) * unit;
            const float barTop = top + 13.0f * v;
            const float barBottom = height - 5.0f * v;
            // Near value 0 the bar's top falls below its bottom edge, so its height is held at 0.
            const juce::Rectangle<float> bar (h + (float) (j * w), barTop, barWidth,
                                              juce::jmax (0.0f, barBottom - barTop));
            g.setColour (barFill);
            g.fillRect (bar);
            g.setColour (juce::Colours::black);
            g.drawRect (bar, 1.0f);
            paintThumb (g, j, {h + (float) (j * w), top, barWidth, 13.0f * v});
        }
    }

    void SeqClass::paintButton (juce::Graphics& g, int step, juce::Rectangle<float> area) const
    {
        const int value = displayed[(size_t) step];
        g.setColour (juce::Colour (0xff1a1a1a));
        g.fillRect (area);
        drawFrame (g, area, frameDark, buttonLight, buttonDark);
        if (hs() < smallestThumbWithText)
        {
            // Too small for text, so a filled block marks RST and OFF alike.
            if (value >= restValue)
            {
                g.setColour (restBright);
                g.fillRect (area.reduced (1.0f));
            }
            return;
        }
        // Ordinary values show a dim "RST", the state the next press on the button leads to.
        g.setColour (value >= restValue ? restBright : restDim);
        g.setFont (juce::Font ("Arial", juce::jmin (11.0f * hs(), area.getHeight()), juce::Font::plain));
        g.drawFittedText (value == offValue ? "OFF" : "RST", area.toNearestInt(), juce::Justification::centred, 1,
                          0.5f);
    }

    void SeqClass::paintThumb (juce::Graphics& g, int step, juce::Rectangle<float> area) const
    {
        if (hs() < smallestThumbWithText)
        {
            g.setColour (thumbLight);
            g.fillRect (area);
            return;
        }
        g.setColour (thumbFill);
        g.fillRect (area);
        drawFrame (g, area, frameDark, thumbLight, thumbDark);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ("Arial", juce::jmin (11.0f * hs(), area.getHeight()), juce::Font::plain));
        g.drawFittedText (captions[step], area.toNearestInt(), juce::Justification::centred, 1, 0.5f);
    }
} // namespace korvane
