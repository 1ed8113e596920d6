#pragma once

#include "device/ExploreSession.h"
#include "widgets/Check_But.h"
#include "widgets/WinMovCan.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace korvane
{
    class MidiCntrState;

    /** The Explore window over the work area: Mutate by an amount (the layer
        shown or both), Morph between two programs with a slider, eight
        Variations to audition, KEEP and BREED, and a lock per section. It
        works through an ExploreSession, so every result is an edit like one
        made on the screen. A new seed per opening, shown in the title (a
        double-click types another).

        Laid out at designWidth x designHeight and scaled to the place it is
        given. Neither modal nor on top: other windows open over it.
        Message thread only. */
    class ExploreWindow final : public juce::Component, public winToolListener, private juce::ChangeListener
    {
    public:
        static constexpr int designWidth = 600;
        static constexpr int designHeight = 372;
        static constexpr int morphSteps = 1000;

        ExploreWindow (MidiCntrState& hub, juce::int64 seed);
        ~ExploreWindow() override;

        /** Fits the window into the area (its right part), scaled by at most scale. */
        void place (juce::Rectangle<int> area, float scale);
        /** Starts the generator again from seed and shows it. */
        void setSeed (juce::int64 seed);

        /** The library store while the library is open. */
        void setLibraryStore (std::function<const Lib_Prog_Obj*()> store);
        /** Called when the window's close button is clicked. */
        std::function<void()> onClose;

        ExploreSession& getSession() noexcept { return *session; }

        // The parts, for tests and snapshots.
        juce::TextButton& getMutateButton() noexcept { return mutateButton; }
        juce::Slider& getAmountSlider() noexcept { return amountSlider; }
        Check_But& getBothLayersBox() noexcept { return bothLayersBox; }
        juce::TextButton& getSourceButton (int side) noexcept { return sourceButtons[(size_t) (side != 0)]; }
        juce::Slider& getMorphSlider() noexcept { return morphSlider; }
        juce::TextButton& getVariationsButton() noexcept { return variationsButton; }
        juce::TextButton& getChildButton (int i) noexcept { return childButtons[(size_t) i]; }
        Check_But& getMarkBox (int i) noexcept { return markBoxes[(size_t) i]; }
        juce::TextButton& getKeepButton() noexcept { return keepButton; }
        juce::TextButton& getBreedButton() noexcept { return breedButton; }
        Check_But& getLockBox (int group) noexcept { return lockBoxes[(size_t) group]; }
        juce::Label& getSeedLabel() noexcept { return seedLabel; }
        juce::String getMessage() const { return messageLabel.getText(); }
        WinMovCan& getCloseButton() noexcept { return closeButton; }

        /** The menu of a morph end as it would open now. */
        juce::PopupMenu sourceMenu() const;
        /** Carries out a choice of that menu for side 0 (A) or 1 (B). */
        void chooseSource (int side, int itemId);

        void paint (juce::Graphics& g) override;
        void WIN_Action (WinMovCan* source, int code) override;

    private:
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;
        void showSourceMenu (int side);
        void refreshChildren();
        void refreshSources();
        void showMessage();
        int amount() const;

        MidiCntrState& hub;
        std::unique_ptr<ExploreSession> session;

        WinMovCan closeButton{false};
        juce::Label seedLabel;
        juce::TextButton mutateButton{"MUTATE"};
        juce::Slider amountSlider{juce::Slider::LinearBar, juce::Slider::NoTextBox};
        Check_But bothLayersBox;
        std::array<juce::TextButton, 2> sourceButtons;
        juce::Slider morphSlider{juce::Slider::LinearHorizontal, juce::Slider::NoTextBox};
        juce::TextButton variationsButton{"VARIATIONS"}, keepButton{"KEEP"}, breedButton{"BREED"};
        std::array<juce::TextButton, ProgramExplorer::numVariations> childButtons;
        std::array<Check_But, ProgramExplorer::numVariations> markBoxes;
        std::array<Check_But, ExploreGroups::numGroups> lockBoxes;
        juce::Label messageLabel;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExploreWindow)
    };
} // namespace korvane
