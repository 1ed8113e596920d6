/*
 * Implements a button whose type number picks how it looks and reacts. Types with a child leave
 * drawing and mouse input to a juce::TextButton that fills the component and is styled by
 * ChildLook; the others handle paint and the mouse here. Either way a press or click ends in
 * Action_But, which tells the listeners, and a listener may delete the button, so that call comes
 * last. The value and its colours reach the child through applyChildColour, while the drawn faces
 * read them in paint.
 */
#include "widgets/StsBut.h"

namespace korvane
{
    namespace
    {
        constexpr juce::uint32 type135On = 0xffdcb598;
        constexpr juce::uint32 type135Off = 0xffacaaae;
        constexpr float childTextIndent = 3.0f;
    } // namespace

    /** The TextButton children's look: the shared button art tinted with the
        button's colour, and the caption in Arial sized to fit. */
    class StsBut::ChildLook final : public juce::LookAndFeel_V4
    {
    public:
        // While the child is not toggled on, the colour passed in is its buttonColourId, the one
        // applyChildColour changes.
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                   bool highlighted, bool down) override
        {
            resor->drawButton (g, button.getLocalBounds().toFloat(), StsResor::ButtonFace::coloured, down, highlighted,
                               background);
        }

        juce::Font getTextButtonFont (juce::TextButton& button, int height) override
        {
            // The text takes 62% of the height, at most 13, and must then fit the width less 3
            // pixels at each side: a height of 20 gives 12.4 and one of 30 gives 13.
            return KorvaneLookAndFeel::fittedArial (button.getButtonText(), juce::jmin (13.0f, (float) height * 0.62f),
                                                    (float) button.getWidth() - 2.0f * childTextIndent, false);
        }

        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool) override
        {
            g.setFont (getTextButtonFont (button, button.getHeight()));
            g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                    : juce::TextButton::textColourOffId));
            g.drawText (button.getButtonText(), button.getLocalBounds().toFloat().reduced (childTextIndent, 0.0f),
                        juce::Justification::centred, false);
        }

    private:
        juce::SharedResourcePointer<StsResor> resor;
    };

    //==============================================================================
    StsBut::StsBut (const juce::String& captionToUse, int idToUse, int typeToUse, int artSizeToUse)
        : caption (captionToUse), id (idToUse), type (typeToUse), artSize (artSizeToUse)
    {
        setMouseClickGrabsKeyboardFocus (false);
        setWantsKeyboardFocus (false);

        if (hasChildButton (type))
        {
            // The child covers this component and takes its clicks, so the keyboard focus settings
            // are repeated on it; a click comes back through buttonClicked.
            childButton = std::make_unique<juce::TextButton> (caption);
            childButton->setLookAndFeel (&childLook.getObject());
            childButton->setWantsKeyboardFocus (false);
            childButton->setMouseClickGrabsKeyboardFocus (false);
            childButton->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
            childButton->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
            childButton->addListener (this);
            applyChildColour();
            addAndMakeVisible (*childButton);
        }
        else
        {
            setRepaintsOnMouseActivity (true); // the drawn face has a hover look
        }
    }

    StsBut::~StsBut()
    {
        // The look is a shared object that the child only points to, so the child must let go of
        // it before the look can be destroyed.
        if (childButton != nullptr)
            childButton->setLookAndFeel (nullptr);
    }

    void StsBut::InitializeMe (int x, int y, int w, int h, bool place)
    {
        designBounds = {x, y, w, h};

        if (place)
            setBounds (designBounds);
    }

    void StsBut::SetValue (bool newValue)
    {
        if (value == newValue)
            return;

        value = newValue;
        applyChildColour();
        repaint();
    }

    void StsBut::SetValueCol (bool newValue, juce::Colour on, juce::Colour off)
    {
        // Types 130 and 135 ignore the new value as well as the colours; SetValue is the way to
        // change their value.
        if (type == typeTextButton || type == typeTextButtonColoured)
            return;

        colourOn = on;
        colourOff = off;
        value = newValue;
        applyChildColour();
        repaint();
    }

    void StsBut::applyChildColour()
    {
        // Type 130 keeps the colour it was created with, so its value makes no difference to its
        // look.
        if (childButton == nullptr || type == typeTextButton)
            return;

        if (type == typeTextButtonColoured)
        {
            childButton->setColour (juce::TextButton::buttonColourId, juce::Colour (value ? type135On : type135Off));
            // Dark text: both of type 135's faces are light.
            childButton->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff141414));
        }
        else
        {
            childButton->setColour (juce::TextButton::buttonColourId, value ? colourOn : colourOff);
        }
    }

    void StsBut::Action_But()
    {
        juce::Component::BailOutChecker checker (this);

        // Runs backwards by index so that a listener may remove itself or others during the call.
        // With 3 listeners, if the one at index 2 removes two of them, the size is 1, i becomes 1
        // and the next call goes to index 0.
        for (int i = listeners.size(); --i >= 0;)
        {
            listeners.getUnchecked (i)->StsBut_Change (this);

            if (checker.shouldBailOut())
                return;

            i = juce::jmin (i, listeners.size());
        }
    }

    void StsBut::addListener (stsbutChangeListener* listener)
    {
        // Null and duplicates are ignored, so one removeListener call is enough to end the calls.
        // The pointers are not owned: a listener must be removed before it is destroyed.
        if (listener != nullptr)
            listeners.addIfNotAlreadyThere (listener);
    }

    void StsBut::removeListener (stsbutChangeListener* listener)
    {
        listeners.removeFirstMatchingValue (listener);
    }

    void StsBut::setCaption (const juce::String& newCaption)
    {
        caption = newCaption;

        if (childButton != nullptr)
            childButton->setButtonText (caption);

        repaint();
    }

    //==============================================================================
    void StsBut::paint (juce::Graphics& g)
    {
        if (type > 100)
            return; // only the child button shows

        const auto bounds = getLocalBounds().toFloat();

        if (type == typeLedCheckBox)
        {
            const auto ledArea = bounds.withWidth ((float) ledAreaWidth);
            // The LED is at most 14 across and shrinks with a low button. It sits in the middle of
            // the 25-pixel strip that mouseDown tests, and the caption starts at 27.
            const auto ledSize = juce::jmin (14.0f, ledArea.getWidth(), ledArea.getHeight());
            resor->drawLed (g, ledArea.withSizeKeepingCentre (ledSize, ledSize), value);

            const auto textArea = bounds.withTrimmedLeft ((float) ledAreaWidth + 2.0f);
            g.setFont (KorvaneLookAndFeel::fittedArial (caption, juce::jmin (13.0f, bounds.getHeight() * 0.7f),
                                                        textArea.getWidth(), false));
            g.setColour (juce::Colours::white);
            g.drawText (caption, textArea, juce::Justification::centredLeft, false);
            return;
        }

        if (type == typeArrowUp || type == typeArrowDown)
        {
            // The arrow stays square and inside the bounds: an artSize of 22 in a 30 x 18 button
            // gives 18.
            const auto side = juce::jmin ((float) artSize, bounds.getWidth(), bounds.getHeight());
            resor->drawArrowButton (g, bounds.withSizeKeepingCentre (side, side), type == typeArrowUp, pressed);
            return;
        }

        // A lit button is drawn pressed in, as well as in colourOn.
        resor->drawButton (g, bounds, StsResor::ButtonFace::coloured, pressed || value, isMouseOver(),
                           value ? colourOn : colourOff);

        if (caption.isNotEmpty())
        {
            g.setFont (KorvaneLookAndFeel::fittedArial (caption, juce::jmin (13.0f, bounds.getHeight() * 0.62f),
                                                        bounds.getWidth() - 2.0f * childTextIndent, false));
            g.setColour (juce::Colours::white);
            g.drawText (caption, bounds.reduced (childTextIndent, 0.0f), juce::Justification::centred, false);
        }
    }

    void StsBut::resized()
    {
        if (childButton != nullptr)
            childButton->setBounds (getLocalBounds());
    }

    void StsBut::mouseDown (const juce::MouseEvent& e)
    {
        if (childButton != nullptr)
            return;

        // A type-1 button reports only presses on its LED; its caption area
        // toggles quietly on release.
        if (type == typeLedCheckBox && e.getPosition().x >= ledAreaWidth)
            return;

        // Set before the listeners run, so isPressed() is true for them. A type-1 button still has
        // its old value at that point, because mouseUp flips it.
        pressed = true;
        repaint();
        Action_But();
    }

    void StsBut::mouseUp (const juce::MouseEvent&)
    {
        if (childButton != nullptr)
            return;

        pressed = false;

        if (type == typeLedCheckBox)
            value = !value;

        repaint();
    }

    void StsBut::buttonClicked (juce::Button*)
    {
        Action_But();
    }
} // namespace korvane
