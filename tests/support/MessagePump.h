#pragma once

#include <juce_events/juce_events.h>

// JUCE builds without modal loops, so MessageManager::runDispatchLoopUntil is
// not there; the platform's dispatch step (which it uses itself) is.
namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace korvane::test
{
    /** Runs the message loop on this (the message) thread until done() holds
        or limitMs have passed; done()'s last answer. What a test waits for
        must not depend on how fast a loaded machine gets there. */
    template <typename Condition>
    bool pumpUntilTrue (Condition done, int limitMs = 5000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
        while (!done())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return done();
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }
        return true;
    }

    /** Runs the message loop on this (the message) thread for about ms milliseconds. */
    inline void pumpMessages (int ms)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }
}
