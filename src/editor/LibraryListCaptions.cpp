/*
 * Draws two clickable captions over the library list and reports the sort a click asks for.
 * Nothing is sorted or remembered here: paint and mouseDown read the current sort from the
 * library, nextSort works out the following one, and onSort hands it to the owner. Drawing and hit
 * test both take their columns from areaOf, which follows the list's layout.
 */
#include "editor/LibraryListCaptions.h"

#include "editor/ProgramRowList.h"
#include "widgets/KorvaneLookAndFeel.h"

namespace korvane
{
    namespace
    {
        using Key = StsFile::SortKey;

        const juce::Colour captionColour (0xffaaaaaa), sortedColour (juce::Colours::white);
        constexpr float captionFont = 12.0f;
        constexpr int arrowWidth = 8, arrowGap = 4;
        constexpr float dimmed = 0.35f;

        const char* captionOf (Key key)
        {
            return key == Key::name ? "Name" : "Category";
        }
    } // namespace

    LibraryListCaptions::LibraryListCaptions (const StsFile& libraryToShow, const ProgramRowList& listToFollow)
        : library (libraryToShow), list (listToFollow)
    {
        setWantsKeyboardFocus (false);
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    // A caption that is not the sorted one starts with the rising order. From library order,
    // clicks on Name give {name, false}, {name, true}, {none, false}; a click on Category while
    // Name is reversed gives {category, false}.
    std::pair<StsFile::SortKey, bool> LibraryListCaptions::nextSort (Key now, bool descending, Key clicked) noexcept
    {
        if (now != clicked)
            return {clicked, false};
        if (!descending)
            return {clicked, true};
        return {Key::none, false};
    }

    juce::Rectangle<int> LibraryListCaptions::areaOf (Key key) const
    {
        // Over the columns the list draws: names from its name column, the
        // categories right-aligned at the category column's right edge.
        const int categoryRight = list.categoryRight();
        // Never left of the name column, however narrow the list. With names at 40, a right edge
        // of 300 and a category width of, say, 100, this is 200 and the name area spans 40 to 200.
        const int categoryLeft = juce::jmax (list.nameColumnX(), categoryRight - ProgramRowList::categoryWidth);
        if (key == Key::name)
            return {list.nameColumnX(), 0, juce::jmax (0, categoryLeft - list.nameColumnX()), getHeight()};
        return {categoryLeft, 0, juce::jmax (0, categoryRight - categoryLeft), getHeight()};
    }

    void LibraryListCaptions::paint (juce::Graphics& g)
    {
        const bool active = !library.isNearDuplicateView();

        for (const auto key : {Key::name, Key::category})
        {
            const bool sorted = active && library.getSortKey() == key;
            const auto font = KorvaneLookAndFeel::arial (captionFont, true);
            const auto area = areaOf (key);
            const int textWidth = juce::roundToInt (font.getStringWidthFloat (captionOf (key)));
            // The category text ends at its column's right edge, the name text starts at its
            // column's left edge; the other end follows from the text's width.
            const int right = key == Key::category ? area.getRight() : area.getX() + textWidth;
            const int left = right - textWidth;

            g.setColour ((sorted ? sortedColour : captionColour).withMultipliedAlpha (active ? 1.0f : dimmed));
            g.setFont (font);
            g.drawText (captionOf (key), left, 0, textWidth, getHeight(), juce::Justification::centredLeft, false);

            if (!sorted)
                continue;

            // The arrow points up while the order rises, down once reversed,
            // beside the caption on the side that faces the other column.
            const float x = (float) (key == Key::category ? left - arrowGap - arrowWidth : right + arrowGap);
            // At captionHeight 18, mid is 9: a rising arrow has its base at 12 and its tip at 6.5,
            // a falling one its base at 6.5 and its tip at 12.
            const float mid = (float) getHeight() * 0.5f, half = (float) arrowWidth * 0.5f;
            juce::Path arrow;
            if (library.isSortDescending())
                arrow.addTriangle (x, mid - 2.5f, x + (float) arrowWidth, mid - 2.5f, x + half, mid + 3.0f);
            else
                arrow.addTriangle (x, mid + 3.0f, x + (float) arrowWidth, mid + 3.0f, x + half, mid - 2.5f);
            g.fillPath (arrow);
        }
    }

    void LibraryListCaptions::mouseDown (const juce::MouseEvent& e)
    {
        // An unset onSort has to be caught here, since calling an empty std::function throws.
        if (library.isNearDuplicateView() || !onSort)
            return;

        for (const auto key : {Key::name, Key::category})
            if (areaOf (key).contains (e.getPosition()))
            {
                // The step starts from the library's own sort, not from a remembered click, so it
                // also fits a sort that was set elsewhere.
                const auto [next, descending] = nextSort (library.getSortKey(), library.isSortDescending(), key);
                onSort (next, descending);
                return;
            }
    }
} // namespace korvane
