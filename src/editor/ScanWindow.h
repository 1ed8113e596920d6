#pragma once

#include "device/MIDI_scan.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    class MidiCntrState;

    /** The connection scan on screen: "Scanning..." while it tries every
        port pair, "NOT CONNECTED!" with what to check (and help for setting
        up the host, shipped with the editor) when nothing answered, or the
        globals the musician must set by hand. A click closes it; so does a
        correctly set-up synthesizer answering. The owner listens to
        getScan() and deletes the window on its change message.
        Message thread only. */
    class ScanWindow final : public juce::Component, private juce::Timer
    {
    public:
        static const juce::StringArray hostHelpLines;

        explicit ScanWindow (MidiCntrState& hub, bool driveByTimer = true);
        ~ScanWindow() override;

        MIDI_scan& getScan() noexcept { return scan; }
        /** Follows the scan's window rectangle inside a parent this wide. */
        void place (int parentWidth);
        bool isHelpShown() const noexcept { return helpShown; }
        juce::HyperlinkButton& getHostSettingsLink() noexcept { return hostSettingsLink; }
        /** Below the host advice: opens the guide's "When something goes wrong". */
        juce::HyperlinkButton& getGuideLink() noexcept { return guideLink; }

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        void timerCallback() override;
        int gaveUpExtraHeight() const noexcept;
        int helpHeight() const noexcept;

        MIDI_scan scan;
        juce::HyperlinkButton hostSettingsLink, guideLink;
        bool helpShown = false;
        int width = 1216;
        MIDI_scan::Area shownArea{};

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScanWindow)
    };
} // namespace korvane
