#pragma once

namespace korvane
{
    /** What the owner of a KeyPlayClass strip hears: command keys, and the
        mouse on the strip (the strip doubles as a drag handle for its parent).
        Positions are in the parent's coordinates. Message thread only. */
    class KeyPlayListener
    {
    public:
        virtual ~KeyPlayListener() = default;

        virtual void KeyPlayCommand (int command, int argument) = 0;
        virtual void KPMouseDown (int x, int y) = 0;
        virtual void KPMouseUp (int x, int y) = 0;
        virtual void KPMouseDrag (int x, int y) = 0;
    };
} // namespace korvane
