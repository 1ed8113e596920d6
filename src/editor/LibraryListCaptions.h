#pragma once

#include "library/StsFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvane
{
    class ProgramRowList;

    /** The captions over the library list's name and category columns. A
        click on one sorts the list by it, the next click reverses that, a
        third returns to library order; an arrow shows the order. In a
        near-duplicate view, whose groups keep their order, they are dimmed
        and take no clicks. Message thread only. */
    class LibraryListCaptions final : public juce::Component
    {
    public:
        static constexpr int captionHeight = 18;

        LibraryListCaptions (const StsFile& library, const ProgramRowList& list);

        /** Told the sort the musician asked for. */
        std::function<void (StsFile::SortKey key, bool descending)> onSort;

        /** The sort after a click on the caption of key, from the sort now. */
        static std::pair<StsFile::SortKey, bool> nextSort (StsFile::SortKey now, bool descending,
                                                           StsFile::SortKey clicked) noexcept;

        /** The caption's area, in this component's pixels. */
        juce::Rectangle<int> areaOf (StsFile::SortKey key) const;

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        const StsFile& library;
        const ProgramRowList& list;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryListCaptions)
    };
} // namespace korvane
