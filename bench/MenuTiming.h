#pragma once

// The part of a menu benchmark that every menu shares: from the moment the
// menu was asked for to its first paint, and its closing outside the timing.

#include "widgets/MenuDriver.h"

#include <benchmark/benchmark.h>

namespace korvane::bench
{
    /** Runs the message loop until done() holds or two seconds have passed.
        It yields rather than sleeps between messages: a wait must not add
        millisecond steps to what is timed. */
    template <typename Condition> bool dispatchUntil (Condition done)
    {
        const auto end = juce::Time::getMillisecondCounter() + 2000;
        while (!done() && juce::Time::getMillisecondCounter() < end)
            if (!juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::yield();
        return done();
    }

    /** Call inside the timed loop right after asking for a menu: waits for
        its window and paints it once (what the musician waits for), then,
        with the timing paused, closes it. False, with the benchmark marked
        as failed, when no menu window opened. */
    inline bool paintMenuThenDismiss (benchmark::State& state)
    {
        using korvane::test::openMenuWindow;
        if (!dispatchUntil ([] { return openMenuWindow() != nullptr; }))
        {
            state.SkipWithError ("no menu window opened");
            return false;
        }

        auto* window = openMenuWindow();
        juce::Image image (juce::Image::ARGB, window->getWidth(), window->getHeight(), true);
        juce::Graphics g (image);
        window->paintEntireComponent (g, false);

        state.PauseTiming();
        juce::PopupMenu::dismissAllActiveMenus();
        dispatchUntil ([] { return openMenuWindow() == nullptr; });
        state.ResumeTiming();
        return true;
    }
} // namespace korvane::bench
