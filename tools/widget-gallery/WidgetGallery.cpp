// Lays out every widget kind in several states and writes PNG snapshots at
// the editor scales 0.5, 1.0 and 1.2, for people to look at the art, the
// texts and the layout without opening a host.
//
//     korvane-widget-gallery <output folder>     (needs a display: use xvfb-run)

#include "widgets/Check_But.h"
#include "widgets/LibBut.h"
#include "widgets/MsgCont.h"
#include "widgets/ProgBar.h"
#include "widgets/RateSlider.h"
#include "widgets/RenameCnt.h"
#include "widgets/SimpleLabel.h"
#include "widgets/StBut.h"
#include "widgets/StsBut.h"
#include "widgets/StsCont.h"
#include "widgets/StsLabel.h"
#include "widgets/StsResor.h"
#include "widgets/SwitchLED.h"
#include "widgets/TextInputCont.h"
#include "widgets/WinMovCan.h"

#include "data/ParDes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace korvane
{
    namespace
    {
        // Used both for the section's background and as the back colour handed to each control, so
        // the two match.
        const juce::Colour panelColour (0xff232323);

        /** The parameter controls, placed in design coordinates and scaled
            with ScaleMe like the program pages do. */
        class ControlsSection final : public juce::Component
        {
        public:
            // Positions are given in design coordinates throughout. Scaling comes last, in one
            // loop over the finished list, so every control is scaled exactly once.
            explicit ControlsSection (float scale)
            {
                struct Knob
                {
                    const char* caption;
                    int maximum, value, textKind;
                };
                // Values are picked to show different positions within the range: CUTOFF appears
                // at 0, 82 and 164 of 164, so its start, middle and end can be compared side by
                // side.
                const Knob knobs[] = {
                    {"OSC1 FREQ", 120, 0, 778}, {"FINE", 100, 50, 888},     {"SHAPE", 103, 49, 2},
                    {"CUTOFF", 164, 0, 0},      {"CUTOFF", 164, 82, 0},     {"CUTOFF", 164, 164, 0},
                    {"RES", 127, 1, 0},         {"AMOUNT", 254, 127, 555},  {"GLIDE MODE", 3, 2, 11},
                    {"LFO FREQ", 166, 155, 37}, {"ENV AMT", 254, 254, 555}, {"TEMPO", 250, 120, 444},
                };

                float x = 20.0f;
                for (const auto& k : knobs)
                {
                    add (k.caption, x, 40.0f, 76.0f, 78.0f, 0, k.maximum, StsCont::knob, k.textKind, k.value);
                    // A step of 86 leaves a gap of 10 after each 76 wide knob. The twelfth starts
                    // at 20 + 11 * 86 = 966 and ends at 1042, inside the design width of 1216.
                    x += 86.0f;
                }

                add ("OSC SYNC", 20.0f, 140.0f, 110.0f, 20.0f, 0, 1, StsCont::switchLed, 333, 1);
                add ("KEY TRACK", 140.0f, 140.0f, 110.0f, 20.0f, 0, 1, StsCont::switchLed, 333, 0);
                add ("ARP MODE", 270.0f, 140.0f, 200.0f, 36.0f, 0, 14, StsCont::valueLcd, 97, 7);
                add ("MOD SOURCE", 490.0f, 140.0f, 200.0f, 36.0f, 0, 20, StsCont::valueLcd, 65, 13);
                add ("DESTINATION", 710.0f, 140.0f, 200.0f, 36.0f, 0, 43, StsCont::valueLcd, 40, 27);
                add ("LAYER", 930.0f, 140.0f, 200.0f, 36.0f, 0, 2, StsCont::valueLcd, 119, 1);

                add ("ARP", 20.0f, 210.0f, 40.0f, 40.0f, 0, 1, StsCont::verticalSwitchLed, 333, 1);
                add ("SEQ", 70.0f, 210.0f, 40.0f, 40.0f, 0, 1, StsCont::verticalSwitchLed, 333, 0);
                // The same slider at the bottom, middle and top of its range, without a caption.
                // These are the lowest controls: 210 + 80 gives the section's design height of
                // 290, so a taller control or a further row needs a larger height below.
                add ("", 130.0f, 210.0f, 22.0f, 80.0f, 0, 122, StsCont::verticalSlider, 0, 0);
                add ("", 160.0f, 210.0f, 22.0f, 80.0f, 0, 122, StsCont::verticalSlider, 0, 61);
                add ("", 190.0f, 210.0f, 22.0f, 80.0f, 0, 122, StsCont::verticalSlider, 0, 122);
                add ("DRAG", 230.0f, 210.0f, 60.0f, 40.0f, 0, 127, StsCont::dragField, 0, 64);
                add ("HOLD", 310.0f, 210.0f, 110.0f, 20.0f, 0, 1, StsCont::plainSwitch, 333, 1);

                // The section has no transform, so its own size must be scaled here as well as its
                // children. At 0.5 it becomes 608 by 145, at 1.2 it becomes 1459 by 348.
                setSize (juce::roundToInt (1216.0f * scale), juce::roundToInt (290.0f * scale));
                for (auto* c : controls)
                    c->ScaleMe (scale);
            }

            void paint (juce::Graphics& g) override { g.fillAll (panelColour); }

        private:
            // Creates one control, places it in unscaled coordinates and gives it a value. It must
            // be called before the scaling loop in the constructor, or the new control would keep
            // its design size.
            void add (const char* caption, float x, float y, float w, float h, int minimum, int maximum, int kind,
                      int textKind, int value)
            {
                auto* c = controls.add (new StsCont (nullptr));
                c->InitializeStsC (0, caption, x, y, w, h, minimum, maximum, kind, textKind, 0);
                c->SetBackColor (panelColour);
                // The control receives the value together with its finished text. ParDes makes
                // that text from the same text kind that was passed to InitializeStsC, so both
                // calls must keep using the same number.
                c->ValueChanged (value, ParDes::SndParDes (textKind, value));
                addAndMakeVisible (c);
            }

            // Owns the controls. addAndMakeVisible only links a child to its parent and does not
            // take ownership.
            juce::OwnedArray<StsCont> controls;
        };

        /** Buttons, boxes, the rate slider and labels at their own pixel sizes. */
        class ButtonsSection final : public juce::Component
        {
        public:
            // Everything here is placed in fixed pixels with no regard to scale, because
            // GalleryPage scales the section as a whole. Rows share the running x, which is set
            // back to 20 when a new row starts and otherwise carries on from the previous group.
            ButtonsSection()
            {
                // StsBut: LED check box off and on, arrows, drawn button, text-button hosts.
                addStsBut ("FILTER", 1, false, 20, 10, 110, 22);
                addStsBut ("FILTER", 1, true, 140, 10, 110, 22);
                addStsBut ("", StsBut::typeArrowUp, false, 260, 10, 22, 22);
                addStsBut ("", StsBut::typeArrowDown, false, 290, 10, 22, 22);
                addStsBut ("COMPARE", 10, false, 330, 10, 80, 22);
                addStsBut ("PROGRAM", StsBut::typeTextButtonColoured, true, 420, 10, 70, 18);
                addStsBut ("MULTI", StsBut::typeTextButtonColoured, false, 500, 10, 70, 18);
                addStsBut ("SEND", StsBut::typeTextButton, false, 580, 10, 70, 18);

                // StBut: the picture button at each of its heights, coloured and rectangle faces.
                int x = 20;
                for (const int height : {16, 18, 20, 24})
                {
                    addStBut ("PICTURE", StBut::picture, false, x, 50, 80, height);
                    x += 90;
                }
                // After four pictures x is 20 + 4 * 90 = 380, so these four buttons start at 380,
                // 450, 520 and 590.
                addStBut ("ON", StBut::coloured, true, x, 50, 60, 20);
                addStBut ("OFF", StBut::coloured, false, x + 70, 50, 60, 20);
                addStBut ("RECT", StBut::rectangle, true, x + 140, 50, 60, 20);
                addStBut ("RECT", StBut::rectangle, false, x + 210, 50, 60, 20);

                // Check boxes in both looks, switch LEDs.
                x = 20;
                // Gives four boxes from left to right: first look unchecked and checked at 20 and
                // 150, then second look unchecked and checked at 280 and 410. The second look gets
                // black text instead of white.
                for (const bool secondLook : {false, true})
                    for (const bool on : {false, true})
                    {
                        auto* box = checks.add (new Check_But());
                        box->InitializeMe (on ? "Checked" : "Unchecked", x, 90, 120, 20, 14.0f,
                                           secondLook ? juce::Colours::black : juce::Colours::white, secondLook);
                        box->SetValue (on);
                        addAndMakeVisible (box);
                        x += 130;
                    }
                // x is not reset, so the switches continue the row of check boxes at 540 and 690.
                for (const bool on : {false, true})
                {
                    auto* led = leds.add (new SwitchLED (on ? "MIDI THRU on" : "MIDI THRU off", juce::Colours::white, x,
                                                         90, 140, 20, 14.0f));
                    led->setValue (on);
                    addAndMakeVisible (led);
                    x += 150;
                }

                // The latency window's slider at both ends and in between.
                x = 20;
                for (const int value : {0, 250, 1000})
                {
                    auto* slider = sliders.add (new RateSlider());
                    slider->SetValue (value);
                    slider->setTopLeftPosition (x, 130);
                    addAndMakeVisible (slider);
                    x += 220;
                }

                // Labels: each frame style, and the numbered simple label.
                x = 20;
                // The style number also makes the caption, so styles 0, 1 and 2 read "Channel 1",
                // "Channel 2" and "Channel 3".
                for (const int style : {0, 1, 2})
                {
                    auto* label = labels.add (new StsLabel());
                    label->InitializeMe ("Arial", "Channel " + juce::String (style + 1), 13.0f, juce::Colours::white,
                                         juce::Font::plain, juce::Justification::centred);
                    label->SetStyle (style, juce::Colour (0xff18191d), juce::Colour (0xff9f9f9f));
                    label->setBounds (x, 170, 100, 22);
                    addAndMakeVisible (label);
                    x += 110;
                }
                simple.set_CaptionCN (42);
                simple.setTopLeftPosition (x, 171);
                addAndMakeVisible (simple);

                // Offsets count from the end of the label row, where x is 20 + 3 * 110 = 350. The
                // button therefore starts at 470 and the two window controls at 590 and 670;
                // another label style would shift them together.
                libButton.setPosition (x + 120, 168, 100, 26);
                addAndMakeVisible (libButton);
                threeButtons.setTopLeftPosition (x + 240, 170);
                addAndMakeVisible (threeButtons);
                closeOnly.setTopLeftPosition (x + 320, 170);
                addAndMakeVisible (closeOnly);

                // Fixed and unscaled. GalleryPage reads this size to work out its own, so it has
                // to enclose the rows above.
                setSize (1000, 210);
            }

            void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff3a3a3e)); }

        private:
            void addStsBut (const char* caption, int type, bool value, int x, int y, int w, int h)
            {
                auto* b = stsButs.add (new StsBut (caption, 0, type));
                b->InitializeMe (x, y, w, h, true);
                b->SetValue (value);
                addAndMakeVisible (b);
            }

            void addStBut (const char* caption, int style, bool value, int x, int y, int w, int h)
            {
                auto* b = stButs.add (new StBut (caption, 0, style));
                b->InitializeMe (x, y, w, h, true);
                // The coloured style takes its value along with two colours. Both are passed
                // whether the button is on or off, so the ON and OFF samples differ in the value
                // alone.
                if (style == StBut::coloured)
                    b->SetValueCol (value, juce::Colour (0xffdcb598), juce::Colour (0xffacaaae));
                else
                    b->SetValue (value);
                addAndMakeVisible (b);
            }

            juce::OwnedArray<StsBut> stsButs;
            juce::OwnedArray<StBut> stButs;
            juce::OwnedArray<Check_But> checks;
            juce::OwnedArray<SwitchLED> leds;
            juce::OwnedArray<RateSlider> sliders;
            juce::OwnedArray<StsLabel> labels;
            SimpleLabel simple;
            LibBut libButton{"DONE", 1201};
            WinMovCan threeButtons{true};
            WinMovCan closeOnly{false};
        };

        /** All widgets at one scale: the controls scale themselves, the rest
            is drawn through a scaling transform, as a scaled editor shows it. */
        class GalleryPage final : public juce::Component
        {
        public:
            // The controls are built with the scale before the body runs, so their height is
            // already final when the buttons are placed beneath them.
            explicit GalleryPage (float scale) : controls (scale)
            {
                addAndMakeVisible (controls);
                addAndMakeVisible (buttons);
                buttons.setTopLeftPosition (0, 0);
                // Scaling comes first and the shift second, since the controls' height is already
                // in scaled pixels. In the reverse order the shift would be scaled too: at 0.5 the
                // buttons would start at 72.5 instead of 145 and cover the controls.
                buttons.setTransform (
                    juce::AffineTransform::scale (scale).translated (0.0f, (float) controls.getHeight()));
                // The width follows the wider section and the height is the sum of both. At 0.5
                // that is the larger of 608 and 500, by 145 + 105 = 250.
                setSize (juce::jmax (controls.getWidth(), juce::roundToInt (buttons.getWidth() * scale)),
                         controls.getHeight() + juce::roundToInt (buttons.getHeight() * scale));
            }

            // Same colour as the buttons' background, so the strip to the right of that narrower
            // section shows no seam.
            void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff3a3a3e)); }

        private:
            ControlsSection controls;
            ButtonsSection buttons;
        };

        /** The dialogs over a stand-in editor, each in its own tile. */
        class DialogsPage final : public juce::Component
        {
        public:
            // The dialogs are members and already exist here. The body gives the progress bar and
            // the prompt their sample content, then stacks the three tiles with the rename box
            // under them.
            explicit DialogsPage (float scale)
            {
                progress.ValueChanged (64, "Bank A: 64");
                prompt.showTextInp ("Save program as:", "Glass Pad", "CANCEL", "OK", "NO", 24, 1, 2);

                // The casts give the list one element type; without them the three different
                // classes could not share a braced list.
                for (auto* tile : {static_cast<juce::Component*> (&progress), static_cast<juce::Component*> (&message),
                                   static_cast<juce::Component*> (&prompt)})
                    tiles.push_back (tile);

                int y = 0;
                for (auto* tile : tiles)
                {
                    addAndMakeVisible (tile);
                    tile->setBounds (0, 0, tileWidth, tileHeight);
                    // Bounds stay at the design size of 640 by 240 and the transform does the
                    // scaling. y already counts scaled pixels, so it is added after scaling: at
                    // 1.2 the tiles start at 0, 288 and 576.
                    tile->setTransform (juce::AffineTransform::scale (scale).translated (0.0f, (float) y));
                    y += juce::roundToInt ((float) tileHeight * scale);
                }

                // Not a tile: it is given no bounds here and keeps its own size. Its left margin
                // of 20 is multiplied by hand because the shift is applied after scaling.
                rename.setTransform (juce::AffineTransform::scale (scale).translated (20.0f * scale, (float) y));
                addAndMakeVisible (rename);
                // Reserves a strip 60 design pixels high for the rename box. At 0.5 the page ends
                // up 320 wide and 3 * 120 + 30 = 390 high.
                y += juce::roundToInt (60.0f * scale);

                setSize (juce::roundToInt ((float) tileWidth * scale), y);
            }

            void paint (juce::Graphics& g) override
            {
                // A stand-in editor behind the overlays, so their translucency shows.
                g.fillAll (juce::Colour (0xff3c4a55));
                g.setColour (juce::Colour (0xff5d6f7c));
                // Steps in page pixels, so the lines stay 40 apart at every scale.
                for (int x = 0; x < getWidth(); x += 40)
                    g.drawVerticalLine (x, 0.0f, (float) getHeight());
            }

        private:
            static constexpr int tileWidth = 640, tileHeight = 240;
            ProgBar progress{0, 127, 0, tileWidth, tileHeight};
            MsgCont message{0, true, "Replace program A 17 with \"Glass Pad\"?", tileWidth, tileHeight};
            TextInputCont prompt;
            RenameCnt rename{0, 0, "Glass Pad"};
            // Plain pointers to the members above, which own the dialogs; used to lay them out in
            // one loop.
            std::vector<juce::Component*> tiles;
        };

        // Draws the page into an image and encodes it. False means that the file could not be
        // opened or the encoder failed; the caller reports it.
        bool writePng (juce::Component& page, const juce::File& file)
        {
            // The factor stays at 1.0 because the page already has its scaled size; passing the
            // gallery scale here would apply it twice.
            const auto snapshot = page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);
            // A JUCE output stream opens an existing file at its end, so without this a second run
            // would append its picture behind the old one.
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat png;
            return out.openedOk() && png.writeImageToStream (snapshot, out);
        }
    } // namespace
} // namespace korvane

// Returns 2 for a wrong command line, 1 when the folder or a picture cannot be written and 0 on
// success.
int main (int argc, char** argv)
{
    // Checked before JUCE starts, so the usage text appears even without a display.
    if (argc != 2)
    {
        std::cerr << "usage: korvane-widget-gallery <output folder>\n";
        return 2;
    }

    // Declared before anything else from JUCE, so it is destroyed last, after the pages and the
    // shared resources.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    // The art and the embedded font come first: no text may be measured with
    // a system font before the default look is in place.
    juce::SharedResourcePointer<korvane::StsResor> resor;

    // A relative argument is taken from the working folder; an absolute one is used as it is.
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    // Succeeds as well when the folder already exists, so repeated runs can write to the same
    // place.
    if (!folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // Both pages are built anew for each scale, since they take it only in their constructors. A
    // full run writes six files.
    for (const float scale : {0.5f, 1.0f, 1.2f})
    {
        // One decimal is forced so that 1.0 keeps its zero: the names end in "0.5.png", "1.0.png"
        // and "1.2.png".
        const auto suffix = juce::String (scale, 1) + ".png";
        korvane::GalleryPage widgets (scale);
        korvane::DialogsPage dialogs (scale);

        // The pair type is spelled out so that two different page classes fit one list through
        // their common base. The pointers refer to the locals above, valid for this pass of the
        // loop.
        for (auto [page, name] : {std::pair<juce::Component*, const char*>{&widgets, "widgets-"},
                                  std::pair<juce::Component*, const char*>{&dialogs, "dialogs-"}})
        {
            const auto file = folder.getChildFile (name + suffix);
            // The first failure ends the run; pictures written before it stay in the folder, and
            // their paths have already been printed.
            if (!korvane::writePng (*page, file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }
            std::cout << file.getFullPathName() << "\n";
        }
    }
    return 0;
}
