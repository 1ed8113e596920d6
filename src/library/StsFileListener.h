#pragma once

namespace korvane
{
    /** Told by the library list (StsFile) about selection and count changes;
        the library window implements it. Called on the message thread.
        Codes of Action_LibClick: 201 = a row was selected (value: its record
        index), 202 = the category counts were recounted (value 100: all). */
    class StsFileListener
    {
    public:
        virtual ~StsFileListener() = default;
        virtual void Action_LibClick (int code, int value) = 0;
        virtual void Action_LibDblClick (int code, int value) = 0;
    };
} // namespace korvane
