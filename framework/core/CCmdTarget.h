#pragma once
// Base of everything that receives messages or commands through a message map.
#include "MessageMap.h"
#include "RuntimeClass.h"

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    static const MessageMap* GetThisMessageMap();
    virtual const MessageMap* GetMessageMap() const;

    // Runs this object's own handler for command `id` with notification `code`;
    // false when its message maps have none. Routing to other objects is done
    // by the overrides of frames, views and dialogs.
    virtual BOOL OnCmdMsg(UINT id, int code);

    // The identifier of the command being handled by OnCmdMsg (0 outside).
    UINT currentCommand() const { return currentCommand_; }

protected:
    UINT currentCommand_ = 0;
    // The first entry of this object's message maps that matches, or nullptr.
    const MessageEntry* FindEntry(UINT message, UINT code, UINT id) const;
};
