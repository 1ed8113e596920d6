#pragma once

#include "widgets/StsResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    class WinMovCan;

    /** Told which title-bar button of a WinMovCan was clicked: 120 minimise,
        121 full screen, 122 close. */
    class winToolListener
    {
    public:
        virtual ~winToolListener() = default;
        virtual void WIN_Action (WinMovCan* source, int code) = 0;
    };

    /** The title-bar buttons of the library window (70 x 22): close,
        minimise and full screen, or a close button alone. A button counts only
        when press and release fall on it, so a slip of the mouse cancels.
        A listener may delete it from WIN_Action. Disabled (setEnabled) it is
        drawn greyed and takes no clicks. Message thread only. */
    class WinMovCan final : public juce::Component
    {
    public:
        static constexpr int closeCode = 122;
        static constexpr int minimiseCode = 120;
        static constexpr int fullScreenCode = 121;
        static constexpr int noZone = 0;

        explicit WinMovCan (bool threeButtons = true);
        ~WinMovCan() override;

        void setThreeButtons (bool shouldHaveThree);
        bool hasThreeButtons() const noexcept { return threeButtons; }

        /** The code of the button under x on this face. */
        int zoneAt (int x) const noexcept;

        int getHoverZone() const noexcept { return hoverZone; }
        int getPressedZone() const noexcept { return pressed ? pressedZone : noZone; }

        void addListener (winToolListener* listener);
        void removeListener (winToolListener* listener);

        void paint (juce::Graphics& g) override;
        void mouseMove (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

        /** Tells every listener code, as a click on that button does (an owner's
            own close button). */
        void WIN_Action (int code);

    private:
        void setHoverZone (int zone);

        juce::SharedResourcePointer<StsResor> resor;
        bool threeButtons = true;
        bool pressed = false;
        int pressedZone = noZone;
        int hoverZone = noZone;
        juce::Array<winToolListener*> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WinMovCan)
    };
} // namespace korvane
