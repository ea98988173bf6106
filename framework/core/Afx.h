#pragma once
// Process-wide helpers: message boxes, opening URLs, starting programs,
// trace output and the framework's message texts.
#include "WinConstants.h"

#include <cstdint>
#include <string>

class CWnd;

// Containment of controls needs nothing on Linux.
inline void AfxEnableControlContainer() {}

// Shows a message box through the host and writes the text to standard error.
int AfxMessageBox(const std::string& text, UINT type = MB_OK);
// "open" of a URL or file: the host asks the desktop (xdg-open, started with
// an argument vector, never through a shell). Returns a value > 32 on success.
std::intptr_t ShellExecuteA(CWnd* owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);
// Diagnostic trace to standard error (debug builds, or VEXA_TRACE=1).
void AfxTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
#define TRACE0(text) AfxTrace("%s", text)

// Replaces "%1" in `format` by `arg` (the framework's message texts).
std::string AfxFormatString1(const std::string& format, const std::string& arg);

// Starts `argv[0]` with the arguments, detached, without a shell; false when
// it could not be started.
bool AfxSpawnDetached(const char* const* argv);
