// The Explore window: opened from the EDIT menu, over the work area.

#include "MainComp.h"
#include "device/MidiCntrState.h"

namespace korvane
{
    void MainComp::show_Explore (bool show)
    {
        if (!show)
        {
            if (exploreWindow == nullptr)
                return;
            exploreWindow->setVisible (false);
            removeChildComponent (exploreWindow.get());
            // Its own close button closes it, from inside its mouse call.
            retired.add (exploreWindow.release());
            closeRetiredLater();
            return;
        }

        if (exploreWindow == nullptr)
        {
            // A new seed per opening; the window shows it for a report to quote.
            const auto seed = (juce::int64) juce::Random::getSystemRandom().nextInt (1000000000);
            exploreWindow = std::make_unique<ExploreWindow> (hub, seed);
            exploreWindow->onClose = [this] { show_Explore (false); };
            exploreWindow->setLibraryStore (
                [this]() -> const Lib_Prog_Obj*
                {
                    auto* page = libraryWindow != nullptr ? libraryWindow->getContent().getLibraryPage() : nullptr;
                    return page != nullptr ? &page->getLibrary().getLibrary() : nullptr;
                });
            addAndMakeVisible (*exploreWindow);
            ResizePanels();
        }

        exploreWindow->toFront (false);
    }
} // namespace korvane
