/*
 * Shows a single-line strip of tips, read from a text file, at the top of the main frame's MDI
 * client area, one tip at a time. LoadStyle takes the file name, colours and font from the ini's
 * Tips section. Create makes the window once and loads the tips into two parallel lists of text
 * and display seconds. m_index walks those lists and may sit one step before the first tip (-1) or
 * one past the last (count), where a beginning or end message shows instead. A shown tip with a
 * nonzero time starts a timer; when it fires, the strip hides and moves on to the next tip.
 */
#include "app/InfoTip.h"

#include "app/Dvw32App.h"
#include "app/Logging.h"

#include "Compression/IniFile.h"
#include "Compression/TextFileReadStream.h"
#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/KernelServices.h"
#include "win/crt.h"
#include "windows.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr const wchar_t* kSection = L"Tips";
constexpr UINT kEndMessage = 16554;
constexpr UINT kBeginningMessage = 16555;
constexpr DWORD kStyle = WS_POPUP | WS_CHILD;

COLORREF ReadColor(const dvio::IniFile& ini, const wchar_t* red, const wchar_t* green, const wchar_t* blue,
                   int fallback) {
    // Each component keeps its low byte, as the colour value holds it.
    return RGB(static_cast<BYTE>(ini.GetInt(kSection, red, fallback)),
               static_cast<BYTE>(ini.GetInt(kSection, green, fallback)),
               static_cast<BYTE>(ini.GetInt(kSection, blue, fallback)));
}

struct TipCommand {
    UINT id;
    void (CInfoTip::*run)();
};

} // namespace

// Splits "text#seconds" at the first '#'. For example, "Save often#5" gives {"Save often", 5}, and
// a line without '#' gives 0 seconds. Digits that _wtoi cannot read give 0, and the count is
// clamped to 0..kLongestSeconds.
std::pair<std::wstring, unsigned> ParseTipLine(const std::wstring& line) {
    const std::size_t mark = line.find(L'#');
    if (mark == std::wstring::npos)
        return {line, 0};
    const int seconds = _wtoi(line.c_str() + mark + 1);
    return {line.substr(0, mark),
            static_cast<unsigned>(std::clamp<int>(seconds, 0, CInfoTip::kLongestSeconds))};
}

IMPLEMENT_DYNAMIC(CInfoTip, CWnd)

BEGIN_MESSAGE_MAP(CInfoTip, CWnd)
ON_WM_PAINT()
ON_WM_TIMER()
END_MESSAGE_MAP()

CInfoTip::CInfoTip() = default;

CInfoTip::~CInfoTip() {
    if (m_hWnd != nullptr)
        DestroyWindow();
}

// Made on first use and shared by every caller.
CInfoTip& GetInfoTip() {
    // Never destroyed: its window goes with the main frame that owns it, before the process ends.
    static CInfoTip* tip = new CInfoTip;
    return *tip;
}

// An empty FileName leaves the tip switched off: Create, ShowNextTip and ShowPreviousTip then do
// nothing.
void CInfoTip::LoadStyle(const dvio::IniFile& ini) {
    m_fileName = ini.GetString(kSection, L"FileName", L"");
    // A bare name, or one relative to a folder, is the program folder's.
    const bool absolute = !m_fileName.empty() && (m_fileName.front() == L'\\' || m_fileName.front() == L'/' ||
                                                  m_fileName.find(L':') != std::wstring::npos);
    if (!m_fileName.empty() && !absolute)
        m_fileName = DVAppendProgramPath(m_fileName.c_str(), 0, false);
    // Each colour's fallback applies to all three components: 255 gives white and 0 gives black.
    m_background = ReadColor(ini, L"Bk_R", L"Bk_G", L"Bk_B", 255);
    m_textColor = ReadColor(ini, L"Font_R", L"Font_G", L"Font_B", 0);
    m_border = ReadColor(ini, L"Border_R", L"Border_G", L"Border_B", 0);
    m_borderWidth = ini.GetInt(kSection, L"Border_Width", 1);
    m_fontSize = ini.GetInt(kSection, L"Font_Size", 16);
    m_bold = ini.GetInt(kSection, L"Font_Bold", 0) != 0;
    m_italic = ini.GetInt(kSection, L"Font_Italic", 0) != 0;
    m_faceName = ini.GetString(kSection, L"Font_Name", L"Arial");
}

// Returns true if the window already exists, and then does not reload the tips. The rectangle is
// only a start; Toggle places and sizes the strip.
bool CInfoTip::Create() {
    if (m_fileName.empty())
        return false;
    if (m_hWnd != nullptr)
        return true;
    CMainFrame* frame = GetMainFrame();
    if (!CreateEx(0, nullptr, L"", kStyle, CRect(100, 100, 400, 130), frame, 0))
        return false;
    LoadTips();
    return true;
}

void CInfoTip::LoadTips() {
    if (m_fileName.empty())
        return;
    // Both lists are cleared and filled together, so an index valid in one is valid in the other.
    m_tips.clear();
    m_times.clear();
    dvio::TextFileReadStream file;
    if (file.Open(m_fileName, 0, 0, true)) {
        std::wstring line;
        while (file.ReadString(line)) {
            auto [text, seconds] = ParseTipLine(line);
            m_tips.push_back(std::move(text));
            m_times.push_back(seconds);
        }
        DVLog_WriteW(DVLogInfo, L"Tips: %zu read from \"%s\"", m_tips.size(), m_fileName.c_str());
    } else {
        DVLog_WriteW(DVLogOptionalFailure, L"Tips: \"%s\" cannot be read", m_fileName.c_str());
    }
    // m_index survives a reload. For example, index 7 after a reload of 5 lines becomes 5, which
    // is the end message. No timer is started here.
    const int count = static_cast<int>(m_tips.size());
    if (m_index >= 0 && m_index < count) {
        m_text = m_tips[static_cast<std::size_t>(m_index)];
        m_time = m_times[static_cast<std::size_t>(m_index)];
    } else if (m_index < 0) {
        // Before the first line: the next step forward is the first tip.
        m_index = -1;
        m_text = DVLoadString(kBeginningMessage);
        m_time = 0;
    } else {
        m_index = count;
        m_text = DVLoadString(kEndMessage);
        m_time = 0;
    }
    Redraw();
}

// Only a real tip starts the timer. The end and beginning positions have time 0 and stay until
// stepped from.
void CInfoTip::ShowTip(int index) {
    const int count = static_cast<int>(m_tips.size());
    m_index = index;
    if (index >= 0 && index < count) {
        m_text = m_tips[static_cast<std::size_t>(index)];
        m_time = m_times[static_cast<std::size_t>(index)];
        StartTimer();
    } else if (index >= count) {
        m_index = count;
        m_text = DVLoadString(kEndMessage);
        m_time = 0;
    } else {
        m_index = -1;
        m_text = DVLoadString(kBeginningMessage);
        m_time = 0;
    }
    Redraw();
}

void CInfoTip::ShowNextTip() {
    if (m_fileName.empty())
        return;
    // The running countdown is stopped first, so it cannot fire against the tip that replaces it.
    StopTimer();
    ShowTip(m_index + 1);
}

void CInfoTip::ShowPreviousTip() {
    if (m_fileName.empty())
        return;
    StopTimer();
    // From past the end the way back is the last tip: the index is never beyond the count.
    ShowTip(m_index - 1);
}

void CInfoTip::Toggle() {
    if (!Create())
        return;
    // Hiding also steps forward, so the next showing gives the following tip.
    if (IsWindowVisible()) {
        ShowWindow(SW_HIDE);
        ShowNextTip();
        return;
    }
    CMainFrame* frame = GetMainFrame();
    HWND client = frame != nullptr ? frame->m_hWndMDIClient : nullptr;
    if (client != nullptr) {
        CRect area;
        ::GetWindowRect(client, &area);
        // The strip spans the client area's width and is as tall as the font plus both borders: 16
        // + 2 × 1 = 18 pixels with the defaults.
        SetWindowPos(nullptr, area.left, area.top, area.Width(), m_fontSize + 2 * m_borderWidth,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(SW_SHOWNOACTIVATE);
    // Stopping before starting restarts the countdown for the current tip.
    StopTimer();
    StartTimer();
}

// Command ids not in the table are ignored.
void CInfoTip::OnCommand(UINT id) {
    static constexpr TipCommand kCommands[] = {
        {1863, &CInfoTip::Toggle},
        {1864, &CInfoTip::ShowNextTip},
        {1865, &CInfoTip::ShowPreviousTip},
        {1866, &CInfoTip::Reload},
    };
    const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [id](const TipCommand& c) { return c.id == id; });
    if (it != std::end(kCommands))
        (this->*it->run)();
}

void CInfoTip::Reload() {
    // Reloading makes the window when it is not there yet, which loads the tips.
    if (m_hWnd == nullptr)
        Create();
    else
        LoadTips();
}

void CInfoTip::StopTimer() {
    if (m_hWnd != nullptr)
        KillTimer(kTimerId);
}

void CInfoTip::StartTimer() {
    // m_time is in seconds, while SetTimer takes milliseconds: 5 becomes 5000.
    if (m_hWnd != nullptr && m_time != 0)
        SetTimer(kTimerId, m_time * 1000, nullptr);
}

void CInfoTip::Redraw() {
    if (m_hWnd == nullptr)
        return;
    // The strip's text is also its window's, for whatever reads windows rather than pixels.
    ::SetWindowTextW(m_hWnd, m_text.c_str());
    // The background is erased and the strip repainted at once, not at the next idle paint.
    Invalidate(TRUE);
    UpdateWindow();
}

void CInfoTip::OnTimer(UINT_PTR id) {
    if (id != kTimerId) {
        CWnd::OnTimer(id);
        return;
    }
    // The timer would repeat, so it is stopped and acts once per tip. The tip moves on only while
    // the strip is visible.
    StopTimer();
    if (IsWindowVisible()) {
        ShowWindow(SW_HIDE);
        ShowNextTip();
    }
}

LOGFONTW CInfoTip::FontDescription() const {
    LOGFONTW font{};
    // A positive height asks for that cell height in pixels.
    font.lfHeight = m_fontSize;
    font.lfWeight = m_bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = m_italic ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    // The description holds 31 characters and the terminator: a longer name is cut.
    const std::size_t length = std::min<std::size_t>(m_faceName.size(), LF_FACESIZE - 1);
    std::copy_n(m_faceName.begin(), length, font.lfFaceName);
    font.lfFaceName[length] = L'\0';
    return font;
}

void CInfoTip::OnPaint() {
    CPaintDC dc(this);
    CRect area;
    GetClientRect(&area);
    CPen pen(PS_SOLID, m_borderWidth, m_border);
    CBrush fill(m_background);
    // The previous pen, brush and font are put back at the end so the local GDI objects are not
    // still selected when they are destroyed.
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&fill);
    // The pen draws the border and the brush fills the inside.
    dc.Rectangle(&area);
    const LOGFONTW description = FontDescription();
    CFont font;
    font.CreateFontIndirect(&description);
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetTextColor(m_textColor);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    // The text is centred horizontally and starts just below the top border.
    dc.TextOut((area.left + area.right) / 2, m_borderWidth + 1, m_text.c_str(),
               static_cast<int>(m_text.size()));
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}
