/*
 * Keeps the process-wide list of open documents, the ones the manager made and owns, and which
 * document is active overall and in each frame window. One Documents record behind a single mutex
 * holds this state; every method locks it for the shortest span and calls the DravikServerAppProxy
 * notifications or destroys documents only after the lock is released, since those may call back
 * into the manager. OpenDocumentFile is the main path: it makes a document from a prototype or
 * opens a file through OpenDocument (which first asks FindDocument for a copy already open), then
 * applies the init parameters and shows the document through the doc template. CloseDocument
 * undoes AddDocument and ownership together, and clearDocuments empties the whole state for the
 * kernel's reset.
 */
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DocumentPdm.h"

#include "DravikKernel/DocTemplate.h"
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/Settings.h"

#include "KernelState.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/Trace.h"
#include "pal/path.h"
#include "pal/text.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

// Read when a document is opened: while it is true, each newly opened document gets
// kDocFlagOpenedByAutomation.
bool g_bOpeningFromOLE = false;

namespace Dravik {
namespace {

// All manager state; documents() creates it once and never deletes it, so calls made while other
// statics are being destroyed still find it.
struct Documents {
    std::mutex mutex;
    std::vector<CDvw32Doc*> open;
    // Each open document's number from lastSerial, which only grows, so a later open always gets a
    // larger number than an earlier one.
    std::map<const CDvw32Doc*, std::uint64_t> serials; // of the open documents
    std::uint64_t lastSerial = 0;
    // The documents this manager made, found by address: a look-up for each open document
    // must not walk them all, or opening many at once costs the cube of their count.
    std::unordered_map<const CDvw32Doc*, std::unique_ptr<CDvw32Doc>> owned;
    CDvw32Doc* active = nullptr;
    // At most one entry per frame, since SetActiveDocument removes a frame's old entry before
    // adding its new one.
    std::vector<std::pair<HWND, CDvw32Doc*>> activeOfFrame;
    CDVDocTemplate* docTemplate = nullptr;
};

std::wstring fullPath(const std::wstring& path) {
    return Dravik::DocumentManager::FullPath(path);
}

Documents& documents() {
    static Documents* d = new Documents;
    return *d;
}

} // namespace

DocumentManager& DocumentManager::Instance() {
    static DocumentManager* instance = new DocumentManager;
    return *instance;
}

std::vector<CDvw32Doc*> DocumentManager::GetDocuments() const {
    // Returns a copy, so the caller can walk it while other threads open or close documents.
    std::lock_guard lock(documents().mutex);
    return documents().open;
}

size_t DocumentManager::GetDocumentCount() const {
    std::lock_guard lock(documents().mutex);
    return documents().open.size();
}

bool DocumentManager::IsOpen(const CDvw32Doc* document) const {
    std::lock_guard lock(documents().mutex);
    const auto& open = documents().open;
    return document && std::find(open.begin(), open.end(), document) != open.end();
}

void DocumentManager::AddDocument(CDvw32Doc* document) {
    if (!document)
        return;
    std::lock_guard lock(documents().mutex);
    auto& open = documents().open;
    if (std::find(open.begin(), open.end(), document) == open.end()) {
        open.push_back(document);
        // A document added twice keeps its first list position and its first serial.
        documents().serials[document] = ++documents().lastSerial;
    }
}

// Returns 0 for a document that is not open, as serials start at 1.
std::uint64_t DocumentManager::GetOpenSerial(const CDvw32Doc* document) const {
    std::lock_guard lock(documents().mutex);
    const auto at = documents().serials.find(document);
    return at != documents().serials.end() ? at->second : 0;
}

void DocumentManager::RemoveDocument(CDvw32Doc* document) {
    bool listed = false, wasActive = false;
    {
        std::lock_guard lock(documents().mutex);
        auto& d = documents();
        // A document that was never listed, or a null one, changes nothing and sends no
        // notification.
        listed = std::erase(d.open, document) > 0;
        d.serials.erase(document);
        wasActive = document && d.active == document;
        if (wasActive)
            d.active = nullptr;
        std::erase_if(d.activeOfFrame, [&](const auto& entry) { return entry.second == document; });
    }
    // The application hears of it outside the lock: it may well ask the manager again.
    if (DravikServerAppProxy* app = listed ? DravikServerAppProxy::Instance() : nullptr) {
        if (wasActive) {
            // The app hears that the document is no longer active and that nothing is active,
            // before it hears it closed.
            app->OnDocumentDeactivated(document, 1);
            app->OnActivateDocument(nullptr);
        }
        app->OnDocumentClosed(document);
    }
}

void DocumentManager::SetActiveDocument(CDvw32Doc* document, HWND frame) {
    bool changed = false;
    CDvw32Doc* previous = nullptr;
    {
        std::lock_guard lock(documents().mutex);
        auto& d = documents();
        // Naming a document that is not open does nothing; null is allowed and clears the active
        // document.
        if (document && std::find(d.open.begin(), d.open.end(), document) == d.open.end())
            return;
        // Only a change of the overall active document is notified; the frame entry below is
        // updated either way.
        changed = d.active != document;
        previous = d.active;
        d.active = document;
        // With a frame, that frame's entry is replaced by this document, or just removed when the
        // document is null.
        if (frame) {
            std::erase_if(d.activeOfFrame, [&](const auto& entry) { return entry.first == frame; });
            if (document)
                d.activeOfFrame.emplace_back(frame, document);
        }
    }
    // The one that stops being active is let go before the new one is named.
    if (DravikServerAppProxy* app = changed ? DravikServerAppProxy::Instance() : nullptr) {
        if (previous != nullptr)
            app->OnDocumentDeactivated(previous, 1);
        app->OnActivateDocument(document);
    }
}

CDvw32Doc* DocumentManager::GetActiveDocument(HWND frame) const {
    std::lock_guard lock(documents().mutex);
    const auto& d = documents();
    // A frame's own active document wins; with no frame or no entry for it, the overall active
    // document is returned.
    if (frame)
        for (const auto& [f, document] : d.activeOfFrame)
            if (f == frame)
                return document;
    return d.active;
}

CDvw32Doc* DocumentManager::OpenDocument(const std::wstring& path, std::wstring* error,
                                         std::optional<DocumentKind> kind) {
    const std::wstring full = fullPath(path);
    // A document already open from the same full path is returned as it is, without reloading and
    // without the kind check.
    if (CDvw32Doc* open = FindDocument(full))
        return open;
    {
        std::lock_guard lock(dvkernel::state().mutex);
        std::wstring& throwing = dvkernel::state().throwOnOpen;
        // A path stored in the kernel state makes the next open of that path, given either as
        // passed or as its full form, throw once; the stored path is cleared first so only that
        // one open fails.
        if (!throwing.empty() && (throwing == path || throwing == full)) {
            throwing.clear();
            throw std::runtime_error("the document's file could not be read");
        }
    }
    auto document = grb::LoadFile(full, error);
    if (!document)
        return nullptr;
    // A mismatched kind fails the open; the loaded document is destroyed on return and is never
    // listed.
    if (kind && document->GetKind() != *kind) {
        if (error)
            *error = L"Cannot open \"" + full + L"\": the file holds another kind of document.";
        return nullptr;
    }
    // A document opened for editing holds its file for as long as it is open; one that another
    // opener holds (here, another program, another sandbox on the same folder) is opened
    // read-only, so that neither save goes over the other's changes, and the person is told who.
    if (!document->IsReadOnly() && !document->LockDocumentFile(SharedPathName(full))) {
        document->SetReadOnly(true);
        const std::wstring name = std::filesystem::path(pal::path::toNative(full)).filename().wstring();
        const std::wstring text = L"\"" + name + L"\" is in use by " + grb::DescribeHolders(full) +
                                  L".\nIt is opened read-only: save your changes under another name.";
        DVLog_Write(DVLogWarning, "%s", pal::text::toUtf8(text).c_str());
        DVMessageBox::Show(text.c_str(), MB_OK | MB_ICONINFORMATION);
    }
    // Ownership moves into owned before AddDocument lists the document and gives it a serial.
    CDvw32Doc* result = document.get();
    {
        std::lock_guard lock(documents().mutex);
        documents().owned.emplace(result, std::move(document));
    }
    AddDocument(result);
    return result;
}

std::wstring DocumentManager::FullPath(const std::wstring& path) {
    std::error_code ec;
    const auto p = std::filesystem::absolute(pal::path::toNative(path), ec).lexically_normal();
    // An error or an empty result gives back the path unchanged, so a path that cannot be made
    // absolute is still compared as written.
    return ec || p.empty() ? path : pal::path::fromNative(p);
}

CDvw32Doc* DocumentManager::FindDocument(const std::wstring& path) const {
    if (path.empty())
        return nullptr;
    const std::wstring full = fullPath(path);
    std::lock_guard lock(documents().mutex);
    const auto& owned = documents().owned;
    for (CDvw32Doc* d : documents().open) {
        // Compared from the end: many documents open from one folder share all but their names,
        // and each open of a large drop asks here once over all the others.
        const CString& name = d->GetPathName();
        const std::wstring_view held(name.GetString(), static_cast<size_t>(name.GetLength()));
        // A match also needs the document to be one the manager owns, so documents listed through
        // AddDocument alone are never found by path.
        if (held.size() == full.size() && std::equal(held.rbegin(), held.rend(), full.rbegin()) &&
            owned.contains(d))
            return d;
    }
    return nullptr;
}

// Makes an empty document with no file behind it; it is owned and listed like an opened one.
CDvw32Doc* DocumentManager::CreateDocument(DocumentKind kind, const std::wstring& title) {
    auto document = std::make_unique<CDvw32Doc>();
    document->SetKind(kind);
    document->SetTitle(title);
    CDvw32Doc* result = document.get();
    {
        std::lock_guard lock(documents().mutex);
        documents().owned.emplace(result, std::move(document));
    }
    AddDocument(result);
    return result;
}

CDvw32Doc* DocumentManager::CreateAndSaveNewDocumentFromPrototype(const wchar_t* prototypePath,
                                                                  const DocInitParams& params,
                                                                  std::wstring* error) {
    const std::wstring prototype = prototypePath ? prototypePath : L"";
    dvtrace::record(dvkernel::kTraceName,
                    "CreateAndSaveNewDocumentFromPrototype(" + pal::text::toUtf8(prototype) + ")");
    auto document = grb::LoadFile(fullPath(prototype), error);
    if (!document)
        return nullptr;
    // The new document keeps the prototype's content but none of its file: no path, no
    // read-only state (a write-protected prototype makes writable documents).
    const std::wstring title = params.title.empty() ? document->GetShortTitle() : params.title;
    document->SetPathName(L"");
    document->SetTitle(title);
    document->SetReadOnly(false);
    // Without a path the document stays unsaved; a failed save returns null and the loaded
    // document is destroyed.
    if (!params.pathName.empty() && !document->DoFileSave(fullPath(params.pathName), error))
        return nullptr;
    CDvw32Doc* result = document.get();
    {
        std::lock_guard lock(documents().mutex);
        documents().owned.emplace(result, std::move(document));
    }
    AddDocument(result);
    return result;
}

// Only options are set; every other field keeps its DocInitParams default.
DocInitParams DocumentManager::GetDefaultInitParams() {
    DocInitParams params;
    params.options = DocInitParams::kActivateFrame | DocInitParams::kAddToRecent;
    return params;
}

void DocumentManager::SetDocTemplate(CDVDocTemplate* docTemplate) {
    std::lock_guard lock(documents().mutex);
    documents().docTemplate = docTemplate;
}

CDVDocTemplate* DocumentManager::GetDocTemplate() const {
    std::lock_guard lock(documents().mutex);
    return documents().docTemplate;
}

bool DocumentManager::IsManaged(const CDvw32Doc* document) const {
    std::lock_guard lock(documents().mutex);
    return documents().owned.contains(document);
}

CDvw32Doc* DocumentManager::OpenDocumentFile(const std::wstring& path, const DocInitParams& params,
                                             std::wstring* error) {
    CDvw32Doc* document = nullptr;
    bool opened = false;
    if (params.flags & DocInitParams::kCreateNew) {
        // Fragment documents take prototype 2; every other kind takes the prototype numbered by
        // its own enum value.
        const int prototypeKind = params.kind == DocumentKind::Fragment ? 2 : static_cast<int>(params.kind);
        const std::wstring prototype = params.kind == DocumentKind::TextDocument
                                           ? std::wstring()
                                           : GetSettings().files.GetPrototypeName(prototypeKind);
        // Text documents always end here, as their prototype name is left empty.
        if (prototype.empty()) {
            if (error)
                *error = L"There is no prototype for a new document of this kind.";
            return nullptr;
        }
        DocInitParams made = params;
        made.pathName = path;
        document = CreateAndSaveNewDocumentFromPrototype(prototype.c_str(), made, error);
        // opened marks a document made or loaded by this call; one found already open skips the
        // set-up below and is only shown or activated.
        opened = document != nullptr;
    } else {
        const std::wstring full = fullPath(path);
        document = FindDocument(full);
        if (!document) {
            const auto kind =
                params.options & DocInitParams::kCheckKind ? std::optional(params.kind) : std::nullopt;
            document = OpenDocument(full, error, kind);
            opened = document != nullptr;
        }
    }
    if (!document)
        return nullptr;
    if (opened) {
        if ((params.flags & DocInitParams::kReadOnly) ||
            (params.pdmContext && params.pdmContext->IsReadOnly())) {
            // A document only read leaves its file to an editor elsewhere.
            document->SetReadOnly(true);
            document->UnlockDocumentFile();
        }
        if (params.pdmContext && !params.pdmContext->IsEmpty()) {
            DocumentPdmLink& link = document->GetPdmLink();
            link.nomenclature = params.pdmContext->GetNomenclatureObject();
            // Nomenclature data is only carried when the options allow it, and the link counts as
            // synchronised only if that data is present.
            if (params.options & DocInitParams::kMayCarryNomenclature) {
                link.mayCarryNomenclature = true;
                link.nomenclatureData = params.pdmContext->GetNomenclatureData();
                link.synchronised = link.HasNomenclatureData();
            }
        }
        if (g_bOpeningFromOLE)
            document->SetFlag(kDocFlagOpenedByAutomation);
        if ((params.options & DocInitParams::kAddToRecent) && !document->GetPathName().IsEmpty())
            document->SetPathName(document->GetPathName(), TRUE);
    }
    // A hidden document is returned without a window and without being activated.
    if (params.flags & DocInitParams::kHidden)
        return document;
    CDVDocTemplate* docTemplate = GetDocTemplate();
    if (!docTemplate)
        return document;
    // A new document, or one already open that has no frame, is shown; one that already has a
    // frame is only activated when kActivateFrame is set.
    if (opened || !document->FindFrame()) {
        if (!docTemplate->ShowDocument(document, true)) {
            if (error)
                *error = L"Cannot show \"" + std::wstring(document->GetTitle()) +
                         L"\": its window could not be made.";
            // Only a document this call opened is closed on failure; one that was already open
            // stays open.
            if (opened)
                CloseDocument(document);
            return nullptr;
        }
    } else if (params.options & DocInitParams::kActivateFrame)
        docTemplate->ActivateDocument(document);
    return document;
}

bool DocumentManager::CloseDocument(CDvw32Doc* document) {
    // A document with holds is left open and false is returned; the caller must release the holds
    // and try again.
    if (document && document->GetHoldCount() > 0)
        return false;
    RemoveDocument(document);
    // Taken out of owned under the lock and destroyed when this function returns, after the lock
    // is released, because a document unlists itself as it is destroyed.
    std::unique_ptr<CDvw32Doc> doomed;
    {
        std::lock_guard lock(documents().mutex);
        auto& owned = documents().owned;
        if (const auto it = owned.find(document); it != owned.end()) {
            doomed = std::move(it->second);
            owned.erase(it);
        }
    }
    return true;
}

} // namespace Dravik

// Plain function entry point to GetActiveDocument on the single manager.
CDvw32Doc* DVGetActiveDoc(HWND frame) {
    return Dravik::DocumentManager::Instance().GetActiveDocument(frame);
}

namespace dvkernel {
// For the kernel's reset (detail/control.h).
void clearDocuments() {
    // The documents go after the lock: each one unlists itself as it is destroyed.
    std::unordered_map<const CDvw32Doc*, std::unique_ptr<CDvw32Doc>> doomed;
    {
        std::lock_guard lock(Dravik::documents().mutex);
        Dravik::documents().open.clear();
        doomed.swap(Dravik::documents().owned);
        // Only the lists and active entries are cleared; serials and lastSerial are left as they
        // are.
        Dravik::documents().active = nullptr;
        Dravik::documents().activeOfFrame.clear();
    }
}
} // namespace dvkernel
