#pragma once
// The single-document template: creates the document, the frame and the view
// from their run-time class records, and reuses them for later documents.
#include "CCmdTarget.h"

#include <string>

class CDocument;
class CFrameWnd;

// What a document needs of its template, whatever kind of template it is.
class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    // Field `index` of the template string (0: window title, 1: doc name, ...).
    virtual std::string GetDocString(int index) const = 0;
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                       const CRuntimeClass* viewClass);
    ~CSingleDocTemplate() override;

    // nullptr path: a new, untitled document. Otherwise opens the file; on
    // failure the previous document stays and nullptr is returned. The first
    // call creates the frame (and, in it, the view); `makeVisible` shows it.
    CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE);
    CDocument* document() const { return document_; }
    CFrameWnd* frame() const { return frame_; }
    UINT resourceId() const { return resourceId_; }
    std::string GetDocString(int index) const override;
    // Destroys frame and document.
    void CloseAll();

private:
    void destroyFrame();
    void destroyDocument();

    UINT resourceId_;
    const CRuntimeClass* docClass_;
    const CRuntimeClass* frameClass_;
    const CRuntimeClass* viewClass_;
    CDocument* document_ = nullptr;
    CFrameWnd* frame_ = nullptr;
};
