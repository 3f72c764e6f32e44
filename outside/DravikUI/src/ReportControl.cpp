/*
 * Holds a report grid's layout exchange, a read-only text cell, a folder-aware icon lookup and
 * clipboard helpers. DoPropExchange writes each column's visibility and width under a section
 * named after the column, then the sort column and direction. When loading, it reads them back
 * column by column. setText converts text to UTF-16 and hands a global memory block to the
 * clipboard.
 */
#include "DravikUI/ReportControl.h"
#include "DravikUI/CachingImageManager.h"
#include "DravikUI/ClipboardManager.h"

#include "DVDiagnostics/DVLog.h"
#include "pal/path.h"
#include "pal/text.h"
#include "win/ole/clipboard.h"
#include "xtp/PropExchange.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace Dravik::UI {

ReportControl::ReportControl(CXTPImageManager* images, bool editable) {
    if (images != nullptr)
        SetImageManager(images);
    AllowEdit(editable);
}

void ReportControl::DoPropExchange(CXTPPropExchange* pPX) {
    CXTPPropExchangeSection columns(pPX, L"Columns");
    if (pPX->IsStoring()) {
        for (int i = 0; i < GetColumnCount(); ++i) {
            CXTPReportColumn* column = GetColumn(i);
            CXTPPropExchangeSection section(&*columns, column->GetInternalName());
            BOOL visible = column->IsVisible();
            int width = column->GetWidth();
            PX_Bool(&*section, L"Visible", visible, TRUE);
            PX_Int(&*section, L"Width", width, 100);
        }
        CString sort = GetSortColumn() != nullptr ? GetSortColumn()->GetInternalName() : CString();
        // With no sort column, an empty name is stored with the direction set to increasing.
        BOOL increasing = GetSortColumn() == nullptr || GetSortColumn()->IsSortedIncreasing();
        PX_String(pPX, L"SortColumn", sort, L"");
        PX_Bool(pPX, L"SortIncreasing", increasing, TRUE);
        return;
    }
    for (int i = 0; i < GetColumnCount(); ++i) {
        CXTPReportColumn* column = GetColumn(i);
        CXTPPropExchangeSection section(&*columns, column->GetInternalName());
        // A column with no stored section keeps its current layout.
        if (!section->OnBeforeExchange())
            continue;
        BOOL visible = column->IsVisible();
        int width = column->GetWidth();
        // The current values serve as defaults, so a missing Visible or Width entry leaves the
        // column as it is.
        PX_Bool(&*section, L"Visible", visible, visible);
        PX_Int(&*section, L"Width", width, width);
        if (!column->IsAllowRemove())
            visible = TRUE; // a column a person may not remove stays
        column->SetVisible(visible);
        // A negative stored width is logged, and the current width is kept.
        if (width >= 0)
            column->SetWidth(width);
        else
            DVLog_Write(DVLogWarning, "Report layout: width %d of column \"%s\" ignored", width,
                        pal::text::toUtf8(column->GetInternalName().GetString()).c_str());
    }
    CString sort;
    BOOL increasing = TRUE;
    // An empty or missing sort name leaves sorting as it is. A name for an absent or unsortable
    // column is logged and skipped.
    if (PX_String(pPX, L"SortColumn", sort, L"") && !sort.IsEmpty()) {
        PX_Bool(pPX, L"SortIncreasing", increasing, TRUE);
        if (CXTPReportColumn* column = FindColumn(sort); column != nullptr && column->IsSortable())
            SetSortColumn(column, increasing);
        else
            DVLog_Write(DVLogWarning, "Report layout: sort on the missing column \"%s\" ignored",
                        pal::text::toUtf8(sort.GetString()).c_str());
    }
}

// A null text becomes an empty cell.
SimpleTextReportItem::SimpleTextReportItem(const wchar_t* text) : CXTPReportRecordItem(text ? text : L"") {
    SetEditable(FALSE);
}

} // namespace Dravik::UI

int CachingImageManager::GetIcon(const std::wstring& path) {
    std::error_code ec;
    const bool folder = std::filesystem::is_directory(pal::path::toNative(path), ec);
    const UINT id = GetPathIconId(path, true, [folder](const std::wstring& p) {
        std::vector<std::wstring> files;
        if (folder) {
            // A separator is added only when missing: "C:\lib" and "C:\lib\" both give
            // "C:\lib\icon.ico".
            const std::wstring base = p + (p.ends_with(L'\\') || p.ends_with(L'/') ? L"" : L"\\");
            files.push_back(base + L"icon.ico");
            files.push_back(base + L"library.svg");
        }
        return files;
    });
    // Zero from GetPathIconId means no icon and is returned as -1.
    return id == 0 ? -1 : static_cast<int>(id);
}

namespace Dravik {

UINT ClipboardManager::registerFormat(const wchar_t* name) {
    // A null or empty name registers nothing and gives zero, which isFormatAvailable reports as
    // not available.
    if (name == nullptr || *name == 0)
        return 0;
    return ::RegisterClipboardFormatW(name);
}

bool ClipboardManager::isFormatAvailable(UINT format) {
    return format != 0 && ::IsClipboardFormatAvailable(format) != FALSE;
}

bool ClipboardManager::setText(HWND owner, const std::wstring& text) {
    // The clipboard keeps text in UTF-16 units.
    std::u16string units;
    for (const wchar_t c : text) {
        const auto code = static_cast<char32_t>(c);
        if (code < 0x10000) {
            units.push_back(static_cast<char16_t>(code));
        } else {
            // A code point above U+FFFF becomes a surrogate pair. For U+1F600, subtracting 0x10000
            // leaves 0xF600, which gives 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
    }
    if (!::OpenClipboard(owner))
        return false;
    ::EmptyClipboard();
    bool set = false;
    // One more unit is copied for the terminating zero that c_str supplies and CF_UNICODETEXT ends
    // with.
    const SIZE_T bytes = (units.size() + 1) * sizeof(char16_t);
    if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* target = ::GlobalLock(memory)) {
            std::memcpy(target, units.c_str(), bytes);
            ::GlobalUnlock(memory);
            set = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
        // Once SetClipboardData succeeds, the clipboard owns the block; only a block it did not
        // take is freed here.
        if (!set)
            ::GlobalFree(memory);
    }
    ::CloseClipboard();
    return set;
}

} // namespace Dravik
