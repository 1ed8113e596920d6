#pragma once

#include <juce_core/juce_core.h>

namespace korvane
{
    /** Text from a record, a file or another device as the screen shows it:
        printable ASCII kept, every other character (controls, bytes above
        126, a zero) shown as '?', so that a damaged name can neither break a
        line nor end early. */
    inline juce::String printableText (const juce::String& text)
    {
        juce::String result;
        result.preallocateBytes ((size_t) text.length() + 1);
        for (auto p = text.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            result += (c >= 32 && c <= 126) ? c : (juce::juce_wchar) '?';
        }
        return result;
    }

    /** A name the system gives (a MIDI device's, in UTF-8) as the screen
        shows it: letters of every script kept, the controls (C0, DEL, C1) and
        the line and paragraph separators shown as '?', so that a name can
        neither break a line nor end early. */
    inline juce::String printableName (const juce::String& text)
    {
        juce::String result;
        result.preallocateBytes (text.getNumBytesAsUTF8() + 1);
        for (auto p = text.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            const bool control = c < 32 || (c >= 127 && c < 160) || c == 0x2028 || c == 0x2029;
            result += control ? (juce::juce_wchar) '?' : c;
        }
        return result;
    }
} // namespace korvane
