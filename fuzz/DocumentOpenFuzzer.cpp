// Any file, under any name: the program opens it without reading or changing
// it, takes the name as the document's title, and the name comes back
// unchanged from the settings written at the end (the recent-file list).
#include "FuzzCheck.h"
#include "core/CDocTemplate.h"
#include "core/CDocument.h"
#include "core/SettingsStore.h"
#include "headless/HeadlessHost.h"
#include "vexa.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// One instance serves the whole run. `app` is declared after `host`, so the host is built first
// and is still there while the application is torn down.
struct Program {
    std::string folder;
    HeadlessHost host;
    std::unique_ptr<CVexaApp> app;

    // The temporary folder and the environment variable come before the application is built, so a
    // lookup of the configuration folder during start-up finds the temporary one.
    Program() {
        char pattern[] = "/tmp/vexa-fuzz-document-XXXXXX";
        FUZZ_CHECK(::mkdtemp(pattern), "a temporary folder");
        folder = pattern;
        ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        app = std::make_unique<CVexaApp>();
        FUZZ_CHECK(app->InitInstance(), "the program starts");
    }
    ~Program() {
        app->closeDocuments();
        app.reset();
        std::error_code error;
        // The overload taking an error code reports a failed removal without throwing, which would
        // end the process inside a destructor.
        std::filesystem::remove_all(folder, error);
    }
};

// Built on the first input and kept for later ones, so settings and host records carry over from
// one input to the next.
Program& TheProgram() {
    static Program program;
    return program;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file's name up to the first NUL, its contents after it.
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The bytes `a/b`, NUL, `xy` give the name `a_b` and the contents `xy`. Without a NUL the
    // whole input is the name and the file is empty.
    const size_t split = input.find('\0');
    std::string name = input.substr(0, split);
    const std::string contents = split == std::string::npos ? std::string() : input.substr(split + 1);
    for (char& c : name)
        if (c == '/') c = '_';
    // These names would mean a folder, so they become `_`, `_.` and `_..`.
    if (name.empty() || name == "." || name == "..") name = "_" + name;
    if (name.size() > 200) name.resize(200);

    Program& program = TheProgram();
    const std::string path = program.folder + "/" + name;
    {
        // The enclosing block closes the stream, so the contents are on file before the program
        // opens it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    }
    CDocument* document = program.app->OpenDocumentFile(path.c_str());
    FUZZ_CHECK(document != nullptr, "opening a plain file");
    FUZZ_CHECK(document->GetTitle() == name, "the title is the file's name");
    // The list is not cleared between inputs, so it also covers start-up and earlier inputs.
    FUZZ_CHECK(program.host.messageBoxes.empty(), "no message");
    FUZZ_CHECK(Read(path) == contents, "the file is as it was");

    program.app->SaveStdProfileSettings();
    SettingsStore saved(program.app->settings().path());
    FUZZ_CHECK(saved.load() == SettingsStore::FileState::Read, "the settings read back");
    FUZZ_CHECK(saved.get("Recent File List", "File1") == document->GetPathName(),
               "the recent file comes back as it was written");
    ::unlink(path.c_str());
    return 0;
}
