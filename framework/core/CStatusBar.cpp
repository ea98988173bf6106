/*
 * Keeps the pane identifiers and pane texts of a status bar in two parallel vectors and mirrors
 * the texts to the host's window. Create starts with a single message pane, SetIndicators replaces
 * the whole layout, and UpdateIndicators turns the state of the lock keys into text by way of
 * SetPaneText. Text is compared with the stored copy, so the vectors must keep the same length and
 * order.
 */
#include "CStatusBar.h"

#include "CFrameWnd.h"
#include "CWinApp.h"
#include "Resources.h"

IMPLEMENT_DYNAMIC(CStatusBar, CWnd)

namespace {
// The lock key whose state an indicator shows, or 0 for other panes.
UINT lockKeyOf(UINT indicator) {
    switch (indicator) {
    case ID_INDICATOR_CAPS: return VK_CAPITAL;
    case ID_INDICATOR_NUM: return VK_NUMLOCK;
    case ID_INDICATOR_SCRL: return VK_SCROLL;
    default: return 0;
    }
}
}  // namespace

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT) {
    WindowCreateInfo info;
    info.kind = WindowKind::StatusBar;
    info.parent = parent;
    info.style = style;
    if (!CreateHostWindow(info)) return FALSE;
    // Lets CWinApp::OnIdle find the bar through its frame; under a parent that is not a CFrameWnd
    // the indicators are not refreshed at idle.
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) frame->setStatusBar(this);
    ids_.assign(1, ID_SEPARATOR);
    texts_.assign(1, std::string());
    const std::string idle = AfxResources().string(AFX_IDS_IDLEMESSAGE);
    SetPaneText(0, idle.empty() ? std::string("Ready") : idle);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    if (!m_hWnd || !ids || count <= 0) return FALSE;
    // Saved before the vectors are rebuilt, so the message survives a new layout, but only when
    // the new first pane is a separator.
    const std::string message = texts_.empty() ? std::string() : texts_[0];
    ids_.assign(ids, ids + count);
    texts_.assign(ids_.size(), std::string());
    texts_[0] = ids_[0] == ID_SEPARATOR ? message : std::string();
    for (std::size_t i = 0; i < ids_.size(); ++i)
        AfxHost().setStatusPaneText(*this, static_cast<int>(i), texts_[i]);
    UpdateIndicators();
    return TRUE;
}

void CStatusBar::SetPaneText(int pane, const std::string& text) {
    if (pane < 0 || static_cast<std::size_t>(pane) >= texts_.size()) return;
    texts_[static_cast<std::size_t>(pane)] = text;
    if (m_hWnd) AfxHost().setStatusPaneText(*this, pane, text);
}

std::string CStatusBar::GetPaneText(int pane) const {
    if (pane < 0 || static_cast<std::size_t>(pane) >= texts_.size()) return {};
    return texts_[static_cast<std::size_t>(pane)];
}

void CStatusBar::UpdateIndicators() {
    if (!m_hWnd) return;
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        const UINT key = lockKeyOf(ids_[i]);
        // Separators and unknown identifiers are skipped, which keeps the message pane's text from
        // being cleared here.
        if (key == 0) continue;
        // The indicator's text has the indicator's own identifier.
        const std::string text = AfxHost().lockKeyOn(key) ? AfxResources().string(ids_[i]) : std::string();
        // Only changes go to the host: this runs after every burst of input.
        if (text != texts_[i]) SetPaneText(static_cast<int>(i), text);
    }
}
