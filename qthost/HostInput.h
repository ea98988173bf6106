#pragma once
// Hands one input message to the framework, then lets the application update
// its idle state (the status bar's indicators), as after each burst of input.
#include "core/CWnd.h"

void DispatchHostInput(MSG& msg);
