/*
 * Holds the batch tool's help to its own command table: the help text, the usage lines and the
 * README are compared with what CliCommands() returns. The tests loop over that table, so a new
 * command or option is checked as soon as it has a row there. The remaining cases cover the
 * version text and the errors for a missing or unknown command.
 */
#include "Cli.h"
#include "CliTestUtil.h"

#include "Version.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The first word of an option's form: "--tol" of "--tol 1e-4".
std::string OptionName(const CCliOption& option) {
    // An option without a value has no space in its form; find then gives npos and substr keeps
    // the whole text.
    return std::string(option.m_Form.substr(0, option.m_Form.find(' ')));
}

TEST(CliHelp, EveryWayOfAskingForACommandsHelp) {
    for (const CCliCommand& command : CliCommands()) {
        const std::string name(command.m_Name);
        // The third form shows that --help wins over an unknown option and a work file that was
        // never created.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {name, "--help"}, {"help", name}, {name, "work.qvl", "--bogus", "--help"}}) {
            const CResult r = RunArgs(args);
            EXPECT_EQ(r.m_nStatus, kExitOk) << name;
            EXPECT_TRUE(r.m_Err.empty()) << name;
            // rfind with position 0 can match only at the start, so this tests that the output
            // begins with the usage line.
            EXPECT_EQ(r.m_Out.rfind("использование: quanvel-cli " + name + ' ' +
                                        std::string(command.m_Arguments) + '\n',
                                    0),
                      0u)
                << r.m_Out;
            for (const CCliOption& option : command.m_Options)
                EXPECT_NE(r.m_Out.find("  " + std::string(option.m_Form) + '\n'), std::string::npos)
                    << name << ' ' << option.m_Form;
        }
    }
}

// The usage line and the option list tell the same options.
TEST(CliHelp, TheUsageLineShowsEveryListedOptionAndNoOther) {
    for (const CCliCommand& command : CliCommands()) {
        std::vector<std::string> shown;
        std::istringstream words{std::string(command.m_Arguments)};
        for (std::string word; words >> word;) {
            // Drops the opening brackets of optional parts, so "[--hex]" becomes "--hex]"; the cut
            // at ']' below then leaves "--hex". Words that do not begin with '-', such as file
            // names, are skipped.
            word = word.substr(word.find_first_not_of('['));
            if (word.size() > 1 && word[0] == '-')
                shown.push_back(word.substr(0, word.find_first_of("] ")));
        }
        std::vector<std::string> listed;
        for (const CCliOption& option : command.m_Options)
            listed.push_back(OptionName(option));
        // Comparing vectors also compares the order: the list must follow the usage line.
        EXPECT_EQ(shown, listed)
            << command.m_Name << ": the row's option list (m_Options) explains each option of its usage line";
    }
}

TEST(CliHelp, VersionAndTheList) {
    const CResult version = RunArgs({"--version"});
    EXPECT_EQ(version.m_nStatus, kExitOk);
    EXPECT_EQ(version.m_Out, std::string("quanvel-cli ") + kVersionText + '\n');
    // No arguments: the list on the error stream, a command-line error.
    const CResult none = RunArgs({});
    EXPECT_EQ(none.m_nStatus, kExitUsage);
    EXPECT_EQ(none.m_Err, CliUsage());
    EXPECT_TRUE(none.m_Out.empty());
    const CResult unknown = RunArgs({"help", "frobnicate"});
    EXPECT_EQ(unknown.m_nStatus, kExitUsage);
    EXPECT_NE(unknown.m_Err.find("неизвестная команда frobnicate"), std::string::npos);
}

// The README's section on the batch tool names every command and every option the help lists.
TEST(CliHelp, TheReadmeNamesEveryCommandAndOption) {
    std::ifstream file(QUANVEL_README);
    std::ostringstream text;
    text << file.rdbuf();
    const std::string readme = text.str();
    // If the README could not be opened the text is empty, the heading is not found and the
    // assertion below ends the test.
    const std::size_t start = readme.find("## Пакетный инструмент");
    ASSERT_NE(start, std::string::npos);
    // The section runs to the next second-level heading; "### " headings do not end it, as the
    // third '#' stands where a space is required. When no such heading follows, the length is too
    // large and substr stops at the end of the text.
    const std::string section = readme.substr(start, readme.find("\n## ", start + 1) - start);
    for (const CCliCommand& command : CliCommands()) {
        // The trailing space keeps a longer command name that begins with this one from passing
        // for it.
        EXPECT_NE(section.find("quanvel-cli " + std::string(command.m_Name) + ' '), std::string::npos)
            << command.m_Name << ": the README's list of commands shows it";
        for (const CCliOption& option : command.m_Options)
            EXPECT_NE(section.find(OptionName(option)), std::string::npos)
                << command.m_Name << ' ' << option.m_Form << ": the README's list of commands names it";
    }
    EXPECT_NE(section.find("--help"), std::string::npos);
    EXPECT_NE(section.find("--version"), std::string::npos);
}

} // namespace
