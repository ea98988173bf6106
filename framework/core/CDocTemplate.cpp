/*
 * Builds the document, frame and view of a single-document program from run-time class records and
 * owns the document and the frame. The first OpenDocumentFile call creates both, and later calls
 * load into the same pair. A failed call removes just the objects it created itself, so a document
 * already in use survives.
 */
#include "CDocTemplate.h"

#include "Afx.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CWinApp.h"
#include "Resources.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

namespace {
constexpr const char* kCreateFailed = "Failed to create empty document.";

// Creates an object and hands it over only if it really is a T; an object of another class is
// deleted here, and a missing record gives nullptr.
template <class T>
T* createAs(const CRuntimeClass* type) {
    if (!type) return nullptr;
    CObject* object = type->CreateObject();
    if (T* typed = dynamic_cast<T*>(object)) return typed;
    delete object;
    return nullptr;
}
}  // namespace

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                                       const CRuntimeClass* viewClass)
    : resourceId_(resourceId), docClass_(docClass), frameClass_(frameClass), viewClass_(viewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() { CloseAll(); }

// Skips `index` newlines and returns the text up to the next one. With "App\nDoc\nText", index 1
// gives "Doc"; an index past the last field gives an empty string.
std::string CSingleDocTemplate::GetDocString(int index) const {
    const std::string text = AfxResources().string(resourceId_);
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const auto newline = text.find('\n', start);
        if (newline == std::string::npos) return {};
        start = newline + 1;
    }
    const auto end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
    const bool newDocument = document_ == nullptr;
    if (newDocument) {
        document_ = createAs<CDocument>(docClass_);
        if (!document_) {
            AfxMessageBox(kCreateFailed, MB_OK | MB_ICONEXCLAMATION);
            return nullptr;
        }
        // Must come before OnNewDocument, which asks the template for the default document name.
        document_->SetDocTemplate(this);
    }
    const bool newFrame = frame_ == nullptr;
    if (newFrame) {
        frame_ = createAs<CFrameWnd>(frameClass_);
        CCreateContext context;
        context.m_pNewViewClass = viewClass_;
        context.m_pCurrentDoc = document_;
        if (!frame_ || !frame_->LoadFrame(resourceId_, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
            AfxMessageBox(kCreateFailed, MB_OK | MB_ICONEXCLAMATION);
            destroyFrame();
            if (newDocument) destroyDocument();
            return nullptr;
        }
        if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd) app->m_pMainWnd = frame_;
    }

    const BOOL opened = path ? document_->OnOpenDocument(path) : document_->OnNewDocument();
    if (!opened) {
        // A window nobody has seen yet goes again; one in use keeps its document.
        if (newFrame) destroyFrame();
        if (newDocument) destroyDocument();
        return nullptr;
    }
    // The path is recorded after a successful load, so a file that fails to open neither renames
    // the document nor enters the recent files.
    if (path) document_->SetPathName(path);
    frame_->InitialUpdateFrame(document_, makeVisible);
    return document_;
}

void CSingleDocTemplate::CloseAll() {
    // The frame goes first because the view it owns holds a pointer to the document.
    destroyFrame();
    destroyDocument();
}

void CSingleDocTemplate::destroyFrame() {
    if (!frame_) return;
    // Cleared before DestroyWindow so that the frame's PostNcDestroy no longer sees itself as the
    // main window and does not post a quit; a failed first open would otherwise do so.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == frame_) app->m_pMainWnd = nullptr;
    frame_->DestroyWindow();
    delete frame_;
    frame_ = nullptr;
}

void CSingleDocTemplate::destroyDocument() {
    delete document_;
    document_ = nullptr;
}
