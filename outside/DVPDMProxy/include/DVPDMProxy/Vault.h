// What the PDM system shows inside the program while it is connected to its vault: a page of its
// own for a document tab, an explorer window for each of its panes, and the working copy of a
// file picked in them. Every object here is counted: whoever is given one releases it with
// DVPDMProxy::Release when done, and keeps another hold with DVPDMProxy::AddRef. The vault's
// layout and what the objects show of it are written in ../../FORMAT.md.
#pragma once

#include "DVPDMProxy/WorkMix.h"
#include "pal/visibility.h"
#include "win/types.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

struct MSG;

// A counted object of the PDM system; it goes when its last holder releases it.
class DVPDMRefObject {
public:
    DVPDMRefObject() = default;
    DVPDMRefObject(const DVPDMRefObject&) = delete;
    DVPDMRefObject& operator=(const DVPDMRefObject&) = delete;
    long References() const { return refs_.load(); }

protected:
    virtual ~DVPDMRefObject() = default;

private:
    friend class DVPDMProxy;
    std::atomic<long> refs_{1};
};

// A failure of the PDM system that tells the person about itself in a message box.
class DVPDMExceptionProxy : public DVPDMException {
public:
    using DVPDMException::DVPDMException;
    // The failure's own message box: `type` adds to its icon and buttons, `messageId` (0: none)
    // names a kernel string shown above the failure. Answers the box's result.
    int ReportError(UINT type = 0, UINT messageId = 0) const;
};

// What a page says of itself: its caption and icon (null: none; the descriptor keeps it).
class DVPDMPageDescriptor : public DVPDMRefObject {
public:
    DVPDMPageDescriptor(std::wstring caption, HICON icon) : caption_(std::move(caption)), icon_(icon) {}
    const std::wstring& GetCaption() const { return caption_; }
    HICON GetIcon() const { return icon_; }

private:
    ~DVPDMPageDescriptor() override;
    std::wstring caption_;
    HICON icon_;
};

// A page of the PDM system for a document tab. Its window is made on the first request and
// lives until the holder destroys it or the page goes.
class DVPDMPage : public DVPDMRefObject {
public:
    explicit DVPDMPage(std::wstring name) : name_(std::move(name)) {}
    const std::wstring& GetName() const { return name_; }
    // The page's window (null when it cannot have one); throws DVPDMExceptionProxy.
    HWND GetWindow();
    // A new reference to the page's descriptor; throws DVPDMExceptionProxy.
    DVPDMPageDescriptor* GetDescriptor();

private:
    ~DVPDMPage() override;
    std::wstring name_;
    HWND window_ = nullptr;
};

class DVPDMPageProvider : public DVPDMRefObject {
public:
    // A new page of that name; throws DVPDMExceptionProxy when the vault cannot give one.
    DVPDMPage* CreatePage(const std::wstring& name);
};

// A file of the vault checked out to the working folder; its local path is what opens.
class DVPDMWorkingCopyProxy : public DVPDMRefObject {
public:
    DVPDMWorkingCopyProxy(std::wstring vaultPath, std::wstring localPath)
        : vaultPath_(std::move(vaultPath)), localPath_(std::move(localPath)) {}
    const std::wstring& GetVaultPath() const { return vaultPath_; }
    const std::wstring& GetLocalPath() const { return localPath_; }

private:
    std::wstring vaultPath_;
    std::wstring localPath_;
};

// What an explorer runs on the object a person picked (a working copy for a file).
class DVPDMExplorerCommand : public DVPDMRefObject {
public:
    virtual bool Execute(DVPDMRefObject* selected) = 0;
};

enum class DVPDMExplorerKind : unsigned {
    Desktop = 0,
    Favorites = 1,
    Archives = 2,
    Search = 3,
    Mail = 4,
    ConfigurationSettings = 5,
    LibraryElements = 6,
};

// One explorer: its window lists entries of the vault (each kind its own, FORMAT.md).
class DVPDMExplorer : public DVPDMRefObject {
public:
    DVPDMExplorer(DVPDMExplorerKind kind, std::vector<std::wstring> rows)
        : kind_(kind), rows_(std::move(rows)) {}
    DVPDMExplorerKind GetKind() const { return kind_; }
    const std::vector<std::wstring>& Rows() const { return rows_; }
    // Makes the window as a child of `parent`; throws DVPDMExceptionProxy.
    HWND CreateExplorerWindow(HWND parent);
    HWND GetExplorerWindow() const { return window_; }
    // The explorer's icon (null: none); the caller destroys it.
    HICON GetIcon() const;
    // Destroys the window; throws DVPDMExceptionProxy.
    void Close();
    // The vault changed: the rows are read again.
    void Notify();
    // Whether the explorer consumed a message meant for its window; throws DVPDMExceptionProxy.
    bool PreTranslateMessage(MSG* message);
    // What runs on a picked row; the explorer holds its own reference.
    void SetSelectCommand(DVPDMExplorerCommand* command);
    // Runs the select command on the row's working copy; false without one.
    bool Activate(size_t row);

private:
    ~DVPDMExplorer() override;
    DVPDMExplorerKind kind_;
    std::vector<std::wstring> rows_;
    HWND window_ = nullptr;
    HWND list_ = nullptr;
    DVPDMExplorerCommand* select_ = nullptr;
};

class DVPDMExplorerSource : public DVPDMRefObject {
public:
    DVPDMExplorerSource(DVPDMExplorerKind kind, std::wstring name) : kind_(kind), name_(std::move(name)) {}
    DVPDMExplorerKind GetKind() const { return kind_; }
    // The source's object name (the favourites' and archives' own names; may be empty).
    const std::wstring& GetName() const { return name_; }
    // A new explorer; `options` is the system's and may be null. Throws DVPDMExceptionProxy.
    DVPDMExplorer* CreateExplorer(const void* options = nullptr);

private:
    DVPDMExplorerKind kind_;
    std::wstring name_;
};

// The system's control for one object of the vault, named by its reference (an identifier in
// its text form): it shows the object in a window of its own and says the object's caption and
// icon. A reference the vault does not know shows that it names nothing.
class DVPDMReferenceControl : public DVPDMRefObject {
public:
    DVPDMReferenceControl(std::wstring reference, std::wstring path)
        : reference_(std::move(reference)), path_(std::move(path)) {}
    const std::wstring& GetReference() const { return reference_; }
    // The object's path in the vault; empty when the reference names none.
    const std::wstring& GetPath() const { return path_; }
    // The control's window, made on the first request under a parent of the system's own until
    // the holder gives it one; throws DVPDMExceptionProxy.
    HWND GetWindow();
    // The control closes: its window goes. Throws DVPDMExceptionProxy.
    void Close();
    // The object's caption (its file name), empty when there is no object; and its icon (null
    // when none), which the caller destroys.
    std::wstring GetCaption() const;
    HICON GetIcon() const;

private:
    ~DVPDMReferenceControl() override;
    std::wstring reference_;
    std::wstring path_;
    HWND window_ = nullptr;
};

namespace dvpdm {

// The vault the work mix connects to: "PDM Vault" in the person's Documents folder.
std::filesystem::path VaultFolder();
// The vault's files relative to it, in order, its own control folder left out. Throws
// DVPDMExceptionProxy when the vault cannot be read.
std::vector<std::wstring> ListVault(const std::filesystem::path& vault);
// A working copy of a vault file (its path relative to the vault); throws DVPDMExceptionProxy
// when the file is not the vault's or cannot be copied.
DVPDMWorkingCopyProxy* CheckOut(const std::wstring& relative);
// The system's own choice of a vault file, shown over `owner`: a file dialog that starts in the
// vault and offers the files `filter` names ("description\0pattern\0\0"). The chosen file is
// checked out and its working copy answered (the caller releases it). Null when the person
// cancels or the work mix is not enabled; throws DVPDMExceptionProxy for a file outside the vault
// or one that cannot be checked out.
DVPDMWorkingCopyProxy* ChooseFile(HWND owner, const wchar_t* title, const wchar_t* filter);

} // namespace dvpdm

DV_EXPORTS_END
