#include "files/UserGuide.h"

#include <gtest/gtest.h>

using namespace korvane;

// The guide is looked for beside the program or plug-in module first (the
// prefix above its bin or lib folder), then in the user's and the system's
// installs; a module outside any prefix (a bundle in ~/.vst3) goes straight
// to those.
TEST (UserGuide, LooksBesideTheModuleThenInTheUsersAndTheSystemsInstalls)
{
    const juce::File home ("/home/player");
    const juce::String inHome = "/home/player/.local/share/doc/korvane/guide.html";
    const juce::String inLocal = "/usr/local/share/doc/korvane/guide.html";
    const juce::String inSystem = "/usr/share/doc/korvane/guide.html";

    struct Case
    {
        const char* module;
        juce::StringArray expected;
    };
    const Case cases[] = {
        {"/usr/bin/Korvane8Tonexa", {inSystem, inHome, inLocal}},
        {"/usr/lib/vst3/Korvane8Tonexa.vst3/Contents/x86_64-linux/Korvane8Tonexa.so", {inSystem, inHome, inLocal}},
        {"/home/player/.local/bin/Korvane8Tonexa", {inHome, inLocal, inSystem}},
        {"/opt/korvane/lib/lv2/Korvane8Tonexa.lv2/libKorvane8Tonexa.so",
         {"/opt/korvane/share/doc/korvane/guide.html", inHome, inLocal, inSystem}},
        {"/home/player/.vst3/Korvane8Tonexa.vst3/Contents/x86_64-linux/Korvane8Tonexa.so", {inHome, inLocal, inSystem}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.module);
        juce::StringArray places;
        for (const auto& f : UserGuide::candidates (juce::File (c.module), home))
            places.add (f.getFullPathName());
        EXPECT_EQ (places, c.expected);
    }
}

TEST (UserGuide, FindsTheUsersInstallAndNamesTheSectionInThePagesUrl)
{
    // Tests run with a temporary HOME of their own.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto guide = home.getChildFile (".local/share/doc/korvane/guide.html");
    if (UserGuide::find().existsAsFile() && UserGuide::find() != guide)
        GTEST_SKIP() << "a guide is installed for the system here: " << UserGuide::find().getFullPathName();

    guide.deleteFile();
    EXPECT_FALSE (UserGuide::find().existsAsFile());

    ASSERT_TRUE (guide.getParentDirectory().createDirectory());
    ASSERT_TRUE (guide.replaceWithText ("<html></html>"));
    EXPECT_EQ (UserGuide::find(), guide);

    const auto url = UserGuide::pageUrl (guide, UserGuide::troubleSection);
    EXPECT_TRUE (url.startsWith ("file://")) << url;
    EXPECT_TRUE (url.endsWith ("/.local/share/doc/korvane/guide.html#when-something-goes-wrong")) << url;
    EXPECT_FALSE (UserGuide::pageUrl (guide, {}).containsChar ('#'));
    guide.deleteFile();
}
