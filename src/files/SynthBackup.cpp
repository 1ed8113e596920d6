/*
 * Packs two bank images and the globals into one file image, stores it under a time-stamped name,
 * and reads the banks back. build makes the image that write is given; write also prunes the
 * folder through list, so the stored files are the only state kept between calls. read hands back
 * the two banks and not the globals. Failures are return values: an empty File from write, a
 * non-empty message from read.
 */
#include "SynthBackup.h"
#include "AllDataFile.h"
#include "FileMan.h"
#include "SafeFileWriter.h"

namespace korvane
{
    namespace SynthBackup
    {
        namespace
        {
            // list finds backups by this prefix and extension, so files named otherwise are
            // neither listed nor pruned.
            constexpr const char* namePrefix = "Backup ";
            constexpr const char* extension = ".k08";
            // A backup is a little over 100 kB: anything far larger is not one.
            constexpr juce::int64 largestFile = 1 << 20;
        } // namespace

        juce::File folder()
        {
            return FileMan::SettingsFolder().getChildFile ("Backups");
        }

        juce::String fileNameFor (juce::Time time)
        {
            // Zero-padded fields from year down to second make text order equal time order:
            // 9:07:02 becomes 09.07.02. Dots stand in for colons, which Windows refuses in file
            // names.
            return namePrefix + time.formatted ("%Y-%m-%d %H.%M.%S") + extension;
        }

        ByteArray build (const ByteArray& bankA, const ByteArray& bankB, const juce::MemoryBlock& globals)
        {
            auto image = AllDataFile::build (bankA, bankB);
            image.addArray (reinterpret_cast<const unsigned char*> (globalsMarker), (int) strlen (globalsMarker));
            // Exactly numGlobals bytes follow the marker: a shorter block, even an empty one, is
            // filled up with zeros and a longer one is cut.
            for (int g = 0; g < numGlobals; ++g)
                image.add (g < (int) globals.getSize() ? static_cast<const juce::uint8*> (globals.getData())[g] : 0);
            return image;
        }

        juce::Array<juce::File> list()
        {
            auto files =
                folder().findChildFiles (juce::File::findFiles, false, juce::String (namePrefix) + "*" + extension);
            // The names hold the time, so their order is the backups' order.
            std::sort (files.begin(), files.end(),
                       [] (const juce::File& a, const juce::File& b)
                       { return a.getFileNameWithoutExtension() < b.getFileNameWithoutExtension(); });
            return files;
        }

        juce::File write (const ByteArray& image, juce::Time time)
        {
            if (!folder().createDirectory().wasOk())
                return {};

            auto file = folder().getChildFile (fileNameFor (time));
            // Names resolve to one second and replaceWithData overwrites, so a second backup
            // within that second becomes " (2)".
            for (int n = 2; file.exists(); ++n)
                file = folder().getChildFile (fileNameFor (time).upToLastOccurrenceOf (extension, false, false) + " (" +
                                              juce::String (n) + ")" + extension);

            if (!SafeFileWriter::replaceWithData (file, juce::MemoryBlock (image.begin(), (size_t) image.size())))
                return {};

            auto all = list();
            // Pruning waits until the new file is written, so a failed write costs no older
            // backup. With keepLast or fewer files the loop does not run.
            for (int i = 0; i < all.size() - keepLast; ++i)
                all[i].deleteFile();
            return file;
        }

        juce::String read (const juce::File& file, ByteArray& bankA, ByteArray& bankB)
        {
            if (!file.existsAsFile())
                return "Restore: " + file.getFileName() + " cannot be read";
            if (file.getSize() > largestFile)
                return "Restore: " + file.getFileName() + " is not a backup";

            juce::MemoryBlock bytes;
            // An empty file loads as nothing, and is no backup either.
            if (!file.loadFileAsData (bytes) && file.getSize() > 0)
                return "Restore: " + file.getFileName() + " cannot be read";

            const ByteArray image (static_cast<const unsigned char*> (bytes.getData()), (int) bytes.getSize());
            // Parsed into locals so that the caller's banks stay untouched when the read fails.
            ByteArray a, b;
            if (!AllDataFile::read (image, a, b))
            {
                // The opening is a backup's, but the banks are not all there.
                const auto markerSize = (int) strlen (AllDataFile::startMarker);
                const bool opensAsOne =
                    image.size() > markerSize && image[0] == 0 &&
                    std::memcmp (image.begin() + 1, AllDataFile::startMarker, (size_t) markerSize) == 0;
                return "Restore: " + file.getFileName() + (opensAsOne ? " is cut short" : " is not a backup");
            }

            bankA = std::move (a);
            bankB = std::move (b);
            return {};
        }
    } // namespace SynthBackup
} // namespace korvane
