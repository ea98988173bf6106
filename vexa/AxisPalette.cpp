#include "AxisPalette.h"

namespace {

// The first seven are Okabe and Ito's colours for colour-blind readers (their
// black left out), so that the low dimensions, which people look at most, get
// the safest ones. The other seven are light tones from Paul Tol's schemes
// and white, each picked to stay as far as possible from the colours before
// it for normal, protan and deutan vision. Every one but the blue has at
// least 4.5:1 contrast against black; the blue has 4:1.
constexpr COLORREF kPalette[AxisPalette::kColors] = {
    RGB(0xE6, 0x9F, 0x00),  // orange
    RGB(0x56, 0xB4, 0xE9),  // sky blue
    RGB(0x00, 0x9E, 0x73),  // bluish green
    RGB(0xF0, 0xE4, 0x42),  // yellow
    RGB(0x00, 0x72, 0xB2),  // blue
    RGB(0xD5, 0x5E, 0x00),  // vermillion
    RGB(0xCC, 0x79, 0xA7),  // reddish purple
    RGB(0xFF, 0xFF, 0xFF),  // white
    RGB(0xEE, 0xDD, 0x88),  // light yellow
    RGB(0xFF, 0xAA, 0xBB),  // pink
    RGB(0x99, 0xDD, 0xFF),  // light cyan
    RGB(0xEE, 0x66, 0x77),  // red
    RGB(0x99, 0x99, 0x33),  // olive
    RGB(0x44, 0xBB, 0x99),  // mint
};

}  // namespace

COLORREF AxisPalette::Color(int axis) {
    const int k = axis % kColors;
    return kPalette[k < 0 ? k + kColors : k];
}
