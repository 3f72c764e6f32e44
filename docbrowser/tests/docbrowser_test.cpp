/*
 * Checks two document-browser entry points: the global configuration group starts empty, yields
 * null past its end and is one shared object, and save-as-revision stays disabled and returns 0 in
 * both cases shown.
 */
#include "DravikKernel/DocumentsMenu.h"
#include "docbrowser/SaveAsRevision.h"

#include "afxwin.h"

#include "pal/test/recording_cmd_ui.h"

#include <gtest/gtest.h>

namespace {

using pal::test::RecordingCmdUI;

TEST(DocBrowser, AnEmptyGlobalGroupHasNoConfigurations) {
    EXPECT_EQ(DocumentsMenu::GlobalCfgGroup().GetCount(), 0u);
    EXPECT_EQ(DocumentsMenu::GlobalCfgGroup().GetAt(0), nullptr);
    EXPECT_EQ(&DocumentsMenu::GlobalCfgGroup(), &DocumentsMenu::GlobalCfgGroup());
}

TEST(DocBrowser, SaveAsRevisionIsDisabledWithoutTheWorkMix) {
    CDvw32Doc* const document = reinterpret_cast<CDvw32Doc*>(0x1000);
    RecordingCmdUI item;
    UpdateDocumentSaveAsRevision(document, &item);
    EXPECT_EQ(item.enabled, 0);
    // The callback always returns 1, so the expected 0 cannot simply be the callback's result
    // passed through.
    EXPECT_EQ(DocumentSaveAsRevision(nullptr, [](CDvw32Doc*, const std::wstring&, int) { return 1; }), 0);
}

} // namespace
