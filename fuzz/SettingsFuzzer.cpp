// Any settings file: what can be read of it is written as a file that reads
// whole, and reading and writing that again gives the very same text (the
// values survive unchanged). Then any value set under the program's own
// names reads back exactly as it was set.
#include "FuzzCheck.h"
#include "core/SettingsStore.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string g_folder;

void RemoveFolder() {
    std::error_code error;
    std::filesystem::remove_all(g_folder, error);
}

const std::string& Folder() {
    if (g_folder.empty()) {
        char pattern[] = "/tmp/vexa-fuzz-settings-XXXXXX";
        FUZZ_CHECK(::mkdtemp(pattern), "a temporary folder");
        g_folder = pattern;
        std::atexit(RemoveFolder);
    }
    return g_folder;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = Folder() + "/vexa.ini";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SettingsStore store(path);
    const SettingsStore::FileState state = store.load();
    FUZZ_CHECK(state != SettingsStore::FileState::Unreadable, "a plain file reads");
    FUZZ_CHECK(store.save(), "saving what was read");
    const std::string first = Read(path);
    SettingsStore again(path);
    FUZZ_CHECK(again.load() == SettingsStore::FileState::Read, "reading what was written:\n%s", first.c_str());
    FUZZ_CHECK(again.save(), "saving it again");
    const std::string second = Read(path);
    FUZZ_CHECK(first == second, "the text changed:\n%s\n---\n%s", first.c_str(), second.c_str());

    // The input as values: up to four file names and a page count, split at
    // the byte 0xFE (the names are the program's; the values any bytes).
    static const char* const kNames[] = {"File1", "File2", "File3", "File4", "PreviewPages"};
    SettingsStore values(path);
    std::vector<std::string> set;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0, n = 0; n < std::size(kNames) && start <= text.size(); ++n) {
        size_t end = text.find('\xfe', start);
        if (end == std::string::npos) end = text.size();
        set.push_back(text.substr(start, end - start));
        values.set(n == 4 ? "Settings" : "Recent File List", kNames[n], set.back());
        start = end + 1;
    }
    FUZZ_CHECK(values.save(), "saving the values");
    SettingsStore read(path);
    FUZZ_CHECK(read.load() == SettingsStore::FileState::Read, "reading the values:\n%s", Read(path).c_str());
    for (size_t n = 0; n < set.size(); ++n)
        FUZZ_CHECK(read.get(n == 4 ? "Settings" : "Recent File List", kNames[n]) == set[n], "value %zu", n);
    return 0;
}
