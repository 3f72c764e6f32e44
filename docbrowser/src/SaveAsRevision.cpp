/*
 * Saves a drawing under a new revision: the revision designation held in a document variable is
 * advanced and written back, and the drawing is stored under a file name derived from it.
 * DocumentSaveAsRevision drives the run. When a PDM nomenclature offers revision candidates,
 * SaveAsRevisionDialog picks one and the PDM creates the revision and its file path; otherwise the
 * next major or minor designation is computed here and the file name is built from the old one.
 * RevisionRun holds the document and PDM references for the run, and undoes the variable change,
 * the in-progress flag and any created revision unless commit is called after a successful store.
 * UpdateDocumentSaveAsRevision decides whether the command is offered.
 */
#include "docbrowser/SaveAsRevision.h"

#include "DVDiagnostics/DVLog.h"
#include "DVPDMProxy/Revisions.h"
#include "DVPDMProxy/WorkMix.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/CollectorForExtractingObjects.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/Objects.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/OrsaAssemblyWnd.h"

#include "afxwin.h"
#include "win/controls/message_box.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

namespace {

// A document the kernel keeps out of revisions (its flag 0x10000).
constexpr std::uint64_t kDocFlagNoRevisions = 0x10000;
// Ids of the dialog's two buttons; a run goes on only when DoModal answers kAccept.
constexpr std::int32_t kAccept = 0, kCancel = 3;
constexpr const wchar_t* kRevisionNames[] = {L"$Revision", L"$Ревизия"};
constexpr const wchar_t* kDrawingSuffix = L".grb";

// Strips spaces, tabs and line breaks from both ends; text made only of these gives an empty
// string.
std::wstring saveAsRevisionTrimmed(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

// The value text of a variable as a person reads it.
std::wstring valueText(const Dravik::Variable& variable) {
    return variable.type == Dravik::VarType::Text ? Dravik::UnquoteText(variable.expression)
                                                  : variable.expression;
}

size_t fileNameStart(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? 0 : slash + 1;
}

// The last dot counts only within the file name: for "C:\a.b\file" the dot lies in the folder, so
// the end of the path is returned.
size_t extensionStart(const std::wstring& path) {
    const size_t dot = path.rfind(L'.');
    return dot == std::wstring::npos || dot < fileNameStart(path) ? path.size() : dot;
}

bool endsWith(const std::wstring& text, const std::wstring& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

void warn(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    DVLog_WriteWV(DVLogWarning, format, args);
    va_end(args);
}

CWnd* dialogOwner() {
    return UIModuleProxy::Instance().GetMainWindow();
}

// The references a run holds, given back once; and, until the run is committed, what takes
// the document back to where it was.
class RevisionRun {
public:
    // The hold taken here is given back in the destructor on every way out.
    explicit RevisionRun(CDvw32Doc* document) : document_(document) { document_->AddHold(); }
    // Anything not committed is rolled back before the references are released.
    ~RevisionRun() {
        rollBack();
        for (DVPDMRevisionCandidate* candidate : candidates_)
            DVPDMProxy::Release(candidate);
        DVPDMProxy::Release(created_);
        DVPDMProxy::Release(nomenclature_);
        document_->ReleaseHold();
    }
    RevisionRun(const RevisionRun&) = delete;
    RevisionRun& operator=(const RevisionRun&) = delete;

    // The nomenclature reference taken here is released by the destructor; the in-progress flag is
    // cleared by commit or by rollBack.
    void begin() {
        nomenclature_ = document_->GetNomenclatureObject();
        document_->SetFlag(Dravik::kDocFlagRevisionInProgress, true);
        begun_ = true;
    }
    DVPDMNomenclatureObjectProxy* nomenclature() const { return nomenclature_; }
    std::vector<DVPDMRevisionCandidate*>& candidates() { return candidates_; }
    void created(DVPDMRefObject* object) { created_ = object; }

    // The variable changes inside one undo step, which a failure takes back whole.
    bool setVariable(int index, const std::wstring& value) {
        Dravik::DVDocument* content = document_->Cont2D();
        wasModified_ = content->IsModified();
        content->start_undo_block(L"Save as revision");
        // Set before the value is written, so the open undo block is still reverted and closed if
        // the write fails.
        changing_ = true;
        return FORMULA_SetValue(content, index, value, true);
    }
    // The variable as it was, and the model regenerated with it.
    void restoreVariable() {
        if (!changing_)
            return;
        Dravik::DVDocument* content = document_->Cont2D();
        // The open block's changes are reverted before it is closed, and the modified flag returns
        // to what setVariable recorded.
        content->RevertOpenBlockTo(0);
        content->end_undo_block();
        content->SetModified(wasModified_);
        changing_ = false;
        document_->Regenerate3D();
    }
    // Keeps the variable change as one undo step and clears begun_, so the destructor's rollBack
    // does nothing more. created_ is released and nulled here so the destructor does not release
    // it a second time.
    void commit() {
        if (changing_)
            document_->Cont2D()->end_undo_block();
        changing_ = false;
        document_->SetFlag(Dravik::kDocFlagRevisionInProgress, false);
        begun_ = false;
        DVPDMProxy::Release(created_);
        created_ = nullptr;
    }

private:
    // Order: the variable first, then the flag, then the document is pointed back at the
    // nomenclature taken in begin and the created revision is undone. A PDM failure while undoing
    // is reported rather than thrown, since this runs from the destructor.
    void rollBack() {
        restoreVariable();
        if (!begun_)
            return;
        document_->SetFlag(Dravik::kDocFlagRevisionInProgress, false);
        if (created_ != nullptr) {
            document_->SetNomenclatureObject(nomenclature_);
            CCollectorForExtractingObjects::SafeDeleteUnusedObjects(document_);
            if (auto* revision = dynamic_cast<DVPDMNomenclatureObjectProxy*>(created_)) {
                try {
                    revision->UndoCreation();
                } catch (const DVPDMException& failure) {
                    failure.Report();
                }
            }
        }
        begun_ = false;
    }

    CDvw32Doc* document_;
    DVPDMNomenclatureObjectProxy* nomenclature_ = nullptr;
    DVPDMRefObject* created_ = nullptr;
    std::vector<DVPDMRevisionCandidate*> candidates_;
    bool begun_ = false;
    bool changing_ = false;
    bool wasModified_ = false;
};

// Regeneration held off for a scope, and allowed again on every way out.
class NoRegeneration {
public:
    explicit NoRegeneration(CDvw32Doc* document) : document_(document) { document_->SetDontRegenerate(true); }
    ~NoRegeneration() { document_->SetDontRegenerate(false); }
    NoRegeneration(const NoRegeneration&) = delete;
    NoRegeneration& operator=(const NoRegeneration&) = delete;

private:
    CDvw32Doc* document_;
};

// A path without a folder is put in the vault's working folder: the current folder is wherever
// the program was started.
std::wstring inWorkingFolder(const std::wstring& path) {
    if (path.empty() || path.find_first_of(L"\\/") != std::wstring::npos)
        return path;
    return dvpdm::WorkingFolder() + L"\\" + path;
}

// The assembly a fragment is edited in place within; null for any other document.
CDvw32Doc* editedWithin(CDvw32Doc* document) {
    return document->IsFragmentDocument() ? dynamic_cast<CDvw32Doc*>(document->GetAssemblyDocument())
                                          : nullptr;
}

// The PDM system's assembly trees of the documents a fragment edited in place belongs to, fetched
// before anything changes: those of every level when the fragment is nested, else the assembly's
// and the fragment's own.
void fetchAssemblyTrees(CDvw32Doc* document) {
    CDvw32Doc* assembly = editedWithin(document);
    if (assembly == nullptr)
        return;
    const auto& levels = assembly->GetEditInPlaceInfo();
    // Two or more edit-in-place levels mean a nested fragment; only the levels' own trees are
    // fetched then.
    if (levels.size() >= 2) {
        for (const auto& level : levels)
            level.document->GetPdmAssemblyTree();
        return;
    }
    assembly->GetPdmAssemblyTree();
    document->GetPdmAssemblyTree();
}

// After the save of a fragment edited in place: the fragment of the assembly that shows it takes
// the new file, and the documents around it are regenerated from the innermost outwards.
void relinkEditedFragment(CDvw32Doc* document) {
    CDvw32Doc* assembly = editedWithin(document);
    Dravik::DVDocument* own = document->Cont2D();
    if (assembly == nullptr || own == nullptr)
        return;
    const auto& levels = assembly->GetEditInPlaceInfo();
    // A nested fragment lies in the document of the level around it.
    Dravik::DravikDocument2* holder = assembly;
    // Unnested, the fragment id comes from the document and lies in the assembly. Nested, the
    // innermost level's context is the fragment id, held by the level just outside it.
    std::int64_t fragment = document->GetEditInPlaceFragment();
    if (levels.size() >= 2) {
        holder = levels[levels.size() - 2].document;
        fragment = levels.back().context;
    }
    Dravik::DVDocument* content = holder->Cont2D();
    const std::wstring path(document->GetPathName().GetString());
    // Nothing is relinked when the fragment no longer exists in its holder, or when it already
    // links to the saved path.
    if (content == nullptr || content->GetSafeObject(fragment) == nullptr)
        return;
    const std::vector<std::int64_t> same = content->FindFragmentsLinkedTo(path);
    if (std::find(same.begin(), same.end(), fragment) != same.end())
        return;
    if (!content->RelinkFragment(fragment, path, *own))
        return;
    if (levels.size() >= 2) {
        // A regeneration context is made for every level before any of them regenerates, and the
        // innermost level regenerates first. pop_back then destroys the contexts last-made first,
        // an order the vector's destructor does not promise.
        std::vector<std::unique_ptr<DVDocRegenContext>> pushed;
        for (const auto& level : levels)
            if (auto* levelDocument = dynamic_cast<CDvw32Doc*>(level.document))
                pushed.push_back(std::make_unique<DVDocRegenContext>(levelDocument, false, false, false));
        for (auto level = levels.rbegin(); level != levels.rend(); ++level)
            if (auto* levelDocument = dynamic_cast<CDvw32Doc*>(level->document))
                levelDocument->Regenerate3D();
        while (!pushed.empty())
            pushed.pop_back();
    } else {
        // The context lives only for the assembly's regeneration.
        DVDocRegenContext pushed(assembly, false, false, false);
        assembly->Regenerate3D();
    }
}

} // namespace

// The major part counts like a base-26 number of uppercase letters with a carry, and its next
// value ends in ".1". The minor part is the number after the first dot plus one, zero-padded to
// its old width. "B.3" gives "C.1" and "B.4"; "AZ.07" gives "BA.1" and "AZ.08"; "Z.9" gives "AA.1"
// and "Z.10". Text without a dot gives "A.1" and no minor.
RevisionDesignations NextRevisionDesignations(const std::wstring& current) {
    const std::wstring designation = saveAsRevisionTrimmed(current);
    const size_t dot = designation.find(L'.');
    if (dot == std::wstring::npos)
        return {L"A.1", std::nullopt};
    RevisionDesignations next;
    std::wstring major = designation.substr(0, dot);
    bool warned = false, carried = true;
    // A character other than A to Z is warned about once and passed over with the carry still
    // pending, so "1.2" gives the major "A1.1".
    for (size_t i = major.size(); carried && i-- > 0;) {
        wchar_t& c = major[i];
        if (c >= L'A' && c < L'Z') {
            ++c;
            carried = false;
        } else if (c == L'Z') {
            c = L'A';
        } else if (!warned) {
            warn(L"Revision designation \"%ls\" has major component with characters other than uppercase "
                 L"Latin letters",
                 designation.c_str());
            warned = true;
        }
    }
    if (carried)
        major.insert(major.begin(), L'A');
    next.major = major + L".1";

    const std::wstring minor = designation.substr(dot + 1);
    const wchar_t* begin = minor.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    // The digit test keeps wcstoull from accepting leading spaces or a sign. Parsing stops at the
    // first non-digit, so "B.3a" warns and still gives "B.4". A non-numeric minor counts as 0, so
    // "B.x" gives "B.1".
    const bool digits = !minor.empty() && std::iswdigit(static_cast<wint_t>(minor[0]));
    const unsigned long long number = digits ? std::wcstoull(begin, &end, 10) : 0;
    if (!digits)
        end = const_cast<wchar_t*>(begin);
    if (*end != L'\0')
        warn(L"Revision designation \"%ls\" has non-integer minor component", designation.c_str());
    // A minor part at the end of its range has no next one.
    if (errno == ERANGE || number == ~0ULL) {
        warn(L"Revision designation \"%ls\" has no next minor revision", designation.c_str());
        return next;
    }
    wchar_t text[32];
    // The width is the old minor length, capped at 20 digits, the most an unsigned 64-bit value
    // has, so the text always fits the 32-character buffer.
    std::swprintf(text, 32, L"%0*llu", static_cast<int>(std::min<size_t>(minor.size(), 20)), number + 1);
    // The prefix up to and including the first dot is kept as written.
    next.minor = designation.substr(0, dot + 1) + text;
    return next;
}

// Returns the index of the first variable named by either entry of kRevisionNames, or -1 when none
// is.
int FindRevisionVariable(const Dravik::DVDocument& content) {
    const std::vector<Dravik::Variable>& variables = content.GetVariables();
    for (size_t i = 0; i < variables.size(); ++i)
        for (const wchar_t* name : kRevisionNames)
            if (!variables[i].name.empty() && variables[i].name == name)
                return static_cast<int>(i);
    return -1;
}

// Rejects any "..", control characters below 0x20 and the characters Windows forbids in file
// names, so the designation cannot reach another folder or break the name.
bool IsRevisionDesignationUsableInFileName(const std::wstring& designation) {
    if (designation.find(L"..") != std::wstring::npos)
        return false;
    for (const wchar_t c : designation)
        if (c < 0x20 || std::wcschr(L"\\/:*?\"<>|", c) != nullptr)
            return false;
    return true;
}

std::wstring MakeRevisionFileName(CDvw32Doc* document, const std::wstring& oldDesignation,
                                  const std::wstring& newDesignation) {
    if (document == nullptr)
        return {};
    std::wstring path(document->GetPathName().GetString());
    if (path.empty()) {
        const std::wstring title(document->GetTitle().GetString());
        if (title.empty())
            return {};
        CString extension;
        CDocTemplate* docTemplate = document->GetDocTemplate();
        const bool given = docTemplate != nullptr &&
                           docTemplate->GetDocString(extension, CDocTemplate::filterExt) &&
                           !extension.IsEmpty();
        return title + L" " + newDesignation + (given ? std::wstring(extension.GetString()) : kDrawingSuffix);
    }
    const size_t nameStart = fileNameStart(path), extension = extensionStart(path);
    const std::wstring name = path.substr(nameStart, extension - nameStart);
    const std::wstring trimmedOld = saveAsRevisionTrimmed(oldDesignation);
    std::wstring renamed;
    if (endsWith(name, oldDesignation))
        renamed = name.substr(0, name.size() - oldDesignation.size()) + newDesignation;
    else if (endsWith(name, trimmedOld))
        renamed = name.substr(0, name.size() - trimmedOld.size()) + newDesignation;
    else
        renamed = name + L" " + newDesignation;
    return path.substr(0, nameStart) + renamed + path.substr(extension);
}

// Each candidate gets a reference, released in the destructor. Candidates are listed by name with
// the nomenclature's quoted text for each; without candidates, the next major and, when asked, the
// next minor are offered. The first item starts selected, and takeChoice runs once so that choice
// is recorded before any change.
SaveAsRevisionDialog::SaveAsRevisionDialog(CWnd* owner, const std::wstring& current,
                                           const std::vector<DVPDMRevisionCandidate*>& candidates,
                                           const DVPDMNomenclatureObjectProxy* texts, bool withMinor)
    : candidates_(candidates), dialog_(owner, view_, L"dialogs.save_as_revision") {
    for (DVPDMRevisionCandidate* candidate : candidates_)
        DVPDMProxy::AddRef(candidate);
    current_ = dvpf::CompoundStringControl::Create(L"current_revision");
    current_->SetText(current);
    current_->SetReadOnly(true);
    select_ = dvpf::SelectControl::Create(L"new_revision");
    select_->SetMinWidth(250);
    if (!candidates_.empty()) {
        for (const DVPDMRevisionCandidate* candidate : candidates_) {
            const std::wstring text = texts != nullptr ? texts->GetCandidateText(*candidate) : std::wstring();
            select_->AddItem(candidate->GetName() + (text.empty() ? L"" : L" \"" + text + L"\""), kCandidate);
        }
    } else {
        select_->AddItem(Dravik::I18n::Translate("dialogs.save_as_revision.new_revision.major"), kNextMajor);
        if (withMinor)
            select_->AddItem(Dravik::I18n::Translate("dialogs.save_as_revision.new_revision.minor"),
                             kNextMinor);
    }
    select_->SetSelectedIndex(0);
    select_->OnIndexChanged = [this] { takeChoice(); };
    takeChoice();
    view_.AddControl(current_);
    view_.AddControl(select_);
    view_.SetActiveControl(select_.get());
    view_.FinishUiSetup();
    dialog_.AddButton(kAccept);
    dialog_.AddButton(kCancel);
    // The dialog fits what it shows.
    const SIZE size{360, 210};
    dialog_.SetSize(size, size);
}

SaveAsRevisionDialog::~SaveAsRevisionDialog() {
    for (DVPDMRevisionCandidate* candidate : candidates_)
        DVPDMProxy::Release(candidate);
}

// The selected index also indexes candidates_, as candidate items are added in candidate order and
// only when there are candidates. Any other item leaves the tag null.
void SaveAsRevisionDialog::takeChoice() {
    const int index = select_->GetSelectedIndex();
    const std::optional<std::int64_t> id = select_->GetSelectedCustomId();
    chosenId_ = id ? static_cast<std::int32_t>(*id) : -1;
    chosenTag_ = chosenId_ == kCandidate && index >= 0 && index < static_cast<int>(candidates_.size())
                     ? candidates_[static_cast<size_t>(index)]
                     : nullptr;
}

std::optional<int> SaveAsRevisionDialog::DoModal() {
    // Without a person, the responder names the item to choose.
    dialog_.AnswerWith([this](const std::wstring& text) {
        for (int i = 0; i < select_->GetItemCount(); ++i)
            if (select_->GetItemText(i) == text) {
                select_->Choose(i);
                return true;
            }
        return false;
    });
    return dialog_.DoModal();
}

// Empty when the dialog is cancelled, when an unknown item is picked, or when minor is picked but
// no next minor exists.
std::wstring ChooseNewRevision(const std::wstring& current) {
    const RevisionDesignations next = NextRevisionDesignations(current);
    SaveAsRevisionDialog dialog(dialogOwner(), current, {}, nullptr);
    if (dialog.DoModal() != kAccept)
        return {};
    switch (dialog.GetChosenCustomId()) {
    case SaveAsRevisionDialog::kNextMajor:
        return next.major;
    case SaveAsRevisionDialog::kNextMinor:
        return next.minor.value_or(std::wstring());
    default:
        return {};
    }
}

// Answers 0 when there is no document, store or content, when the path is empty or the store
// fails, or when a PDM error is thrown. Otherwise it answers 1, including when the drawing has no
// revision variable or the person cancels. The run is made first so its hold covers every return,
// and its destructor undoes whatever was not committed.
int DocumentSaveAsRevision(CDvw32Doc* document, RevisionStore store, AssemblyPaneFinder findPane) {
    if (document == nullptr || store == nullptr || document->Cont2D() == nullptr)
        return 0;
    RevisionRun run(document);
    const int variable = FindRevisionVariable(*document->Cont2D());
    if (variable < 0)
        return 1;
    try {
        fetchAssemblyTrees(document);
        const std::wstring previous =
            valueText(document->Cont2D()->GetVariables()[static_cast<size_t>(variable)]);
        // The variable's text wins; only an empty one falls back to the nomenclature's
        // designation.
        std::wstring current = previous;
        run.begin();
        DVPDMNomenclatureObjectProxy* nomenclature = run.nomenclature();
        if (current.empty() && nomenclature != nullptr)
            current = nomenclature->GetRevisionDesignation();
        if (nomenclature != nullptr)
            run.candidates() = nomenclature->GetRevisionCandidates();
        std::wstring designation, path;
        if (run.candidates().empty()) {
            designation = ChooseNewRevision(current);
        } else {
            SaveAsRevisionDialog dialog(dialogOwner(), current, run.candidates(), nomenclature);
            if (dialog.DoModal() != kAccept || dialog.GetChosenTag() == nullptr)
                return 1;
            DVPDMRefObject* made = nullptr;
            {
                // Regeneration is held off only while the PDM creates the revision. The created
                // object is handed to the run at once, so a later failure undoes it.
                NoRegeneration held(document);
                made = nomenclature->CreateRevision(*dialog.GetChosenTag());
            }
            run.created(made);
            auto* revision = dynamic_cast<DVPDMNomenclatureObjectProxy*>(made);
            if (revision == nullptr)
                return 1;
            designation = revision->GetRevisionDesignation();
            path = revision->GetFilePath();
            // The document now points at the new revision; rollBack points it back at the
            // nomenclature taken in begin.
            document->SetNomenclatureObject(revision);
        }
        if (designation.empty())
            return 1;
        // The designation becomes part of a file name: one that would name another folder or
        // no file at all leaves the drawing as it was.
        if (!IsRevisionDesignationUsableInFileName(designation)) {
            warn(L"Revision designation \"%ls\" cannot be part of a file name", designation.c_str());
            DVMessageBox::Show(Dravik::I18n::FormatTranslation(L"prompts.save_as_revision.bad_designation",
                                                               designation.c_str())
                                   .c_str(),
                               MB_OK | MB_ICONWARNING);
            return 1;
        }
        if (!run.setVariable(variable, designation))
            return 1;
        // A failed regeneration lets the person go on. No is the default, and any answer but Yes
        // stops with the variable restored.
        if (!document->Regenerate3D() &&
            DVMessageBox::Show(
                Dravik::I18n::Translate("prompts.save_as_revision.regeneration_failed").c_str(),
                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return 1;
        int madeHere = 0;
        // A path from the PDM revision is used as given. Otherwise one is built from the file
        // name, and madeHere tells the store so.
        if (path.empty()) {
            path = inWorkingFolder(MakeRevisionFileName(document, current, designation));
            madeHere = 1;
        }
        COrsaAssemblyWnd* pane = findPane != nullptr ? findPane() : nullptr;
        // The pane key is read before the store, which may change what the pane shows.
        const std::wstring key = pane != nullptr ? pane->GetKey(document) : std::wstring();
        if (path.empty() || store(document, path, madeHere) == 0)
            return 0;
        // Commit comes only after a successful store; every earlier return leaves the destructor
        // to roll back.
        run.commit();
        relinkEditedFragment(document);
        // Asked again: the save may have shown or closed things.
        if (COrsaAssemblyWnd* shown = findPane != nullptr ? findPane() : nullptr)
            shown->RefreshAfterSave(document, key);
        return 1;
    } catch (const DVPDMExceptionProxy& failure) {
        failure.ReportError();
        // Departs from answering 1: the drawing was not saved.
        return 0;
    } catch (const DVPDMException& failure) {
        DVPDMExceptionProxy(failure.what()).ReportError();
        return 0;
    }
}

// The command is enabled only when a drawing exists, DVPDMWorkMix is enabled, the document is not
// excluded from revisions and has no embedded link id, its content has a revision variable, and
// its nomenclature object allows a new revision. The nomenclature reference fetched for that last
// check is released here. A disabled command names its reason: no drawing, no PDM, or a general
// one for every other case.
void UpdateDocumentSaveAsRevision(CDvw32Doc* document, CCmdUI* cmdUI) {
    if (cmdUI == nullptr)
        return;
    bool enabled = document != nullptr && DVPDMWorkMix::Instance().IsEnabled() &&
                   !document->IsFlagSet(kDocFlagNoRevisions) && document->GetEmbeddedLinkId().empty() &&
                   document->Cont2D() != nullptr && FindRevisionVariable(*document->Cont2D()) >= 0;
    if (enabled) {
        DVPDMNomenclatureObjectProxy* nomenclature = document->GetNomenclatureObject();
        enabled = nomenclature != nullptr && nomenclature->CanCreateRevision();
        DVPDMProxy::Release(nomenclature);
    }
    cmdUI->Enable(enabled ? TRUE : FALSE);
    if (!enabled)
        cmdUI->SetDisabledReason(Dravik::I18n::Translate(document == nullptr ? "commands.disabled.no_drawing"
                                                         : !DVPDMWorkMix::Instance().IsEnabled()
                                                             ? "commands.disabled.no_pdm"
                                                             : "commands.disabled.no_revision")
                                     .c_str());
}
