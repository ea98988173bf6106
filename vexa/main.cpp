// The program's entry: the one application object and the host it runs on.
#include "QtHost.h"
#include "host/HeadlessHost.h"
#include "vexa.h"

#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

CVexaApp theApp;

namespace {

bool HasArgument(int argc, char** argv, std::initializer_list<const char*> words) {
    for (int i = 1; i < argc; ++i)
        for (const char* w : words)
            if (std::strcmp(argv[i], w) == 0) return true;
    return false;
}

bool WantsUnregister(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (*word != '-' && *word != '/') continue;
        if (strcasecmp(word + 1, "Unregister") == 0 || strcasecmp(word + 1, "Unregserver") == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Help and version need no display at all.
    if (HasArgument(argc, argv, {"--help", "--version"})) {
        HeadlessHost host;
        return AfxWinMain(host, argc, argv);
    }
    std::string why;
    if (!QtHost::displayAvailable(why)) {
        // Printing and removing the settings show no window, so they can go
        // on without a display.
        if (HasArgument(argc, argv, {"-p", "/p", "-pt", "/pt"}) || WantsUnregister(argc, argv)) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        } else {
            std::fprintf(stderr, "vexa: %s\n", why.c_str());
            return 1;
        }
    }
    QtHost host(argc, argv);
    return AfxWinMain(host, argc, argv);
}
