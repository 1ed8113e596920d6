/*
 * Shows one parameter as a knob, LCD field, switch, slider or drag field and turns mouse gestures
 * into parameter changes. Edits go through SEND_CHANGE, which limits them, records them in
 * pendingValue and hands them to the processor; the displayed value follows when ValueChanged,
 * ValueChanging or showStored bring it back through show. Until isInitialised() holds, presses,
 * wheel moves and edits do nothing. Layout is worked out in design pixels and multiplied by scale
 * at the end. Painting is split into static parts and value parts, so that the owner can keep a
 * picture of the static ones.
 */
#include "widgets/StsCont.h"

#include "data/ParDes.h"
#include "plugin/PluginProcessor.h"
#include "widgets/ParDesMenus.h"

#include <cmath>

namespace korvane
{
    namespace
    {
        // Layout in design pixels (times the scale on screen).
        constexpr float knobValueRow = 12.0f;   // value text above the knob
        constexpr float knobCaptionRow = 13.0f; // caption below it
        constexpr float knobSize = 50.0f;
        constexpr float lcdHeight = 18.0f;
        constexpr float lcdTextInset = 4.0f;
        constexpr float lcdCapShare = 14.0f / 200.0f; // the LCD art's end cap, as a share of its width
        constexpr float ledSize = 20.0f;
        constexpr float ledCaptionGap = 4.0f;
        constexpr float captionHeight = 12.0f;
        constexpr float knobValueHeight = 11.0f;
        constexpr float lcdValueHeight = 12.0f;

        // Kind 4: the cap follows the mouse over 61 pixels from y = 15.
        constexpr int sliderTop = 15;
        // InitializeStsC divides by this to get the slider's step and paintValueParts to get its
        // share of the travel, so a change here affects dragging and drawing together.
        constexpr int sliderTravel = 61;
        constexpr float sliderWidth = 20.0f;

        // A knob of a few steps would be too touchy at one step per pixel.
        constexpr int fineKnobLimit = 15;
        constexpr int coarsePixelsPerStep = 15;

        const juce::Colour lcdTextColour (0xffb6fffd);
        const juce::Colour ledGlowColour (0x33814141);

        bool isSwitch (int kind) noexcept
        {
            return kind == StsCont::switchLed || kind == StsCont::plainSwitch || kind == StsCont::verticalSwitchLed;
        }
    } // namespace

    // The processor may be null: parameter() then gives the plain index, and SEND_CHANGE records
    // the value without sending it.
    StsCont::StsCont (TonexaAudioProcessor* processorToEdit) : processor (processorToEdit)
    {
        // A click must leave the keyboard with the host.
        setMouseClickGrabsKeyboardFocus (false);
        setWantsKeyboardFocus (false);
    }

    StsCont::~StsCont() = default;

    //==============================================================================
    void StsCont::InitializeStsC (int newIndex, const juce::String& newCaption, float newX, float newY, float newW,
                                  float newH, int newMinimum, int newMaximum, int newKind, int newTextKind,
                                  int newExtra)
    {
        index = newIndex;
        caption = newCaption;
        x = newX;
        // The top is kept 16 design pixels above the y passed in. MoveMe takes off the same
        // amount, so both expect the same kind of y.
        y = newY - 16.0f;
        w = juce::jmax (0.0f, newW);
        h = juce::jmax (0.0f, newH);
        minimum = juce::jmin (newMinimum, newMaximum);
        maximum = juce::jmax (newMinimum, newMaximum);
        kind = newKind;
        textKind = newTextKind;
        extra = newExtra;

        value = 0;
        pendingValue = 0;
        valueText.clear();
        dragging = false;
        menuArmed = false;
        knobFrame = 0;

        // For a knob, step holds the whole range, which knobFrameFor divides by; for a slider it
        // is the change in value per design pixel. A slider range of 0 to 122 gives 122 / 61 = 2.
        if (kind == knob)
            step = maximum - minimum;
        else if (kind == verticalSlider)
            step = juce::jmax (1, (maximum - minimum) / sliderTravel); // a range under 61 still moves
        else
            step = 0;

        sliderPosition = sliderPositionFor (value);
        place();
        repaint();
    }

    // The split and stack parameters keep their plain index even in a layered control. For the
    // others layerOffset is read at each call and not stored, so a change of it counts from the
    // next edit.
    int StsCont::parameter() const
    {
        const bool programWide = index == splitParameter || index == stackParameter;
        if (layered && !programWide && processor != nullptr)
            return index + processor->hub().layerOffset;

        return index;
    }

    //==============================================================================
    void StsCont::ValueChanged (int newValue, const juce::String& text)
    {
        show (newValue, text, true);
    }

    void StsCont::ValueChanging (int newValue, const juce::String& text)
    {
        show (newValue, text, false);
    }

    void StsCont::showStored (int storedValue)
    {
        show (storedValue, ParDes::SndParDes (textKind, storedValue), true);
    }

    void StsCont::show (int newValue, const juce::String& text, bool onlyIfChanged)
    {
        const int v = juce::jlimit (minimum, maximum, newValue);

        // The editor shows every waiting update code in one pass, so once it
        // has shown a value, nothing asked for before is still on its way:
        // what is shown is what the next edit is measured against.
        pendingValue = v;

        // The text takes part in the test: right after initialisation the
        // value is 0 with no text, and a program value of 0 must still show.
        if (onlyIfChanged && v == value && text == valueText)
            return;

        value = v;
        if (kind == verticalSlider)
            sliderPosition = sliderPositionFor (v);
        else if (kind == knob)
            knobFrame = knobFrameFor (v, minimum, step);
        valueText = text;

        if (!onlyIfChanged)
            return;

        // While repaints are held back the change is only noted, and setRepaintNow (true) later
        // asks for one repaint however many values came in.
        if (repaintNow)
            repaint();
        else
            repaintPending = true;
    }

    void StsCont::setRepaintNow (bool on)
    {
        repaintNow = on;
        if (on && repaintPending)
        {
            repaintPending = false;
            repaint();
        }
    }

    // Moves only the picture: value, text and pendingValue stay, so the next edit is still
    // measured from the old pendingValue.
    void StsCont::MoveSlider (int v)
    {
        v = juce::jlimit (minimum, maximum, v);
        if (kind == verticalSlider)
            sliderPosition = sliderPositionFor (v);
        else if (kind == knob)
            knobFrame = knobFrameFor (v, minimum, step);
        repaint();
    }

    // Turns a value into a picture number. For 0 to 100, v = 50 gives 145 / 5.35 = 27.1, so frame
    // 27, and v = 0 gives frame 0. The result is held inside the available frames, and an empty
    // range shows frame 0 because it cannot be divided by.
    int StsCont::knobFrameFor (int v, int minimumValue, int range)
    {
        if (range <= 0)
            return 0;

        // In floating point: with 290 / range truncated, a range of 164
        // would show frame 24 at its minimum.
        const double frame = (290.0 - (double) (minimumValue + range - v) * (290.0 / (double) range)) / 5.35;
        return juce::jlimit (0, StsResor::knobFrames - 1, juce::roundToInt (frame));
    }

    // Counts from 1 at the maximum downwards. For 0 to 122 with step 2, v = 100 gives 22 / 2 + 1 =
    // 12. The divisor is held at 1 or more because step can be 0.
    int StsCont::sliderPositionFor (int v) const noexcept
    {
        return (maximum - juce::jlimit (minimum, maximum, v)) / juce::jmax (1, step) + 1;
    }

    //==============================================================================
    void StsCont::MoveMe (float newX, float newY)
    {
        x = newX;
        y = newY - 16.0f;
        place();
    }

    void StsCont::ScaleMe (float newScale)
    {
        // The negated test refuses NaN as well as zero and negative scales. mouseDrag and
        // captionArea divide by scale and rely on it being above 0.
        if (!(newScale > 0.0f) || !std::isfinite (newScale))
            return;

        scale = newScale;
        place();
        repaint();
    }

    void StsCont::place()
    {
        // Each number is cut to whole pixels on its own: x = 10.5 at scale 1.5 is 15.75 and
        // becomes 15.
        setBounds ((int) (x * scale), (int) (y * scale), (int) (w * scale), (int) (h * scale));
    }

    void StsCont::SetBackGround (const juce::Image& parentBackground)
    {
        // The picture and the plain colour exclude each other, so setting one drops the other; an
        // invalid image leaves the control with neither.
        hasBackgroundColour = false;
        backgroundImage = {};
        if (parentBackground.isValid())
        {
            // Copied over black, so that the control can be opaque even where
            // the parent's picture is translucent or ends.
            const auto area = getBounds();
            // The copy is cut at the current bounds, so the control has to be placed first and
            // needs a new copy after it moves. A JUCE image cannot be empty, hence at least 1 x 1.
            juce::Image copy (juce::Image::RGB, juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()),
                              true);
            {
                juce::Graphics g (copy);
                g.drawImageAt (parentBackground, -area.getX(), -area.getY());
            }
            backgroundImage = copy;
        }
        updateOpacity();
        repaint();
    }

    void StsCont::SetBackColor (juce::Colour colour)
    {
        backgroundImage = {};
        backgroundColour = colour;
        hasBackgroundColour = true;
        updateOpacity();
        repaint();
    }

    // While this is on, paint leaves out the background, the LCD and a static caption, and the
    // owner has to show them beneath.
    void StsCont::setStaticPartsCached (bool cached)
    {
        staticPartsCached = cached;
        updateOpacity();
        repaint();
    }

    void StsCont::updateOpacity()
    {
        // Seen through, the owner's picture of the static parts shows; an
        // opaque control would also make the owner clip around it on every paint.
        setOpaque (!staticPartsCached &&
                   (backgroundImage.isValid() || (hasBackgroundColour && backgroundColour.isOpaque())));
    }

    //==============================================================================
    void StsCont::SEND_CHANGE (int v, bool endGesture)
    {
        if (!isInitialised())
            return;

        // With a maximum of 100 already asked for, a wheel step to 101 becomes 100 again and is
        // dropped below.
        v = juce::jlimit (minimum, maximum, v);

        // Compared with what was last asked for, not only with what is shown:
        // until the editor answers, the shown value lags behind, and a drag
        // beyond the range would otherwise send the limit again and again.
        if (v == pendingValue)
            return;

        pendingValue = v;
        if (processor != nullptr)
            processor->CHANGE_PARAMETER (parameter(), v, endGesture, true, true);
        // Nothing after this: the call may have deleted the control.
    }

    void StsCont::SwitchGesture()
    {
        // Based on pendingValue, so two quick clicks before the editor answers ask for 1 and then
        // 0, not for 1 twice.
        SEND_CHANGE (pendingValue == 0 ? 1 : 0, false);
    }

    void StsCont::openValueMenu()
    {
        // The control may be gone by the time a choice is made, so the callback holds a
        // SafePointer and not a plain this.
        juce::Component::SafePointer<StsCont> self (this);
        ParDesMenus::ParameterMenusAt (
            this, textKind, maximum,
            [self] (int choice)
            {
                if (self != nullptr)
                    self->SEND_CHANGE (choice, true);
            },
            value);
    }

    //==============================================================================
    void StsCont::mouseDown (const juce::MouseEvent& e)
    {
        if (!isInitialised())
            return;

        if (e.mods.isRightButtonDown() || e.mods.isCtrlDown() || e.mods.isPopupMenu())
        {
            dragging = false;
            menuArmed = false;
            return;
        }

        switch (kind)
        {
        case valueLcd:
            // Only the LCD band opens the menu, not the caption under it: 18 design pixels, or 27
            // on screen at scale 1.5. The menu itself waits for mouseUp.
            menuArmed = e.position.y < lcdHeight * scale;
            break;

        case knob:
        case verticalSlider:
        case dragField:
            dragging = true;
            // The drag starts from what was last asked for, which may be ahead of what is shown.
            dragStartValue = pendingValue;
            downX = e.x;
            downY = e.y;
            break;

        default:
            if (isSwitch (kind))
                SwitchGesture(); // may delete this control
            break;
        }
    }

    void StsCont::mouseDrag (const juce::MouseEvent& e)
    {
        // JUCE passes no second press while a button is down: a right press
        // during a drag shows only in the platform's live button state.
        if (e.mods.isRightButtonDown() || juce::ModifierKeys::getCurrentModifiers().isRightButtonDown())
            dragging = false;

        if (!dragging)
            return;

        if (kind == knob)
        {
            // Right and up both raise the value, and each distance is divided separately, dropping
            // the remainder. With a maximum of 8, a start at 3 moved 30 right and 15 up gives 3 +
            // 2 + 1 = 6.
            const int d = maximum < fineKnobLimit ? coarsePixelsPerStep : 1;
            SEND_CHANGE (dragStartValue + (e.x - downX) / d - (e.y - downY) / d, false);
        }
        else if (kind == verticalSlider)
        {
            // The slider follows the pointer's position, not the distance moved. At scale 2, y =
            // 52 is design y 26, and for 0 to 122 with step 2 that gives 122 - (26 - 15) * 2 =
            // 100, in line with sliderPositionFor. Values beyond the ends are limited in
            // SEND_CHANGE.
            const int designY = (int) std::floor (e.position.y / scale);
            SEND_CHANGE (maximum - (designY - sliderTop) * step, false);
        }
    }

    void StsCont::mouseUp (const juce::MouseEvent&)
    {
        dragging = false;

        if (menuArmed)
        {
            menuArmed = false;
            if (kind == valueLcd)
                openValueMenu();
        }
    }

    void StsCont::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
    {
        if (!isInitialised())
            return;

        // One step per event, whatever its size. Counting from pendingValue lets quick events add
        // up before the editor answers.
        if (wheel.deltaY > 0.0f)
            SEND_CHANGE (pendingValue + 1, false);
        else if (wheel.deltaY < 0.0f)
            SEND_CHANGE (pendingValue - 1, false);
    }

    //==============================================================================
    juce::Rectangle<float> StsCont::knobArea() const
    {
        const float dw = designWidth(), dh = designHeight();
        // The knob is the largest square up to 50 that fits between the value row and the caption
        // row. A 60 x 75 control leaves 75 - 12 - 13 = 50, so the knob sits at x = 5, y = 12.
        const float room = juce::jmax (0.0f, dh - knobValueRow - knobCaptionRow);
        const float size = juce::jmin (knobSize, room, dw);
        return juce::Rectangle<float> ((dw - size) * 0.5f, knobValueRow + (room - size) * 0.5f, size, size) * scale;
    }

    juce::Rectangle<float> StsCont::ledArea() const
    {
        const float dw = designWidth(), dh = designHeight();
        if (kind == verticalSwitchLed)
        {
            // The caption row is set aside first, so a low control shrinks the LED: a height of 30
            // leaves 17. captionArea repeats this sum and has to agree with it.
            const float size = juce::jlimit (0.0f, ledSize, dh - knobCaptionRow);
            return juce::Rectangle<float> ((dw - size) * 0.5f, 0.0f, size, size) * scale;
        }

        const float size = juce::jmin (ledSize, dh);
        return juce::Rectangle<float> (0.0f, (dh - size) * 0.5f, size, size) * scale;
    }

    juce::Rectangle<float> StsCont::sliderArea() const
    {
        const float dw = designWidth();
        const float width = juce::jmin (sliderWidth, dw);
        const float capHeight = width * 0.45f; // as the slider art sizes its cap
        // Half a cap is added at each end so that the cap's centre can cover the whole travel. A
        // width of 20 gives a cap of 9 and an area from y = 10.5 to 80.5.
        return juce::Rectangle<float> ((dw - width) * 0.5f, (float) sliderTop - capHeight * 0.5f, width,
                                       (float) sliderTravel + capHeight) *
               scale;
    }

    juce::Rectangle<float> StsCont::captionArea() const
    {
        const float dw = designWidth(), dh = designHeight();
        juce::Rectangle<float> area;
        switch (kind)
        {
        case knob:
            area = {0.0f, dh - knobCaptionRow, dw, knobCaptionRow};
            break;
        case valueLcd:
            area = {0.0f, lcdHeight, dw, dh - lcdHeight};
            break;
        case switchLed:
        case plainSwitch:
        {
            const float led = juce::jmin (ledSize, dh) + ledCaptionGap;
            area = {led, 0.0f, dw - led, dh};
            break;
        }
        case verticalSwitchLed:
        {
            const float led = juce::jlimit (0.0f, ledSize, dh - knobCaptionRow);
            area = {0.0f, led, dw, dh - led};
            break;
        }
        case verticalSlider:
        {
            // sliderArea is already scaled, so its bottom is taken back to design pixels before
            // the scaling at the end; at full width this gives 80.5 + 2 = 82.5.
            const float top = sliderArea().getBottom() / scale + 2.0f;
            area = {0.0f, top, dw, dh - top};
            break;
        }
        default:
            return {};
        }

        if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
            return {};

        return area * scale;
    }

    juce::Rectangle<float> StsCont::valueTextArea() const
    {
        const float dw = designWidth(), dh = designHeight();
        if (kind == knob)
            return juce::Rectangle<float> (0.0f, 0.0f, dw, juce::jmin (knobValueRow, dh)) * scale;

        if (kind == valueLcd)
        {
            // The text ends before the LCD's right cap. A width of 100 gives 100 - 7 - 2 = 91, so
            // the text gets 87 from x = 4. A field too narrow for that yields an empty area, which
            // drawText skips.
            const float right = dw - dw * lcdCapShare - 2.0f;
            if (right <= lcdTextInset)
                return {};
            return juce::Rectangle<float> (lcdTextInset, 0.0f, right - lcdTextInset, juce::jmin (lcdHeight, dh)) *
                   scale;
        }

        return {};
    }

    juce::Font StsCont::captionFont() const
    {
        const auto area = captionArea();
        return KorvaneLookAndFeel::fittedArial (caption, juce::jmin (captionHeight * scale, area.getHeight()),
                                                area.getWidth());
    }

    juce::Font StsCont::valueTextFont() const
    {
        const auto area = valueTextArea();
        const float nominal = (kind == knob ? knobValueHeight : lcdValueHeight) * scale;
        return KorvaneLookAndFeel::fittedArial (valueText, juce::jmin (nominal, area.getHeight()), area.getWidth());
    }

    //==============================================================================
    void StsCont::paint (juce::Graphics& g)
    {
        if (!staticPartsCached)
            paintStaticParts (g);
        paintValueParts (g);
    }

    void StsCont::paintStaticParts (juce::Graphics& g)
    {
        paintBackground (g);

        if (kind == valueLcd)
        {
            const float dw = designWidth(), dh = designHeight();
            const auto lcd = juce::Rectangle<float> (0.0f, 0.0f, dw, juce::jmin (lcdHeight, dh)) * scale;
            if (!lcd.isEmpty())
                resor->drawLcd (g, lcd);
        }

        if (captionIsStatic())
            paintCaption (g);
    }

    void StsCont::paintBackground (juce::Graphics& g)
    {
        if (backgroundImage.isValid())
            g.drawImage (backgroundImage, getLocalBounds().toFloat());
        else if (hasBackgroundColour)
            g.fillAll (backgroundColour);
    }

    bool StsCont::captionIsStatic() const noexcept
    {
        // The glow of a lit LED is 1.85 times its width: 37 for an LED of 20, reaching x = 28.5
        // while the caption starts at 24. For these two kinds the caption is therefore drawn after
        // the LED, with the value parts.
        return kind != switchLed && kind != plainSwitch;
    }

    void StsCont::paintCaption (juce::Graphics& g)
    {
        juce::Justification justification = juce::Justification::centred;
        if (kind == switchLed || kind == plainSwitch)
            justification = juce::Justification::centredLeft;
        else if (kind == verticalSwitchLed || kind == verticalSlider)
            justification = juce::Justification::centredTop;

        drawText (g, caption, captionArea(), captionFont(), juce::Colours::white, justification);
    }

    void StsCont::paintValueParts (juce::Graphics& g)
    {
        switch (kind)
        {
        case knob:
        {
            const auto area = knobArea();
            if (!area.isEmpty())
                resor->drawKnob (g, area, knobFrame);
            drawText (g, valueText, valueTextArea(), valueTextFont(), juce::Colours::white,
                      juce::Justification::centred);
            break;
        }
        case valueLcd:
            drawText (g, valueText, valueTextArea(), valueTextFont(), lcdTextColour, juce::Justification::centredLeft);
            break;
        case switchLed:
        case plainSwitch:
        case verticalSwitchLed:
            paintLed (g);
            break;
        case verticalSlider:
        {
            const auto area = sliderArea();
            if (!area.isEmpty())
                resor->drawVerticalSlider (g, area, (float) (sliderPosition - 1) / (float) sliderTravel);
            break;
        }
        default:
            break; // a drag field is only a place to grab
        }

        if (!captionIsStatic())
            paintCaption (g);
    }

    void StsCont::drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Font font,
                            juce::Colour colour, juce::Justification justification) const
    {
        if (text.isEmpty() || area.isEmpty())
            return;

        g.setColour (colour);
        g.setFont (font);
        g.drawText (text, area, justification, false);
    }

    void StsCont::paintLed (juce::Graphics& g)
    {
        const auto led = ledArea();
        if (led.isEmpty())
            return;

        if (value > 0)
        {
            // The glow goes down first so that the LED lies on top of it.
            g.setColour (ledGlowColour);
            g.fillEllipse (led.withSizeKeepingCentre (led.getWidth() * 1.85f, led.getHeight()));
        }
        resor->drawLed (g, led, value > 0);
    }
} // namespace korvane
