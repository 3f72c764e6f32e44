// The command dock forms: the parameter forms docked beside the drawing. Every form paints its
// background in one colour of the process, which follows the light and dark themes.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

#include <string>

DV_EXPORTS_BEGIN

class CBaseDockFormView {
public:
    // White until the application says otherwise.
    static void SetDefaultBackgroundColor(COLORREF color);
    static COLORREF GetDefaultBackgroundColor();

    CBaseDockFormView() = default;
    virtual ~CBaseDockFormView() = default;
    CBaseDockFormView(const CBaseDockFormView&) = delete;
    CBaseDockFormView& operator=(const CBaseDockFormView&) = delete;

    // The form's window; null while it has none.
    virtual HWND GetFormWindow() const { return nullptr; }
    virtual std::wstring GetFormTitle() const { return {}; }
    // Whether the form goes with its window when its host lets it go; a form that does not is
    // reset for its next host instead.
    virtual bool OwnsWindow() const { return false; }
    virtual void ResetParams() {}

    // The size the form takes in a room of `size`: the room, grown to the form's least size.
    virtual void GetBestSize(SIZE& size) const;
    void SetMinSize(SIZE size) { m_minSize = size; }
    SIZE GetMinSize() const { return m_minSize; }

private:
    SIZE m_minSize{0, 0};
};

DV_EXPORTS_END
