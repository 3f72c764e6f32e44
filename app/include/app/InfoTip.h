// The info-tip strip: one line of text across the top of the document area that reads a tips
// file a line at a time, each line shown for its own number of seconds (0: until the person moves
// on). One strip serves the whole process; its style comes from section "Tips" of the product
// INI, and switching it off is leaving "FileName" out.
#pragma once

#include "afxwin.h"
#include "pal/visibility.h"

#include <string>
#include <vector>

namespace dvio {
class IniFile;
}

DV_EXPORTS_BEGIN

class CInfoTip : public CWnd {
    DECLARE_DYNAMIC(CInfoTip)
public:
    static constexpr UINT_PTR kTimerId = 8;
    // A display time above this many seconds is cut to it: its milliseconds must fit a timer.
    static constexpr unsigned kLongestSeconds = 0x7FFFFFFF / 1000;

    CInfoTip();
    ~CInfoTip() override;

    void LoadStyle(const dvio::IniFile& ini);
    // False without a tips file; makes the window (hidden, over the main frame) on first use and
    // loads the tips.
    bool Create();
    void LoadTips();
    void ShowNextTip();
    void ShowPreviousTip();
    void Toggle();
    // The strip's commands 1863 (toggle), 1864 (next), 1865 (previous), 1866 (reload).
    void OnCommand(UINT id);

    int GetIndex() const { return m_index; }
    const std::wstring& GetText() const { return m_text; }
    unsigned GetTime() const { return m_time; }
    const std::vector<std::wstring>& GetTips() const { return m_tips; }
    const std::vector<unsigned>& GetTimes() const { return m_times; }
    const std::wstring& GetFileName() const { return m_fileName; }
    COLORREF GetBackgroundColor() const { return m_background; }
    COLORREF GetBorderColor() const { return m_border; }
    COLORREF GetTextColor() const { return m_textColor; }
    int GetBorderWidth() const { return m_borderWidth; }
    bool IsBold() const { return m_bold; }
    bool IsItalic() const { return m_italic; }
    const std::wstring& GetFaceName() const { return m_faceName; }
    int GetFontSize() const { return m_fontSize; }
    // The font the text is drawn with.
    LOGFONTW FontDescription() const;

protected:
    void OnPaint();
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    void ShowTip(int index);
    void StopTimer();
    void StartTimer();
    void Redraw();
    void Reload();

    int m_index = 0;
    std::vector<std::wstring> m_tips;
    std::vector<unsigned> m_times;
    std::wstring m_fileName;
    COLORREF m_background = RGB(255, 255, 255);
    COLORREF m_border = RGB(0, 0, 0);
    COLORREF m_textColor = RGB(0, 0, 0);
    int m_borderWidth = 1;
    bool m_bold = false;
    bool m_italic = false;
    std::wstring m_faceName = L"Arial";
    int m_fontSize = 16;
    std::wstring m_text;
    unsigned m_time = 0;
};

// The one strip of the process.
CInfoTip& GetInfoTip();

// One line of a tips file: its text and display time in seconds (negative reads 0, a long one is
// cut to CInfoTip::kLongestSeconds).
std::pair<std::wstring, unsigned> ParseTipLine(const std::wstring& line);

DV_EXPORTS_END
