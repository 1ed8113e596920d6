#include "editor/WriteSnd.h"

#include "data/ParDes.h"
#include "device/MidiCntrState.h"
#include "widgets/HostWindowLink.h"

namespace korvane
{
    namespace
    {
        constexpr int rowHeight = 26;
        constexpr int gridWidth = 350;
        constexpr int buttonWidth = 70;
        constexpr int buttonHeight = 18;
        constexpr int buttonGap = 8;
        constexpr int designPanelMargin = 43;
        constexpr int panelTop = 2;
        constexpr int lcdTop = 10;
        // Buttons keep this far inside the panel's outline.
        constexpr int panelInset = 6;
    } // namespace

    WriteSnd::WriteSnd (MidiCntrState& h, int bank, int program, const juce::String& programName, int category)
        : hub (h), grid (h)
    {
        setBufferedToImage (true);
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);

        name = programName.substring (0, nameLength).paddedRight (' ', nameLength);

        for (auto* button : { &bankAButton, &bankBButton, &writeButton, &cancelButton })
            addChildComponent (*button);
        bankAButton.addListener (this);
        bankBButton.addListener (this);

        grid.InitializeMe ({ 50, 140, 100, 0 }, 128, rowHeight, 15, 2, 0, 32);
        grid.Populate (StsGrid::bankMode, juce::jlimit (0, 1, bank));
        grid.addChangeListener (this);
        addChildComponent (grid);

        lcd.Set_LCD (bank, program, category, name, ParDes::CategoryName (category));
        addChildComponent (lcd);
    }

    WriteSnd::~WriteSnd()
    {
        closeRenameBox();
        grid.removeChangeListener (this);
        bankAButton.removeListener (this);
        bankBButton.removeListener (this);
    }

    //==============================================================================
    void WriteSnd::SetPosition (int x, int y, int w, int h)
    {
        const float s = hub.guiScale;
        const int left = (int) ((float) designPanelMargin * s) + x;
        panel = { left, panelTop, juce::jmax (0, w - 2 * left), juce::jmax (0, h - 8) };

        compact = !layOutAsDesigned (x, y, w, h);
        if (compact)
            layOutCompact (x, y, w, h);

        for (auto* c : std::initializer_list<juce::Component*> { &bankAButton, &bankBButton, &writeButton,
                                                                  &cancelButton, &lcd, &grid })
            c->setVisible (true);
        grid.setVisible (grid.getHeight() > 0);

        setBounds (x, y, w, h);
    }

    bool WriteSnd::layOutAsDesigned (int, int y, int w, int)
    {
        const int f = (w - gridWidth) / 2;
        bankAButton.InitializeMe (f - 100, y + 80, buttonWidth, buttonHeight, true);
        bankBButton.InitializeMe (f - 100, y + 116, buttonWidth, buttonHeight, true);
        lcd.ScaleMe (f, lcdTop, 1.0f);

        const int gridTop = y + 74;
        const int gridHeight = grid.wholeRowsHeight (juce::jmax (0, panel.getBottom() - 80 - y - 10));
        grid.setBounds (f, gridTop, gridWidth, gridHeight);
        cancelButton.InitializeMe (f + 380, gridTop + gridHeight - 54, buttonWidth, buttonHeight, true);
        writeButton.InitializeMe (f + 380, gridTop + gridHeight - 18, buttonWidth, buttonHeight, true);

        // The design's positions hold down to about 620 pixels of width and
        // while the grid has room for the buttons beside it.
        const auto inside = panel.reduced (panelInset);
        for (auto* button : { &bankAButton, &bankBButton, &writeButton, &cancelButton })
            if (!inside.contains (button->getBounds()))
                return false;
        return cancelButton.getY() >= lcd.getBottom() && inside.contains (lcd.getBounds());
    }

    void WriteSnd::layOutCompact (int, int, int, int)
    {
        // LCD, then one row of the four buttons, then as many grid rows as fit.
        const auto inside = panel.reduced (panelInset);
        const int columnWidth = juce::jmin (gridWidth, inside.getWidth());
        const int columnX = inside.getX() + (inside.getWidth() - columnWidth) / 2;

        // A short window gives the LCD less height, so the buttons stay in.
        const int lcdRoom = inside.getBottom() - lcdTop - 6 - buttonHeight;
        const float lcdScale = juce::jlimit (0.3f, 1.0f,
                                             juce::jmin ((float) columnWidth / (float) LCD_Comp::designWidth,
                                                         (float) lcdRoom / (float) LCD_Comp::designHeight));
        lcd.ScaleMe (columnX, lcdTop, lcdScale);

        const int rowY = lcd.getBottom() + 6;
        bankAButton.InitializeMe (columnX, rowY, buttonWidth, buttonHeight, true);
        bankBButton.InitializeMe (columnX + buttonWidth + buttonGap, rowY, buttonWidth, buttonHeight, true);
        writeButton.InitializeMe (columnX + columnWidth - buttonWidth, rowY, buttonWidth, buttonHeight, true);
        cancelButton.InitializeMe (writeButton.getX() - buttonGap - buttonWidth, rowY, buttonWidth, buttonHeight,
                                   true);

        const int gridTop = rowY + buttonHeight + 8;
        const int gridHeight = grid.wholeRowsHeight (juce::jmax (0, inside.getBottom() - gridTop));
        grid.setBounds (gridHeight > 0 ? juce::Rectangle<int> (columnX, gridTop, columnWidth, gridHeight)
                                       : juce::Rectangle<int>());
    }

    //==============================================================================
    void WriteSnd::changeListenerCallback (juce::ChangeBroadcaster* source)
    {
        if (source == &grid && grid.getSelectedRow() >= 0)
            lcd.Set_Num (grid.getSelectedBank(), grid.getSelectedSlot());
    }

    void WriteSnd::StsBut_Change (StsBut* button)
    {
        if (button == &bankAButton || button == &bankBButton)
        {
            grid.Populate (StsGrid::bankMode, button == &bankAButton ? 0 : 1);
            return;
        }

        if (renameBox == nullptr)
            return;

        if (button == &renameBox->getOkButton())
        {
            const auto entered = renameBox->getText();
            Rename (entered);
            closeRenameBox();
        }
        else if (button == &renameBox->getCancelButton())
        {
            closeRenameBox();
        }
    }

    void WriteSnd::ChangeName (const juce::String& text)
    {
        name = text.substring (0, nameLength);
        closeRenameBox();
        renameBox = std::make_unique<RenameCnt> (lcd.getX() + (int) (72.0f * lcd.getScale()),
                                                 lcd.getY() + (int) (10.0f * lcd.getScale()), name.trim());
        renameBox->addButtonListener (this);
        addAndMakeVisible (*renameBox);
        HostWindowLink::takeKeys (renameBox->getEditor());
    }

    void WriteSnd::Rename (const juce::String& text)
    {
        name = text.substring (0, nameLength).paddedRight (' ', nameLength);
        lcd.Set_Name (name);
    }

    void WriteSnd::closeRenameBox()
    {
        if (renameBox == nullptr)
            return;
        // The box's own button is still inside its listener call: it may go
        // now (StsBut allows that), but nothing of it is touched afterwards.
        renameBox->removeButtonListener (this);
        renameBox->setVisible (false);
        renameBox.reset();
    }

    //==============================================================================
    void WriteSnd::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0x66000000));
        const auto box = panel.toFloat();
        g.setColour (juce::Colour (0xff141414));
        g.fillRoundedRectangle (box, 10.0f);
        g.setColour (juce::Colour (0xffe4e4e4));
        g.drawRoundedRectangle (box, 10.0f, 2.0f);
    }
} // namespace korvane
