#pragma once
// Checks of internal invariants: a failure is a programmer's mistake, never
// bad input (input gets a message or a documented default instead). The
// checks stay in release builds, so only cheap ones belong here; a failure
// names the condition and the place and ends the program at once.

[[noreturn]] void VexaCheckFailed(const char* condition, const char* file, int line);

#define VEXA_CHECK(condition) ((condition) ? static_cast<void>(0) : VexaCheckFailed(#condition, __FILE__, __LINE__))
