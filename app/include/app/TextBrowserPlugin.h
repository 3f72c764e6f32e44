// What a text-browser plug-in exports and what the program hands it. A plug-in is a library
// named in "TextBrowsers.ini" beside the program; every export is optional and looked up by
// name each time it is needed, so a plug-in exports only what it uses:
//
//     void Browse(void* request);                  // the kernel's request, as the kernel made it
//     void RegistrerCreateEnhMetafileCallback(DVCreateEnhMetafileCallback callback);
//     void WriteProfile();                         // the program is writing its settings
//     void SetEdit(HWND edit);                     // the kernel's edit control a text goes to
//     void InitializeProfileItems();               // register the plug-in's profile items
//
// "Browse" reports failure by throwing: a class-library exception (thrown as a pointer) is shown
// to the person with its message; anything else is swallowed and the browse counts as failed.
#pragma once

#include "afxstr.h"
#include "win/gdi/metafile.h"
#include "win/types.h"

// Turns rich text into a picture the kernel can place: the program opens its modal text editor
// over `*buffer` (`*size` bytes of rich text: UTF-8) or, without a buffer, over `*text`, and
// answers the text as an enhanced metafile (also when the person cancels: the text as it came),
// which the plug-in deletes with DeleteEnhMetaFile. Null when neither `buffer` nor `size` is
// given, when the buffer is no rich text, or when the editor cannot open. On confirmation `*text`
// receives the plain text and, when `buffer` and `size` are given, `*buffer` and `*size` a new
// rich-text buffer. That buffer is allocated with CoTaskMemAlloc and belongs to the plug-in,
// which frees it with CoTaskMemFree; the buffer handed in stays the plug-in's too.
using DVCreateEnhMetafileCallback = HENHMETAFILE (*)(BYTE** buffer, DWORD* size, CString* text);

namespace dvapp::textbrowser {

using BrowseFn = void (*)(void* request);
using RegisterCallbackFn = void (*)(DVCreateEnhMetafileCallback callback);
using NotifyFn = void (*)();
using SetEditFn = void (*)(HWND edit);

inline constexpr const char* kBrowse = "Browse";
inline constexpr const char* kRegisterCallback = "RegistrerCreateEnhMetafileCallback";
inline constexpr const char* kWriteProfile = "WriteProfile";
inline constexpr const char* kSetEdit = "SetEdit";
inline constexpr const char* kInitializeProfileItems = "InitializeProfileItems";

} // namespace dvapp::textbrowser
