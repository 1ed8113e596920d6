#pragma once

namespace korvane
{
    class MidiCntrState;

    /** Receives every parameter edit made in the editor (the processor). */
    class CableListener
    {
    public:
        virtual ~CableListener() = default;
        virtual void CHANGE_PARAMETER (int index, int value, bool endGesture, bool sendNrpn, bool notifyGui) = 0;
    };

    /** The main window's view of update codes posted with Update_GUI. */
    class stateListener
    {
    public:
        virtual ~stateListener() = default;
        virtual void update_GUI_asyn() = 0;
        virtual void update_GUI_norm (unsigned int code) = 0;
    };

    /** Told, on the posting thread, that update codes are waiting. Only
        trigger an asynchronous update from here. */
    class MidiCntrStateListener
    {
    public:
        virtual ~MidiCntrStateListener() = default;
        virtual void handle_Update (MidiCntrState* hub) = 0;
    };
}
