/*
 * Holds the table of commands and runs the one that the first word names. The constructor fills
 * the table from the two command groups and adds help, which reads the same table. run is the
 * outer layer: it calls runCommand, which finds the command, parses and counts its arguments and
 * calls its function, and it turns exceptions into one line on err and an exit status.
 */
#include "ToolCommands.h"

#include "CollectionCommands.h"
#include "ProgramCommands.h"
#include "ToolError.h"

namespace korvane::tool
{
    namespace
    {
        const juce::String toolName ("korvane-tool");

        juce::String commandLine (const ToolCommand& command)
        {
            // The trim removes the space left behind when a command has an empty synopsis.
            return (toolName + " " + command.name + " " + command.synopsis).trimEnd();
        }

        juce::String indented (const juce::String& text)
        {
            // Working line by line indents each line of a description, and joining leaves no line
            // break at the end; callers add their own.
            juce::StringArray lines;
            lines.addLines (text);

            for (auto& line : lines)
                line = "    " + line;

            return lines.joinIntoString ("\n");
        }

        // A file name may hold a line break; the error report stays one line.
        juce::String oneLine (const char* message)
        {
            // Each character is replaced by one space, so a CR LF pair becomes two.
            return juce::String::fromUTF8 (message).replaceCharacters ("\r\n", "  ");
        }
    } // namespace

    ToolCommands::ToolCommands()
    {
        for (auto& command : ProgramCommands::create())
            add (std::move (command));

        for (auto& command : CollectionCommands::create())
            add (std::move (command));

        // The function captures this and looks at the table only when it runs, so help lists
        // itself too. The object must stay alive and at the same address for as long as the
        // command can be called.
        add ({"help",
              "[COMMAND]",
              "Prints this text, or the usage of one command.",
              {},
              0,
              1,
              [this] (const ToolArguments& args, std::ostream& out)
              {
                  if (args.numPositionals() == 0)
                  {
                      out << usage() << '\n';
                      return;
                  }

                  const auto* command = find (args.positional (0));

                  if (command == nullptr)
                      throw ToolError::usage ("unknown command '" + args.positional (0) + "'");

                  out << "usage: " << commandLine (*command) << '\n' << indented (command->description) << '\n';
              }});
    }

    void ToolCommands::add (ToolCommand command)
    {
        // Names must be unique, because find returns the first match and a later duplicate could
        // not be reached. The assertion acts in debug builds only.
        jassert (find (command.name) == nullptr);
        commands.push_back (std::move (command));
    }

    // The result points at an element of commands, so do not keep it across a call to add. It is
    // null for an unknown name, which callers have to check.
    const ToolCommand* ToolCommands::find (const juce::String& name) const
    {
        for (const auto& command : commands)
            if (command.name == name)
                return &command;

        return nullptr;
    }

    juce::String ToolCommands::usage() const
    {
        juce::String text;
        text << "usage: " << toolName << " COMMAND [ARGUMENTS]\n\ncommands:\n";

        // Commands appear in the order they were added, which puts help last.
        for (const auto& command : commands)
            text << "  " << commandLine (command) << "\n" << indented (command.description) << "\n";

        text << "\nA file (FILE, IN) is a program file (a 400-byte record, a 444-byte edit-buffer dump or a\n"
                "446-byte program dump, text around a dump allowed), a bank or .syx file of program dumps,\n"
                "a program library (.k_l) or an all-data file (.k08); the contents decide, and so does a\n"
                ".k_l name (read as a library) or a .k08 name (refused unless it holds both banks).\n"
                "OUT is written to a temporary file beside it and then renamed over it: a failed run\n"
                "never leaves a partial file.\n"
                "\nexit status: 0 done, 1 bad command line, 2 unusable input data, "
                "3 a file could not be read or written.\n"
                "\nExamples are in the README (share/doc/korvane/README.md where the packages install it).";
        return text;
    }

    void ToolCommands::runCommand (const juce::StringArray& words, std::ostream& out) const
    {
        // The empty test must stand first, since the others look at the first word. Calling the
        // tool without words prints the usage as a normal result, not as an error.
        if (words.isEmpty() || words[0] == "--help" || words[0] == "-h")
        {
            out << usage() << '\n';
            return;
        }

        const auto* command = find (words[0]);

        if (command == nullptr)
            throw ToolError::usage ("unknown command '" + words[0] + "' (see '" + toolName + " help')");

        // Skips the command's name; with that word alone the list is empty. The command's own
        // option list decides which options are accepted.
        const ToolArguments args (juce::StringArray (words.begin() + 1, words.size() - 1), command->options);

        // Options and their values do not count: "convert --to edit IN OUT" has two positionals.
        // The check stands before the call because the commands rely on it when they fetch
        // arguments.
        if (args.numPositionals() < command->minimumPositionals || args.numPositionals() > command->maximumPositionals)
            throw ToolError::usage ("wrong number of arguments; usage: " + commandLine (*command));

        command->run (args, out);
    }

    int ToolCommands::run (const juce::StringArray& words, std::ostream& out, std::ostream& err) const
    {
        try
        {
            runCommand (words, out);
            out.flush();
            return exitOk;
        }
        catch (const ToolError& error)
        {
            err << toolName << ": " << oneLine (error.what()) << std::endl;
            // The error carries its own exit status, set where it was thrown.
            return error.status;
        }
        catch (const std::bad_alloc&)
        {
            // This handler has to precede the one for std::exception, from which bad_alloc
            // derives. Its fixed text needs no string to be built while memory is short.
            err << toolName << ": out of memory" << std::endl;
            return exitIo;
        }
        catch (const std::exception& error)
        {
            // Nothing else is expected to throw; still report it on one line.
            err << toolName << ": " << oneLine (error.what()) << std::endl;
            return exitBadData;
        }
    }
} // namespace korvane::tool
