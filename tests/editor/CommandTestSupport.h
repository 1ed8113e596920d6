#pragma once

#include "EditorRig.h"
#include "MenuReading.h"

#include "data/QorProgram.h"
#include "files/FileChooserSeam.h"
#include "support/ScopedTemporaryHome.h"

namespace korvane::test
{
    /** A home of its own for each rig: what one test stores in the settings
        (the MIDI channel, ports) must not reach the next. */
    struct OwnHome
    {
        ScopedTemporaryHome home;
    };

    /** The editor rig with scripted file dialogs and a folder for the files
        the dialogs choose. */
    struct CommandRig : OwnHome, EditorRig
    {
        explicit CommandRig (int width = 1216, int height = 692) : EditorRig (false, width, height)
        {
            main().setFileChooser (chooser);
            // JUCE closes a menu whose process has lost the keyboard focus.
            mouse.reset();
            mouse = std::make_unique<MouseDriver> (*editor, MouseDriver::Focus::take);
        }

        ~CommandRig() { folder.deleteRecursively(); }

        void click (juce::Component& c)
        {
            mouse->click (centreOf (c).x, centreOf (c).y);
            pumpMessages (10);
        }

        /** Clicks c and waits for the menu it opens; false when none opened. */
        bool openMenuWith (juce::Component& c)
        {
            click (c);
            return waitForMenu() != nullptr;
        }

        StsBut& barButton (int id) { return *main().getAppBar().getButton (id); }

        /** Clicks the LCD field of a kind (LCD_Comp::ClickKind). */
        bool clickLcdField (LCD_Comp& lcd, int kind)
        {
            for (float y = 2.0f; y < (float) lcd.getHeight(); y += 2.0f)
                for (float x = 2.0f; x < (float) lcd.getWidth(); x += 2.0f)
                    if (lcd.fieldAt ({x, y}) == kind)
                    {
                        const auto at = pointIn (lcd, x + 2.0f, y + 2.0f);
                        mouse->click (at.x, at.y);
                        pumpMessages (10);
                        return true;
                    }
            return false;
        }

        /** Whether the model holds the record's bytes (those a dump carries). */
        static bool modelHolds (const model::KorvaneSynthModel::Program& program, const ByteArray& record)
        {
            for (int i = 0; i < model::KorvaneSynthModel::programBytes; ++i)
                if ((int) record[i] != (int) program[(size_t) i])
                    return false;
            return true;
        }

        /** A record with a name and its bytes made from seed. */
        static ByteArray recordNamed (const juce::String& name, int seed)
        {
            Qor_Program program;
            for (int i = 0; i < 184; ++i)
                program.record.set (i, (unsigned char) ((i * 7 + seed * 13) & 0x7F));
            program.Rename (name);
            return program.record;
        }

        juce::File folder = makeUniqueTemporaryFolder ("korvane-commands");
        ScriptedFileChooser chooser;
    };
} // namespace korvane::test
