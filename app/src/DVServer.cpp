/*
 * Exposes the running program to automation clients through an MFC dispatch object, and registers
 * the factory that creates that object. Members that take a client's string first pass it through
 * clientText, which refuses strings that are too long. Paths written with a "<library>" prefix are
 * rewritten by ResolveServerPath before anything opens. The server objects share process-wide
 * state: one cached preview, one cached icon and the link-update switch. The file enumeration of
 * GetFirstFileEx and GetNextFileEx instead keeps its position in each object. Each object holds
 * the application open from construction to destruction.
 */
#include "app/DVServer.h"

#include "app/DocumentAutomation.h"

#include "DravikKernel/DocumentImage.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DocumentsMenu.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/KernelServices.h"
#include "afx/filedialog.h"
#include "afx/oleexcept.h"
#include "afx/oletemplate.h"

#include <array>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <vector>

namespace {

using namespace DocumentsMenu;

// The server's images: one preview and one icon for the whole process, each replaced by the
// next load.
std::unique_ptr<CDravikImage>& previewImage() {
    // A function-local static, made on first call and destroyed at process exit; callers get the
    // reference so they can replace or reset what it owns.
    static std::unique_ptr<CDravikImage> image;
    return image;
}
std::unique_ptr<CDravikImage>& iconImage() {
    static std::unique_ptr<CDravikImage> image;
    return image;
}

// Automatic link update is on until a client switches it off; the companion setting follows.
struct LinkUpdate {
    // Set only by SetAutomaticLinkUpdate, which always gives companionOff the same value.
    bool off = false;
    bool companionOff = false;
};
LinkUpdate& linkUpdate() {
    static LinkUpdate state;
    return state;
}

// The folders the file dialogs remember, by the bit of SetCurrentFolder's mask.
constexpr std::array<const wchar_t*, 18> kDialogKeys = {
    L"DialogOpen",           L"DialogBOMTextReport", L"DialogAnimateMetafile", L"DialogInsertMetafile",
    L"DialogExportProfile",  L"DialogWriteReport",   L"DialogWriteStructure",  L"DialogReadParameters",
    L"DialogExportBOMTable", L"DialogExportPreview", L"DialogExportSlide",     L"DialogInsertFragment",
    L"DialogExportDrawing",  L"DialogImportDrawing", L"DialogImportText",      L"DialogExportText",
    L"DialogOpenLibraries",  L"DialogSaveLibraries",
};

// The longest path the file system takes: a longer one names nothing.
constexpr std::size_t kLongestPath = 32767;

// A string a client hands a member, refused whole when it is longer than the member can use:
// nothing of it is kept, looked up or written anywhere.
LPCWSTR clientText(LPCWSTR text, std::size_t longest = kLongestPath) {
    // A null pointer passes through unchanged, and wcslen counts without the terminator. With the
    // default limit, 32767 characters are kept and 32768 make the call fail with E_INVALIDARG.
    if (text != nullptr && std::wcslen(text) > longest)
        AfxThrowOleException(E_INVALIDARG);
    return text;
}

// Callers must expect null here, when the global group has no active configuration.
IConfiguration* currentConfiguration() {
    return FindActiveCfg(GlobalCfgGroup());
}

// The length is passed explicitly, so an empty string yields an empty BSTR rather than null; the
// client owns the result.
BSTR text(const std::wstring& s) {
    return SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
}

// A fresh copy on each call: indices into it hold only until a document opens or closes.
std::vector<CDvw32Doc*> openDocuments() {
    return Dravik::DocumentManager::Instance().GetDocuments();
}

// Two drawings here may differ only by case, so a client's path names the very file, made full
// as documents keep theirs: finding and closing agree on which document a path means.
CDvw32Doc* openDocumentAt(LPCWSTR path) {
    // A null or empty path matches no document.
    if (path == nullptr || *path == 0)
        return nullptr;
    // The comparison is exact and case-sensitive, so "C:\a.grb" and "c:\A.grb" stay different
    // documents.
    const std::wstring full = Dravik::DocumentManager::FullPath(path);
    for (CDvw32Doc* doc : openDocuments())
        if (full == doc->GetPathName().GetString())
            return doc;
    return nullptr;
}

// An index outside the list gives an empty string, which clients read as the end of the documents.
BSTR pathAt(int index) {
    const auto docs = openDocuments();
    if (index < 0 || static_cast<std::size_t>(index) >= docs.size())
        return text(L"");
    return text(docs[static_cast<std::size_t>(index)]->GetPathName().GetString());
}

bool fileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Missing files, unreadable attributes and folders all count as absent.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Opens a document for a client: the kernel marks what opens meanwhile as opened by automation.
template <class Open> LPDISPATCH openForClient(LPCWSTR path, Open open) {
    const auto resolved = ResolveServerPath(path);
    // A library name that is not found, or a path that ends at its '>', opens nothing and gives
    // the client a null dispatch.
    if (!resolved || resolved->empty())
        return nullptr;
    // The previous value is restored rather than cleared, so an open nested inside another keeps
    // the outer one's mark.
    const bool was = g_bOpeningFromOLE;
    g_bOpeningFromOLE = true;
    CDvw32Doc* document = open(*resolved);
    g_bOpeningFromOLE = was;
    return GetDocumentDispatch(document);
}

short loadImage(std::unique_ptr<CDravikImage>& cache, LPCWSTR path, const wchar_t* name) {
    // The old image is dropped even when the new load fails, so a failed load leaves the cache
    // empty and returns 0.
    cache.reset(DvwLoadDVDocImage(path, name));
    return cache ? 1 : 0;
}

// Little-endian order: put16(out, 0x1234) appends 0x34 then 0x12.
void put16(std::vector<BYTE>& out, unsigned value) {
    out.push_back(static_cast<BYTE>(value));
    out.push_back(static_cast<BYTE>(value >> 8));
}
void put32(std::vector<BYTE>& out, std::uint32_t value) {
    // The low half goes first, which keeps the whole 32-bit value little-endian.
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// The bitmap as the bytes of a Windows bitmap file: 32 bits a pixel, rows bottom-up.
bool bitmapFile(HDC dc, HBITMAP bitmap, int width, int height, std::vector<BYTE>& out) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A positive height asks GetDIBits for bottom-up rows; at 4 bytes a pixel no row needs
    // padding, so the buffer is exactly width × height × 4.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<BYTE> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // GetDIBits reports the number of rows it copied; anything short of every row fails before out
    // is touched.
    if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) != height)
        return false;
    // A 14-byte file header followed by a 40-byte info header. For a 16 × 16 icon that gives 1024
    // pixel bytes and a file size of 1078.
    constexpr std::uint32_t kHeaders = 14 + 40;
    out.clear();
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaders + static_cast<std::uint32_t>(pixels.size()));
    // Reserved word, then the offset of the pixels, which is where the two headers end.
    put32(out, 0);
    put32(out, kHeaders);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, 32);
    put32(out, BI_RGB);
    put32(out, static_cast<std::uint32_t>(pixels.size()));
    put32(out, 2835); // 72 dots an inch
    put32(out, 2835);
    // No palette: colours used and important colours are both zero.
    put32(out, 0);
    put32(out, 0);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return true;
}

bool writeWholeFile(LPCWSTR path, const std::vector<BYTE>& bytes) {
    // No sharing while writing, and CREATE_ALWAYS truncates any existing file.
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    // A short write counts as failure; the handle is already closed whichever way this answers.
    return ok && written == bytes.size();
}

} // namespace

IMPLEMENT_DYNCREATE(DVServer, CCmdTarget)
// A macro between, so that the class id's parts reach IMPLEMENT_OLECREATE as separate arguments.
#define DV_IMPLEMENT_OLECREATE(class_name, external_name, ...)                                               \
    IMPLEMENT_OLECREATE(class_name, external_name, __VA_ARGS__)
DV_IMPLEMENT_OLECREATE(DVServer, "DVW32.SERVER", DV_SERVER_STATIC_CLSID)

DVServerFactory::DVServerFactory()
    : COleObjectFactory(kServerFactoryClsid, RUNTIME_CLASS(DVServer), FALSE, kServerProgId) {
    // Lets the factory itself answer automation calls.
    EnableAutomation();
}

BOOL UpdateServerRegistry(DVServerFactory& factory) {
    return factory.UpdateRegistry(kServerProgId);
}

BOOL RegisterAutomationServer(DVServerFactory& factory, COleTemplateServer* templateServer,
                              CDocTemplate* docTemplate) {
    // The document template is connected only when both pointers are given.
    if (templateServer && docTemplate)
        templateServer->ConnectTemplate(kServerDocumentClsid, docTemplate, FALSE);
    // The registry is written first and RegisterAll runs regardless, so both always happen;
    // success needs both.
    const BOOL written = UpdateServerRegistry(factory);
    return COleObjectFactory::RegisterAll() && written;
}

// The first '<' and the last '>' delimit the name. For example, with library Lib at D:\L,
// "<Lib>\x.grb" becomes "D:\L\x.grb". A name starting with '@' maps to a folder under the
// program's profiles folder, dropping anything before the '<'. A string with no '<', or with no
// '>' after it, comes back unchanged.
std::optional<std::wstring> ResolveServerPath(const std::wstring& path) {
    const std::size_t open = path.find(L'<');
    if (open == std::wstring::npos)
        return path;
    const std::size_t close = path.rfind(L'>');
    if (close == std::wstring::npos || close < open)
        return path;
    // Nothing after the '>' yields an empty path, which openForClient turns into a null result.
    if (close + 1 == path.size())
        return std::wstring();
    const std::wstring name = path.substr(open + 1, close - open - 1);
    const std::wstring rest = path.substr(close + 1);
    if (!name.empty() && name.front() == L'@')
        return DVAppendProgramPath(L"profiles", 0, false) + L"\\" + name.substr(1) + L"\\" + rest;
    const ILibrary* library = FindLibraryByName(currentConfiguration(), name.c_str());
    // An unknown library makes the whole path unresolvable.
    if (!library)
        return std::nullopt;
    return path.substr(0, open) + GetLibraryAbsolutePath(library) + rest;
}

DVServer::DVServer() {
    EnableAutomation();
    // Keeps the application running while any server object lives; the destructor balances it.
    AfxOleLockApp();
}

DVServer::~DVServer() {
    // The caches are shared, so destroying any server object also drops images that another object
    // loaded.
    previewImage().reset();
    iconImage().reset();
    AfxOleUnlockApp();
}

LPDISPATCH DVServer::OpenFile(LPCWSTR path) {
    path = clientText(path);
    // The application's own open, as a person's: work sessions open their drawings, an open
    // drawing is found, and a failure is told (a client started unattended has it answered).
    return openForClient(path, [](const std::wstring& p) -> CDvw32Doc* {
        CWinApp* app = AfxGetApp();
        // There is no document when the application is missing or the opened document is not a
        // CDvw32Doc.
        return app != nullptr ? dynamic_cast<CDvw32Doc*>(app->OpenDocumentFile(p.c_str())) : nullptr;
    });
}

LPDISPATCH DVServer::FindFile(LPCWSTR path) {
    CDvw32Doc* doc = openDocumentAt(clientText(path));
    return doc != nullptr ? GetDocumentDispatch(doc) : nullptr;
}

LPDISPATCH DVServer::GetActiveFile() {
    return GetDocumentDispatch(DVGetActiveDoc());
}

short DVServer::OpenLibraryConfiguration(LPCWSTR path) {
    path = clientText(path);
    std::wstring file = path;
    if (!fileExists(file)) {
        // The filter comes from the program's string resources; an empty one means no filter.
        const std::wstring filter = DVLoadString(2238);
        // FALSE makes this a Save As dialog, so the person may name a configuration file that does
        // not yet exist.
        CFileDialog dialog(FALSE, L"tws", file.c_str(), OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING,
                           filter.empty() ? nullptr : filter.c_str(), nullptr, 0, TRUE);
        if (dialog.DoModal() != IDOK)
            return 0;
        file = dialog.GetPathName().GetString();
    }
    IConfigurationsGroup& group = GlobalCfgGroup();
    if (fileExists(file))
        return OpenConfigurationFile(group, file, nullptr) ? 1 : 0;
    // A file chosen in the dialog that is not there yet: a new configuration is kept in it.
    std::wstring name = file.substr(file.find_last_of(L"\\/") + 1);
    name = name.substr(0, name.rfind(L'.'));
    auto configuration = CreateConfiguration(name.c_str(), false);
    configuration->SetPath(file);
    // Saved before it is added, so a configuration that cannot be written is never added to the
    // group.
    if (!configuration->Save(false))
        return 0;
    IConfiguration* added = group.Add(std::move(configuration));
    if (added == nullptr)
        return 0;
    added->SetActive(true);
    return 1;
}

short DVServer::CloseLibraryConfiguration() {
    IConfiguration* configuration = currentConfiguration();
    if (!configuration)
        return 0;
    // The save's result is not checked: the configuration is deactivated and 1 returned either
    // way.
    configuration->Save(true);
    configuration->SetActive(false);
    return 1;
}

short DVServer::SaveLibraryConfiguration() {
    IConfiguration* configuration = currentConfiguration();
    if (!configuration)
        return 0;
    // Returns 1 whatever the save reports.
    configuration->Save(true);
    return 1;
}

// The configuration asks for its new file itself, as its Save As command does: the client's
// path is not used.
// A client names the file; nobody may be there to answer a file dialog for it. Only a call
// without a name asks the person. Whether the configuration was written.
short DVServer::SaveLibraryConfigurationAs(LPCWSTR path) {
    path = clientText(path);
    IConfiguration* configuration = currentConfiguration();
    if (!configuration)
        return 0;
    if (path == nullptr || *path == 0)
        return configuration->SaveAs() ? 1 : 0;
    // A relative path is made full the same way document paths are.
    return configuration->SaveAs(Dravik::DocumentManager::FullPath(path)) ? 1 : 0;
}

// The name, then the folder, the author, the company and the comment, in the order the library
// takes them.
short DVServer::CreateLibrary(LPCWSTR name, LPCWSTR path, LPCWSTR author, LPCWSTR company, LPCWSTR comment) {
    name = clientText(name);
    path = clientText(path);
    author = clientText(author);
    company = clientText(company);
    comment = clientText(comment);
    IConfiguration* configuration = currentConfiguration();
    if (!configuration)
        return 0;
    // A null string from the client becomes an empty one.
    const auto orEmpty = [](LPCWSTR text) { return std::wstring(text != nullptr ? text : L""); };
    auto library = DocumentsMenu::CreateLibrary(orEmpty(path).c_str());
    // No library could be made for the folder: nothing is added to the configuration.
    if (!library)
        return 0;
    library->SetName(orEmpty(name));
    library->SetAuthor(orEmpty(author));
    library->SetCompany(orEmpty(company));
    library->SetComment(orEmpty(comment));
    // Ownership of the library moves into the configuration.
    return configuration->AddLibrary(std::move(library)) ? 1 : 0;
}

short DVServer::CreateLibraryFile(LPCWSTR, LPCWSTR) {
    return 0;
}

short DVServer::ShowApplication(short show) {
    CWnd* frame = AfxGetMainWnd();
    if (!frame)
        return 0;
    // The show command the window's placement holds: how it is shown now.
    const HWND hwnd = frame->GetSafeHwnd();
    // Read before ShowWindow changes anything, so the client gets back the state it can restore,
    // e.g. SW_SHOWMINIMIZED for an iconic frame.
    const short previous = IsIconic(hwnd)   ? SW_SHOWMINIMIZED
                           : IsZoomed(hwnd) ? SW_SHOWMAXIMIZED
                                            : SW_SHOWNORMAL;
    // The client's value is passed straight through as a window show command.
    ShowWindow(hwnd, show);
    return previous;
}

short DVServer::CloseFile(LPCWSTR path) {
    CDvw32Doc* doc = openDocumentAt(clientText(path));
    // A client cannot answer for changes it did not make: they are kept.
    if (doc == nullptr || doc->IsModified())
        return 0;
    // The document is gone after this call and must not be touched.
    doc->OnCloseDocument();
    return 1;
}

LPDISPATCH DVServer::OpenFileEx(LPCWSTR path, short flagA, short mode) {
    path = clientText(path);
    return openForClient(path, [&](const std::wstring& p) {
        DocInitParams params = Dravik::DocumentManager::GetDefaultInitParams();
        // A nonzero flagA opens hidden and mode 2 opens read-only; any other mode keeps the
        // defaults. The error text is discarded.
        if (flagA != 0)
            params.flags |= DocInitParams::kHidden;
        if (mode == 2)
            params.flags |= DocInitParams::kReadOnly;
        std::wstring error;
        return Dravik::DocumentManager::Instance().OpenDocumentFile(p, params, &error);
    });
}

BSTR DVServer::GetFirstFile(short* position) {
    *position = -1;
    if (openDocuments().empty())
        return text(L"");
    *position = 0;
    return pathAt(0);
}

BSTR DVServer::GetNextFile(short* position) {
    // The list is read again on each call, so documents opened or closed between calls shift the
    // positions. With 3 documents, position 2 gives next 3, which ends the enumeration with -1 and
    // an empty string.
    const int next = *position + 1;
    if (next < 0 || static_cast<std::size_t>(next) >= openDocuments().size()) {
        *position = -1;
        return text(L"");
    }
    *position = static_cast<short>(next);
    return pathAt(next);
}

void DVServer::SetFocus() {
    if (CWnd* frame = AfxGetMainWnd())
        SetForegroundWindow(frame->GetSafeHwnd());
}

short DVServer::GetPreview(LPCWSTR path) {
    path = clientText(path);
    // g_szDocPV names the image that is read from the document; GetIcon reads g_szDocIcon the same
    // way.
    return loadImage(previewImage(), path, g_szDocPV);
}

short DVServer::GetIcon(LPCWSTR path) {
    path = clientText(path);
    return loadImage(iconImage(), path, g_szDocIcon);
}

short DVServer::ReleasePreview() {
    previewImage().reset();
    return 0;
}

short DVServer::ReleaseIcon() {
    iconImage().reset();
    return 0;
}

short DVServer::DrawPreview(LONG, short, short, short, short, short) {
    return 0;
}

short DVServer::DrawIcon(LONG, short, short, short, short, short) {
    return 0;
}

LPDISPATCH DVServer::Import(short, LPCWSTR, LONG) {
    return nullptr;
}

// The libraries of the current configuration, in the order the browser's tree lists them.
short DVServer::GetLibraryCount() {
    return static_cast<short>(CollectAllLibraries(currentConfiguration()).size());
}

namespace {

const ILibrary* libraryAt(short index) {
    // Collected again on each call, in the same order that GetLibraryCount counts.
    const std::vector<ILibrary*> libraries = CollectAllLibraries(currentConfiguration());
    return index >= 0 && static_cast<std::size_t>(index) < libraries.size() ? libraries[index] : nullptr;
}

} // namespace

BSTR DVServer::GetLibraryName(short index) {
    const ILibrary* library = libraryAt(index);
    // A bad index gives a null BSTR, unlike the empty string that pathAt returns.
    return library ? text(library->GetName()) : nullptr;
}

BSTR DVServer::GetLibraryPath(short index) {
    const ILibrary* library = libraryAt(index);
    return library ? text(GetLibraryAbsolutePath(library)) : nullptr;
}

short DVServer::SetLibraryPath(LPCWSTR name, LPCWSTR path) {
    name = clientText(name);
    path = clientText(path);
    ILibrary* library = FindLibraryByName(currentConfiguration(), name);
    // An unknown library or an empty path changes nothing.
    if (library == nullptr || path == nullptr || *path == 0)
        return 0;
    library->SetPath(path);
    return 1;
}

short DVServer::SetCurrentFolder(LPCWSTR path, LONG mask) {
    // Limited to what the path manager can store. Each set bit below 18 stores the path under its
    // key: mask 5 stores it for DialogOpen and DialogAnimateMetafile. Higher bits are ignored.
    path = clientText(path, CPathManager::kLongestPath);
    bool stored = false;
    for (std::size_t bit = 0; bit < kDialogKeys.size(); ++bit)
        if ((static_cast<DWORD>(mask) >> bit) & 1)
            stored = CPathManager::SavePath(kDialogKeys[bit], path) || stored;
    return stored ? 1 : 0;
}

short DVServer::ExtractFileIcon(LPCWSTR file, LPCWSTR output, short width, short height, LONG) {
    file = clientText(file);
    output = clientText(output);
    // A fresh load that is freed on return: the shared icon cache is neither used nor changed.
    const std::unique_ptr<CDravikImage> icon(DvwLoadDVDocImage(file, g_szDocIcon));
    if (!icon || width < 1 || height < 1)
        return 0;
    // The screen's device context both makes and reads the bitmap, and it is released before the
    // file is written.
    HDC display = GetDC(nullptr);
    HBITMAP bitmap = icon->CreateBitmap(display, width, height);
    std::vector<BYTE> bytes;
    const bool made = bitmap && bitmapFile(display, bitmap, width, height, bytes);
    if (bitmap)
        DeleteObject(bitmap);
    ReleaseDC(nullptr, display);
    return made && writeWholeFile(output, bytes) ? 1 : 0;
}

LPDISPATCH DVServer::CreateNewFile() {
    DocInitParams params = Dravik::DocumentManager::GetDefaultInitParams();
    // An empty path together with kCreateNew gives a new, unnamed document.
    params.flags |= DocInitParams::kCreateNew;
    std::wstring error;
    return GetDocumentDispatch(Dravik::DocumentManager::Instance().OpenDocumentFile(L"", params, &error));
}

LONG DVServer::GetVersion() {
    return 1800;
}

LONG DVServer::GetVersionType() {
    const CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    // No 3D module, or a kind other than the two shown, reports 0.
    switch (module ? module->GetKind() : 0) {
    case CDVCom_Is3D::SolidEdit:
        return 4;
    case CDVCom_Is3D::Modelling:
        return 3;
    default:
        return 0;
    }
}

LONG DVServer::GetVersionInfo() {
    return 1;
}

LONG DVServer::Quit() {
    // The program ends once this call has answered, through its one shut-down: the message loop
    // ends and runs it. It takes no new client from here on, so one that starts as this answers
    // reaches another DravikCad, not one whose loop has ended.
    COleObjectFactory::RevokeAll();
    // RevokeAll comes first; WM_QUIT then goes to this thread's message loop.
    PostQuitMessage(0);
    return 0;
}

BSTR DVServer::GetFirstFileEx() {
    // The position lives in this server object, so each client object enumerates on its own; with
    // no documents this returns an empty string.
    enumPosition_ = 0;
    return pathAt(enumPosition_);
}

BSTR DVServer::GetNextFileEx() {
    // Each call past the end keeps returning an empty string.
    return pathAt(++enumPosition_);
}

LONG DVServer::ProcessCommand(short id) {
    if (CWnd* frame = AfxGetMainWnd())
        DravikSafeSendMessage(frame->GetSafeHwnd(), WM_COMMAND,
                              static_cast<WPARAM>(static_cast<LONG_PTR>(id)), 0);
    // Reports 1 even when there is no main window to take the command.
    return 1;
}

LONG DVServer::SetAutomaticLinkUpdate(LONG on) {
    LinkUpdate& state = linkUpdate();
    // Returns the previous state as 1 or 0; any nonzero argument turns updating on. For example,
    // SetAutomaticLinkUpdate(0) while on returns 1 and sets both flags.
    const LONG wasOn = state.off ? 0 : 1;
    state.off = state.companionOff = on == 0;
    return wasOn;
}

// Each entry's return type and parameter list must match its member's signature. MFC numbers the
// dispatch ids by position, so inserting an entry changes the ids of every entry after it.
BEGIN_DISPATCH_MAP(DVServer, CCmdTarget)
DISP_FUNCTION(DVServer, "OpenFile", OpenFile, VT_DISPATCH, VTS_BSTR)
DISP_FUNCTION(DVServer, "FindFile", FindFile, VT_DISPATCH, VTS_BSTR)
DISP_FUNCTION(DVServer, "GetActiveFile", GetActiveFile, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(DVServer, "OpenLibraryConfiguration", OpenLibraryConfiguration, VT_I2, VTS_BSTR)
DISP_FUNCTION(DVServer, "CloseLibraryConfiguration", CloseLibraryConfiguration, VT_I2, VTS_NONE)
DISP_FUNCTION(DVServer, "SaveLibraryConfiguration", SaveLibraryConfiguration, VT_I2, VTS_NONE)
DISP_FUNCTION(DVServer, "SaveLibraryConfigurationAs", SaveLibraryConfigurationAs, VT_I2, VTS_BSTR)
DISP_FUNCTION(DVServer, "CreateLibrary", CreateLibrary, VT_I2, VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR)
DISP_FUNCTION(DVServer, "CreateLibraryFile", CreateLibraryFile, VT_I2, VTS_BSTR VTS_BSTR)
DISP_FUNCTION(DVServer, "ShowApplication", ShowApplication, VT_I2, VTS_I2)
DISP_FUNCTION(DVServer, "CloseFile", CloseFile, VT_I2, VTS_BSTR)
DISP_FUNCTION(DVServer, "OpenFileEx", OpenFileEx, VT_DISPATCH, VTS_BSTR VTS_I2 VTS_I2)
DISP_FUNCTION(DVServer, "GetFirstFile", GetFirstFile, VT_BSTR, VTS_PI2)
DISP_FUNCTION(DVServer, "GetNextFile", GetNextFile, VT_BSTR, VTS_PI2)
DISP_FUNCTION(DVServer, "SetFocus", SetFocus, VT_EMPTY, VTS_NONE)
DISP_FUNCTION(DVServer, "GetPreview", GetPreview, VT_I2, VTS_BSTR)
DISP_FUNCTION(DVServer, "GetIcon", GetIcon, VT_I2, VTS_BSTR)
DISP_FUNCTION(DVServer, "ReleasePreview", ReleasePreview, VT_I2, VTS_NONE)
DISP_FUNCTION(DVServer, "ReleaseIcon", ReleaseIcon, VT_I2, VTS_NONE)
DISP_FUNCTION(DVServer, "DrawPreview", DrawPreview, VT_I2, VTS_I4 VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I2)
DISP_FUNCTION(DVServer, "DrawIcon", DrawIcon, VT_I2, VTS_I4 VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I2)
DISP_FUNCTION(DVServer, "Import", Import, VT_DISPATCH, VTS_I2 VTS_BSTR VTS_I4)
DISP_FUNCTION(DVServer, "GetLibraryCount", GetLibraryCount, VT_I2, VTS_NONE)
DISP_FUNCTION(DVServer, "GetLibraryName", GetLibraryName, VT_BSTR, VTS_I2)
DISP_FUNCTION(DVServer, "GetLibraryPath", GetLibraryPath, VT_BSTR, VTS_I2)
DISP_FUNCTION(DVServer, "SetLibraryPath", SetLibraryPath, VT_I2, VTS_BSTR VTS_BSTR)
DISP_FUNCTION(DVServer, "SetCurrentFolder", SetCurrentFolder, VT_I2, VTS_BSTR VTS_I4)
DISP_FUNCTION(DVServer, "ExtractFileIcon", ExtractFileIcon, VT_I2, VTS_BSTR VTS_BSTR VTS_I2 VTS_I2 VTS_I4)
DISP_FUNCTION(DVServer, "CreateNewFile", CreateNewFile, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(DVServer, "GetVersion", GetVersion, VT_I4, VTS_NONE)
DISP_FUNCTION(DVServer, "GetVersionType", GetVersionType, VT_I4, VTS_NONE)
DISP_FUNCTION(DVServer, "GetVersionInfo", GetVersionInfo, VT_I4, VTS_NONE)
DISP_FUNCTION(DVServer, "Quit", Quit, VT_I4, VTS_NONE)
DISP_FUNCTION(DVServer, "GetFirstFileEx", GetFirstFileEx, VT_BSTR, VTS_NONE)
DISP_FUNCTION(DVServer, "GetNextFileEx", GetNextFileEx, VT_BSTR, VTS_NONE)
DISP_FUNCTION(DVServer, "ProcessCommand", ProcessCommand, VT_I4, VTS_I2)
DISP_FUNCTION(DVServer, "SetAutomaticLinkUpdate", SetAutomaticLinkUpdate, VT_I4, VTS_I4)
END_DISPATCH_MAP()
