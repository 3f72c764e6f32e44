// The shell's glue between its document commands and the kernel's documents: new documents
// from the prototypes of the settings, the save procedures, and the test that says whether
// document protection is switched off for the machine.
#pragma once

#include "pal/visibility.h"

#include <string>

DV_EXPORTS_BEGIN

class CDocument;
class CDvw32Doc;
struct DocInitParams;

// Prototype kinds: 0 drawing, 1 3D part, 3 assembly drawing, 4 3D assembly, 5 sheet-metal part.
CDocument* CreateDocumentFromPrototype(int prototypeKind);
// A new document made and saved from a prototype file, shown and active in its own window; a
// failure is logged with the kernel's reason and answers null.
CDvw32Doc* CreateShownDocumentFromPrototype(const wchar_t* prototypePath);

// The document manager's default open parameters, into the caller's record.
void CopyDefaultOpenParameters(DocInitParams& params);
// After a save: a document the kernel marked with a geometry-save failure is reported once.
void ReportSaveGeometryError(CDvw32Doc* document);

// Each holds the document for its duration and answers non-zero on success; a failure has been
// told to the person and leaves the document modified and its file as it was.
int SaveDocument(CDvw32Doc* document);
int SaveDocumentAs(CDvw32Doc* document);
int SaveDocumentCopy(CDvw32Doc* document);
int SaveDocumentToOrsa(CDvw32Doc* document);
int SaveDocumentVersionsToOrsa(CDvw32Doc* document);
// The same under a new path, which the document takes: one the PDM system gave (`madeHere` 0)
// or one made here from the document's own (1), which never replaces a file already there.
int SaveDocumentVersionsToOrsa(CDvw32Doc* document, const std::wstring& path, int madeHere);

// True when the machine-wide value "DisableDocumentProtection" under
// "SOFTWARE\<company>\<registry name>" is the 32-bit value 1.
bool IsDocumentProtectionDisabled();

DV_EXPORTS_END
