/*
 * Prints the failed condition and its place to stderr, then aborts the process.
 */
#include "Check.h"

#include <cstdio>
#include <cstdlib>

void VexaCheckFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "internal error: %s failed at %s:%d\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}
