// The model tree of a document in a pane of its own.
#pragma once

#include "docbrowser/Clipart.h"

#include "pal/visibility.h"

DV_EXPORTS_BEGIN

class CDvw32Doc;

// The model tree of a document in a pane of its own; it follows the active document.
class ModelTreeClipart : public CClipartView {
public:
    CDvw32Doc* GetDocument() const { return document_; }
    // None empties the tree.
    void SetDocument(CDvw32Doc* document) { document_ = document; }

private:
    CDvw32Doc* document_ = nullptr;
};

DV_EXPORTS_END
