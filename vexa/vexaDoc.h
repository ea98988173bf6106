#pragma once
// The document: holds no data. A saved file is empty and opening a file
// reads nothing from it; it is never marked modified.
#include "core/CDocument.h"

class CVexaDoc : public CDocument {
    DECLARE_DYNCREATE(CVexaDoc)
public:
    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;
};
