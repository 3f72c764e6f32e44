/*
 * Holds the document model and its MFC-style document class. DravikDocument2 keeps the kind,
 * flags, pictures, parameters, nomenclature object and the edit-in-place links between documents.
 * CDvw32Doc adds undo and redo commands, interactive commands run through a global host, saving
 * with a file lock held, opening by copying from a separately loaded document, and closing that
 * waits while holds remain. Every content change repaints views, or defers the repaint inside a
 * regeneration context or while painting is blocked. It also reports to the application when the
 * modified or read-only marks differ from what it last heard. Library forms in file names are
 * resolved through a finder given to SetLibraryPathFinder.
 */
#include "DravikKernel/Document.h"

#include "DVPDMProxy/Revisions.h"
#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/ApplicationEvents.h"
#include "DravikKernel/DVFileDialog.h"
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/DocumentImage.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DocumentPdm.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/ModelVars.h"
#include "DravikKernel/Parameters.h"
#include "DravikKernel/TechRequirements.h"

#include "DVDiagnostics/DVLog.h"
#include "DVGC/ColorTable.h"
#include "DravikKernel/KernelServices.h"
#include "afx/app.h"
#include "afx/frame.h"
#include "afx/mdi.h"
#include "afx/view.h"
#include "pal/path.h"
#include "pal/share_lock.h"
#include "pal/text.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Dravik {

// The raw value is cast to the enum, and only the seven listed kinds give true; any other number
// gives false.
bool IsKnownDocumentKind(std::uint32_t kind) {
    switch (static_cast<DocumentKind>(kind)) {
    case DocumentKind::Drawing:
    case DocumentKind::Part3D:
    case DocumentKind::AssemblyDrawing:
    case DocumentKind::Assembly3D:
    case DocumentKind::SheetMetalPart:
    case DocumentKind::Fragment:
    case DocumentKind::TextDocument:
        return true;
    }
    return false;
}

DravikDocument2::DravikDocument2() {
    // What a person chose on the panel with nothing selected goes to the elements made next.
    content_.SetNewElementStyle([this](Element& element) {
        const ModelDefaultParameterProvider& defaults = GetDefaultParameters();
        if (defaults.IsDefaultColorSet())
            element.color = GetColorTable()->GetColor(defaults.GetDefaultColor().Low) & 0x00FFFFFFu;
        // A negative default layer means none was chosen, so the element keeps its layer. The
        // level is always overwritten.
        if (defaults.GetDefaultLayer() >= 0)
            element.layer = defaults.GetDefaultLayer();
        element.level = defaults.GetDefaultLevel().Value;
    });
    content_.SetCheckReporter([this](ErrorSource source, std::vector<ErrorMessage> messages) {
        // A drawing the checks never found fault with needs no container.
        if (messages.empty() && !errors_)
            return;
        // Once the container exists, an empty list from a source still reaches it, replacing what
        // that source reported before.
        GetErrorCont().ReplaceMessages(source, std::move(messages));
    });
}
DravikDocument2::~DravikDocument2() {
    // Neither side of an edit in place outlives the other's knowing of it.
    if (assembly_ != nullptr)
        assembly_->EndEditInPlace(this);
    // Ending at the first level unlinks every document this one edits in place.
    if (!editLevels_.empty())
        EndEditInPlace(editLevels_.front().document);
    DVPDMProxy::Release(nomenclature_);
}

// Links a document for editing in place inside this one at the given fragment. Null, this document
// itself, or a document already linked to an assembly are ignored, so a document has at most one
// assembly. Levels stack in call order.
void DravikDocument2::BeginEditInPlace(DravikDocument2* document, std::int64_t fragment) {
    if (document == nullptr || document == this || document->assembly_ != nullptr)
        return;
    editLevels_.push_back({document, fragment});
    document->assembly_ = this;
    document->editFragment_ = fragment;
}

// Ends the given level and every level pushed after it, setting each one's assembly to null and
// its fragment to -1. For example, with levels A, B, C, ending B unlinks B and C and keeps A. A
// document not in the list finds end(), so nothing changes.
void DravikDocument2::EndEditInPlace(const DravikDocument2* document) {
    const auto level = std::find_if(editLevels_.begin(), editLevels_.end(),
                                    [document](const EditInPlaceLevel& l) { return l.document == document; });
    for (auto it = level; it != editLevels_.end(); ++it) {
        it->document->assembly_ = nullptr;
        it->document->editFragment_ = -1;
    }
    editLevels_.erase(level, editLevels_.end());
}

// Once SetNomenclatureObject has run, that object is returned as is and no lookup happens again.
// Every call adds a reference for the caller.
DVPDMNomenclatureObjectProxy* DravikDocument2::GetNomenclatureObject() {
    if (!nomenclatureSet_) {
        // A file of the vault has its object there; a document that moved, or a vault connected
        // or left since, is asked again.
        const std::wstring path = GetFilePathForPdm();
        const bool connected = DVPDMWorkMix::Instance().IsEnabled();
        if (path != nomenclatureAskedFor_ || connected != nomenclatureConnected_) {
            DVPDMProxy::Release(nomenclature_);
            // The old object is released before the new lookup replaces it. The path and
            // connection state are remembered so that the next call can tell whether to ask again.
            nomenclature_ = connected ? dvpdm::FindNomenclatureObject(path) : nullptr;
            nomenclatureAskedFor_ = path;
            nomenclatureConnected_ = connected;
        }
    }
    DVPDMProxy::AddRef(nomenclature_);
    return nomenclature_;
}

// The new object gets its reference before the old one is released, so setting the same object
// twice does not drop it to nothing in between. Setting also stops later lookups.
void DravikDocument2::SetNomenclatureObject(DVPDMNomenclatureObjectProxy* object) {
    DVPDMProxy::AddRef(object);
    DVPDMProxy::Release(nomenclature_);
    nomenclature_ = object;
    nomenclatureSet_ = true;
}

// Made on first use. The check reporter tests errors_ directly, so a drawing with no faults never
// makes it.
ContainerErrors& DravikDocument2::GetErrorCont() {
    if (!errors_)
        errors_ = std::make_unique<ContainerErrors>(this);
    return *errors_;
}

// Made on first use; the default parameters and the new-element style both reach it through here.
DocumentParameters& DravikDocument2::GetParameters() {
    if (!parameters_)
        parameters_ = std::make_unique<DocumentParameters>();
    return *parameters_;
}

ModelDefaultParameterProvider& DravikDocument2::GetDefaultParameters() {
    return GetParameters().Defaults;
}

bool DravikDocument2::Is2D() const {
    return kind_ == DocumentKind::Drawing || kind_ == DocumentKind::AssemblyDrawing ||
           kind_ == DocumentKind::Fragment || kind_ == DocumentKind::TextDocument;
}

// OnStateChanged runs only when the mark actually changes.
void DravikDocument2::SetReadOnly(bool readOnly) {
    if (readOnly_ == readOnly)
        return;
    readOnly_ = readOnly;
    OnStateChanged();
}

// Sets or clears every bit of `flag`. For example, flags 0b101 with SetFlag(0b100, false) gives
// 0b001.
void DravikDocument2::SetFlag(std::uint64_t flag, bool on) {
    flags_ = on ? (flags_ | flag) : (flags_ & ~flag);
}

// Searches by name in order. The pointer refers into the stored list, so keep it only until the
// pictures change.
const std::string* DravikDocument2::GetPicture(const std::wstring& name) const {
    for (const auto& [n, png] : pictures_)
        if (n == name)
            return &png;
    return nullptr;
}

// An identical picture under the same name changes nothing, so the change counter and
// ArePicturesCurrent stay as they were. A new or different picture raises the counter, and only
// the icon also tells the image manager.
void DravikDocument2::SetPicture(const std::wstring& name, std::string png) {
    const auto kept =
        std::find_if(pictures_.begin(), pictures_.end(), [&](const auto& p) { return p.first == name; });
    if (kept != pictures_.end()) {
        if (kept->second == png)
            return;
        kept->second = std::move(png);
    } else {
        pictures_.emplace_back(name, std::move(png));
    }
    ++picturesChanges_;
    if (name == g_szDocIcon)
        imageManager_.ImageChanged();
}

// Replaces the whole list, raises the counter and always tells the image manager, because the icon
// may be among the new pictures.
void DravikDocument2::SetPictures(std::vector<std::pair<std::wstring, std::string>> pictures) {
    pictures_ = std::move(pictures);
    ++picturesChanges_;
    imageManager_.ImageChanged();
}

// Snapshot of what the pictures depend on: content revision, current page, the sheet-border
// setting and the picture change count. Without 2D content, the revision is 0 and the page is -1.
DravikDocument2::PicturedPage DravikDocument2::picturedPage() const {
    const Dravik::DVDocument* content = Cont2D();
    if (content == nullptr)
        return {0, -1, false, picturesChanges_};
    return {content->GetRevision(), content->GetCurrentPage(), content->show_sheet_borders(),
            picturesChanges_};
}

void DravikDocument2::SetPicturesCurrent() {
    pictured_ = picturedPage();
}

// Current only when 2D content exists, nothing in the snapshot has changed since
// SetPicturesCurrent, and a preview is stored. For example, an edit after a save changes the
// revision, so the next save draws the pictures again.
bool DravikDocument2::ArePicturesCurrent() const {
    return Cont2D() != nullptr && pictured_ == picturedPage() && GetPicture(g_szDocPV) != nullptr;
}

// Null when the document has no icon picture.
HICON DravikDocument2::LoadIconW(int size) const {
    const std::string* png = GetPicture(g_szDocIcon);
    return png != nullptr ? Dravik::MakeIconFromPng(*png, size) : nullptr;
}

namespace {

// Null until SetLibraryPathFinder runs. While it is null, every library name except an "@" profile
// resolves to empty.
LibraryPathFinder g_libraryFinder = nullptr;

// The library form "<name>rest" made a plain path: text before "<", the library's folder, the
// rest. "@name" is the profile folder of that name under the program folder. Unchanged without
// a "<" or when the last ">" does not follow it; empty when ">" ends the text or the library is
// not known.
std::wstring resolveLibraryForm(const std::wstring& path) {
    const std::size_t open = path.find(L'<');
    const std::size_t close = path.rfind(L'>');
    if (open == std::wstring::npos || close == std::wstring::npos || close < open)
        return path;
    if (close + 1 == path.size())
        return {};
    // For example, "x<lib>\a.dwg" with a finder giving "D:\L" yields "xD:\L\a.dwg". In contrast,
    // "y<@std>f" yields the profiles folder + "\std\f", and the "y" before "<" is dropped.
    const std::wstring name = path.substr(open + 1, close - open - 1);
    const std::wstring rest = path.substr(close + 1);
    if (!name.empty() && name.front() == L'@') {
        const std::wstring profiles = DVAppendProgramPath(L"profiles", 0, false);
        return profiles + L"\\" + name.substr(1) + L"\\" + rest;
    }
    const std::wstring folder = g_libraryFinder ? g_libraryFinder(name) : std::wstring();
    if (folder.empty())
        return {};
    return path.substr(0, open) + folder + rest;
}

} // namespace

void SetLibraryPathFinder(LibraryPathFinder finder) {
    g_libraryFinder = finder;
}

// Returns the absolute, normalized path of an existing regular file, or empty. An absolute path is
// checked as it is. A relative one is tried under baseFolder first, then against the current
// directory. Filesystem errors count as not found.
std::wstring DravikDocument2::FindPathName(const std::wstring& path, const std::wstring& baseFolder) {
    const std::wstring resolved = resolveLibraryForm(path);
    if (resolved.empty())
        return {};
    std::error_code ec;
    auto found = [&](const fs::path& candidate) { return fs::is_regular_file(candidate, ec); };
    auto full = [](const fs::path& candidate) {
        std::error_code e;
        return pal::path::fromNative(fs::absolute(candidate, e).lexically_normal());
    };
    const fs::path p = pal::path::toNative(resolved);
    if (p.empty())
        return {};
    if (pal::path::isAbsolute(resolved))
        return found(p) ? full(p) : std::wstring();
    if (!baseFolder.empty()) {
        const fs::path inBase = pal::path::toNative(baseFolder + L"\\" + resolved);
        if (found(inBase))
            return full(inBase);
    }
    return found(p) ? full(p) : std::wstring();
}

} // namespace Dravik

IMPLEMENT_DYNCREATE(CDvw32Doc, CDocument)

namespace {
// Command IDs that the message map below sends to undo and redo.
constexpr UINT kEditUndo = 1115;
constexpr UINT kEditRedo = 1117;

// The name to save a document under, asked in the application's document file dialog; without
// an application, the class library's prompt. `name` is what it opens with, and the answer.
bool PromptSaveName(CString& name, CDocTemplate* docTemplate) {
    DravikServerAppProxy* proxy = DravikServerAppProxy::Instance();
    if (proxy == nullptr) {
        CWinApp* app = AfxGetApp();
        return app != nullptr && app->DoPromptFileName(name, 0, 0, FALSE, docTemplate);
    }
    std::unique_ptr<CDVFileDialog> dialog;
    proxy->CreateDocumentFileDialog(dialog, FileDialogInfo::ForDocuments(false, name, docTemplate), nullptr);
    // A dialog that could not be made counts as a cancel.
    if (dialog == nullptr || dialog->DoModal() != IDOK)
        return false;
    name = dialog->GetPathName();
    return !name.IsEmpty();
}
} // namespace

BEGIN_MESSAGE_MAP(CDvw32Doc, CDocument)
ON_COMMAND(kEditUndo, &CDvw32Doc::OnEditUndo)
ON_COMMAND(kEditRedo, &CDvw32Doc::OnEditRedo)
ON_UPDATE_COMMAND_UI(kEditUndo, &CDvw32Doc::OnUpdateEditUndo)
ON_UPDATE_COMMAND_UI(kEditRedo, &CDvw32Doc::OnUpdateEditRedo)
END_MESSAGE_MAP()

void CDvw32Doc::OnEditUndo() {
    // Ignored while an interactive command runs; the update handlers below disable the items in
    // the same case.
    if (!IsInCommand())
        Cont2D()->Undo();
}

void CDvw32Doc::OnEditRedo() {
    if (!IsInCommand())
        Cont2D()->Redo();
}

void CDvw32Doc::OnUpdateEditUndo(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!IsInCommand() && Cont2D()->CanUndo());
}

void CDvw32Doc::OnUpdateEditRedo(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!IsInCommand() && Cont2D()->CanRedo());
}

// The last auto-save time starts at construction, in seconds from std::time.
CDvw32Doc::CDvw32Doc() : lastAutoSave_(static_cast<std::int64_t>(std::time(nullptr))) {
    Cont2D()->GetTechRequirements().SetOwner(this);
    // Views show what the content holds now, after every edit, undo and redo.
    Cont2D()->SetChangeListener([this] {
        // Inside a regeneration context, or while painting is blocked, the repaint is only
        // recorded. The end of the outermost DVDocRegenContext performs it.
        if (paintBlocked_ || regenDepth_ > 0)
            repaintNeeded_ = true;
        else
            UpdateAllViews(nullptr);
        OnStateChanged();
        // The event fires only when the content reports that its variables changed.
        if (Dravik::DVDocument* content = Cont2D(); content != nullptr && content->TakeVariablesChanged())
            ApplicationEventManager::runEvent(Dravik::kVariablesChangedEvent, ApplicationEventArgs(this));
    });
}

// The modified mark lives in the content, not in the base class. OnStateChanged then tells the
// application if the mark differs from what it last heard.
void CDvw32Doc::SetModifiedFlag(BOOL bModified) {
    Cont2D()->SetModified(bModified != FALSE);
    OnStateChanged();
}

std::wstring CDvw32Doc::GetFilePathForPdm() const {
    return std::wstring(GetPathName().GetString());
}

// Succeeds without doing anything while dontRegenerate_ is set. A 3D document without the 3D
// module logs and fails. Otherwise the regeneration count goes up and every view is repainted.
bool CDvw32Doc::Regenerate3D() {
    if (dontRegenerate_)
        return true;
    if (!Is2D() && CDVCom_Is3D::Instance() == nullptr) {
        DVLog_Write(DVLogOptionalFailure, "%s cannot be regenerated without the 3D module",
                    pal::text::toUtf8(std::wstring(GetTitle().GetString())).c_str());
        return false;
    }
    ++regenerations_;
    UpdateAllViews(nullptr);
    return true;
}

// The application shows the document's modified and read-only marks (and what follows from them):
// it is told of a change once, not of every edit.
void CDvw32Doc::OnStateChanged() {
    const bool modified = Cont2D() != nullptr && Cont2D()->IsModified();
    // For example, two edits in a row both leave modified true, so only the first one reaches the
    // application.
    if (modified == toldModified_ && IsReadOnly() == toldReadOnly_)
        return;
    toldModified_ = modified;
    toldReadOnly_ = IsReadOnly();
    if (DravikServerAppProxy* app = DravikServerAppProxy::Instance())
        app->OnChangeDocumentState(this);
}

// Regeneration contexts nest by counting depth on the document; a null document is allowed.
DVDocRegenContext::DVDocRegenContext(CDvw32Doc* document, bool, bool, bool) : document_(document) {
    if (document_)
        ++document_->regenDepth_;
}

// Only the outermost context repaints, and only if a change arrived meanwhile and painting is not
// blocked. The depth is decremented first in the test, so it drops even when no repaint follows.
DVDocRegenContext::~DVDocRegenContext() {
    if (!document_ || --document_->regenDepth_ > 0 || document_->paintBlocked_ || !document_->repaintNeeded_)
        return;
    document_->repaintNeeded_ = false;
    document_->UpdateAllViews(nullptr);
}
// The running command stops first. Listeners then hear of the closing while the document is still
// whole. After that the file lock goes and the manager forgets the document.
CDvw32Doc::~CDvw32Doc() {
    TerminateCommand();
    // Whoever follows the document lets go of it now.
    ApplicationEventManager::runEvent(Dravik::kDocumentClosingEvent, ApplicationEventArgs(this));
    UnlockDocumentFile();
    Dravik::DocumentManager::Instance().RemoveDocument(this);
}

// A null or empty path just clears the stored path and skips the base class. While opening from
// OLE, the path is not added to the recent-file list.
void CDvw32Doc::SetPathName(LPCWSTR lpszPathName, BOOL bAddToMRU) {
    if (lpszPathName == nullptr || *lpszPathName == 0) {
        m_strPathName.Empty();
        return;
    }
    CDocument::SetPathName(lpszPathName, bAddToMRU && !g_bOpeningFromOLE);
}

// Drops the last extension. A title whose only dot comes first, such as ".cfg", is kept whole, and
// "part.v2.dwg" gives "part.v2".
std::wstring CDvw32Doc::GetShortTitle() const {
    const std::wstring title(m_strTitle);
    const std::size_t dot = title.rfind(L'.');
    return dot == std::wstring::npos || dot == 0 ? title : title.substr(0, dot);
}

// Never goes below zero. When the last hold goes and OnCloseDocument deferred a close, the close
// runs now, so callers should not use the document after a 0 return.
int CDvw32Doc::ReleaseHold() {
    if (holds_ > 0)
        --holds_;
    const int left = holds_;
    if (left == 0 && closePending_) {
        closePending_ = false;
        OnCloseDocument(); // may destroy the document
    }
    return left;
}

// Only one command runs at a time, and an empty name is refused.
bool CDvw32Doc::BeginCommand(const std::wstring& name) {
    if (IsInCommand() || name.empty())
        return false;
    command_ = name;
    return true;
}

namespace {
// Null until SetInteractiveCommandHost runs. Without a host, commands get no next step, key,
// auto-menu or close handling.
InteractiveCommandHost* g_commandHost = nullptr;
} // namespace

void SetInteractiveCommandHost(InteractiveCommandHost* host) {
    g_commandHost = host;
}

// A next-step command that is invoked rather than queried goes to the host first. If the host
// takes it, routing stops there.
BOOL CDvw32Doc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (nID == kInteractiveCommandNextStep && nCode == CN_COMMAND && pHandlerInfo == nullptr &&
        g_commandHost != nullptr && g_commandHost->NextStep(this))
        return TRUE;
    // The running command's auto-menu buttons are its own: they stay enabled while it runs.
    if (IsInCommand() && g_commandHost != nullptr && (nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI) &&
        g_commandHost->AutoMenuCommand(this, nID, false)) {
        // An update enables the item. A real invocation, with no handler query, is run by the
        // host. A handler query also returns TRUE, so the item counts as handled.
        if (nCode == CN_UPDATE_COMMAND_UI)
            static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
        else if (pHandlerInfo == nullptr)
            g_commandHost->AutoMenuCommand(this, nID, true);
        return TRUE;
    }
    return CDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// False when no command runs. The host hears first, then open undo blocks are closed, then the
// name is cleared.
bool CDvw32Doc::TerminateCommand() {
    if (!IsInCommand())
        return false;
    if (g_commandHost != nullptr)
        g_commandHost->Terminated(this);
    // A command stopped half-way leaves no open undo block behind it.
    while (Cont2D()->InUndoBlock())
        Cont2D()->end_undo_block();
    command_.clear();
    return true;
}

// Both key and close requests are false without a running command or a host; otherwise the host
// decides.
bool CDvw32Doc::PassKeyToCommand(int key) {
    return IsInCommand() && g_commandHost != nullptr && g_commandHost->KeyPressed(this, key);
}

bool CDvw32Doc::AskCommandToClose() {
    return IsInCommand() && g_commandHost != nullptr && g_commandHost->UserClose(this);
}

void CDvw32Doc::PushAction(Dravik::DVAction action) {
    Cont2D()->PushAction(std::move(action));
}

// Fails on an empty path, or when a read-only document would be saved over its own file, and fills
// error if one is given. The hold keeps a close during the save from destroying the document
// before ReleaseHold at the end.
bool CDvw32Doc::DoFileSave(const std::wstring& path, std::wstring* error) {
    if (path.empty()) {
        if (error)
            *error = L"The document \"" + std::wstring(m_strTitle) + L"\" has no file name to save to.";
        return false;
    }
    // A read-only document is saved elsewhere or not at all: its own file stays as it is.
    if (IsReadOnly() && path == std::wstring(m_strPathName)) {
        if (error)
            *error = L"Cannot save \"" + path + L"\": the document is read-only.";
        return false;
    }
    AddHold();
    // The preview is made again at every save of a changed page, so that browsers show the page
    // as it is kept; a document without an icon of its own gets one drawn from its page. Drawing
    // and encoding them is a third of a large drawing's save, so a page as the last save drew it
    // (or as its file brought it) keeps its pictures.
    if (!ArePicturesCurrent()) {
        // An icon counts as generated when none exists or the flag says a save drew it, so an icon
        // the document brought itself is not replaced.
        const bool generatedIcon = !GetPicture(g_szDocIcon) || IsFlagSet(Dravik::kDocFlagGeneratedIcon);
        if (std::string preview = Dravik::MakePreviewPng(*this); !preview.empty())
            SetPicture(g_szDocPV, std::move(preview));
        if (generatedIcon) {
            if (std::string icon = Dravik::MakeIconPng(*this); !icon.empty()) {
                SetPicture(g_szDocIcon, std::move(icon));
                SetFlag(Dravik::kDocFlagGeneratedIcon);
            }
        }
        SetPicturesCurrent();
    }
    // The file saved is the document's from now on and stays held by it, as an opened one is.
    int held = -1;
    // Saves only if no other holder has the file locked. SaveFileHeld returns in `held` the lock
    // it keeps on the saved file.
    const bool saved = !Dravik::grb::IsLockedElsewhere(path, lockFd_, error) &&
                       Dravik::grb::SaveFileHeld(*this, path, error, held);
    if (saved) {
        // The old lock is released only after the save succeeded, so a failed save to a new path
        // keeps the original file locked.
        UnlockDocumentFile();
        lockFd_ = held;
        SetPathName(path);
        // Both marks go at once: the application hears of the save once.
        Cont2D()->SetModified(false);
        SetReadOnly(false);
        OnStateChanged();
    }
    ReleaseHold();
    return saved;
}

// An unnamed or read-only document goes through the name prompt.
BOOL CDvw32Doc::DoFileSave() {
    if (m_strPathName.IsEmpty() || IsReadOnly())
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

// With no name given, the prompt starts from the path or the title, and a cancel returns FALSE
// without a message. A failure shows the saveError_ that OnSaveDocument filled, or a general
// message.
BOOL CDvw32Doc::DoSave(LPCWSTR lpszPathName, BOOL bReplace) {
    // Held for the call: a frame closed meanwhile closes the document only when it is done.
    AddHold();
    CString name = lpszPathName != nullptr ? CString(lpszPathName) : CString();
    BOOL saved = FALSE;
    if (name.IsEmpty()) {
        name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
        if (!PromptSaveName(name, m_pDocTemplate))
            name.Empty();
    }
    if (!name.IsEmpty()) {
        saveError_.clear();
        saved = OnSaveDocument(name);
        if (!saved)
            DVMessageBox::Show(saveError_.empty() ? L"Failed to save document." : saveError_.c_str(),
                               MB_OK | MB_ICONEXCLAMATION);
        else if (bReplace)
            SetPathName(name);
    }
    ReleaseHold();
    return saved;
}

// An empty name counts as none, so the prompt appears.
BOOL CDvw32Doc::DoFileSaveAs(CDocTemplate*, LPCWSTR lpszName) {
    return DoSave(lpszName && *lpszName ? lpszName : nullptr);
}

// Writes a copy without the path and lock changes that a normal save makes, but only if no other
// holder has that file locked.
BOOL CDvw32Doc::DoFileSaveCopy(LPCWSTR lpszName) {
    CString name = lpszName ? CString(lpszName) : CString();
    if (name.IsEmpty()) {
        name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
        if (!PromptSaveName(name, m_pDocTemplate))
            return FALSE;
    }
    std::wstring error;
    if (!Dravik::grb::IsLockedElsewhere(std::wstring(name), lockFd_, &error) &&
        Dravik::grb::SaveFile(*this, std::wstring(name), &error))
        return TRUE;
    DVLog_Write(DVLogOptionalFailure, "%s", pal::text::toUtf8(error).c_str());
    DVMessageBox::Show(error.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

void CDvw32Doc::CheckLinks() {
    const std::wstring text = L"\"" + std::wstring(GetTitle()) + L"\" has no links to other files.";
    DVMessageBox::Show(text.c_str(), MB_OK | MB_ICONINFORMATION);
}

// Always returns FALSE after a progress log line.
BOOL CDvw32Doc::DoFileSaveOrsa(LPCWSTR, BOOL) {
    DVLog_Write(DVLogProgress, "\"%s\" not saved to the PDM system: none is connected",
                pal::text::toUtf8(std::wstring(m_strTitle)).c_str());
    return FALSE;
}

// Reads a file into a 3D part through the 3D module. Any other kind, a null path or a missing
// module gives FALSE.
BOOL CDvw32Doc::LoadFile(LPCWSTR lpszPathName, int mode) {
    if (lpszPathName == nullptr || GetKind() != Dravik::DocumentKind::Part3D)
        return FALSE;
    CDVCom_Is3D* module3D = CDVCom_Is3D::Instance();
    return module3D != nullptr && module3D->ReadIntoPart(*this, lpszPathName, mode) ? TRUE : FALSE;
}

// An unnamed or unchanged document needs nothing. Otherwise the document is saved to its own path
// without reporting an error.
BOOL CDvw32Doc::SaveAfterCreatingIfNeed() {
    if (m_strPathName.IsEmpty() || !IsModified())
        return TRUE;
    return DoFileSave(static_cast<std::wstring*>(nullptr)) ? TRUE : FALSE;
}

// Any earlier lock is dropped first. A negative descriptor means failure and is also the value
// that unlocking leaves.
bool CDvw32Doc::LockDocumentFile(const SharedPathName& path) {
    UnlockDocumentFile();
    lockFd_ = pal::takeShareLock(pal::path::toNative(path.asCString()));
    return lockFd_ >= 0;
}

void CDvw32Doc::UnlockDocumentFile() {
    pal::releaseShareLock(lockFd_);
    lockFd_ = -1;
}

// Loads into a separate object and copies its kind, flags, pictures and content over. All flags
// are cleared first, so none survive from before. The document is marked unmodified after the
// content is loaded.
BOOL CDvw32Doc::OnOpenDocument(LPCWSTR lpszPathName) {
    std::wstring error;
    auto loaded = Dravik::grb::LoadFile(lpszPathName ? lpszPathName : L"", &error);
    if (!loaded) {
        DVLog_Write(DVLogOptionalFailure, "%s", pal::text::toUtf8(error).c_str());
        return FALSE;
    }
    SetKind(loaded->GetKind());
    SetFlag(~std::uint64_t(0), false);
    SetFlag(loaded->GetFlags());
    SetPictures(loaded->GetPictures());
    const Dravik::DVDocument& content = *loaded->Cont2D();
    Cont2D()->LoadContent(content.GetPages(), content.GetVariables(), content.GetElements());
    Cont2D()->SetCurrentPage(content.GetCurrentPage());
    SetModifiedFlag(FALSE);
    SetReadOnly(loaded->IsReadOnly());
    return TRUE;
}

// The error is kept in saveError_ for DoSave's message box.
BOOL CDvw32Doc::OnSaveDocument(LPCWSTR lpszPathName) {
    std::wstring error;
    if (DoFileSave(lpszPathName ? lpszPathName : L"", &error))
        return TRUE;
    DVLog_Write(DVLogOptionalFailure, "%s", pal::text::toUtf8(error).c_str());
    saveError_ = error;
    return FALSE;
}

BOOL CDvw32Doc::OnNewDocument() {
    Cont2D()->ClearContent();
    m_strPathName.Empty();
    return TRUE;
}

// closing_ stops re-entry while the base class tears down the frames. While holds remain, the rest
// waits for the last ReleaseHold. A managed document is then closed by the manager; any other is
// removed and deleted if auto-delete is on.
void CDvw32Doc::OnCloseDocument() {
    if (closing_)
        return;
    closing_ = true;
    // The frames go now, whatever holds the document; the document itself waits for them.
    const BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    CDocument::OnCloseDocument();
    m_bAutoDelete = autoDelete;
    closing_ = false;
    if (holds_ > 0) {
        closePending_ = true;
        return;
    }
    auto& manager = Dravik::DocumentManager::Instance();
    if (manager.IsManaged(this)) {
        manager.CloseDocument(this); // destroys it
        return;
    }
    manager.RemoveDocument(this);
    if (m_bAutoDelete)
        delete this;
}

// The parent frame of the first view that has one.
CFrameWnd* CDvw32Doc::FindFrame() const {
    for (CView* view : m_viewList)
        if (CFrameWnd* frame = view->GetParentFrame())
            return frame;
    return nullptr;
}

CView* CDvw32Doc::GetActiveView() const {
    // Of a drawing open in several windows, the one the person works in.
    for (CView* view : m_viewList)
        if (auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()))
            if (CMDIFrameWnd* main = child->GetMDIFrame(); main != nullptr && main->MDIGetActive() == child) {
                CView* active = child->GetActiveView();
                // If the active child's active view belongs to another document, the view found in
                // that child is returned instead.
                return active != nullptr && active->GetDocument() == this ? active : view;
            }
    // When no active MDI child shows this document, the first frame's active view is used if it is
    // this document's, otherwise the first view in that frame.
    CFrameWnd* frame = FindFrame();
    if (!frame)
        return nullptr;
    CView* active = frame->GetActiveView();
    if (active && active->GetDocument() == this)
        return active;
    for (CView* view : m_viewList)
        if (view->GetParentFrame() == frame)
            return view;
    return nullptr;
}

// Made on first use and bound to this document.
Dravik::ModelVars* CDvw32Doc::GetModelVars() {
    if (!vars_)
        vars_ = std::make_unique<Dravik::ModelVars>(*this);
    return vars_.get();
}

// An object with the same ID is replaced in place, keeping its position; otherwise the object is
// appended. Returns the stored object, and null adds nothing.
CDVObject* CDvw32Doc::Add3DObject(std::shared_ptr<CDVObject> object) {
    if (!object)
        return nullptr;
    auto same = std::find_if(objects3D_.begin(), objects3D_.end(),
                             [&](const auto& each) { return each->GetId() == object->GetId(); });
    if (same != objects3D_.end())
        *same = std::move(object);
    else
        same = objects3D_.insert(objects3D_.end(), std::move(object));
    return same->get();
}

CDVObject* CDvw32Doc::Get3DObjectByID(std::int64_t id) const {
    for (const auto& object : objects3D_)
        if (object->GetId() == id)
            return object.get();
    return nullptr;
}

// Every object with that type code, in stored order.
std::vector<CDVObject*> CDvw32Doc::Get3DObjects(int typeCode) const {
    std::vector<CDVObject*> found;
    for (const auto& object : objects3D_)
        if (object->GetTypeCode() == typeCode)
            found.push_back(object.get());
    return found;
}
