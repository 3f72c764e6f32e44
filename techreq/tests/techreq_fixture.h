// Drawings with requirements, opened in their windows of an MDI shell on the null display, and the
// technical-requirements pane beside them.
#pragma once

#include "techreq/TechRequirementWindow.h"

#include "DravikKernel/DocTemplate.h"
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/ModuleProxies.h"
#include "DravikKernel/TechRequirements.h"
#include "DravikKernel/View.h"
#include "DravikKernel/test/hooks.h"

#include "afxwin.h"
#include "pal/test/mfc_app.h"
#include "pal/test/sandbox_test.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace techreq::test {

inline constexpr UINT kDrawingResource = 500;
inline constexpr UINT kAppResource = 501;

class DrawingShell : public CWinApp {
public:
    BOOL InitInstance() override;
    CMDIFrameWnd* main() const { return static_cast<CMDIFrameWnd*>(m_pMainWnd); }
};

// A requirement as a test writes it: its text, its type (0 none, else the n-th of the
// drawing's three types), the pages it stands on and how many leaders it has on its first page.
struct Req {
    std::wstring text;
    int type = 0;
    std::vector<int> pages;
    int leaders = 0;
    bool fromPdm = false;
};

class PaneTest : public pal::test::SandboxTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A drawing of the pages (true a sheet, false a model page), with the types "General",
    // "Surfaces" and "Surfaces\Coating" and the requirements, saved and opened.
    CDvw32Doc* open(const std::string& name, const std::vector<bool>& sheets,
                    const std::vector<Req>& requirements);
    static CDVView* viewOf(CDvw32Doc* doc) { return dynamic_cast<CDVView*>(doc->GetActiveView()); }
    // The pane in the main frame, showing, with its form made.
    TechRequirementWindow& pane();
    TechRequirementDialog& dialog() { return *pane().GetDialog(); }
    void pump() { run_->pump(); }

    DrawingShell app_;
    std::unique_ptr<pal::test::AppRun> run_;
    std::unique_ptr<TechRequirementWindow> pane_;
};

} // namespace techreq::test
