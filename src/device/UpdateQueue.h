#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvane
{
    /** The hub's queue of update codes: a fixed ring that never allocates, so
        the audio thread can post into it. Not thread-safe by itself: the hub
        guards it with its lock. When it overflows (an editor that stopped
        draining) the codes give way to one "whole program" code, which makes
        the editor redisplay everything. */
    class UpdateQueue
    {
    public:
        static constexpr int capacity = 4096;

        void push (uint32_t code) noexcept;
        /** Appends every waiting code to out, in order, and empties the queue. */
        void takeAll (std::vector<uint32_t>& out);
        void clear() noexcept;
        int size() const noexcept { return count; }

    private:
        std::array<uint32_t, capacity> ring {};
        int head = 0, count = 0;
    };
}
