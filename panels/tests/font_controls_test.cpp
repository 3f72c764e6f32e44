// The font control of the system panel: what its list holds and in what order, the kinds the
// frame reads back, a name typed into it, and its list window dropped and chosen from.
#include "panels/FontComboBox.h"

#include "panel_fixture.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/Fonts.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/Settings.h"
#include "afxwin.h"
#include "pal/test/snapshot.h"
#include "xtp/CommandBars.h"
#include "xtp/ToolBar.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

using namespace Dravik;

// One font as the enumeration reports it: face name, character set and font type.
struct Installed {
    const wchar_t* face;
    BYTE charset;
    DWORD type;
};

// The fonts a system reports: some faces in several character sets, some also as raster fonts.
const std::vector<Installed> kInstalled = {
    {L"Arial", ANSI_CHARSET, TRUETYPE_FONTTYPE},
    {L"Arial", RUSSIAN_CHARSET, TRUETYPE_FONTTYPE},
    {L"Dravik Type B", ANSI_CHARSET, TRUETYPE_FONTTYPE},
    {L"Courier", ANSI_CHARSET, TRUETYPE_FONTTYPE},
    {L"Courier", ANSI_CHARSET, RASTER_FONTTYPE},
    {L"Modern", ANSI_CHARSET, RASTER_FONTTYPE},
    {L"Zeta Plotter", ANSI_CHARSET, DEVICE_FONTTYPE},
    {L"Dravik Type A", RUSSIAN_CHARSET, TRUETYPE_FONTTYPE},
    {L"bahnschrift", ANSI_CHARSET, TRUETYPE_FONTTYPE},
};

// Stands in for system font enumeration. It visits each table entry in order, duplicates included.
// The zeroed LOGFONT and the copy limit of LF_FACESIZE - 1 keep the face name terminated.
void fakeFonts(const CFontComboBoxList::FontVisitor& visit) {
    for (const Installed& font : kInstalled) {
        LOGFONTW lf{};
        std::wcsncpy(lf.lfFaceName, font.face, LF_FACESIZE - 1);
        lf.lfCharSet = font.charset;
        visit(lf, font.type);
    }
}

class FontControlsFrame : public panels::test::BarFrame {
public:
    std::vector<int> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // Records id 914 only when the notification code is 0. The list's LBN_SELCHANGE, sent with
        // id 0, goes to the base frame instead.
        if (LOWORD(wParam) == 914 && HIWORD(wParam) == 0) {
            commands.push_back(914);
            return TRUE;
        }
        return CXTPFrameWnd::OnCommand(wParam, lParam);
    }
};

// Longer than LF_FACESIZE - 1 (31) characters, so a font entry's face field can hold only part of
// it.
const std::string kLongName = "a font file whose name is longer than thirty-one characters.shx";

class FontControls : public panels::test::PanelTest<FontControlsFrame> {
protected:
    FontControls() : PanelTest(L"Fonts", CRect(0, 0, 640, 480)) {}

    // The font files must exist before the list is filled. readme.txt is written too, and the test
    // below expects it left out. The page font name becomes the Default entry's label. Initialize
    // runs after the control is on the bar and the documents exist.
    void SetUp() override {
        SandboxTest::SetUp();
        for (const std::string& file : {std::string("romans.shx"), std::string("Gost.fnt"),
                                        std::string("ISO.SHX"), kLongName, std::string("readme.txt")})
            writeFile("drive_c/Fonts/" + file, "font");
        SHXFONT::set_font_path(L"C:\\Fonts");
        GetSettings().fontFolder = L"C:\\Fonts";
        GetSettings().page.fontName = L"Dravik Type A";
        ASSERT_NO_FATAL_FAILURE(startApp());
        bar = app.frame->GetCommandBars()->Add(L"System panel", xtpBarTop);
        font = new CFontComboBox(app.frame->GetCommandBars(), fakeFonts);
        bar->GetControls()->Add(font, 914);
        app.frame->RecalcLayout();
        addDocuments();
        font->Initialize();
    }
    // Clears the font path and settings before the base TearDown so no later test inherits them.
    void TearDown() override {
        SHXFONT::set_font_path(L"");
        GetSettings() = NativeSettings::Settings{};
        PanelTest::TearDown();
    }
    // Collects the text of each combo item, in order.
    std::vector<std::wstring> items() const {
        std::vector<std::wstring> all;
        for (int i = 0; i < font->GetCount(); ++i)
            all.push_back(std::wstring(font->GetLBText(i)));
        return all;
    }
    HWND listWindow() const { return font->GetFontList()->GetListWindow(); }

    CXTPToolBar* bar = nullptr;
    CFontComboBox* font = nullptr;
};

// Expected order: the Default entry, Dravik Type A and B (sorted, although B was reported first),
// the font files case-insensitively sorted, then the remaining system faces case-insensitively
// sorted. Arial, reported in two character sets, appears once. Courier and Modern are left out,
// and the device font stays.
TEST_F(FontControls, TheListHoldsTheDefaultTheOwnFontsTheFontFilesAndTheOtherFontsEachOnce) {
    const std::wstring longName(kLongName.begin(), kLongName.end());
    EXPECT_EQ(items(), (std::vector<std::wstring>{L"Default (Dravik Type A)", L"Dravik Type A",
                                                  L"Dravik Type B", longName, L"Gost.fnt", L"ISO.SHX",
                                                  L"romans.shx", L"Arial", L"bahnschrift", L"Zeta Plotter"}))
        << "a face in two character sets once; Courier (also a raster font) and Modern (raster) left out";
    // The list window holds the same items, each with its entry.
    ASSERT_NE(listWindow(), nullptr);
    EXPECT_EQ(::SendMessageW(listWindow(), LB_GETCOUNT, 0, 0), font->GetCount());
    struct Case {
        int item;
        int type;
        std::wstring name;
    };
    // -1 (no selection) reads as type 32 and the Default entry as 16. Dravik Type A and the device
    // font read as 1. Files read as 0 and give their whole name.
    for (const Case& c : {Case{-1, 32, L""}, Case{0, 16, L""}, Case{1, 1, L"Dravik Type A"},
                          Case{3, 0, longName}, Case{4, 0, L"Gost.fnt"}, Case{9, 1, L"Zeta Plotter"}}) {
        SCOPED_TRACE(testing::Message() << "item " << c.item);
        font->SetCurSel(c.item);
        EXPECT_EQ(font->GetSelectedFontType(), c.type);
        EXPECT_EQ(font->GetSelectedFontName(), c.name) << "a file's name whole, not cut to the entry's field";
    }
    const FontEntry* entry = font->GetFontList()->GetEntry(3);
    ASSERT_NE(entry, nullptr);
    // The entry's own face field holds only the first 31 characters, while GetSelectedFontName
    // above returned the whole name.
    EXPECT_EQ(std::wstring(entry->font.lfFaceName), longName.substr(0, LF_FACESIZE - 1));
}

// later.shx is written after the first fill. The list is filled again only when the font folder
// setting changes. The new file appears although the setting now names another folder, so the
// files come from the path set through SHXFONT.
TEST_F(FontControls, TheListIsFilledAgainOnlyWhenTheFontFolderSettingChanges) {
    writeFile("drive_c/Fonts/later.shx", "font");
    // The setting is unchanged, so FillFonts returns false and later.shx stays out of the list.
    EXPECT_FALSE(font->GetFontList()->FillFonts());
    EXPECT_EQ(font->FindStringExact(-1, L"later.shx"), CB_ERR);
    GetSettings().fontFolder = L"C:\\Other fonts";
    EXPECT_TRUE(font->GetFontList()->FillFonts());
    EXPECT_NE(font->FindStringExact(-1, L"later.shx"), CB_ERR);
}

// The font path points to a missing folder, so no file items appear. The change of setting from
// C:\Fonts to empty still counts, and the list is filled again.
TEST_F(FontControls, AMissingFontFolderAddsNoFilesAndAnEmptySettingStillFills) {
    SHXFONT::set_font_path(L"C:\\No such folder");
    GetSettings().fontFolder = L"";
    EXPECT_TRUE(font->GetFontList()->FillFonts()) << "an empty setting is a setting too";
    EXPECT_EQ(items(),
              (std::vector<std::wstring>{L"Default (Dravik Type A)", L"Dravik Type A", L"Dravik Type B",
                                         L"Arial", L"bahnschrift", L"Zeta Plotter"}));
}

// The control ignores other frames' values and matches names without regard to case. A name it
// does not know, however long or odd, is kept as typed with no item selected.
TEST_F(FontControls, AValueSelectsItsItemAnUnknownNameStaysShownWithoutASelection) {
    font->SetValue(other.Cont2D(), SysPanelValue{0.0, -1, 0, L"Arial"});
    EXPECT_EQ(font->GetCurSel(), -1) << "another frame's drawing is not this control's";
    font->SetValue(active.Cont2D(), SysPanelValue{0.0, -1, 0, L"arial"});
    EXPECT_EQ(std::wstring(font->GetLBText(font->GetCurSel())), L"Arial");
    const std::wstring odd(300, L'\x4E2D');
    // The names are a plain unknown name, 300 repeated CJK characters, and a name holding U+FFFD.
    // Each stays verbatim in both the value and the edit field.
    for (const std::wstring& name : {std::wstring(L"No such font"), odd, std::wstring(L"bad \xFFFD name")}) {
        font->SetValue(active.Cont2D(), SysPanelValue{0.0, -1, 0, name});
        EXPECT_EQ(font->GetCurSel(), -1);
        EXPECT_EQ(font->GetSelectedFontType(), 32);
        EXPECT_EQ(font->GetValue()->Text, name);
        EXPECT_EQ(std::wstring(font->GetEditText()), name);
    }
    // A default-constructed value has no name and selects item 0, the Default entry.
    font->SetValue(active.Cont2D(), SysPanelValue{});
    EXPECT_EQ(font->GetCurSel(), 0) << "no name: the default entry";
}

// Losing focus with a name starting with $ creates that text variable with an empty value, in one
// undo step, and keeps the typed text.
TEST_F(FontControls, ADollarNameMakesOneTextVariableInOneStepAndKeepsTheText) {
    const std::size_t steps = active.Cont2D()->GetUndoCount();
    font->SetEditText(L"$abc");
    font->OnKillFocus(nullptr);
    const int index = active.Cont2D()->FindVariable(L"$abc");
    ASSERT_GE(index, 0);
    EXPECT_EQ(active.Cont2D()->GetTextValue(L"$abc"), L"");
    EXPECT_EQ(active.Cont2D()->GetUndoCount(), steps + 1);
    EXPECT_EQ(std::wstring(font->GetEditText()), L"$abc");
    // A plain name is put back to the item shown.
    font->SetValue(active.Cont2D(), SysPanelValue{0.0, -1, 0, L"Arial"});
    font->SetEditText(L"typed over");
    font->OnKillFocus(nullptr);
    EXPECT_EQ(std::wstring(font->GetEditText()), L"Arial");
}

// Item height stays at ScaleY(20) for a negative, a zero and a tiny font height.
TEST_F(FontControls, TheRowsAreNeverLowerThanTwentyScaledPixels) {
    for (int height : {-12, 0, 2}) {
        SCOPED_TRACE(testing::Message() << "font height " << height);
        LOGFONTW lf{};
        lf.lfHeight = height;
        std::wcscpy(lf.lfFaceName, L"Arial");
        HFONT made = ::CreateFontIndirectW(&lf);
        ::SendMessageW(listWindow(), WM_SETFONT, reinterpret_cast<WPARAM>(made), FALSE);
        EXPECT_EQ(font->GetFontList()->ItemHeight(), CXTPDpi::ScaleY(20));
        ::SendMessageW(listWindow(), WM_SETFONT, 0, FALSE);
        ::DeleteObject(made);
    }
}

TEST_F(FontControls, AClickDropsTheListWindowAndAChosenItemReachesTheFrame) {
    CRect place = font->GetRect();
    // A click 3 pixels inside the control's right edge drops the list window.
    font->OnClick(FALSE, CPoint(place.right - 3, place.CenterPoint().y));
    ASSERT_TRUE(font->GetDroppedState());
    EXPECT_TRUE(::IsWindowVisible(listWindow()));
    CRect listRect;
    ::GetWindowRect(listWindow(), &listRect);
    CRect screenPlace = place;
    bar->ClientToScreen(&screenPlace);
    // The list opens flush with the control's left edge, directly below it, in screen coordinates.
    EXPECT_EQ(listRect.left, screenPlace.left);
    EXPECT_EQ(listRect.top, screenPlace.bottom);
    ASSERT_TRUE(pal::test::keepSnapshot(listWindow(), "font_list"));
    // The list tells its owner, the frame, that an item was chosen.
    ::SendMessageW(listWindow(), LB_SETCURSEL, 7, 0);
    // Item 7 is Arial. The list reports the change to its owner, the frame, with id 0. This closes
    // the list, selects Arial and sends command 914 once.
    app.frame->SendMessage(WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE), reinterpret_cast<LPARAM>(listWindow()));
    EXPECT_FALSE(font->GetDroppedState());
    EXPECT_EQ(font->GetCurSel(), 7);
    EXPECT_EQ(font->GetValue()->Text, L"Arial");
    EXPECT_EQ(app.frame->commands, std::vector<int>{914});
}

} // namespace
