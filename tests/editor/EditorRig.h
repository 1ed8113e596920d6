#pragma once

#include "device/VirtualMidiBackend.h"
#include "model/KorvaneSynthModel.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "support/MessagePump.h"
#include "widgets/MouseDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvane::test
{
    /** Runs every message already posted (the ports' change messages, the
        editor's asynchronous updates), without waiting for more. */
    inline void drainMessages()
    {
        for (int i = 0; i < 100000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    /** The real processor on a virtual MIDI backend with the synthesizer
        model behind its MIDI OUT and MIDI IN ports, and its editor in a window
        of its own, fed with mouse events through the window's peer.

        The About panel of the first opening is marked as seen unless a test
        asks for it, so that clicks reach the panels. */
    struct EditorRig
    {
        explicit EditorRig (bool showAboutAtOpening = false, int width = 1216, int height = 692)
        {
            backend.addOutput ("Synth Out");
            backend.addInput ("Synth In");
            model.attach (backend, 0, 0);

            processor = std::make_unique<TonexaAudioProcessor> (backend);
            hub().chooseMidiOutPort (1);
            hub().chooseMidiInPort (1);
            hub().aboutShown = !showAboutAtOpening;
            // A fresh home has no settings, which would start the first-start
            // connection scan over the ports; a test that wants it asks for it.
            hub().settingsDefaulted = false;
            backend.setOnDelivered ([] { drainMessages(); });

            processor->editorWidth = width;
            processor->editorHeight = height;
            openEditor();
        }

        ~EditorRig()
        {
            closeEditor();
            backend.setOnDelivered ({});
            model.detach();
        }

        void openEditor()
        {
            editor.reset (static_cast<TonexaAudioProcessorEditor*> (processor->createEditor()));
            mouse = std::make_unique<MouseDriver> (*editor);
            settle();
        }

        void closeEditor()
        {
            mouse.reset();
            if (editor != nullptr)
                processor->editorBeingDeleted (editor.get());
            editor.reset();
        }

        /** Lets everything in flight arrive, be answered and be shown. */
        void settle()
        {
            drainMessages();
            hub().midiOut->flushQueued();
            backend.advanceUntilIdle (120000.0);
            drainMessages();
            pumpMessages (20);
        }

        MidiCntrState& hub() { return processor->hub(); }
        MainComp& main() { return editor->getMainComp(); }
        EditorPanel& panel() { return main().getEditorPanel(); }
        StsCont& control (int n) { return *panel().getControl (n); }

        /** The centre of a component of the editor, in the editor's pixels. */
        juce::Point<float> centreOf (juce::Component& c)
        {
            return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
        }

        /** Drags control number controlNumber straight up by pixels and lets go. */
        void dragKnobUp (int controlNumber, float pixels)
        {
            const auto at = centreOf (control (controlNumber));
            mouse->move (at.x, at.y);
            mouse->press (at.x, at.y);
            for (float dy = 2.0f; dy <= pixels; dy += 2.0f)
                mouse->drag (at.x, at.y - dy);
            mouse->release (at.x, at.y - pixels);
        }

        /** A point given in a component's own pixels, in the editor's. */
        juce::Point<float> pointIn (juce::Component& c, float x, float y)
        {
            return editor->getLocalPoint (&c, juce::Point<float> (x, y));
        }

        VirtualMidiBackend backend;
        model::KorvaneSynthModel model;
        std::unique_ptr<TonexaAudioProcessor> processor;
        std::unique_ptr<TonexaAudioProcessorEditor> editor;
        std::unique_ptr<MouseDriver> mouse;
    };
} // namespace korvane::test
