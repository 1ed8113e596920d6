#include "UpdateQueue.h"
#include "UpdateCodes.h"

namespace korvane
{
    void UpdateQueue::push (uint32_t code) noexcept
    {
        if (count == capacity)
        {
            // Nobody drained in time: whatever the lost codes said, a full
            // redisplay covers the program; then keep collecting.
            clear();
            ring[0] = UpdateCode::wholeProgram;
            count = 1;
        }

        ring[(std::size_t) ((head + count) % capacity)] = code;
        ++count;
    }

    void UpdateQueue::takeAll (std::vector<uint32_t>& out)
    {
        out.reserve (out.size() + (std::size_t) count);
        for (int i = 0; i < count; ++i)
            out.push_back (ring[(std::size_t) ((head + i) % capacity)]);
        clear();
    }

    void UpdateQueue::clear() noexcept
    {
        head = 0;
        count = 0;
    }
}
