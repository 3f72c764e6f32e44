// Several files opened together: what the PDM system is asked and in which order, what the 3D
// module's part is told, and that each file opens whatever the PDM system fails at.
#include "frame/OpenDocumentFiles.h"
#include "frame/PdmNomenclature.h"

#include "DVDiagnostics/test/hooks.h"
#include "DVPDMProxy/test/hooks.h"
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/DocumentPdm.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/ModuleProxies.h"
#include "DravikKernel/test/hooks.h"
#include "docbrowser/PreviewFormFactorApplyManager.h"
#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using dvpdm::test::FileScript;

// Each test gets two copies of one sample drawing, a.grb and b.grb, in the sandbox root, with the
// kernel, the PDM script and the trace cleared.
class OpenDocumentFilesTest : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
        dvpdm::test::clearScript();
        dvtrace::test::clear();
        for (const char* name : {"a.grb", "b.grb"})
            fs::copy_file(binDir() / "Samples/sample-a3.grb", root() / name);
        // The paths are kept in the form the PDM script and the trace texts are compared against.
        a = pal::path::fromNative(root() / "a.grb");
        b = pal::path::fromNative(root() / "b.grb");
    }
    void TearDown() override {
        // Work mix, script and batch refusal are reset, so the next test starts with the PDM
        // system off and the 3D module accepting.
        dvpdm::test::setWorkMixEnabled(false);
        dvpdm::test::clearScript();
        CDVCom_Is3D::SetBatchOpenRefused(false);
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }
    // The 3D module's batch opens, as its trace tells them.
    static std::vector<std::string> batchOpens() {
        std::vector<std::string> found;
        for (const std::string& call : dvtrace::test::callsOf("DravikKernel"))
            if (call.rfind("CDVCom_Is3D::OpenFiles", 0) == 0)
                found.push_back(call);
        return found;
    }
    // Keeps the PDM calls whose text starts with the given kind, such as "update ", "edit " or
    // "reset ", in call order.
    static std::vector<std::wstring> pdmCalls(const wchar_t* kind) {
        std::vector<std::wstring> found;
        for (const std::wstring& call : dvpdm::test::calls())
            if (call.rfind(kind, 0) == 0)
                found.push_back(call);
        return found;
    }
    std::wstring a, b;
};

TEST_F(OpenDocumentFilesTest, ThePdmSystemsContextsReachTheDocumentsAndTheThreeDModuleHearsOfThem) {
    CDVCom_Is3D::Attach(2);
    dvpdm::test::setWorkMixEnabled(true);
    struct Case {
        const char* what;
        std::vector<FileScript> scripted;
        // Asks for an editing open; it is copied into the options' pdmEdit.
        bool pdmEdit;
        std::vector<std::string> batch;         // the 3D module's call, none when skipped
        std::vector<std::wstring> pdmWork;      // updates and edits
        // The size also sets how many files the case opens: one entry opens a alone, two open a
        // and b.
        std::vector<bool> readOnly;             // of a and b
        std::vector<std::wstring> nomenclature; // the data a and b carry
    };
    // The third field of a file's script is true only for a in the third case, and only that
    // document opens read-only. The last two fields of a's script in the fourth case make its
    // nomenclature fetch fail.
    const Case cases[] = {
        {"one file the PDM system does not know skips the 3D module", {}, false, {}, {}, {false}, {L""}},
        {"two files, one known with nomenclature data",
         {{a, 1, false, L"N-1", L"Plate, 2 pcs"}},
         false,
         {"CDVCom_Is3D::OpenFiles(2,2,01)"},
         {L"update " + a + L" 0"},
         {false, false},
         {L"Plate, 2 pcs", L""}},
        {"a read-only context and an editing open of a checked-in file",
         {{a, 3, true, L"N-1", L"Plate"}, {b, 2, false, L"N-2", L"Rib"}},
         true,
         {"CDVCom_Is3D::OpenFiles(2,3,00)"},
         {L"edit " + a + L" 1 0 1 1"},
         {true, false},
         {L"Plate", L"Rib"}},
        {"a failing nomenclature fetch still opens the file",
         {{a, 1, false, L"N-1", L"Plate", false, true}, {b, 1, false, L"", L""}},
         false,
         {"CDVCom_Is3D::OpenFiles(2,2,01)"},
         {L"update " + a + L" 0", L"update " + b + L" 0"},
         {false, false},
         {L"", L""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh kernel with the 3D module attached again, so no case finds
        // a document another one opened.
        dvkernel::test::reset();
        CDVCom_Is3D::Attach(2);
        dvpdm::test::clearScript();
        dvtrace::test::clear();
        for (const FileScript& file : c.scripted)
            dvpdm::test::addFile(file);
        std::vector<SharedPathName> files{SharedPathName(a)};
        if (c.readOnly.size() == 2)
            files.emplace_back(b);
        DocInitParams options = DocumentManager::GetDefaultInitParams();
        options.flags |= DocInitParams::kHidden;
        // This option lets documents take the nomenclature data that FindPdmLink exposes below.
        options.options |= DocInitParams::kMayCarryNomenclature;
        options.pdmEdit = c.pdmEdit;
        std::vector<CDvw32Doc*> documents;
        ASSERT_TRUE(OpenDocumentFiles(files, options, &documents));
        EXPECT_EQ(batchOpens(), c.batch);
        // Updates are listed before edits whatever their call order, matching how pdmWork is
        // written.
        std::vector<std::wstring> work = pdmCalls(L"update ");
        for (const std::wstring& edit : pdmCalls(L"edit "))
            work.push_back(edit);
        EXPECT_EQ(work, c.pdmWork);
        ASSERT_EQ(documents.size(), files.size());
        for (size_t i = 0; i < documents.size(); ++i) {
            EXPECT_EQ(documents[i]->IsReadOnly(), c.readOnly[i]) << i;
            const Dravik::DocumentPdmLink* link = documents[i]->FindPdmLink();
            // A document with no PDM link counts as carrying empty data.
            EXPECT_EQ(link != nullptr ? link->nomenclatureData : L"", c.nomenclature[i]) << i;
        }
        EXPECT_EQ(options.pdmContext, nullptr) << "the context goes back once the files are open";
        // One reset per file opened.
        EXPECT_EQ(pdmCalls(L"reset ").size(), files.size());
    }
}

TEST_F(OpenDocumentFilesTest, ACallersContextGoesWithEveryFileAndMarksTheFirstOneOpenAlready) {
    CDVCom_Is3D::Attach(2);
    DocInitParams options = DocumentManager::GetDefaultInitParams();
    options.flags |= DocInitParams::kHidden;
    std::vector<CDvw32Doc*> first;
    // b is opened first, so the second call must find it already open.
    ASSERT_TRUE(OpenDocumentFiles({SharedPathName(b)}, options, &first));
    dvtrace::test::clear();
    // The caller supplies a context for a, with its own nomenclature object.
    options.pdmContext = std::make_shared<DVPDMOpenningContext>(
        a, false, std::make_shared<DVPDMNomenclatureObject>(L"N-9", L"Frame"));
    std::vector<CDvw32Doc*> documents;
    ASSERT_TRUE(OpenDocumentFiles({SharedPathName(a), SharedPathName(b)}, options, &documents));
    // Even with a caller's context, the two files go to the 3D module in one batch call.
    EXPECT_EQ(batchOpens(), std::vector<std::string>{"CDVCom_Is3D::OpenFiles(2,2,01)"});
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[1], first.front()) << "an open document is found, not opened again";
    EXPECT_NE(options.pdmContext, nullptr) << "the caller's context stays the caller's";
    // The work mix is left off here, and with the caller's context the PDM system gets no calls at
    // all.
    EXPECT_TRUE(dvpdm::test::calls().empty()) << "the work mix is not asked";
}

// One file the PDM system knows, opened alone: the 3D module gets its bit while it is not open
// yet, and no bits at all once it is, a single set bit telling nothing the list does not.
TEST_F(OpenDocumentFilesTest, TheOneBitOfASingleFileOpenAlreadyIsNotHandedOn) {
    CDVCom_Is3D::Attach(2);
    dvpdm::test::setWorkMixEnabled(true);
    dvpdm::test::addFile({a, 1, false, L"N-1", L"Plate"});
    // The kernel is not reset between passes, so the first pass opens a and the second finds it
    // still open.
    for (const char* expected : {"CDVCom_Is3D::OpenFiles(1,2,0)", "CDVCom_Is3D::OpenFiles(1,2,-)"}) {
        SCOPED_TRACE(expected);
        dvtrace::test::clear();
        DocInitParams options = DocumentManager::GetDefaultInitParams();
        options.flags |= DocInitParams::kHidden;
        std::vector<CDvw32Doc*> documents;
        ASSERT_TRUE(OpenDocumentFiles({SharedPathName(a)}, options, &documents));
        EXPECT_EQ(batchOpens(), std::vector<std::string>{expected});
    }
}

TEST_F(OpenDocumentFilesTest, AThreeDModuleThatRefusesLeavesEveryFileUnopened) {
    CDVCom_Is3D::Attach(2);
    // When the 3D module refuses the batch, no document is opened, not even one of the two.
    CDVCom_Is3D::SetBatchOpenRefused(true);
    DocInitParams options = DocumentManager::GetDefaultInitParams();
    options.flags |= DocInitParams::kHidden;
    std::vector<CDvw32Doc*> documents;
    EXPECT_FALSE(OpenDocumentFiles({SharedPathName(a), SharedPathName(b)}, options, &documents));
    EXPECT_TRUE(documents.empty());
    EXPECT_EQ(DocumentManager::Instance().GetDocumentCount(), 0u);
}

TEST_F(OpenDocumentFilesTest, TheAnnotateModuleOpensEachFileWhenItIsThere) {
    AnnotateModuleProxy::Attach();
    DocInitParams options = DocumentManager::GetDefaultInitParams();
    options.flags |= DocInitParams::kHidden;
    std::vector<CDvw32Doc*> documents;
    // missing.grb does not exist. Only a opens, and the call still reports success.
    ASSERT_TRUE(
        OpenDocumentFiles({SharedPathName(a), SharedPathName(pal::path::fromNative(root() / "missing.grb"))},
                          options, &documents));
    EXPECT_EQ(documents.size(), 1u) << "a file that does not open is left out";
    const auto calls = dvtrace::test::callsOf("DravikKernel");
    // The annotate module's call for a appears exactly once in the trace.
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         "AnnotateModuleProxy::OpenFile(" + pal::text::toUtf8(a) + ",0,-1)"),
              1);
    AnnotateModuleProxy::Detach();
}

// A form factor chosen for a document in the documents browser waits for it: opened alone, the
// document selects it and takes its values, and nothing waits any more; opened among others it
// takes nothing and the choice still waits.
TEST_F(OpenDocumentFilesTest, AChosenFormFactorGoesToItsDocumentOpenedAlone) {
    {
        // Writes a form factor stream into a whose $razrab value is Chosen, so taking the form
        // factor shows as that text value.
        std::wstring error;
        auto written = Dravik::grb::LoadFile(a, &error);
        ASSERT_NE(written, nullptr) << pal::text::toUtf8(error);
        written->SetPicture(Dravik::XmlDB::FormFactor::kFormFactorsStream, "[F]\n$razrab=\"Chosen\"\n");
        ASSERT_TRUE(Dravik::grb::SaveFile(*written, a, &error)) << pal::text::toUtf8(error);
    }
    auto& formFactor = DocumentsMenu::PreviewFormFactorApplyManager::Instance();
    DocInitParams options = DocumentManager::GetDefaultInitParams();
    options.flags |= DocInitParams::kHidden;
    const auto designerOf = [](CDvw32Doc* document) { return document->Cont2D()->GetTextValue(L"$razrab"); };

    // The choice waits on a, with form factor F.
    formFactor.SetPending({a, L"F", {}});
    std::vector<CDvw32Doc*> together;
    ASSERT_TRUE(OpenDocumentFiles({SharedPathName(a), SharedPathName(b)}, options, &together));
    ASSERT_EQ(together.size(), 2u);
    EXPECT_NE(designerOf(together[0]), L"Chosen");
    EXPECT_TRUE(formFactor.IsPending());
    // Both documents are closed, so that a opens again, alone, below.
    for (CDvw32Doc* document : together)
        document->OnCloseDocument();

    std::vector<CDvw32Doc*> alone;
    ASSERT_TRUE(OpenDocumentFiles({SharedPathName(a)}, options, &alone));
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(designerOf(alone[0]), L"Chosen");
    // Taking the form factor also clears the pending choice.
    EXPECT_FALSE(formFactor.IsPending());
    alone[0]->OnCloseDocument();
}

// What a fragment inserted from a file carries of the PDM system: its nomenclature data when the
// system knows the file, nothing when it does not, is not connected, or fails to tell.
TEST_F(OpenDocumentFilesTest, AFragmentCarriesTheNomenclatureDataOfAFileThePdmSystemKnows) {
    struct Case {
        const char* what;
        bool enabled;
        std::vector<FileScript> scripted;
        std::wstring data;
    };
    const Case cases[] = {
        {"known, with data", true, {{a, 1, false, L"N-1", L"Plate, 2 pcs"}}, L"Plate, 2 pcs"},
        {"not known", true, {{b, 1, false, L"N-2", L"Rib"}}, L""},
        {"not connected", false, {{a, 1, false, L"N-1", L"Plate"}}, L""},
        {"the fetch fails", true, {{a, 1, false, L"N-1", L"Plate", false, true}}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dvpdm::test::clearScript();
        dvpdm::test::setWorkMixEnabled(c.enabled);
        for (const FileScript& file : c.scripted)
            dvpdm::test::addFile(file);
        // Only a is asked. In the "not known" case only b is scripted, so a is unknown there.
        EXPECT_EQ(NomenclatureDataOf(a), c.data);
    }
}

} // namespace
