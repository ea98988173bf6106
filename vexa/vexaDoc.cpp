#include "vexaDoc.h"

IMPLEMENT_DYNCREATE(CVexaDoc, CDocument)

BOOL CVexaDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

void CVexaDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Nothing to write.
    } else {
        // Nothing to read.
    }
}
