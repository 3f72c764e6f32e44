// The text-browser plug-ins the person lists in "TextBrowsers.ini" beside the program: each
// offers ready texts while the kernel edits a text. A plug-in is loaded the first time it is
// needed; one that cannot be loaded is told once and never tried again in this process.
#pragma once

#include "afx/coll.h"
#include "afxstr.h"
#include "app/TextBrowserPlugin.h"
#include "pal/visibility.h"
#include "win/types.h"

#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class CTextBrowser {
public:
    std::wstring m_library; // "DLL"
    std::wstring m_caption; // "Text"
    HMODULE m_module = nullptr;
    bool m_modal = false;
    UINT m_key = 0; // a virtual-key code ("Char")
    bool m_control = false;
    bool m_shift = false;
    bool m_alt = false;
    bool m_loadFailed = false;
    bool m_standard = false;
    bool m_needsPdm = false;
};

class CTextBowserArray : public CArray<CTextBrowser*, CTextBrowser*> {
public:
    CTextBowserArray() = default;
    CTextBowserArray(const CTextBowserArray&) = delete;
    CTextBowserArray& operator=(const CTextBowserArray&) = delete;
    ~CTextBowserArray() override;

    // Reads "TextBrowsers.ini" of the program folder, or the file named, in place of the list.
    void Load();
    void Load(const wchar_t* iniPath);

    // Hands the kernel's request to a browser: with an empty text the one at `index` (a negative
    // index: the standard one), otherwise the one whose library has that name. False when there
    // is none, it cannot be loaded, has no "Browse" or "Browse" failed.
    bool Browse(int index, void* request, const wchar_t* text);
    // The browser a key command of the kernel names; -1 for none.
    int FindByCommand(UINT commandId) const;
    // The captions for a menu, with the key of each after a tab.
    void GetCaptions(std::vector<std::wstring>& captions) const;
    void WriteProfiles();
    void SetEdit(HWND edit);
    void InitializeProfileItems();
    // Unloads every loaded plug-in; each is unloaded once, here or at the array's end.
    void Unload();

    int GetStandardIndex() const { return m_standard; }

private:
    bool EnsureLoaded(CTextBrowser& browser, bool tell);
    void Clear();

    int m_standard = 0;
};

namespace dvapp::textbrowser {

// The key and Control state a key command of the kernel stands for; `control` is the Control
// state at the time, which commands outside the key ranges keep.
struct KeyOfCommand {
    UINT key;
    bool control;
};
KeyOfCommand KeyForCommand(UINT commandId, bool control);

// The frame of the metafile a text becomes: its extent in hundredths of a millimetre, the
// window extent (device pixels scaled down so no coordinate passes 32000) and the viewport
// extent (device pixels), for a text `width` by `height` millimetres at `pixelsPerMm`.
struct MetafileFrame {
    double widthMm;
    double heightMm;
    long frameWidth; // hundredths of a millimetre
    long frameHeight;
    long windowWidth;
    long windowHeight;
    long viewportWidth;
    long viewportHeight;
    long divisor;
};
MetafileFrame MetafileFrameOf(double width, double height, double pixelsPerMm);

// The callback given to every plug-in.
HENHMETAFILE CreateEnhMetafileFromRichText(BYTE** buffer, DWORD* size, CString* text);

} // namespace dvapp::textbrowser

DV_EXPORTS_END
