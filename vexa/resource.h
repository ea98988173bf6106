#pragma once
// Identifiers of the program's resources.

#define IDR_MAINFRAME 128
#define IDR_VEXATYPE 129
#define IDD_ABOUTBOX 100
// The About box's wide button carries the cancel identifier, so Escape and a
// close request reach the same handler as a click.
#define IDC_WEBPAGE 2
