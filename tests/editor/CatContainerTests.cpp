// The library page's category filter: its grid of buttons and count labels,
// the counts it shows for a real library list, and which category a real
// click through the window reports to its listeners.

#include "editor/CatContainer.h"
#include "files/FileChooserSeam.h"
#include "library/StsFile.h"
#include "support/MessagePump.h"
#include "widgets/MouseDriver.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korvane;
using namespace korvane::test;

namespace
{
    constexpr juce::uint32 pageColour = 0xff373535;

    /** Writes "who:index" for every call, so the order across listeners shows. */
    struct LoggingListener final : public CatListener
    {
        LoggingListener (std::vector<juce::String>& logToUse, const char* nameToUse) : log (logToUse), name (nameToUse)
        {
        }
        void Action_CatCon (int index) override { log.push_back (name + ":" + juce::String (index)); }

        std::vector<juce::String>& log;
        juce::String name;
    };

    /** The panel as the library page places it: 440 x 380, row spacing 10,
        in a window of its own fed with real mouse events. */
    struct PanelRig
    {
        PanelRig()
        {
            panel.setSize (440, 380);
            panel.SetPosition (0, 10);
            mouse = std::make_unique<MouseDriver> (panel);
        }

        void click (int index)
        {
            const auto centre = panel.getButton (index).getBounds().getCentre().toFloat();
            mouse->move (centre.x, centre.y);
            mouse->click (centre.x, centre.y);
        }

        CatContainer panel{juce::Colour (pageColour)};
        std::unique_ptr<MouseDriver> mouse;
    };

    juce::MemoryBlock recordOfCategory (int category, int seed)
    {
        juce::MemoryBlock record (400, true);
        auto* bytes = static_cast<unsigned char*> (record.getData());
        bytes[117] = (unsigned char) category;
        bytes[0] = (unsigned char) seed; // keeps the records distinct
        return record;
    }
} // namespace

TEST (CatContainer, TwentySevenCaptionedButtonsWithTheirLabelsInAGridOfFourColumns)
{
    PanelRig rig;

    struct Case
    {
        int index;
        const char* caption;
        int x, y;
    };

    const Case cases[] = {
        {0, "-----", 0, 0},      {1, "KEYS", 110, 0},           {3, "STRINGS", 330, 0},
        {4, "SOFT LEAD", 0, 46}, {13, "INSTRUMENTS", 110, 138}, {23, "SOUND FX", 330, 230},
        {24, "PADS", 0, 276},    {25, "ARPEGGIATOR", 110, 276}, {26, "LIST ALL", 330, 276},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        auto& button = rig.panel.getButton (c.index);
        EXPECT_EQ (button.getCaption(), c.caption);
        EXPECT_EQ (button.getId(), c.index);
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (c.x, c.y, 100, 18));
        EXPECT_EQ (rig.panel.getLabel (c.index).getBounds(), juce::Rectangle<int> (c.x, c.y + 18, 100, 18));
    }

    for (int j = 0; j < CatContainer::numButtons; ++j)
    {
        EXPECT_TRUE (rig.panel.getButton (j).isVisible()) << j;
        EXPECT_TRUE (rig.panel.getLabel (j).isVisible()) << j;
    }

    // Another spacing moves only the rows; x moves the whole grid.
    rig.panel.SetPosition (5, 4);
    EXPECT_EQ (rig.panel.getButton (26).getBounds(), juce::Rectangle<int> (335, 240, 100, 18));
    EXPECT_EQ (rig.panel.getLabel (26).getBounds(), juce::Rectangle<int> (335, 258, 100, 18));

    // Between the cells and in an empty label: the page's colour only.
    rig.panel.SetPosition (0, 10);
    const auto picture = rig.panel.createComponentSnapshot (rig.panel.getLocalBounds());
    // The cell after ARPEGGIATOR stays empty: LIST ALL sits in the fourth column.
    for (const auto point : {juce::Point<int> (105, 9), juce::Point<int> (50, 40), juce::Point<int> (270, 285)})
        EXPECT_EQ (picture.getPixelAt (point.x, point.y).getARGB(), pageColour) << point.toString();
}

TEST (CatContainer, LabelsShowTheLibraryCountsBlankForNoneAndTheSizeUnderListAll)
{
    PanelRig rig;
    ScriptedFileChooser chooser;
    StsFile library (chooser);

    // Three "Keys" records and two unassigned ones.
    juce::MemoryBlock data;
    for (int seed = 0; seed < 3; ++seed)
        data.append (recordOfCategory (1, seed).getData(), 400);
    for (int seed = 3; seed < 5; ++seed)
        data.append (recordOfCategory (0, seed).getData(), 400);

    library.DistributeData (data, 0);
    library.Populate_Lib (StsFile::viewAll);
    rig.panel.showCounts (library);

    EXPECT_EQ (rig.panel.getLabel (0).getText(), "2");
    EXPECT_EQ (rig.panel.getLabel (1).getText(), "3");
    for (int category = 2; category < CatContainer::numCategories; ++category)
        EXPECT_EQ (rig.panel.getLabel (category).getText(), "") << category;
    EXPECT_EQ (rig.panel.getLabel (CatContainer::listAll).getText(), "Size: 5");

    // One count at a time, as the page passes them on; a count gone to 0 is blank.
    rig.panel.setCategoryCount (1, 0);
    rig.panel.setCategoryCount (25, 12);
    rig.panel.setLibrarySize (0);
    EXPECT_EQ (rig.panel.getLabel (1).getText(), "");
    EXPECT_EQ (rig.panel.getLabel (25).getText(), "12");
    EXPECT_EQ (rig.panel.getLabel (CatContainer::listAll).getText(), "Size: 0");
    EXPECT_EQ (rig.panel.getLabel (0).getText(), "2");
}

TEST (CatContainer, AClickTellsEveryListenerItsCategoryNewestFirst)
{
    PanelRig rig;
    std::vector<juce::String> log;
    LoggingListener first (log, "first"), second (log, "second");
    rig.panel.addListener (&first);
    rig.panel.addListener (&second);

    struct Case
    {
        int index;
        std::vector<juce::String> expected;
    };

    const Case cases[] = {
        {0, {"second:0", "first:0"}},
        {1, {"second:1", "first:1"}},
        {25, {"second:25", "first:25"}},
        {CatContainer::listAll, {"second:26", "first:26"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        log.clear();
        rig.click (c.index);
        EXPECT_TRUE (pumpUntilTrue ([&] { return log.size() >= c.expected.size(); }));
        pumpMessages (20);
        EXPECT_EQ (log, c.expected);
    }

    // Pressed on a button but let go outside it: no choice was made.
    log.clear();
    const auto keys = rig.panel.getButton (1).getBounds().getCentre().toFloat();
    rig.mouse->move (keys.x, keys.y);
    rig.mouse->press (keys.x, keys.y);
    rig.mouse->drag (keys.x, keys.y + 30.0f);
    rig.mouse->release (keys.x, keys.y + 30.0f);
    pumpMessages (50);
    EXPECT_TRUE (log.empty());

    // A removed listener hears nothing more; a click on a label is no choice.
    rig.panel.removeListener (&second);
    const auto underKeys = rig.panel.getLabel (1).getBounds().getCentre().toFloat();
    rig.mouse->click (underKeys.x, underKeys.y);
    rig.click (4);
    EXPECT_TRUE (pumpUntilTrue ([&] { return !log.empty(); }));
    pumpMessages (20);
    EXPECT_EQ (log, (std::vector<juce::String>{"first:4"}));
    rig.panel.removeListener (&first);
}
