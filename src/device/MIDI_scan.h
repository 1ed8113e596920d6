#pragma once

#include <juce_events/juce_events.h>

namespace korvane
{
    class MidiCntrState;

    /** The connection scan: asks the synthesizer for its global parameters
        through every pair of MIDI input and output ports in turn, one pair
        every 100 ms, until it answers; then checks the MIDI globals it
        answered with and lists what the user must set on the synthesizer by
        hand. This is the scan without its window: the window paints from
        these members, forwards its click to dismiss() and closes when the
        change message comes. The window that owns it marks the hub's
        scanActive while it is open, so the answer keeps the working pair.
        Message thread only. */
    class MIDI_scan final : public juce::ChangeBroadcaster, private juce::Timer
    {
    public:
        /** With driveByTimer false only tick() advances the scan (tests). */
        explicit MIDI_scan (MidiCntrState& hub, bool driveByTimer = true);
        ~MIDI_scan() override;

        static constexpr int stepMs = 100;

        /** Starts a scan: polls through the ports in use, then tries every pair. */
        void startScan();
        void EngageTimer (int ms);
        /** One step of the scan (the timer's callback). */
        void tick();
        /** Opens input inputIndex + 1 and output outputIndex + 1 and polls through them. */
        void ask_Ports (int inputIndex, int outputIndex);
        /** Builds the advice from the globals the synthesizer sent. */
        void checkGlobals();
        /** The musician chose a port by hand: no further pair is tried, and
            without an answer by the next tick the scan gives up. */
        void stopSearching();
        /** The synthesizer answered after the scan gave up (on ports chosen
            since): the globals are checked as for an answer in time, so the
            window closes, or shows what to set. */
        void answeredAfterGivingUp();
        /** The user's click: stops and asks the owner to close the window. */
        void dismiss();

        bool isTicking() const noexcept { return ticking; }

        bool started = false;
        bool scanning = false;
        bool gaveUp = false;
        /** Set when the change message asking to close was sent. */
        bool closeRequested = false;
        bool controllerAdvice = false, sendAdvice = false, receiveAdvice = false;
        juce::StringArray advice;
        juce::StringArray inputNames, outputNames;
        int inputCount = 0, outputCount = 0;
        int inputIndex = 0, outputIndex = 0;
        /** The window rectangle, in the main window's pixels at scale 1. */
        struct Area
        {
            int x, y, width, height;
            bool operator== (const Area& o) const
            {
                return x == o.x && y == o.y && width == o.width && height == o.height;
            }
        };
        static constexpr Area scanningArea{308, 38, 600, 100};
        Area bounds = scanningArea;
        bool hostSettingsLinkShown = false;

    private:
        void timerCallback() override { tick(); }
        void stopTicking();
        void requestClose();

        MidiCntrState& hub;
        const bool timerDriven;
        bool ticking = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_scan)
    };
} // namespace korvane
