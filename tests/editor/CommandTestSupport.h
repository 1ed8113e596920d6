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

    /** Shows the bank browser (BANKS) unless it is shown. */
    inline BankComp& showBanks (CommandRig& rig)
    {
        if (!rig.main().areBanksShown())
            rig.click (rig.barButton (MainComp::banksButtonId));
        return rig.main().getBankBrowser();
    }

    /** Clicks the cell of a shown row (column 0..2) with a button and modifiers. */
    inline void clickCell (CommandRig& rig, int row, int column,
                           juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier,
                           juce::ModifierKeys::Flags extra = juce::ModifierKeys::noModifiers)
    {
        auto& grid = rig.main().getBankBrowser().getGrid();
        const float x = (float) grid.columnX (column) + 10.0f;
        const float y = (float) (row - grid.getTopRow()) * 26.0f + 13.0f;
        const auto at = rig.pointIn (grid, x, y);
        rig.mouse->click (at.x, at.y, button, extra);
        pumpMessages (10);
    }

    /** A bank file of 128 program dumps named namePrefix and the slot number. */
    inline juce::File bankFile (CommandRig& rig, const char* name, const juce::String& namePrefix)
    {
        juce::MemoryBlock dumps;
        for (int p = 0; p < 128; ++p)
        {
            const auto dump =
                Qor_Program::buildDump (CommandRig::recordNamed (namePrefix + juce::String (p), p), true, 0, p);
            dumps.append (dump.begin(), (size_t) dump.size());
        }
        auto file = rig.folder.getChildFile (name);
        file.replaceWithData (dumps.getData(), dumps.getSize());
        return file;
    }
} // namespace korvane::test
