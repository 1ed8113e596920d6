#include "editor/BankComp.h"

#include "data/ParDes.h"
#include "device/MidiCntrState.h"

#include <array>
#include <cmath>
#include <iterator>

namespace korvane
{
    namespace
    {
        const juce::Colour sheetColour (0x55000000);
        const juce::Colour boxFill (0xff141414);
        const juce::Colour boxOutline (0xffe4e4e4);
        constexpr float boxCorner = 10.0f, boxOutlineWidth = 2.0f;
        const juce::Colour switchTextColour (0xffcccccc);
        constexpr float switchFontSize = 12.0f;
        const juce::String loadedDataCaption ("Use Loaded Data");

        // The design layout. Only the box and the top (f) follow the scale;
        // buttons keep their pixel sizes and sit around a centre column
        // h = (width - 550) / 2.
        constexpr float designMargin = 43.0f;
        constexpr float designTop = 177.0f;
        constexpr float designExtraBottom = 6.0f;
        constexpr int designContentWidth = 550;
        constexpr int buttonWidth = 70, buttonHeight = 18;
        constexpr int columnPitch = 78, rowPitch = 36;
        constexpr int designSwitchWidth = 130, designSwitchHeight = 14;
        constexpr int categoryColumns = 4;
        constexpr int designGridWidth = 350;

        // Room kept clear inside the box's outline, and above its bottom.
        constexpr float boxPadding = 4.0f;
        constexpr int gridBottomClearance = 8;
        constexpr int okClearance = 8;
        // A grid showing fewer rows is not worth having.
        constexpr int minimumGridRows = 3;

        // The packed layout: box margins, and how far the box moves up per try.
        constexpr float packedMargin = 2.0f;
        constexpr float topStep = 8.0f;

        /** One size step of the packed layout: buttons, gaps and grid. */
        struct Tier
        {
            int buttonW, buttonH, gapX, gapY, gridWidth;
            StsGrid::RowLayout grid;
        };

        // Buttons no lower than 15 keep captions of at least 9 pixels (a
        // button's caption is 0.62 of its height); 46 wide still holds the
        // longest category name at three quarters of its width or more.
        const Tier tiers[] = {
            {70, 18, 8, 6, designGridWidth, {26, 15, {{50, 140, 100}}}},
            {62, 17, 4, 4, designGridWidth, {26, 15, {{50, 140, 100}}}},
            {54, 16, 3, 3, 266, {20, 12, {{42, 112, 80}}}},
            {46, 15, 2, 2, 228, {16, 10, {{36, 92, 68}}}},
        };
        constexpr int numTiers = (int) std::size (tiers);

        // What the layout places, in the order a packed layout flows them.
        enum Item
        {
            bankAItem,
            bankBItem,
            fileItem,
            midiItem,
            presetsItem,
            switchItem,
            firstCategoryItem,
            okItem = firstCategoryItem + BankComp::numShownCategories,
            numItems
        };

        using ItemRects = std::array<juce::Rectangle<int>, numItems>;

        struct Placement
        {
            bool fits = false;
            bool design = false;
            int tier = 0;
            juce::Rectangle<float> box;
            juce::Rectangle<int> grid;
            StsGrid::RowLayout gridLayout;
            ItemRects items;
        };

        juce::Rectangle<int> wholePixelsInside (juce::Rectangle<float> area)
        {
            return juce::Rectangle<int>::leftTopRightBottom (
                (int) std::ceil (area.getX()), (int) std::ceil (area.getY()), (int) std::floor (area.getRight()),
                (int) std::floor (area.getBottom()));
        }

        bool allInside (const Placement& p)
        {
            const auto inner = wholePixelsInside (p.box.reduced (boxPadding));
            if (!inner.contains (p.grid))
                return false;
            for (const auto& r : p.items)
                if (!inner.contains (r))
                    return false;
            return true;
        }

        /** The design positions; fits when they all lie inside the box. */
        Placement designPlacement (int w, int h, float s)
        {
            Placement p;
            p.design = true;
            p.gridLayout = tiers[0].grid;

            const float margin = designMargin * s;
            const float top = designTop * s;
            p.box = {margin, top, (float) w - 2.0f * margin, (float) h - top - margin - designExtraBottom};

            const int c = (w - designContentWidth) / 2;
            const int f = juce::roundToInt (top);
            auto at = [&] (int x, int y) { return juce::Rectangle<int> (x, y, buttonWidth, buttonHeight); };

            p.items[bankAItem] = at (c - 100, f + 40);
            p.items[bankBItem] = at (c - 100, f + 76);
            p.items[fileItem] = at (c, f + 10);
            p.items[midiItem] = at (c + columnPitch, f + 10);
            p.items[presetsItem] = at (c + 2 * columnPitch, f + 10);
            p.items[switchItem] = {c + 244, f + 16, designSwitchWidth, designSwitchHeight};
            for (int j = 0; j < BankComp::numShownCategories; ++j)
                p.items[(size_t) (firstCategoryItem + j)] =
                    at (c + 380 + columnPitch * (j % categoryColumns), f + 40 + rowPitch * (j / categoryColumns));

            const int gridTop = f + 40;
            const int boxBottom = (int) std::floor (p.box.getBottom());
            const int rows = juce::jmax (0, boxBottom - gridBottomClearance - gridTop) / p.gridLayout.rowHeight;
            p.grid = {c, gridTop, designGridWidth, rows * p.gridLayout.rowHeight};

            // OK under the fourth category column, near the bottom but below the last category row.
            const int lastCategoryBottom =
                f + 40 + rowPitch * ((BankComp::numCategoryButtons - 1) / categoryColumns) + buttonHeight;
            p.items[okItem] =
                at (c + 380 + columnPitch * (categoryColumns - 1),
                    juce::jmax (lastCategoryBottom + okClearance, boxBottom - okClearance - buttonHeight));

            p.fits = rows >= minimumGridRows && allInside (p);
            return p;
        }

        /** Places the items left to right, wrapping into lines, first in r1
            (beside the grid) and then in r2 (below it); breakBeforeCategories
            starts the categories on a line of their own. False when they do
            not all fit: what does not runs on past r2's bottom (or right). */
        bool flow (ItemRects& out, const std::array<int, numItems>& widths, const Tier& t, juce::Rectangle<int> r1,
                   juce::Rectangle<int> r2, bool breakBeforeCategories)
        {
            const juce::Rectangle<int> regions[] = {r1, r2};
            constexpr int lastRegion = (int) std::size (regions) - 1;
            int region = 0;
            int x = r1.getX(), y = r1.getY();
            bool overflowing = false;

            for (int i = 0; i < numItems; ++i)
            {
                const int w = widths[(size_t) i];
                if (breakBeforeCategories && i == firstCategoryItem && x > regions[region].getX())
                {
                    x = regions[region].getX();
                    y += t.buttonH + t.gapY;
                }

                for (;;)
                {
                    const auto& r = regions[region];
                    if (x + w <= r.getRight() && (overflowing || y + t.buttonH <= r.getBottom()))
                        break;

                    if (x > r.getX())
                    {
                        x = r.getX();
                        y += t.buttonH + t.gapY;
                        continue;
                    }

                    if (region == lastRegion)
                    {
                        overflowing = true;
                        break;
                    }
                    ++region;
                    x = regions[region].getX();
                    y = regions[region].getY();
                }

                out[(size_t) i] = {x, y, w, t.buttonH};
                x += w + t.gapX;
            }

            return !overflowing;
        }

        /** The switch's height in a line of buttons lineHeight high: its
            caption (as tall as the switch, up to 12) a little larger than the
            buttons' captions. */
        int switchHeightFor (int lineHeight)
        {
            return juce::jmin (designSwitchHeight, juce::roundToInt ((float) lineHeight * 0.7f));
        }

        int switchWidthFor (int switchHeight)
        {
            const auto font = KorvaneLookAndFeel::arial (juce::jmin (switchFontSize, (float) switchHeight));
            return SwitchLED::ledZone + 4 + (int) std::ceil (font.getStringWidthFloat (loadedDataCaption)) + 2;
        }

        /** The grid at the top left of the box with as many rows as leave
            room for the buttons, which flow to its right and then below it.
            When nothing fits, the last try (fewest rows) is kept. */
        Placement packedPlacement (juce::Rectangle<float> box, int tierIndex)
        {
            const auto& t = tiers[tierIndex];
            Placement p;
            p.tier = tierIndex;
            p.box = box;
            p.gridLayout = t.grid;

            const auto inner = wholePixelsInside (box.reduced (boxPadding));

            std::array<int, numItems> widths;
            widths.fill (t.buttonW);
            const int switchHeight = switchHeightFor (t.buttonH);
            widths[switchItem] = switchWidthFor (switchHeight);

            const int rowHeight = t.grid.rowHeight;
            const int gridGap = t.gapX + 2;
            for (int rows = juce::jmax (minimumGridRows, inner.getHeight() / rowHeight); rows >= minimumGridRows;
                 --rows)
            {
                p.grid = inner.withSize (juce::jmin (t.gridWidth, juce::jmax (0, inner.getWidth())), rows * rowHeight);
                const auto beside = juce::Rectangle<int>::leftTopRightBottom (p.grid.getRight() + gridGap, inner.getY(),
                                                                              inner.getRight(), p.grid.getBottom());
                const auto below = inner.withTop (p.grid.getBottom() + t.gapY);

                for (const bool breakBeforeCategories : {true, false})
                {
                    p.fits = flow (p.items, widths, t, beside, below, breakBeforeCategories) && allInside (p);
                    if (p.fits)
                        break;
                }
                if (p.fits)
                    break;
            }

            // Centred in its line of buttons.
            auto& item = p.items[switchItem];
            item = item.withSizeKeepingCentre (item.getWidth(), switchHeight);
            return p;
        }

        /** The design positions where they fit; else the largest packed tier
            that fits below the design top (so the editor's LCD still shows
            above the box), first with the design margins, then with narrow
            ones; else the box moves up step by step, the largest tier first. */
        Placement choosePlacement (int w, int h, float s)
        {
            auto design = designPlacement (w, h, s);
            if (design.fits)
                return design;

            const float top = designTop * s;
            const float margin = designMargin * s;
            const juce::Rectangle<float> belowLcd[] = {
                {margin, top, (float) w - 2.0f * margin, (float) h - top - margin - designExtraBottom},
                {packedMargin, top, (float) w - 2.0f * packedMargin, (float) h - top - packedMargin},
            };
            for (const auto& box : belowLcd)
                for (int tier = 0; tier < numTiers; ++tier)
                    if (auto p = packedPlacement (box, tier); p.fits)
                        return p;

            auto boxFrom = [&] (float boxTop)
            {
                return juce::Rectangle<float> (packedMargin, boxTop, (float) w - 2.0f * packedMargin,
                                               (float) h - boxTop - packedMargin);
            };
            for (int tier = 0; tier < numTiers; ++tier)
                for (float boxTop = juce::jmin (top, (float) h) - topStep;; boxTop -= topStep)
                {
                    boxTop = juce::jmax (packedMargin, boxTop);
                    if (auto p = packedPlacement (boxFrom (boxTop), tier); p.fits)
                        return p;
                    if (boxTop <= packedMargin)
                        break;
                }

            // Smaller than any size the editor allows: the smallest tier at
            // the top, whatever does not fit running past the panel's edge.
            return packedPlacement (boxFrom (packedMargin), numTiers - 1);
        }
    } // namespace

    //==============================================================================
    BankComp::BankComp (MidiCntrState& hubToUse) : hub (hubToUse)
    {
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);

        makeButton (bankAButton, "BANK A", bankAId);
        makeButton (bankBButton, "BANK B", bankBId);
        makeButton (fileButton, "FILE", fileId);
        makeButton (midiButton, "MIDI", midiId);
        makeButton (presetsButton, "PRESETS", presetsId);
        makeButton (okButton, "OK", okId);

        loadedDataSwitch = std::make_unique<SwitchLED> (loadedDataCaption, switchTextColour, 0, 0, designSwitchWidth,
                                                        designSwitchHeight, switchFontSize);
        loadedDataSwitch->addChangeListener (this);
        addAndMakeVisible (*loadedDataSwitch);

        for (int j = 0; j < numCategoryButtons; ++j)
        {
            const auto caption = j == 0 ? juce::String ("-----") : ParDes::CategoryName (j);
            auto* button = categoryButtons.add (new StsBut (caption, firstCategoryId + j, StsBut::typeTextButton));
            button->addListener (this);
            addChildComponent (*button);
            button->setVisible (j < numShownCategories);
        }

        grid = std::make_unique<StsGrid> (hub);
        addAndMakeVisible (*grid);
    }

    BankComp::~BankComp()
    {
        loadedDataSwitch->removeChangeListener (this);
    }

    StsBut& BankComp::makeButton (std::unique_ptr<StsBut>& holder, const juce::String& caption, int id)
    {
        holder = std::make_unique<StsBut> (caption, id, StsBut::typeTextButton);
        holder->addListener (this);
        addAndMakeVisible (*holder);
        return *holder;
    }

    //==============================================================================
    void BankComp::SetPosition (int x, int y, int w, int h)
    {
        w = juce::jmax (0, w);
        h = juce::jmax (0, h);
        const float s = hub.guiScale > 0.0f ? hub.guiScale : 1.0f;
        const auto p = choosePlacement (w, h, s);

        box = p.box;
        designLayout = p.design;
        packedTier = p.tier;

        grid->setRowLayout (p.gridLayout);
        grid->setBounds (p.grid);

        StsBut* const fixed[] = {bankAButton.get(), bankBButton.get(), fileButton.get(), midiButton.get(),
                                 presetsButton.get()};
        for (int i = 0; i < (int) std::size (fixed); ++i)
            fixed[i]->setBounds (p.items[(size_t) (bankAItem + i)]);
        loadedDataSwitch->setBounds (p.items[switchItem]);
        okButton->setBounds (p.items[okItem]);

        for (int j = 0; j < numCategoryButtons; ++j)
            categoryButtons[j]->setBounds (j < numShownCategories ? p.items[(size_t) (firstCategoryItem + j)]
                                                                  : juce::Rectangle<int>());

        setBounds (x, y, w, h);
        repaint();
    }

    void BankComp::paint (juce::Graphics& g)
    {
        g.fillAll (sheetColour);

        if (box.isEmpty())
            return;
        g.setColour (boxFill);
        g.fillRoundedRectangle (box, boxCorner);
        g.setColour (boxOutline);
        g.drawRoundedRectangle (box, boxCorner, boxOutlineWidth);
    }

    //==============================================================================
    void BankComp::StsBut_Change (StsBut* button)
    {
        if (button == bankAButton.get() || button == bankBButton.get())
        {
            pressedBank = button == bankAButton.get() ? 0 : 1;
            // The owner refills the grid; it reads what to show from it.
            grid->setPopulation (StsGrid::bankMode, pressedBank);
            broadcast (bankCode);
        }
        else if (button == presetsButton.get())
            broadcast (presetsCode);
        else if (button == fileButton.get())
            broadcast (fileCode);
        else if (button == midiButton.get())
            broadcast (midiCode);
        else if (button == okButton.get())
            broadcast (closeCode);
        else if (const int j = categoryButtons.indexOf (button); j >= 0)
            grid->Populate (StsGrid::categoryMode, j);
    }

    void BankComp::changeListenerCallback (juce::ChangeBroadcaster* source)
    {
        if (source == loadedDataSwitch.get())
            broadcast (loadedDataCode);
    }

    void BankComp::broadcast (int code)
    {
        // Synchronous: every action reaches the owner with its own code, even
        // two presses in one message-loop turn.
        actionCode = code;
        sendSynchronousChangeMessage();
    }

    int BankComp::getRememberedBank() const noexcept
    {
        return grid->getMode() == StsGrid::bankMode ? grid->getArgument() : -1;
    }
} // namespace korvane
