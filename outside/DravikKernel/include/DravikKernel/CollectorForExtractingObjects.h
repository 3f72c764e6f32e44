// What takes objects out of a document. Only the clean-up of objects nothing uses any more is
// the stand-in's: a linked fragment whose geometry is all gone (deleted, or never placed by a
// step that was taken back) is such an object.
#pragma once

#include "pal/visibility.h"

#include <cstddef>

DV_EXPORTS_BEGIN

class CDvw32Doc;

class CCollectorForExtractingObjects {
public:
    // Removes the document's objects that no element uses, without a step of the history (an
    // undo that brings their elements back leaves those as plain geometry), and shows the
    // document again when one went. Answers how many went; 0 for no document or no content.
    static std::size_t SafeDeleteUnusedObjects(CDvw32Doc* document);
};

DV_EXPORTS_END
