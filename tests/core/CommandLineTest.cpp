/*
 * Checks how CCommandLineInfo turns a list of words into a command, a file name, printer details
 * and error messages. A table covers the forms of the command line, one row per case, each parsed
 * by a fresh object so that nothing carries over. Two further tests pin down what the table leaves
 * out: the exact message for an incomplete -pt, and the flags for embedding and automation.
 */
#include "core/CCommandLineInfo.h"

#include <gtest/gtest.h>

namespace {

using Shell = CCommandLineInfo::Shell;

// The defaults describe a clean parse, so a row spells out its errors and completeness only where
// they differ.
struct Row {
    const char* name;
    std::vector<std::string> words;
    Shell shell;
    std::string file;
    // Left empty, the three printer fields are not compared at all; a row that fills it must give
    // three strings, as the test reads indexes 0 to 2.
    std::vector<std::string> printer = {};  // printer, driver, port
    std::size_t errors = 0;
    bool complete = true;
};

TEST(CommandLine, ReadsEachFormOfTheCommandLine) {
    // The rows set the two prefixes apart: "/pq" is unknown after a slash and becomes a file name
    // without an error, while "-x" is skipped and counted as one. An unknown switch or a second
    // file still leaves the command complete; a print command lacking a word it needs does not.
    const Row rows[] = {
        {"none", {}, CCommandLineInfo::FileNew, ""},
        {"file", {"cube.vx"}, CCommandLineInfo::FileOpen, "cube.vx"},
        {"absolute path is a file", {"/home/x"}, CCommandLineInfo::FileOpen, "/home/x"},
        {"slash then unknown name is a file", {"/pq"}, CCommandLineInfo::FileOpen, "/pq"},
        {"slash p", {"/p", "a.vx"}, CCommandLineInfo::FilePrint, "a.vx"},
        {"dash p", {"-p", "a.vx"}, CCommandLineInfo::FilePrint, "a.vx"},
        {"file before p", {"a.vx", "-p"}, CCommandLineInfo::FilePrint, "a.vx"},
        {"pt with four words",
         {"-pt", "a.vx", "Office", "PDF", "/tmp/out.pdf"},
         CCommandLineInfo::FilePrintTo,
         "a.vx",
         {"Office", "PDF", "/tmp/out.pdf"}},
        {"pt short of its port",
         {"/pt", "a.vx", "Office", "PDF"},
         CCommandLineInfo::FilePrintTo,
         "a.vx",
         {"Office", "PDF", ""},
         1,
         false},
        {"p without a file", {"-p"}, CCommandLineInfo::FilePrint, "", {}, 1, false},
        {"p with an empty file name", {"-p", ""}, CCommandLineInfo::FilePrint, "", {}, 1, false},
        {"pt with an empty file name",
         {"-pt", "", "Office", "PDF", "/tmp/out.pdf"},
         CCommandLineInfo::FilePrintTo,
         "",
         {"Office", "PDF", "/tmp/out.pdf"},
         1,
         false},
        {"dde", {"/dde"}, CCommandLineInfo::FileDDE, ""},
        {"DDE is not dde", {"-DDE"}, CCommandLineInfo::FileNew, "", {}, 1},
        {"Unregister", {"-Unregister"}, CCommandLineInfo::AppUnregister, ""},
        {"unregserver any case", {"/UNREGSERVER"}, CCommandLineInfo::AppUnregister, ""},
        {"unregister lower case", {"-unregister"}, CCommandLineInfo::AppUnregister, ""},
        {"capital P is not a switch", {"-P", "a.vx"}, CCommandLineInfo::FileOpen, "a.vx", {}, 1},
        {"unknown switch ignored", {"-x", "a.vx"}, CCommandLineInfo::FileOpen, "a.vx", {}, 1},
        {"second file reported", {"a.vx", "b.vx"}, CCommandLineInfo::FileOpen, "a.vx", {}, 1},
        {"help wins", {"a.vx", "--help", "-p"}, CCommandLineInfo::ShowHelp, "a.vx"},
        {"version", {"--version"}, CCommandLineInfo::ShowVersion, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CCommandLineInfo info;
        info.ParseAll(row.words);
        EXPECT_EQ(info.m_nShellCommand, row.shell);
        EXPECT_EQ(info.m_strFileName, row.file);
        if (!row.printer.empty()) {
            EXPECT_EQ(info.m_strPrinterName, row.printer[0]);
            EXPECT_EQ(info.m_strDriverName, row.printer[1]);
            EXPECT_EQ(info.m_strPortName, row.printer[2]);
        }
        // Just the number of messages is compared here, so their wording can change without
        // touching the table.
        EXPECT_EQ(info.m_errors.size(), row.errors);
        EXPECT_EQ(info.complete(), row.complete);
    }
}

// Covers no words at all, too few words, and the full number with an empty file name. Comparing
// the whole list also proves that one message comes out, not one per missing word.
TEST(CommandLine, EveryIncompletePrintToSaysWhatItNeeds) {
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"-pt"}, {"-pt", "a.vx", "Office"}, {"-pt", "", "Office", "PDF", "/tmp/out.pdf"}}) {
        CCommandLineInfo info;
        info.ParseAll(words);
        EXPECT_EQ(info.m_errors, std::vector<std::string>{"-pt needs a file, a printer, a driver and a port"})
            << words.size() << " words";
    }
}

// The two flags are kept apart from the shell command, so the -Unregister that follows them must
// still take effect.
TEST(CommandLine, EmbeddingAndAutomationAreAcceptedInAnyCase) {
    CCommandLineInfo info;
    info.ParseAll({"-EMBEDDING", "/automation", "-Unregister"});
    EXPECT_TRUE(info.m_bRunEmbedded);
    EXPECT_TRUE(info.m_bRunAutomated);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::AppUnregister);
    EXPECT_TRUE(info.m_errors.empty());
}

}  // namespace
