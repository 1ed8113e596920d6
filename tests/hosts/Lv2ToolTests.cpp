// The LV2 bundles as lilv-based hosts see them: the generated Turtle files,
// and lv2info's description through lilv.

#include "BuiltPlugins.h"
#include "Subprocess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

using namespace korvane::hosttest;

namespace
{
    // A file that cannot be opened gives an empty string, so callers test the result for emptiness
    // before they search it.
    std::string readFile (const std::string& path)
    {
        std::ifstream in (path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    /** The quoted label after each occurrence of `prefix` (which ends at the opening quote). */
    std::vector<std::string> labelsAfter (const std::string& text, const std::string& prefix)
    {
        // The text from the end of the prefix up to the next quote is taken, so a prefix ending in
        // `rdfs:label "` followed by `Untitled" ;` yields Untitled. Without a closing quote the
        // label runs to the end of the text.
        std::vector<std::string> labels;
        for (auto at = text.find (prefix); at != std::string::npos; at = text.find (prefix, at + 1))
        {
            const auto start = at + prefix.size();
            labels.push_back (text.substr (start, text.find ('"', start) - start));
        }
        return labels;
    }

    // The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
    // twice in "aaa".
    size_t countOf (const std::string& text, const std::string& needle)
    {
        size_t count = 0;
        for (auto at = text.find (needle); at != std::string::npos; at = text.find (needle, at + 1))
            ++count;
        return count;
    }

    // An empty list passes as well, which is why the callers also check how many labels there are.
    bool allNamed (const std::vector<std::string>& labels)
    {
        return std::all_of (labels.begin(), labels.end(),
                            [] (const std::string& label)
                            { return label.find_first_not_of (" \t") != std::string::npos; });
    }

    /** lv2info's port listing: one "Port N:" block per port, with its types. */
    struct PortCounts
    {
        int audioIn = 0, audioOut = 0, atomIn = 0, atomOut = 0;
    };

    // A port's type lines follow its "Port N:" line, so a port can only be counted once the next
    // header or the end of the text is reached. Ports that are neither audio nor atom are counted
    // nowhere.
    PortCounts countPorts (const std::string& lv2infoOutput)
    {
        PortCounts counts;
        std::stringstream lines (lv2infoOutput);
        bool inPort = false, input = false, audio = false, atom = false;

        auto finishPort = [&]
        {
            // A port with no InputPort line counts as an output.
            if (inPort && audio)
                ++(input ? counts.audioIn : counts.audioOut);
            if (inPort && atom)
                ++(input ? counts.atomIn : counts.atomOut);
            // The flags must be cleared here, or the next port would inherit the types of this
            // one.
            inPort = input = audio = atom = false;
        };

        for (std::string line; std::getline (lines, line);)
        {
            if (std::regex_search (line, std::regex (R"(^\s*Port \d+:)")))
            {
                finishPort();
                inPort = true;
            }
            else if (inPort)
            {
                input = input || line.find ("lv2core#InputPort") != std::string::npos;
                audio = audio || line.find ("lv2core#AudioPort") != std::string::npos;
                atom = atom || line.find ("atom#AtomPort") != std::string::npos;
            }
        }
        // No header follows the last port, so it is counted here.
        finishPort();
        return counts;
    }
} // namespace

TEST (Lv2Bundles, TurtleFilesDescribeThePluginUnderItsUri)
{
    // A failed ASSERT leaves the whole test, so the plug-ins after it are not looked at; a failed
    // EXPECT lets the loop go on.
    for (const auto& plugin : builtPlugins())
    {
        SCOPED_TRACE (plugin.target);
        const std::string bundle (plugin.lv2Bundle);
        const std::string uri (plugin.lv2Uri);
        const auto manifest = readFile (bundle + "/manifest.ttl");
        ASSERT_FALSE (manifest.empty()) << bundle << "/manifest.ttl is missing or empty";

        // The plug-in's subject is its URI, not JUCE's fallback (the plug-in name).
        std::smatch entry;
        // The group captures the file named by rdfs:seeAlso, which is opened below as the
        // description. The match results point into `manifest`, which therefore has to stay alive
        // and unchanged while `entry` is used.
        const std::regex pluginEntry ("\\n<" + uri + ">\\s+a lv2:Plugin ;\\s+lv2:binary <lib" + plugin.target +
                                      "\\.so> ;\\s+rdfs:seeAlso <([^>]+)>");
        ASSERT_TRUE (std::regex_search (manifest, entry, pluginEntry)) << manifest.substr (0, 1500);
        EXPECT_EQ (countOf (manifest, "a lv2:Plugin"), 1u);

        // Programs become presets of this plug-in, each with a name.
        const auto presets = labelsAfter (manifest, "lv2:appliesTo <" + uri + "> ;\n\trdfs:label \"");
        EXPECT_EQ (presets.size(), 128u);
        EXPECT_TRUE (allNamed (presets));
        // The size check above does not stop the test, so an empty list must be caught before
        // front() is called.
        EXPECT_EQ (presets.empty() ? "" : presets.front(), "Untitled");
        for (const auto& name : presets)
            EXPECT_TRUE (name.empty() || name.back() != ' ') << "\"" << name << "\" ends in a blank";

        const auto description = readFile (bundle + "/" + entry[1].str());
        ASSERT_FALSE (description.empty()) << "no " << entry[1] << " in " << bundle;
        const auto subject = description.find ("\n<" + uri + ">\n");
        ASSERT_NE (subject, std::string::npos) << "the description does not name " << uri;
        // The plug-in's block ends at the first blank line. The search starts one past `subject`
        // because that position is itself a line break.
        const auto block = description.substr (subject, description.find ("\n\n", subject + 1) - subject);
        EXPECT_NE (block.find (plugin.isInstrument ? "a lv2:InstrumentPlugin ;" : "a lv2:Plugin ;"), std::string::npos)
            << block;
        EXPECT_NE (block.find ("doap:name \"" + std::string (plugin.pluginName) + "\" ;"), std::string::npos) << block;

        // Every host parameter is declared, none without a label.
        const auto parameters = labelsAfter (description, "a lv2:Parameter ;\n\trdfs:label \"");
        // This has to be an ASSERT, since parameters[0] is read below.
        ASSERT_EQ (parameters.size(), 400u);
        EXPECT_TRUE (allNamed (parameters));
        EXPECT_EQ (parameters[0], "L1 OSC1 FREQ");
    }
}

TEST (Lv2Bundles, Lv2infoFindsEachPluginUnderItsUri)
{
    for (const auto& plugin : builtPlugins())
    {
        SCOPED_TRACE (plugin.target);
        // The LV2_PATH given here replaces an inherited one, so lv2info searches only the folders
        // named by lv2SearchPath().
        const auto result =
            Subprocess::run ({"lv2info", plugin.lv2Uri}, {{"LV2_PATH", lv2SearchPath()}}, std::chrono::seconds (60));
        ASSERT_TRUE (result.finished && result.exitCode == 0) << result.report;

        const auto& out = result.output;
        // rfind with position 0 can only match at the very start, so this tests that the output
        // begins with the URI.
        EXPECT_EQ (out.rfind (plugin.lv2Uri, 0), 0u) << result.report;
        EXPECT_TRUE (std::regex_search (out, std::regex (std::string (R"(\n\s*Name:\s*)") + plugin.pluginName + "\n")))
            << result.report;
        EXPECT_TRUE (std::regex_search (out, std::regex (R"(\n\s*Author:\s*Quillstone\n)"))) << result.report;
        EXPECT_NE (out.find ("Bundle:            file://" + std::string (plugin.lv2Bundle)), std::string::npos)
            << result.report;
        const std::string pluginClass = plugin.isInstrument ? "Instrument Plugin" : "Plugin";
        // Only white space may stand between "Class:" and the expected text, so an effect that
        // expects "Plugin" does not pass with "Instrument Plugin".
        EXPECT_TRUE (std::regex_search (out, std::regex ("\n\\s*Class:\\s*" + pluginClass + "\n"))) << result.report;

        const auto ports = countPorts (out);
        // An instrument has no audio inputs and an effect has two; the outputs and the atom ports
        // are the same for both.
        EXPECT_EQ (ports.audioIn, plugin.isInstrument ? 0 : 2) << result.report;
        EXPECT_EQ (ports.audioOut, 2) << result.report;
        EXPECT_EQ (ports.atomIn, 1) << result.report;
        EXPECT_EQ (ports.atomOut, 1) << result.report;
    }
}
