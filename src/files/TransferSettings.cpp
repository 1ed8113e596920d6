/*
 * Keeps one pacing per output port and converts the whole set to and from the string list of the
 * settings file. names and pacings are parallel arrays: index i in one belongs to index i in the
 * other, so both must change together. setPacing is the one way in, for callers and for
 * fromValues, so both get the same name check, limits and room check. A port with default pacing
 * has no entry.
 */
#include "TransferSettings.h"
#include "SettingsLayout.h"

namespace korvane
{
    namespace
    {
        // Slot firstSlot: "1" when every transmission is verified; the next:
        // the receive time-out; then one slot per port: "pause,rate,name".
        constexpr int verifySlot = TransferSettings::firstSlot;
        constexpr int timeoutSlot = verifySlot + 1;
        constexpr int firstPortSlot = timeoutSlot + 1;

        bool isStorableName (const juce::String& name)
        {
            // "0" is the settings' mark for a port without a name.
            return name.isNotEmpty() && name != "0" && !name.contains (SettingsLayout::open) &&
                   !name.contains (SettingsLayout::close);
        }

        // Six digits at most keep getIntValue within int, and the digit test refuses signs, so
        // "-5" counts as malformed and is not clamped to 0.
        bool isNumber (const juce::String& text)
        {
            return text.isNotEmpty() && text.length() <= 6 && text.containsOnly ("0123456789");
        }
    } // namespace

    PortPacing PortPacing::limited() const noexcept
    {
        return {juce::jlimit (0, maxPauseMs, pauseMs),
                juce::jlimit (minBytesPerSecond, dinBytesPerSecond, bytesPerSecond)};
    }

    PortPacing TransferSettings::pacingFor (const juce::String& portName) const
    {
        const int index = names.indexOf (portName);
        return index >= 0 ? pacings[index] : PortPacing{};
    }

    bool TransferSettings::setPacing (const juce::String& portName, const PortPacing& pacing)
    {
        if (!isStorableName (portName))
            return false;

        // Limiting comes before the comparison: -10 ms at 9999 bytes per second becomes 0 and
        // 3125, which equals the defaults and removes the entry.
        const auto value = pacing.limited();
        const int index = names.indexOf (portName);
        if (value == PortPacing{})
        {
            if (index >= 0)
            {
                names.remove (index);
                pacings.remove (index);
            }
            return true;
        }

        if (index >= 0)
        {
            pacings.set (index, value);
            return true;
        }

        if (names.size() >= maxPorts)
            return false;
        names.add (portName);
        pacings.add (value);
        return true;
    }

    TransferSettings TransferSettings::fromValues (const juce::StringArray& values)
    {
        TransferSettings settings;
        // StringArray gives an empty string for an index past its end, so a short list leaves the
        // defaults standing.
        settings.verifyAlways = values[verifySlot] == "1";
        if (isNumber (values[timeoutSlot]))
            settings.receiveTimeoutMs = juce::jlimit (minTimeoutMs, maxTimeoutMs, values[timeoutSlot].getIntValue());

        for (int i = firstPortSlot; i < values.size() && settings.numPorts() < maxPorts; ++i)
        {
            const auto& entry = values[i];
            const auto pause = entry.upToFirstOccurrenceOf (",", false, false);
            const auto rest = entry.fromFirstOccurrenceOf (",", false, false);
            const auto rate = rest.upToFirstOccurrenceOf (",", false, false);
            // The name comes last because it may itself hold commas: "20,1500,Port 1,A" gives 20,
            // 1500 and "Port 1,A".
            const auto name = rest.fromFirstOccurrenceOf (",", false, false);

            // An entry that is not ours (a later format's, a damaged one) is skipped.
            if (!isNumber (pause) || !isNumber (rate) || !isStorableName (name) || settings.names.contains (name))
                continue;
            settings.setPacing (name, {pause.getIntValue(), rate.getIntValue()});
        }
        return settings;
    }

    juce::StringArray TransferSettings::toValues() const
    {
        // Index 0 here belongs at firstSlot, so port i lands in slot 84 + i, where fromValues
        // looks for it.
        juce::StringArray values;
        values.add (verifyAlways ? "1" : "0");
        values.add (juce::String (receiveTimeoutMs));
        for (int i = 0; i < names.size(); ++i)
            values.add (juce::String (pacings[i].pauseMs) + "," + juce::String (pacings[i].bytesPerSecond) + "," +
                        names[i]);
        return values;
    }
} // namespace korvane
