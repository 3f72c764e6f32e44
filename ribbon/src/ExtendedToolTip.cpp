/*
 * Builds and draws command cards: tooltips with a command's title, description and optional
 * picture and, below a separator, its keyboard call, name and a help hint. LayoutCommandCard sizes
 * a card through the CommandCardMetrics interface, which GdiCardMetrics answers with DrawText
 * measurements. DVExtendedToolTip::CalcToolSize fills the content from the command's description
 * record, the settings and the command's update handler, and keeps the layout; DrawContent then
 * paints the parts in the same order. A card with a longer text opens compact and, on a timer
 * started when it shows, grows by the layout's extra height. WindowProc also filters tool
 * registration and removal, and CDVToolTipContext creates these tips and supplies plain tip text.
 */
#include "ribbon/ExtendedToolTip.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/AutoMenu.h"
#include "afx/gdi.h"
#include "xtp/CommandBars.h"
#include "xtp/CommandBarsOptions.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(DVExtendedToolTip, CXTPToolTipContextToolTip)

namespace {

constexpr int kTitleGap = 10;
constexpr int kSeparatorSpace = 6;
// The separator is drawn kSeparatorOffset below the upper block, and the lower lines start
// kSeparatorSpace below where that block ended.
constexpr int kSeparatorOffset = 3;
// A card with a description is as wide as this text in the normal font.
constexpr const wchar_t* kCardWidthText = L"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";

// Single lines are measured and drawn without breaks; wrapped text breaks at words inside the card
// width and expands tabs. Both show "&" as written.
constexpr UINT kSingleLine = DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP;
constexpr UINT kWrapped = DT_WORDBREAK | DT_NOPREFIX | DT_LEFT | DT_TOP | DT_EXPANDTABS;

// Measures with the tip's own DC and fonts, so the sizes LayoutCommandCard works out match what
// DrawContent draws with the same fonts; each call restores the font it found.
class GdiCardMetrics : public CommandCardMetrics {
public:
    GdiCardMetrics(CDC* dc, CFont* normal, CFont* bold) : dc_(dc), normal_(normal), bold_(bold) {}

    SIZE MeasureText(const std::wstring& text, bool bold, int wrapWidth) const override {
        CFont* old = dc_->SelectObject(bold ? bold_ : normal_);
        // Without a wrap width the rectangle is made practically unlimited so DT_CALCRECT gives
        // the line's natural width; with one, DT_CALCRECT returns the wrapped text's height.
        CRect rc(0, 0, wrapWidth > 0 ? wrapWidth : 32767, 0);
        dc_->DrawText(text.c_str(), static_cast<int>(text.size()), &rc,
                      (wrapWidth > 0 ? kWrapped : kSingleLine) | DT_CALCRECT);
        dc_->SelectObject(old);
        return SIZE{rc.Width(), rc.Height()};
    }

private:
    CDC* dc_;
    CFont* normal_;
    CFont* bold_;
};

// One of the lower lines: a label in the normal font and, right after it, a value in bold.
SIZE measureLabelled(const CommandCardMetrics& metrics, const std::wstring& label,
                     const std::wstring& value) {
    // Label and value share one line, so widths add and the taller one sets the height; an empty
    // value adds nothing.
    const SIZE a = metrics.MeasureText(label, false, 0);
    const SIZE b = value.empty() ? SIZE{0, 0} : metrics.MeasureText(value, true, 0);
    return SIZE{a.cx + b.cx, std::max(a.cy, b.cy)};
}

// The tip's text colour comes from the theme; a dark theme's light text would vanish on the
// card's light grey, so the card then writes in near black.
COLORREF readableOnCard(COLORREF text) {
    // Weighted luminance of the text colour: white (255, 255, 255) gives 255, above 128, so near
    // black is used; black gives 0 and is kept.
    const int luminance = (GetRValue(text) * 299 + GetGValue(text) * 587 + GetBValue(text) * 114) / 1000;
    return luminance > 128 ? RGB(0x20, 0x20, 0x20) : text;
}

// "&&" stands for "&"; a single "&" marks the next letter and goes.
// What a command's update handler answers: whether it is enabled and, if not, why.
class ReasonProbe : public CCmdUI {
public:
    // Setting m_bEnableChanged, as the base Enable does, tells DoUpdate that a handler has
    // answered, so its own rule for unanswered commands does not apply on top.
    void Enable(BOOL on) override {
        enabled = on != FALSE;
        m_bEnableChanged = TRUE;
    }
    // Check, radio and text changes are ignored: only the enabled state and the reason are wanted.
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
    void SetDisabledReason(LPCWSTR why) override { reason = why != nullptr ? why : L""; }
    bool enabled = true;
    std::wstring reason;
};

// Example: "Mi&nimize" becomes "Minimize", "A&&B" becomes "A&B", and a lone "&" at the end is
// dropped.
std::wstring withoutAccessKeys(const wchar_t* text) {
    std::wstring plain;
    for (const wchar_t* c = text; *c != 0; ++c) {
        if (*c == L'&') {
            if (c[1] != L'&')
                continue;
            ++c;
        }
        plain += *c;
    }
    return plain;
}

} // namespace

// Layout and drawing both take the labels from these functions, so measured and drawn text are the
// same.
std::wstring CommandCardKeyboardCallLabel() {
    return Dravik::I18n::Translate("commands.tooltip_keyboard_call") + L": ";
}

std::wstring CommandCardNameLabel() {
    return Dravik::I18n::Translate("commands.tooltip_name") + L": ";
}

std::wstring CommandCardHelpHint() {
    return Dravik::I18n::Translate("commands.tooltip_f1_for_help");
}

// The card stacks an upper block (title, description, picture), an optional separator and the
// lower lines; contentHeight sums what the compact card shows.
CommandCardLayout LayoutCommandCard(const CommandCardContent& content, const CommandCardMetrics& metrics) {
    CommandCardLayout layout;
    int height = 0;
    bool above = false;
    int titleWidth = 0;
    // A title adds its height plus kTitleGap: a bold title 120 by 16 makes height 26.
    if (!content.title.empty()) {
        const SIZE title = metrics.MeasureText(content.title, true, 0);
        titleWidth = title.cx;
        height += title.cy + kTitleGap;
        above = true;
    }
    const bool hasPicture = content.picture.cx > 0 && content.picture.cy > 0;
    // A description or picture fixes the width to that of kCardWidthText in the normal font; a
    // card with neither is as wide as its title or widest lower line.
    if (!content.description.empty() || hasPicture)
        layout.contentWidth = metrics.MeasureText(kCardWidthText, false, 0).cx;
    // A title is never cut: the card is at least as wide as it.
    layout.contentWidth = std::max(layout.contentWidth, titleWidth);
    int descriptionHeight = 0;
    if (!content.description.empty()) {
        // Wrapped at the content width: if the reference text measures 300 and the description
        // wraps to 300 by 48, height goes from 26 to 74.
        const SIZE description = metrics.MeasureText(content.description, false, layout.contentWidth);
        descriptionHeight = description.cy;
        height += descriptionHeight;
        layout.contentWidth = std::max(layout.contentWidth, static_cast<int>(description.cx));
        above = true;
    }
    // The picture is scaled to the content width keeping its aspect, multiplied in 64 bits before
    // dividing: 200 by 100 becomes 300 by 100 * 300 / 200 = 150. A zero width never gets here, as
    // hasPicture needs cx > 0.
    if (hasPicture)
        layout.picture =
            SIZE{layout.contentWidth, static_cast<LONG>(static_cast<long long>(content.picture.cy) *
                                                        layout.contentWidth / content.picture.cx)};
    if (!content.extendedDescription.empty()) {
        layout.expandable = true;
        const SIZE extended = metrics.MeasureText(content.extendedDescription, false, layout.contentWidth);
        // The compact form of an expandable card shows the description and no picture; expanded,
        // it shows the longer text and the picture instead, so the difference is the growth: a
        // longer text 96 high gives 96 + 150 - 48 = 198.
        layout.extraHeight = extended.cy + layout.picture.cy - descriptionHeight;
    } else if (hasPicture) {
        // Only the kernel gives a picture without a longer text: the compact card shows it.
        height += layout.picture.cy;
        above = true;
    }
    bool lower = false;
    // Each lower line may widen the card and adds its height.
    const auto addLine = [&](SIZE line) {
        layout.contentWidth = std::max(layout.contentWidth, static_cast<int>(line.cx));
        height += line.cy;
        lower = true;
    };
    if (!content.keyboardCall.empty())
        addLine(measureLabelled(metrics, CommandCardKeyboardCallLabel(), content.keyboardCall));
    if (!content.name.empty())
        addLine(measureLabelled(metrics, CommandCardNameLabel(), content.name));
    if (content.helpHint)
        addLine(metrics.MeasureText(CommandCardHelpHint(), false, 0));
    // The separator appears only with something both above and below it; its spacing is not
    // included in contentHeight.
    layout.separator = above && lower;
    layout.contentHeight = height;
    return layout;
}

DVExtendedToolTip::DVExtendedToolTip(CXTPToolTipContext* context) : CXTPToolTipContextToolTip(context) {}

CXTPCommandBars* DVExtendedToolTip::commandBars() const {
    // Null when the context is not a CDVToolTipContext.
    const auto* context = dynamic_cast<CDVToolTipContext*>(m_pContext);
    return context != nullptr ? context->GetCommandBars() : nullptr;
}

bool DVExtendedToolTip::showsCard(UINT id) const {
    // A card needs the extended-tips option, a context, a non-zero id, a tool outside the auto
    // menu's bars and a description record; CalcToolSize relies on this last test, as it reads the
    // record again without a null check.
    return GetOptions().extendedToolTips != 0 && m_pContext != nullptr && id != 0 && !onAutoMenuBar() &&
           ReadCommandDescription(id, commandBars(), kBackground) != nullptr;
}

bool DVExtendedToolTip::onAutoMenuBar() const {
    // The auto menu's buttons change with every command the kernel runs: their tip is the
    // plain one the kernel gives.
    const Dravik::UI::AutoMenuController* autoMenu = Dravik::UI::AutoMenuController::Instance();
    const HWND tool = m_pContext != nullptr ? m_pContext->GetToolWindow() : nullptr;
    const auto* bar =
        tool != nullptr ? dynamic_cast<CXTPCommandBar*>(CWnd::FromHandlePermanent(tool)) : nullptr;
    return autoMenu != nullptr && bar != nullptr && autoMenu->HasToolBar(bar);
}

CSize DVExtendedToolTip::CalcToolSize(CDC* pDC) {
    // Cleared first so that a tool with no card leaves DrawContent nothing to draw, and every new
    // tool starts compact.
    m_record = nullptr;
    m_expanded = false;
    m_layout = CommandCardLayout();
    if (!showsCard(GetToolId()))
        return CSize(0, 0);
    CXTPCommandBars* bars = commandBars();
    m_record = ReadCommandDescription(GetToolId(), bars, kBackground);
    m_content = CommandCardContent();
    m_content.title = m_record->title;
    m_content.description = m_record->description;
    m_content.extendedDescription = m_record->extendedDescription;
    // A record with no text of its own falls back to the plain tip text as both title and
    // description.
    if (m_content.title.empty() && m_content.description.empty() && m_content.extendedDescription.empty()) {
        m_content.title = m_pContext->GetText().GetString();
        m_content.description = m_content.title;
    }
    // A disabled command tells, after its description, the reason its update handler gives.
    if (CWnd* site = bars != nullptr ? bars->GetSite() : nullptr) {
        // The command's update handler is run on the bars' site window with a probe; a disabled
        // command's reason goes on a new line after the description, or becomes the description if
        // there is none.
        ReasonProbe probe;
        probe.m_nID = GetToolId();
        probe.DoUpdate(site, TRUE);
        if (!probe.enabled && !probe.reason.empty())
            m_content.description += (m_content.description.empty() ? L"" : L"\n") + probe.reason;
    }
    // The keyboard call appears only when the bars' option for keyboard tips is on, and the name
    // only when the setting asks for it.
    if (bars != nullptr && bars->GetCommandBarsOptions()->bShowKeyboardTips)
        m_content.keyboardCall = m_record->keyboardCall;
    if (GetSettings().toolTipsShowNames)
        m_content.name = m_record->name;
    m_content.helpHint = ShowsHelpHint(GetToolId());
    m_content.picture = m_record->picture.GetSize();
    m_layout =
        LayoutCommandCard(m_content, GdiCardMetrics(pDC, m_pContext->GetFont(), m_pContext->GetBoldFont()));
    return CSize(m_layout.TipSize());
}

void DVExtendedToolTip::DrawBackground(CDC* pDC, CRect rc) {
    pDC->FillSolidRect(&rc, kBackground);
    CBrush border(kBorder);
    pDC->FrameRect(&rc, &border);
}

void DVExtendedToolTip::DrawContent(CDC* pDC, CRect rc) {
    if (m_record == nullptr)
        return;
    // Content sits 10 pixels in from the sides and 5 from top and bottom.
    rc.DeflateRect(10, 5);
    CFont* normal = m_pContext->GetFont();
    CFont* bold = m_pContext->GetBoldFont();
    CFont* oldFont = pDC->SelectObject(normal);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(readableOnCard(m_pContext->GetTipTextColor()));
    const GdiCardMetrics metrics(pDC, normal, bold);
    int y = rc.top;
    // Wrapped text is held to the layout's content width, as it was measured; single lines may run
    // to the right edge and end in an ellipsis. The measured size is returned, so y advances as in
    // the layout.
    const auto text = [&](const std::wstring& value, bool isBold, int x, bool wrapped) {
        const SIZE size = metrics.MeasureText(value, isBold, wrapped ? m_layout.contentWidth : 0);
        pDC->SelectObject(isBold ? bold : normal);
        CRect at(x, y, wrapped ? rc.left + m_layout.contentWidth : rc.right, y + size.cy);
        pDC->DrawText(value.c_str(), static_cast<int>(value.size()), &at,
                      wrapped ? kWrapped : kSingleLine | DT_END_ELLIPSIS);
        return size;
    };
    // The bitmap is stretched from its own size to the scaled layout size with halftone filtering;
    // y advances only when it is drawn.
    const auto picture = [&] {
        const HBITMAP bitmap = m_record->picture.GetHandle();
        if (bitmap == nullptr || m_layout.picture.cy <= 0)
            return;
        CDC source;
        source.CreateCompatibleDC(pDC);
        const HGDIOBJ old = source.SelectObject(bitmap);
        const SIZE own = m_record->picture.GetSize();
        pDC->SetStretchBltMode(HALFTONE);
        pDC->StretchBlt(rc.left, y, m_layout.picture.cx, m_layout.picture.cy, &source, 0, 0, own.cx, own.cy,
                        SRCCOPY);
        source.SelectObject(old);
        y += m_layout.picture.cy;
    };
    if (!m_content.title.empty())
        y += text(m_content.title, true, rc.left, false).cy + kTitleGap;
    // Expanded: longer text, then picture; compact: description, and the picture only when the
    // card is not expandable, which matches the heights LayoutCommandCard added.
    if (m_expanded) {
        y += text(m_content.extendedDescription, false, rc.left, true).cy;
        picture();
    } else {
        if (!m_content.description.empty())
            y += text(m_content.description, false, rc.left, true).cy;
        if (!m_layout.expandable)
            picture();
    }
    // Skipped if nothing was drawn above; otherwise the line lies kSeparatorOffset below the upper
    // block.
    if (m_layout.separator && y > rc.top) {
        CPen pen(PS_SOLID, 1, kBorder);
        CPen* oldPen = pDC->SelectObject(&pen);
        pDC->MoveTo(rc.left, y + kSeparatorOffset);
        pDC->LineTo(rc.right, y + kSeparatorOffset);
        pDC->SelectObject(oldPen);
        y += kSeparatorSpace;
    }
    // The bold value starts right after the label's measured width, and the line takes the taller
    // of the two.
    const auto labelled = [&](const std::wstring& label, const std::wstring& value) {
        const SIZE a = text(label, false, rc.left, false);
        const SIZE b = text(value, true, rc.left + a.cx, false);
        y += std::max(a.cy, b.cy);
    };
    if (!m_content.keyboardCall.empty())
        labelled(CommandCardKeyboardCallLabel(), m_content.keyboardCall);
    if (!m_content.name.empty())
        labelled(CommandCardNameLabel(), m_content.name);
    if (m_content.helpHint)
        y += text(CommandCardHelpHint(), false, rc.left, false).cy;
    pDC->SelectObject(oldFont);
}

void DVExtendedToolTip::OnVisibleChanged(BOOL bVisible) {
    // Every show or hide starts compact and cancels a pending expansion; the timer runs only for a
    // visible, own-drawn, expandable card.
    m_expanded = false;
    KillTimer(kExpandTimer);
    if (bVisible && IsOwnDrawn() && m_layout.expandable)
        SetTimer(kExpandTimer, kExpandDelay);
}

void DVExtendedToolTip::expand() {
    // The timer fires once; later calls on an expanded card change nothing.
    KillTimer(kExpandTimer);
    if (m_expanded || !IsOwnDrawn() || !m_layout.expandable)
        return;
    m_expanded = true;
    CRect rc;
    GetWindowRect(&rc);
    // The window keeps its position and width and grows by extraHeight, then is repainted in the
    // expanded form.
    SetOwnWindowPos(0, 0, rc.Width(), rc.Height() + m_layout.extraHeight, SWP_NOMOVE | SWP_NOZORDER);
    EnsureIsVisible();
    Invalidate();
}

LRESULT DVExtendedToolTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        // Any other timer goes to the base class.
        if (wParam != kExpandTimer)
            break;
        expand();
        return 0;
    case TTM_DELTOOLW: {
        // A request for tool -1 while tool -1 shows leaves it showing.
        const auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
        if (info != nullptr && info->uId == static_cast<UINT_PTR>(-1)) {
            TTTOOLINFOW current{};
            current.cbSize = sizeof current;
            // The current tool is read from the control directly, past this WindowProc; if tool -1
            // is showing, the delete is swallowed.
            if (CWnd::WindowProc(TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&current)) != 0 &&
                current.uId == static_cast<UINT_PTR>(-1))
                return 0;
        }
        break;
    }
    case TTM_ADDTOOLW: {
        // A person who switched the tool bars' screen tips off gets no plain tip at all; a
        // card still shows while extended tips are on.
        const auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
        // FALSE leaves the tool unregistered, the same answer the control gives when adding fails.
        if (GetOptions().toolTips == 0 && info != nullptr && !showsCard(GetToolId()))
            return FALSE;
        // The window's system commands (minimise, maximise, close, restore) are named with
        // their menu's access keys, which a tip does not show.
        const UINT id = GetToolId();
        // Text pointers at or below 0xFFFF are resource ids, not strings, and pass untouched; a
        // real string is copied without access keys and the copy is added instead, with plain
        // alive until the base call returns.
        if (info != nullptr && (id == 61472 || id == 61488 || id == 61536 || id == 61728) &&
            reinterpret_cast<ULONG_PTR>(info->lpszText) > 0xFFFF) {
            std::wstring plain = withoutAccessKeys(info->lpszText);
            TTTOOLINFOW copy = *info;
            copy.lpszText = plain.data();
            return CXTPToolTipContextToolTip::WindowProc(message, wParam, reinterpret_cast<LPARAM>(&copy));
        }
        break;
    }
    case WM_SHOWWINDOW: {
        const LRESULT result = CXTPToolTipContextToolTip::WindowProc(message, wParam, lParam);
        // Checked only on showing, after the base has handled the message.
        if (wParam != 0)
            EnsureIsVisible();
        return result;
    }
    default:
        break;
    }
    return CXTPToolTipContextToolTip::WindowProc(message, wParam, lParam);
}

CXTPToolTipContextToolTip* CDVToolTipContext::CreateToolTip(CWnd* pParentWnd) {
    auto* tip = new DVExtendedToolTip(this);
    // If the window cannot be created the tip object is deleted and null returned, so the context
    // gets no tip.
    if (!tip->CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSW, L"", GetControlStyle() | 3, 0, 0, 0, 0,
                       pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr, nullptr)) {
        delete tip;
        return nullptr;
    }
    // A card is read: it stays while the pointer rests on its command.
    ::SendMessageW(tip->m_hWnd, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(30000, 0));
    return tip;
}

CString CDVToolTipContext::GetToolText(UINT nToolId) const {
    const std::optional<UIModuleProxy::CommandStrings> strings =
        UIModuleProxy::Instance().GetCommandStrings(nToolId);
    if (!strings)
        return CString();
    // The command's tooltip string is preferred and its caption used when that is empty; with no
    // strings for the id the text is empty.
    return CString(!strings->ToolTip.empty() ? strings->ToolTip.c_str() : strings->Caption.c_str());
}
