// A small drop-down button drawn inside an edit box, at its right end, that opens a list of
// values for the edit.
#pragma once

#include "afxwin.h"
#include "pal/visibility.h"

DV_EXPORTS_BEGIN

// What holds a list button: it hears the button's clicks.
class CListButtonXPParent {
public:
    virtual ~CListButtonXPParent() = default;
    virtual void OnListButtonClicked() = 0;
};

class CListButtonXP : public CWnd {
public:
    // A child of `parent` at `rect`, telling `owner` of its clicks.
    BOOL Create(CListButtonXPParent* owner, CWnd* parent, const RECT& rect, UINT id);
    // A click, as the pointer gives it.
    void Click();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override {}

private:
    CListButtonXPParent* m_owner = nullptr;
    bool m_pressed = false;
};

DV_EXPORTS_END
