// The variables pane in DravikCad follows the program's theme as the other panes' lists do: a
// person who picks a dark theme sees a dark list under a dark header, not a white pane.
#include "main_initialisation_fixture.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/VariableEditor.h"
#include "DravikUI/Themes.h"
#include "frame/MainFrame.h"
#include "pal/test/pump.h"
#include "pal/test/snapshot.h"
#include "panels/VariablesWnd.h"

#include <cstdlib>

namespace dvapp::test {
namespace {

int luminance(COLORREF colour) {
    return (GetRValue(colour) * 299 + GetGValue(colour) * 587 + GetBValue(colour) * 114) / 1000;
}

using VariablesPaneTheme = MainInitialisation;

TEST_F(VariablesPaneTheme, TheListAndItsHeaderTakeTheProgramsTheme) {
    ASSERT_TRUE(start({copySample("themed.grb")}));
    pal::test::pump();
    CDvw32Doc* document = DVGetActiveDoc(onlyFrame()->GetSafeHwnd());
    ASSERT_NE(document, nullptr);
    ASSERT_GE(document->Cont2D()->create_real_var(L"gap", -1, L"40", 0), 0);
    auto* pane = dynamic_cast<CVariablesWnd*>(GetDvw32App()->GetVariablesWindow(true));
    ASSERT_NE(pane, nullptr);
    CWnd* editor = pane->GetEditor();
    ASSERT_NE(editor, nullptr);
    // Shown floating, where nothing else covers it.
    CXTPDockingPane* docked = onlyFrame()->GetPaneManager().FindPane(CVariablesWnd::kPaneId);
    ASSERT_NE(docked, nullptr);
    onlyFrame()->GetPaneManager().FloatPane(docked, CRect(1300, 100, 1660, 340));
    onlyFrame()->GetPaneManager().ShowPane(docked);
    pal::test::pump();

    const struct {
        const wchar_t* theme;
        bool dark;
    } cases[] = {{L"office2016black", true},
                 {L"office2013light", false},
                 {L"msvs2015dark", true},
                 {L"office2016white", false},
                 {L"office2013dark", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(pal::text::toUtf8(c.theme));
        ASSERT_TRUE(GetDvw32App()->SetTheme(c.theme));
        pal::test::pump();
        editor->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const pal::gdi::Surface shot = pal::test::snapshot(editor->GetSafeHwnd(), true);
        CRect client;
        editor->GetClientRect(&client);
        const COLORREF ground = shot.pixel(client.right - 3, client.bottom - 3);
        const COLORREF header = shot.pixel(client.right - 3, 2);
        EXPECT_EQ(luminance(ground) < 128, c.dark) << "the list's ground";
        EXPECT_EQ(luminance(header) < 128, c.dark) << "the header";
        EXPECT_NE(header, ground) << "the header stands apart from the list";
        // The same ground as the other panes' lists in this theme.
        const Dravik::UI::ThemeInfo* info = Dravik::UI::FindTheme(c.theme);
        ASSERT_NE(info, nullptr);
        const int number = static_cast<int>(info - Dravik::UI::GetThemeTable().data());
        EXPECT_EQ(ground, Dravik::UI::GetListColors(number).clrFace);
        // The variable's name is written in a colour that shows on that ground.
        size_t readable = 0;
        for (int y = 20; y < 40 && y < client.bottom; ++y)
            for (int x = 4; x < 60; ++x)
                readable += std::abs(luminance(shot.pixel(x, y)) - luminance(ground)) > 100;
        EXPECT_GT(readable, 10u) << "the rows' text";
        EXPECT_TRUE(pal::test::keepSnapshot(shot, "variables-pane-" + pal::text::toUtf8(c.theme)));
    }
}

} // namespace
} // namespace dvapp::test
