#pragma once

#include "widgets/StsBut.h"
#include "widgets/StsLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvane
{
    class MidiCntrState;

    /** The library button at the left end of the application bar: three bars;
        a release stores command 128 and sends a change message (the owner
        opens the library window). 36 x 36. Message thread only. */
    class AppSetBarBut final : public juce::Component, public juce::ChangeBroadcaster
    {
    public:
        static constexpr int libraryCommand = 128;

        explicit AppSetBarBut (MidiCntrState& hub);
        ~AppSetBarBut() override;

        int getCommand() const noexcept { return command; }

        void paint (juce::Graphics& g) override;
        void mouseUp (const juce::MouseEvent& e) override;

    private:
        MidiCntrState& hub;
        int command = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppSetBarBut)
    };

    /** The 23-pixel strip across the top of the editor window: the library
        button, the command buttons, the MIDI channel label and the connection
        status label, at fixed pixel positions whatever the window's size (only
        the bar's width follows the window, and a window too narrow for them
        packs the buttons, with the two labels at the right end, each text
        whole). It does nothing itself: the owner
        listens to the buttons (stsbutChangeListener, by id), the library button
        and the channel label (change messages) and writes both labels.
        Message thread only. */
    class AppBar final : public juce::Component, public juce::ChangeBroadcaster
    {
    public:
        // Button ids, as the owner dispatches them.
        enum ButtonId
        {
            programId = 211,
            multiId = 213,
            banksId = 99,
            fileId = 75,
            editId = 73,
            midiId = 77,
            sendId = 701,
            recvId = 71,
            writeId = 969,
            // The edit history's buttons, right of the status where the bar
            // has room for them (the EDIT menu holds the same commands).
            undoId = 981,
            redoId = 982,
            compareId = 983
        };

        static constexpr int barHeight = 23;
        /** The connection text at its longest, as the owner writes it on line. */
        static constexpr const char* connectedText = "QOR:  KORVANE'08 ON-LINE";

        explicit AppBar (MidiCntrState& hub);
        ~AppBar() override;

        /** The command button with id, or null. */
        StsBut* getButton (int id) const noexcept;
        int getNumButtons() const noexcept { return buttons.size(); }
        StsBut* getButtonAt (int index) const noexcept { return buttons[index]; }
        /** Undo, Redo and Compare: shown only where they fit right of the status. */
        StsBut* getHistoryButton (int id) const noexcept;

        /** Adds (or removes) listener on every command button. */
        void addButtonListener (stsbutChangeListener* listener);
        void removeButtonListener (stsbutChangeListener* listener);

        AppSetBarBut& getLibraryButton() noexcept { return *libraryButton; }
        StsLabel& getChannelLabel() noexcept { return *channelLabel; }
        StsLabel& getStatusLabel() noexcept { return *statusLabel; }

        /** Shows the connection text, or shortForm where the bar is too narrow
            for it whole. */
        void setStatus (const juce::String& text, const juce::String& shortForm = {});

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        /** The label's width for text whole, frame included. */
        static int labelRoom (const StsLabel& label, const juce::String& text);
        /** Shows the history buttons at the right end if they fit after the status text. */
        void placeHistoryButtons();

        MidiCntrState& hub;
        std::unique_ptr<AppSetBarBut> libraryButton;
        juce::OwnedArray<StsBut> buttons, historyButtons;
        std::unique_ptr<StsLabel> channelLabel, statusLabel;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppBar)
    };
} // namespace korvane
