#pragma once

#include "EditorRig.h"

#include <functional>
#include <set>
#include <vector>

namespace korvane::test
{
    /** Pumps the message loop until done() holds, at most limitMs; the result of done(). */
    /** Pokes the X connection of the fake keyboard in use, if any (FakeKeys::nudge). */
    void nudgeFakeKeys();

    inline bool pumpUntil (const std::function<bool()>& done, int limitMs = 3000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
        while (!done())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return done();
            if (!juce::dispatchNextMessageOnSystemQueue (true))
            {
                nudgeFakeKeys();
                juce::Thread::sleep (1);
            }
        }
        return true;
    }

    /** The channel messages (notes, controllers, pitch bend) the synthesizer's
        port got since the last call, in order; sysex and clock left out. */
    inline std::vector<juce::MidiMessage> takeChannelMessages (EditorRig& rig)
    {
        std::vector<juce::MidiMessage> found;
        for (const auto& m : rig.backend.outputPort (0)->takeSent())
        {
            juce::MidiMessage message (m.bytes.data(), (int) m.bytes.size());
            if (message.getChannel() > 0)
                found.push_back (message);
        }
        return found;
    }

    /** Short text per message, for readable expectations: "on 1 36 100",
        "off 1 36", "bend 1 8192", "cc 1 1 30". */
    inline std::vector<std::string> describe (const std::vector<juce::MidiMessage>& messages)
    {
        std::vector<std::string> out;
        for (const auto& m : messages)
        {
            const auto ch = std::to_string (m.getChannel()) + " ";
            if (m.isNoteOn())
                out.push_back ("on " + ch + std::to_string (m.getNoteNumber()) + " " +
                               std::to_string (m.getVelocity()));
            else if (m.isNoteOff())
                out.push_back ("off " + ch + std::to_string (m.getNoteNumber()));
            else if (m.isPitchWheel())
                out.push_back ("bend " + ch + std::to_string (m.getPitchWheelValue()));
            else if (m.isController())
                out.push_back ("cc " + ch + std::to_string (m.getControllerNumber()) + " " +
                               std::to_string (m.getControllerValue()));
            else
                out.push_back ("other");
        }
        return out;
    }

    using Lines = std::vector<std::string>;

    /** Real key events through the X server of the test's own display (XTEST):
        they reach the focused window exactly as a typist's keys do, auto-repeat
        included. Keys are X key symbols; for letters and digits that is the
        lower-case character. Releases whatever it still holds when it goes.
        (Xlib stays in FakeKeys.cpp: its macros clash with JUCE's names.) */
    class FakeKeys final
    {
    public:
        static constexpr unsigned long escape = 0xff1b, space = 0x20;

        FakeKeys();
        ~FakeKeys();

        bool ok() const noexcept { return available; }
        void press (unsigned long sym);
        void release (unsigned long sym);
        void tap (unsigned long sym);
        /** A key-up and the next key-down in one go, as auto-repeat can report them. */
        void upAndDownAgain (unsigned long sym);
        /** The server's auto-repeat: delay before the first repeat and the interval, ms. */
        void setAutoRepeat (unsigned int delayMs, unsigned int intervalMs);

        /** The X window of the editor under test (its peer's native handle). */
        void setTargetWindow (unsigned long window) noexcept { target = window; }

        /** Sends the target window a message it ignores. JUCE reads its X
            events only when their connection has new data; an event that
            Xlib took in during one of JUCE's own round trips (a timer asking
            the server something) waits for the next data, which a quiet test
            display may never send. Waiting loops call this so that a key
            event never waits on that. */
        void nudge();

    private:
        void send (unsigned long sym, bool down);

        void* display = nullptr;
        bool available = false;
        unsigned long target = 0;
        std::set<unsigned long> held;
    };
} // namespace korvane::test
