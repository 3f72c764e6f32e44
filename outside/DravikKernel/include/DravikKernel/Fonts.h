// The kernel's knowledge of fonts: its own vector fonts, the order fonts are listed in, the font
// a page's new text takes and the folder of SHX and FNT files (KernelHelpers.h).
#pragma once

#include "pal/visibility.h"

#include <string>

DV_EXPORTS_BEGIN

namespace Dravik {

// Whether an installed face is one of the program's own vector fonts: their family names begin
// with "Dravik" (in any case).
bool IsDravikFont(const wchar_t* face);

// The order fonts are listed in: the program's own fonts first, then by name ignoring case;
// names equal but for case by their exact characters. Below 0, 0 or above 0 as wcscmp.
int CompareFontNames(const wchar_t* a, const wchar_t* b);

// The font new text of a page takes (the page properties' "FontName"; the kernel's default font
// when the properties name none).
std::wstring GetPageFontName();

} // namespace Dravik

// The kernel's default font for text.
extern std::wstring g_csDefaultFontName;

DV_EXPORTS_END
