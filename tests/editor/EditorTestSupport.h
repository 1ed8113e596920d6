/*
 * Helpers the editor tests share for painting into images and examining or saving the result.
 * snapshot and paintedBy produce images, pixelBounds measures what was painted in one, and
 * writePng stores one in the folder that snapshotFolder creates on demand.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvane::test
{
    inline juce::Image snapshot (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds());
    }

    inline juce::Image paintedBy (int w, int h, const std::function<void (juce::Graphics&)>& painter)
    {
        // Starts fully transparent, so alpha above zero marks what the painter touched.
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        painter (g);
        return image;
    }

    /** Bounding box of the pixels for which wanted is true. */
    inline juce::Rectangle<int> pixelBounds (const juce::Image& image, juce::Rectangle<int> within,
                                             const std::function<bool (juce::Colour)>& wanted)
    {
        // Stays empty when nothing matches. Hits at (3, 4) and (10, 6) grow it to x 3, y 4, 8
        // wide, 3 high.
        juce::Rectangle<int> found;
        within = within.getIntersection (image.getBounds());
        for (int y = within.getY(); y < within.getBottom(); ++y)
            for (int x = within.getX(); x < within.getRight(); ++x)
                if (wanted (image.getPixelAt (x, y)))
                    found = found.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                            : found.getUnion (juce::Rectangle<int> (x, y, 1, 1));
        return found;
    }

    /** The build folder's snapshots/ (next to tests/), where pictures for
        people to look at go. */
    inline juce::File snapshotFolder()
    {
        // Three steps up: the executable's own folder, tests, then the build folder, so the
        // executable has to lie one folder below tests.
        auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory()
                          .getParentDirectory()
                          .getParentDirectory()
                          .getChildFile ("snapshots");
        folder.createDirectory();
        return folder;
    }

    inline bool writePng (const juce::Image& image, const juce::String& name)
    {
        const auto file = snapshotFolder().getChildFile (name);
        // FileOutputStream appends to an existing file, so an old picture would stay in front of
        // the new one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }
} // namespace korvane::test
