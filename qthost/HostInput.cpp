/*
 * Dispatch comes first so OnIdle sees its effects; without an application, idling is skipped.
 */
#include "HostInput.h"

#include "core/CWinApp.h"

void DispatchHostInput(MSG& msg) {
    AfxDispatchHostMessage(msg);
    if (CWinApp* app = AfxGetApp()) app->OnIdle();
}
