/*
 * Covers its parent with a dark panel that catches clicks and reports when it wants to go. Clicks,
 * the timer and a guide that opened all end in askToClose, which sends one change message and
 * leaves hiding and deletion to the owner. Placement comes from layoutFor, which depends on width
 * and height alone; resized and paint both use it, so the link stays in step with the drawn plate.
 */
#include "editor/AboutPanel.h"

#include "files/UserGuide.h"
#include "widgets/KorvaneLookAndFeel.h"

namespace korvane
{
    namespace
    {
        constexpr float blockWidth = (float) EditorArt::plateWidth;
        constexpr float blockHeight = (float) (AboutPanel::pictureOffsetY + EditorArt::aboutPictureHeight);
        constexpr float margin = 8.0f;
        // Below this the picture gives its room to the plate, whose text must stay readable.
        constexpr float smallestSharedFactor = 0.75f;
    } // namespace

    AboutPanel::AboutPanel (int referenceWidth, int referenceHeight, int timeMs)
    {
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
        // The panel takes clicks itself, while the link, as a child, still gets its own without
        // them reaching mouseDown here.
        setInterceptsMouseClicks (true, true);
        setAlwaysOnTop (true);

        guideLink.setButtonText (guideLinkText);
        guideLink.setWantsKeyboardFocus (false);
        guideLink.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffe8a030));
        guideLink.onClick = [this]
        {
            // When the guide does not open, the panel stays up to show the notice; a running timer
            // can still close it.
            if (UserGuide::open (UserGuide::firstStepsSection))
                askToClose();
            else
                guideLink.setButtonText (UserGuide::notInstalledMessage);
        };
        addAndMakeVisible (guideLink);

        setSize (juce::jmax (0, referenceWidth), juce::jmax (0, referenceHeight));

        if (timeMs > 0)
            startTimer (timeMs);
    }

    AboutPanel::~AboutPanel() = default;

    void AboutPanel::CloseMe()
    {
        stopTimer();
        closing = true;
        setVisible (false);
    }

    void AboutPanel::askToClose()
    {
        stopTimer();
        if (closing)
            return;

        // The flag goes up before the message, so a second click sends nothing. The message is
        // delivered asynchronously, so the owner does not delete the panel inside its own mouse or
        // timer callback.
        closing = true;
        sendChangeMessage();
    }

    void AboutPanel::timerCallback()
    {
        askToClose();
    }

    void AboutPanel::mouseDown (const juce::MouseEvent&)
    {
        askToClose();
    }

    void AboutPanel::coverParent()
    {
        // Without a parent the panel keeps the size given at construction.
        if (auto* parent = getParentComponent())
            setBounds (parent->getLocalBounds());
    }

    void AboutPanel::parentHierarchyChanged()
    {
        coverParent();
    }

    void AboutPanel::parentSizeChanged()
    {
        coverParent();
    }

    void AboutPanel::resized()
    {
        // Under the date, left of the plate's emblem.
        const auto l = layout();
        // Offsets are in unscaled plate units: at factor 0.5 the link starts 18 pixels right of
        // the plate's left edge and 90 below its top. An empty plate hides the link.
        const float f = l.factor;
        guideLink.setVisible (!l.plate.isEmpty());
        guideLink.setBounds (
            juce::Rectangle<float> (l.plate.getX() + 36.0f * f, l.plate.getY() + 180.0f * f, 250.0f * f, 22.0f * f)
                .toNearestInt());
        guideLink.setFont (KorvaneLookAndFeel::arial (13.0f * f), false, juce::Justification::centredLeft);
    }

    //==============================================================================
    AboutPanel::Layout AboutPanel::layoutFor (int width, int height) noexcept
    {
        const float w = (float) width, h = (float) height;
        const auto place = [] (float x, float y, float factor, bool withPicture)
        {
            Layout l;
            l.factor = factor;
            l.plate = {x, y, EditorArt::plateWidth * factor, EditorArt::plateHeight * factor};
            if (withPicture)
                l.picture = {x + pictureOffsetX * factor, y + pictureOffsetY * factor,
                             EditorArt::aboutPictureWidth * factor, EditorArt::aboutPictureHeight * factor};
            return l;
        };

        if (w >= plateX + blockWidth && h >= plateY + blockHeight)
            return place ((float) plateX, (float) plateY, 1.0f, true);

        const float roomW = w - 2.0f * margin, roomH = h - 2.0f * margin;
        // A panel smaller than its two margins leaves negative room; the clamp turns that into
        // factor 0, which makes the plate empty. The upper limit keeps the art from being
        // enlarged.
        const float shared = juce::jlimit (0.0f, 1.0f, juce::jmin (roomW / blockWidth, roomH / blockHeight));
        const float alone =
            juce::jlimit (0.0f, 1.0f, juce::jmin (roomW / blockWidth, roomH / (float) EditorArt::plateHeight));

        // A shared factor of 0.7 loses the picture if the plate alone could have 0.9. Where width
        // is the limit both are 0.7, so dropping the picture would gain nothing and it stays.
        if (shared >= smallestSharedFactor || shared >= alone)
            return place ((w - blockWidth * shared) * 0.5f, (h - blockHeight * shared) * 0.5f, shared, true);

        return place ((w - blockWidth * alone) * 0.5f, (h - EditorArt::plateHeight * alone) * 0.5f, alone, false);
    }

    AboutPanel::Layout AboutPanel::layout() const noexcept
    {
        return layoutFor (getWidth(), getHeight());
    }

    void AboutPanel::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0x66000000));

        const auto l = layout();
        // With no room for the plate, only the wash is drawn.
        if (l.plate.isEmpty())
            return;

        art->drawAboutPlate (g, l.plate);

        const float f = l.factor;
        g.setColour (juce::Colours::gainsboro);
        const juce::String version = juce::String ("Version ") + versionNumber;
        const juce::Rectangle<float> versionBox (l.plate.getX() + 36.0f * f, l.plate.getY() + 100.0f * f, 200.0f * f,
                                                 30.0f * f);
        g.setFont (KorvaneLookAndFeel::fittedArial (version, 14.0f * f, versionBox.getWidth()));
        g.drawText (version, versionBox, juce::Justification::centredLeft, false);

        const juce::Rectangle<float> dateBox (l.plate.getX() + 36.0f * f, l.plate.getY() + 118.0f * f, 200.0f * f,
                                              30.0f * f);
        g.setFont (KorvaneLookAndFeel::fittedArial (dateText, 12.0f * f, dateBox.getWidth()));
        g.drawText (dateText, dateBox, juce::Justification::centredLeft, false);

        if (!l.picture.isEmpty())
            art->drawAboutPicture (g, l.picture);
    }
} // namespace korvane
