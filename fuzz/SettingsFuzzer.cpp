// Any settings file: reading it never fails badly, and what was read, written
// and read again writes the very same text (the values survive unchanged).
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
    if (!store.load()) return 0;
    FUZZ_CHECK(store.save(), "saving what was read");
    const std::string first = Read(path);
    SettingsStore again(path);
    FUZZ_CHECK(again.load(), "reading what was written:\n%s", first.c_str());
    FUZZ_CHECK(again.save(), "saving it again");
    const std::string second = Read(path);
    FUZZ_CHECK(first == second, "the text changed:\n%s\n---\n%s", first.c_str(), second.c_str());
    return 0;
}
