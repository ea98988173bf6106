/*
 * Runs command handlers found through a chain of message maps. The search starts at the object's
 * most derived map and follows the base links, so a derived entry wins over a base one; the empty
 * map here has no base and ends the chain.
 */
#include "CCmdTarget.h"

const CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const MessageMap* CCmdTarget::GetThisMessageMap() {
    static constexpr MessageEntry entries[] = {{0, 0, 0, 0, nullptr}};
    static constexpr MessageMap map{nullptr, entries};
    return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const MessageEntry* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
    for (const MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
        for (const MessageEntry* e = map->entries; e->message != 0; ++e) {
            if (e->message != message) continue;
            // Commands must also match the notification code, and the identifier range includes
            // both ends.
            if (message == WM_COMMAND && (e->code != code || id < e->firstId || id > e->lastId)) continue;
            return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code) {
    const MessageEntry* e = FindEntry(WM_COMMAND, static_cast<UINT>(code), id);
    if (!e) return FALSE;
    const UINT outer = currentCommand_;
    currentCommand_ = id;
    // Puts the outer identifier back when the handler returns or throws, so a handler that
    // triggers another command on this object still reads its own afterwards.
    struct Restore {
        UINT& slot;
        UINT value;
        ~Restore() { slot = value; }
    } restore{currentCommand_, outer};
    e->thunk(this, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)), 0);
    return TRUE;
}
