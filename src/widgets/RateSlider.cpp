#include "widgets/RateSlider.h"

namespace korvane
{
    RateSlider::RateSlider()
    {
        // A click must leave the host's keyboard focus where it was.
        setMouseClickGrabsKeyboardFocus (false);
        setWantsKeyboardFocus (false);
        setOpaque (true);
        setSize (fixedWidth, fixedHeight);
    }

    RateSlider::~RateSlider() = default;

    void RateSlider::store (int v)
    {
        value = v < 0 ? 0.0f : juce::jmin ((float) v, maximum);
        repaint();
    }

    void RateSlider::SetValue (int v)
    {
        store (v);
    }

    void RateSlider::ValueChanging (int v)
    {
        store (v);
        sendChangeMessage();
    }

    void RateSlider::EngageTimer (int direction)
    {
        repeatDirection = direction < 0 ? -1 : 1;
        startTimer (repeatMs);
    }

    void RateSlider::timerCallback()
    {
        ValueChanging (getValue() + repeatDirection);
    }

    //==============================================================================
    void RateSlider::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colours::white);
        const auto area = juce::Rectangle<float> ((float) fixedWidth, (float) fixedHeight);
        resor->drawSliderBar (g, area, leftArrowDown ? -1 : (rightArrowDown ? 1 : 0));

        const float valueEnd = (float) barStart + value * (float) barLength / maximum;
        g.setColour (juce::Colours::black);
        g.fillRect (juce::Rectangle<float> (valueEnd, 2.0f, (float) barEnd - valueEnd, (float) fixedHeight - 4.0f));

        const auto text = juce::String (getValue()) + " ms";
        g.setFont (KorvaneLookAndFeel::arial (13.0f));
        // A dark shadow keeps the white text readable over the bar's light part.
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawText (text, area.translated (1.0f, 1.0f), juce::Justification::centred, false);
        g.setColour (juce::Colours::white);
        g.drawText (text, area, juce::Justification::centred, false);
    }

    void RateSlider::mouseDown (const juce::MouseEvent& e)
    {
        if (e.x <= leftArrowEnd)
        {
            leftArrowDown = true;
            EngageTimer (-1);
        }
        else if (e.x >= rightArrowStart)
        {
            rightArrowDown = true;
            EngageTimer (1);
        }
        else
        {
            barDragArmed = true;
        }
        repaint();
    }

    void RateSlider::mouseDrag (const juce::MouseEvent& e)
    {
        if (!barDragArmed)
            return;

        // (x - 18) / (164 / maximum), computed without the rounding error of
        // the pixel step so that exact positions give exact values; limited
        // first so that no pointer position overflows the int.
        const auto units = (double) (e.x - barStart) * (double) maximum / (double) barLength;
        ValueChanging ((int) juce::jlimit (-1.0, (double) maximum + 1.0, units));
    }

    void RateSlider::mouseUp (const juce::MouseEvent&)
    {
        leftArrowDown = rightArrowDown = barDragArmed = false;
        stopTimer();
        repaint();
    }

    void RateSlider::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
    {
        // Taken and ignored: the wheel neither moves the slider nor scrolls what lies behind it.
    }
} // namespace korvane
