// Any command line: the parser never fails, and a print run it cannot carry
// out always comes with a message that says why.
#include "FuzzCheck.h"
#include "core/CCommandLineInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // NUL separates the words, as it does in argv.
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += static_cast<char>(data[i]);
    }
    if (size == 0) words.clear();

    CCommandLineInfo info;
    info.ParseAll(words);
    using Shell = CCommandLineInfo::Shell;
    const Shell command = info.m_nShellCommand;
    if (command == Shell::FilePrint || command == Shell::FilePrintTo)
        FUZZ_CHECK(info.complete() || !info.m_errors.empty(), "a print run that cannot go on says nothing");
    if (info.complete() && (command == Shell::FilePrint || command == Shell::FilePrintTo))
        FUZZ_CHECK(!info.m_strFileName.empty(), "a print run without a file");
    if (command == Shell::FileOpen) FUZZ_CHECK(!info.m_strFileName.empty(), "opening no file");
    for (const std::string& error : info.m_errors)
        FUZZ_CHECK(!error.empty(), "an empty message");
    return 0;
}
