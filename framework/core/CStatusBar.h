#pragma once
// The frame's status bar: a message pane and lock-key indicators.
#include "CWnd.h"
#include "WinConstants.h"

#include <string>
#include <vector>

class CStatusBar : public CWnd {
    DECLARE_DYNAMIC(CStatusBar)
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    // Sets the panes; each non-separator identifier names the string shown
    // while its lock key is on. False when called before Create.
    BOOL SetIndicators(const UINT* ids, int count);
    void SetPaneText(int pane, const std::string& text);
    std::string GetPaneText(int pane) const;
    int paneCount() const { return static_cast<int>(ids_.size()); }
    UINT paneId(int pane) const { return ids_[static_cast<std::size_t>(pane)]; }
    // Shows each lock indicator's text only while its key is on.
    void UpdateIndicators();

private:
    std::vector<UINT> ids_;
    std::vector<std::string> texts_;
};
