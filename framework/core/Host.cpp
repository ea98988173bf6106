/*
 * Holds the one host in use without owning it, and aborts when none is set.
 */
#include "Host.h"

#include <cstdio>
#include <cstdlib>

namespace {
Host* g_host = nullptr;
}

Host& AfxHost() {
    if (!g_host) {
        std::fputs("no window host was set up\n", stderr);
        std::abort();
    }
    return *g_host;
}

void AfxSetHost(Host* host) { g_host = host; }
