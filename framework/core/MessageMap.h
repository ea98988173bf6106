/*
 * Turns untyped message parameters into typed handler calls. The ON_ macros fill a class's table
 * with entries whose thunk is a msgmap template instantiated for one handler; the thunk casts the
 * target to the handler's class, unpacks wParam and lParam and calls it. BEGIN_MESSAGE_MAP and
 * END_MESSAGE_MAP wrap the entries in a static function that returns the map, and each map links
 * to its base class's function. The packing helpers and the thunks must agree on which word holds
 * what.
 */
#pragma once
// Static message maps: each class that handles messages or commands has a
// constant table of entries pairing a message (and for commands a control
// identifier and notification code) with a typed handler. One dispatcher walks
// the tables from the most derived class to its bases; the first entry that
// matches wins.
#include "WinConstants.h"

class CCmdTarget;
class CWnd;

struct CREATESTRUCT {
    CWnd* hwndParent = nullptr;
    int x = 0, y = 0, cx = 0, cy = 0;
    LONG style = 0;
    const char* lpszName = nullptr;
};
using LPCREATESTRUCT = CREATESTRUCT*;

using MessageThunk = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

// For messages other than commands the macros leave the code and both identifiers 0. A command for
// a single control has firstId equal to lastId.
struct MessageEntry {
    UINT message;  // 0 ends the table
    UINT code;     // WM_COMMAND: notification code
    UINT firstId;  // WM_COMMAND: identifier range
    UINT lastId;
    MessageThunk thunk;
};

// The link is a function, not a map pointer, because each map is a static local of its class's
// GetThisMessageMap.
struct MessageMap {
    const MessageMap* (*base)();  // nullptr at the root
    const MessageEntry* entries;
};

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(lo) | (static_cast<WPARAM>(hi) << 16); }
// Joins the words as unsigned 32-bit values, so a high word with its top bit set doesn't spill
// into a wider LPARAM: MAKELPARAM(1, 0xC000) is 0xC0000001, from which onKey gets back 1 and
// 0xC000.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return static_cast<LPARAM>(static_cast<std::uint32_t>(lo) | (static_cast<std::uint32_t>(hi) << 16));
}

namespace msgmap {

// Left undefined on purpose of matching: only a plain member function fits the specialization
// below, so a const or noexcept handler fails to compile.
template <class>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
    using type = C;
};

// The class that declares the handler. For an inherited one this is the base class, even when the
// entry names it through ThisClass.
template <auto F>
using Owner = typename MemberOf<decltype(F)>::type;

// The one thunk that passes the handler's result back; the others return 0. The cast down from
// CCmdTarget is unchecked, so a table may only be used with objects of its own class or classes
// derived from it.
template <auto F>
LRESULT onCreate(CCmdTarget* t, WPARAM, LPARAM l) {
    return (static_cast<Owner<F>*>(t)->*F)(reinterpret_cast<LPCREATESTRUCT>(l));
}
template <auto F>
LRESULT onVoid(CCmdTarget* t, WPARAM, LPARAM) {
    (static_cast<Owner<F>*>(t)->*F)();
    return 0;
}
template <auto F>
LRESULT onTimer(CCmdTarget* t, WPARAM w, LPARAM) {
    (static_cast<Owner<F>*>(t)->*F)(static_cast<UINT_PTR>(w));
    return 0;
}
template <auto F>
LRESULT onKey(CCmdTarget* t, WPARAM w, LPARAM l) {
    (static_cast<Owner<F>*>(t)->*F)(static_cast<UINT>(w), LOWORD(static_cast<std::uintptr_t>(l)),
                                    HIWORD(static_cast<std::uintptr_t>(l)));
    return 0;
}
// The cast to a signed 16-bit value restores negative coordinates: the word 0xFFFE becomes -2.
// Without it the handler would see 65534.
template <auto F>
LRESULT onMouse(CCmdTarget* t, WPARAM w, LPARAM l) {
    const auto bits = static_cast<std::uintptr_t>(l);
    (static_cast<Owner<F>*>(t)->*F)(
        static_cast<UINT>(w), CPoint{static_cast<std::int16_t>(LOWORD(bits)), static_cast<std::int16_t>(HIWORD(bits))});
    return 0;
}
// Width and height stay unsigned, unlike mouse coordinates: 40000 arrives as 40000.
template <auto F>
LRESULT onSize(CCmdTarget* t, WPARAM w, LPARAM l) {
    const auto bits = static_cast<std::uintptr_t>(l);
    (static_cast<Owner<F>*>(t)->*F)(static_cast<UINT>(w), LOWORD(bits), HIWORD(bits));
    return 0;
}
// wParam carries a CWnd pointer, not a number, so the sender has to put one there.
template <auto F>
LRESULT onSetFocus(CCmdTarget* t, WPARAM w, LPARAM) {
    (static_cast<Owner<F>*>(t)->*F)(reinterpret_cast<CWnd*>(w));
    return 0;
}
template <auto F>
LRESULT onMenuSelect(CCmdTarget* t, WPARAM w, LPARAM) {
    (static_cast<Owner<F>*>(t)->*F)(LOWORD(w), HIWORD(w));
    return 0;
}

}  // namespace msgmap

// Leaves the access level at public, so members declared after it need their own access specifier.
#define DECLARE_MESSAGE_MAP()                     \
public:                                           \
    static const MessageMap* GetThisMessageMap(); \
    const MessageMap* GetMessageMap() const override;

// Ends inside the open initializer of the entries, so only entry macros may come before
// END_MESSAGE_MAP. Being in a member function, the table may name the class's private and
// protected handlers. The base class needs a GetThisMessageMap too, so a root class, which has no
// base map, can't be defined with this macro.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const MessageMap* theClass::GetThisMessageMap() {                                 \
        using ThisClass [[maybe_unused]] = theClass;                                  \
        using TheBaseClass = baseClass;                                               \
        static constexpr MessageEntry entries[] = {
// Adds the entry with message 0 that stops the walk; without it a search would run past the array.
#define END_MESSAGE_MAP()                                                       \
    { 0, 0, 0, 0, nullptr }                                                     \
    }                                                                           \
    ;                                                                           \
    static constexpr MessageMap map{&TheBaseClass::GetThisMessageMap, entries}; \
    return &map;                                                                \
    }

// Each entry macro brings its own trailing comma, so entries are written one after another with
// nothing between them. The handler name is fixed, and a class without or inheriting no such
// member fails to compile.
#define ON_WM_CREATE() {WM_CREATE, 0, 0, 0, &msgmap::onCreate<&ThisClass::OnCreate>},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, &msgmap::onVoid<&ThisClass::OnDestroy>},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, &msgmap::onTimer<&ThisClass::OnTimer>},
#define ON_WM_KEYDOWN() {WM_KEYDOWN, 0, 0, 0, &msgmap::onKey<&ThisClass::OnKeyDown>},
#define ON_WM_LBUTTONDOWN() {WM_LBUTTONDOWN, 0, 0, 0, &msgmap::onMouse<&ThisClass::OnLButtonDown>},
#define ON_WM_LBUTTONDBLCLK() {WM_LBUTTONDBLCLK, 0, 0, 0, &msgmap::onMouse<&ThisClass::OnLButtonDblClk>},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, &msgmap::onVoid<&ThisClass::OnPaint>},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, &msgmap::onVoid<&ThisClass::OnClose>},
#define ON_WM_SIZE() {WM_SIZE, 0, 0, 0, &msgmap::onSize<&ThisClass::OnSize>},
#define ON_WM_SETFOCUS() {WM_SETFOCUS, 0, 0, 0, &msgmap::onSetFocus<&ThisClass::OnSetFocus>},
#define ON_WM_MENUSELECT() {WM_MENUSELECT, 0, 0, 0, &msgmap::onMenuSelect<&ThisClass::OnMenuSelect>},
#define ON_WM_EXITMENULOOP() {WM_EXITMENULOOP, 0, 0, 0, &msgmap::onVoid<&ThisClass::OnExitMenuLoop>},
// The handler is written with its class, as in ThisClass::OnName, since the macro only puts an &
// before it. It takes no arguments.
#define ON_COMMAND(id, memberFxn) {WM_COMMAND, 0, (id), (id), &msgmap::onVoid<&memberFxn>},
#define ON_BN_CLICKED(id, memberFxn) {WM_COMMAND, BN_CLICKED, (id), (id), &msgmap::onVoid<&memberFxn>},
