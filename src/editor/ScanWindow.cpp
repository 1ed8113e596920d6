/*
 * Shows the state of a connection scan in a small window that follows the scan by polling it. The
 * timer compares what was last laid out with the scan's current rectangle, link flag and outcome,
 * calls place() when they differ, and repaints on each tick. place() sizes the window in unscaled
 * pixels and fits it into the parent with a transform, so painting and the links use the same
 * coordinates at any scale. The help text adds height below the scan's own area, so toggling it
 * also goes through place().
 */
#include "editor/ScanWindow.h"

#include "files/UserGuide.h"
#include "widgets/KorvaneLookAndFeel.h"

namespace korvane
{
    namespace
    {
        constexpr int repaintMs = 100;
        constexpr int helpLineHeight = 18;
        constexpr int edgeGap = 4;
        // The editor's application bar, which a short editor's window keeps clear of.
        constexpr int barHeight = 23;
    } // namespace

    // What the "Host settings" link shows: the same advice as the README's
    // section on connecting the synthesizer.
    const juce::StringArray ScanWindow::hostHelpLines {
        "Host settings:",
        "- The host must not open the synthesizer's MIDI ports itself: the editor talks",
        "  to them directly (disable them in the host's MIDI preferences).",
        "- Route the track's MIDI to the plug-in; choose the ports in MIDI setup (MIDI button).",
        "- No instrument? Choose \"Korvane model (built-in)\" for MIDI In and MIDI Out."};

    ScanWindow::ScanWindow (MidiCntrState& hub, bool driveByTimer) : scan (hub, driveByTimer)
    {
        setWantsKeyboardFocus (false);
        hostSettingsLink.setButtonText ("Host settings");
        hostSettingsLink.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xcc8ed3ff));
        hostSettingsLink.setFont (KorvaneLookAndFeel::arial (14.0f), false, juce::Justification::centredLeft);
        hostSettingsLink.onClick = [this]
        {
            helpShown = !helpShown;
            // The help changes the window's height, so it is laid out again with the parent width
            // remembered from the last place().
            place (width);
            repaint();
        };
        addChildComponent (hostSettingsLink);

        guideLink.setButtonText ("More in the guide");
        guideLink.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xcc8ed3ff));
        guideLink.setFont (KorvaneLookAndFeel::arial (13.0f), false, juce::Justification::centredLeft);
        guideLink.onClick = [this]
        {
            // A failed open is reported in the link's own text.
            if (!UserGuide::open (UserGuide::troubleSection))
                guideLink.setButtonText (UserGuide::notInstalledMessage);
        };
        addChildComponent (guideLink);
        startTimer (repaintMs);
    }

    ScanWindow::~ScanWindow()
    {
        // Stops the ticks before the members that timerCallback() reads are destroyed.
        stopTimer();
    }

    void ScanWindow::place (int parentWidth)
    {
        width = parentWidth;
        // A copy is kept so that timerCallback() can tell when the scan has changed its rectangle.
        shownArea = scan.bounds;
        // These bounds stay unscaled. timerCallback() compares getHeight() with the same sum, so
        // putting a scaled height here would cause a new layout on each tick.
        setBounds (0, 0, shownArea.width, shownArea.height + gaveUpExtraHeight() + helpHeight());

        // The design's place while the editor is large enough; a smaller one
        // gets the whole window scaled down to fit, a few pixels in from the
        // left and, in a short editor, just below the application bar.
        float k = juce::jmin (1.0f, (float) (parentWidth - 2 * edgeGap) / (float) shownArea.width);
        float top = (float) shownArea.y;
        const auto* parent = getParentComponent();
        // Without a parent, or before it has a height, the width alone sets the scale.
        if (const int parentHeight = parent != nullptr ? parent->getHeight() : 0; parentHeight > 0)
        {
            // For a window 400 high at top 100 in a parent 300 high, the bottom would pass 296, so
            // top becomes 23 + 4 = 27. The minimum keeps a window that already sits higher from
            // moving down.
            if (top + k * (float) getHeight() > (float) (parentHeight - edgeGap))
                top = juce::jmin (top, (float) (barHeight + edgeGap));
            // In that example the scale becomes (296 - 27) / 400, about 0.67. When the window
            // already fits, this leaves k as it was.
            k = juce::jmin (k, ((float) (parentHeight - edgeGap) - top) / (float) getHeight());
        }
        // A parent smaller than the margins would give a zero or negative scale; the floor keeps
        // the transform invertible, which JUCE needs to map mouse positions back.
        k = juce::jmax (0.05f, k);
        // At full size the window keeps the scan's x unless its right edge would come closer than
        // 4 pixels to the parent's, in which case it moves left.
        const float x = k < 1.0f ? (float) edgeGap
                                 : (float) juce::jmin (shownArea.x, parentWidth - shownArea.width - edgeGap);
        // Scaling comes first, so x and top are in the parent's pixels and are not scaled
        // themselves.
        setTransform (juce::AffineTransform::scale (k).translated (x, top));

        hostSettingsLink.setBounds (350, 10, 150, 24);
        hostSettingsLink.setVisible (scan.hostSettingsLinkShown);
        guideLink.setBounds (14, shownArea.height + gaveUpExtraHeight() + 4 + helpLineHeight * hostHelpLines.size(),
                             300, helpLineHeight);
        guideLink.setVisible (helpShown);
    }

    int ScanWindow::helpHeight() const noexcept
    {
        // The advice lines, then the guide's link.
        return helpShown ? helpLineHeight * (hostHelpLines.size() + 1) + 10 : 0;
    }

    int ScanWindow::gaveUpExtraHeight() const noexcept
    {
        // The line that offers the built-in model.
        return scan.gaveUp ? 22 : 0;
    }

    void ScanWindow::timerCallback()
    {
        // The scan changes its face and size by itself; follow it.
        if (!(shownArea == scan.bounds) || hostSettingsLink.isVisible() != scan.hostSettingsLinkShown
            || getHeight() != shownArea.height + gaveUpExtraHeight() + helpHeight())
            place (width);
        repaint();
    }

    void ScanWindow::paint (juce::Graphics& g)
    {
        const auto box = getLocalBounds().toFloat().reduced (1.0f);
        g.setColour (juce::Colour (0xfa15222a)); // nearly opaque: its texts sit over the busy page
        g.fillRoundedRectangle (box, 8.0f);
        g.setColour (juce::Colour (0xddffffff));
        g.drawRoundedRectangle (box, 8.0f, 1.5f);

        g.setColour (juce::Colours::white);
        // Giving up takes precedence over advice, and the scanning text appears only when neither
        // applies.
        if (scan.gaveUp)
        {
            g.setFont (KorvaneLookAndFeel::arial (17.0f, true));
            g.drawSingleLineText ("NOT CONNECTED!", 10, 30);
            g.setFont (KorvaneLookAndFeel::arial (15.0f));
            g.drawSingleLineText ("- Check USB/MIDI cables.", 30, 55);
            g.drawSingleLineText ("- Korvane '08 global setting: SYSEX send/receive should be set to ON.", 30, 75);
            g.setColour (juce::Colour (0xffb6fffd));
            g.drawSingleLineText ("- No instrument? Choose \"Korvane model (built-in)\" in MIDI setup to try the editor.",
                                  30, 95);
        }
        else if (!scan.advice.isEmpty())
        {
            g.setFont (KorvaneLookAndFeel::arial (17.0f, true));
            g.drawSingleLineText ("WARNING!", 10, 30);
            g.setFont (KorvaneLookAndFeel::arial (14.0f));
            g.drawSingleLineText ("Korvane '08 Global settings should be set MANUALLY as follows:", 100, 30);
            for (int j = 0; j < scan.advice.size(); ++j)
                g.drawSingleLineText (scan.advice[j], 120, 50 + 20 * j);
        }
        else
        {
            g.setFont (KorvaneLookAndFeel::arial (17.0f, true));
            g.drawSingleLineText ("Scanning...", 10, 30);
        }

        if (helpShown)
        {
            g.setFont (KorvaneLookAndFeel::arial (13.0f));
            g.setColour (juce::Colour (0xffdddddd));
            // The same offset as in place(), so the guide link lands directly under the last of
            // these lines.
            const int top = shownArea.height + gaveUpExtraHeight() + 4;
            for (int i = 0; i < hostHelpLines.size(); ++i)
                g.drawSingleLineText (hostHelpLines[i], 14, top + helpLineHeight * (i + 1) - 4);
        }
    }

    void ScanWindow::mouseDown (const juce::MouseEvent&)
    {
        // Clicks on the two links go to those child components and do not dismiss the scan.
        scan.dismiss();
    }
} // namespace korvane
