// The open and save roads where the PDM system takes part: what it is asked before a drawing is
// read, what the drawing carries away, files of foreign formats offered to the 3D module and the
// add-ons, and the saves of every version of an assembly with the nomenclature refresh after.
#include "main_initialisation_fixture.h"

#include "app/DocumentOpening.h"
#include "app/DocumentPipeline.h"
#include "app/ImageDocument.h"

#include "DVPDMProxy/Revisions.h"
#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/test/hooks.h"
#include "DravikKernel/ApplicationEvents.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DocumentPdm.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/KernelServices.h"
#include "DravikUI/ImageManager.h"
#include "pal/text.h"

#include <filesystem>
#include <fstream>

namespace dvapp::test {
namespace {

using dvpdm::test::FileScript;

// The scripted PDM side is cleared before each test, and TearDown also takes away the 3D hooks and
// the work-mix switch a test may have set, so none of them reaches the next test.
class DocumentPdm : public MainInitialisation {
protected:
    void SetUp() override {
        MainInitialisation::SetUp();
        dvpdm::test::clearScript();
    }
    void TearDown() override {
        CDVCom_Is3D::SetForeignFileOpener(nullptr);
        CDVCom_Is3D::SetPartReader(nullptr);
        dvpdm::test::setWorkMixEnabled(false);
        dvpdm::test::clearScript();
        MainInitialisation::TearDown();
    }
    // Recorded PDM calls, leaving out those that start with the given prefix; rfind at position 0
    // matches only at the start.
    static std::vector<std::wstring> pdmCallsBut(const wchar_t* left) {
        std::vector<std::wstring> kept;
        for (const std::wstring& call : dvpdm::test::calls())
            if (call.rfind(left, 0) != 0)
                kept.push_back(call);
        return kept;
    }
    // Counts warning lines that contain the text; a matching line adds one, however often it holds
    // the text.
    static size_t logged(const std::string& text) {
        size_t count = 0;
        for (const std::string& line : dvlog::test::capturedAt(DVLogWarning))
            count += line.find(text) != std::string::npos;
        return count;
    }
};

TEST_F(DocumentPdm, ThePdmSystemIsAskedBeforeTheDrawingIsReadAndItsNomenclatureComesAlong) {
    const std::wstring plate = copySample("plate.grb"), rib = copySample("rib.grb"),
                       bare = copySample("bare.grb");
    ASSERT_TRUE(start());
    // Work mix on, and one script entry per drawing: plate and rib as PDM files, bare known only
    // to the nomenclature provider.
    dvpdm::test::setWorkMixEnabled(true);
    dvpdm::test::addFile({plate, 1, false, L"N-1", L"Plate, 2 pcs"});
    dvpdm::test::addFile({rib, 1, true, L"N-2", L"Rib", true});
    dvpdm::test::setProviderNomenclature(bare, L"N-3", L"Bare");
    struct Case {
        std::wstring path;
        std::vector<std::wstring> calls;
        std::wstring nomenclature;
        bool readOnly;
    };
    // plate: reset, refresh and load, and its nomenclature comes along; rib: the refresh is
    // refused, so no load follows and there is no nomenclature; bare: no refresh, and the
    // provider's object is loaded.
    const Case cases[] = {
        {plate, {L"reset " + plate, L"refresh " + plate + L" 0 0", L"load " + plate}, L"Plate, 2 pcs", false},
        // A refresh the system refuses is reported; the drawing opens without the PDM object.
        {rib, {L"reset " + rib, L"refresh " + rib + L" 0 0"}, L"", false},
        // Without an object, the nomenclature provider's object of the path.
        {bare, {L"reset " + bare, L"load " + bare}, L"Bare", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pal::text::toUtf8(c.path));
        // The script is rebuilt for each case because clearScript wipes both the files and the
        // recorded calls, so each case sees only its own calls.
        dvpdm::test::clearScript();
        dvpdm::test::addFile({plate, 1, false, L"N-1", L"Plate, 2 pcs"});
        dvpdm::test::addFile({rib, 1, true, L"N-2", L"Rib", true});
        dvpdm::test::setProviderNomenclature(bare, L"N-3", L"Bare");
        auto* document = dynamic_cast<CDvw32Doc*>(OpenDocumentByPath(c.path.c_str()));
        ASSERT_NE(document, nullptr);
        // The calls are compared in order: the system is asked before the drawing is read.
        EXPECT_EQ(dvpdm::test::calls(), c.calls);
        const Dravik::DocumentPdmLink* link = document->FindPdmLink();
        // A drawing without a PDM link counts as having an empty nomenclature.
        EXPECT_EQ(link != nullptr ? link->nomenclatureData : L"", c.nomenclature);
        // None of the three drawings opens read-only.
        EXPECT_EQ(document->IsReadOnly(), c.readOnly);
    }
    // Only the refused refresh of rib writes this warning, once over all the cases.
    EXPECT_EQ(logged("PDM: the file's object could not be refreshed"), 1u);
    // The refused refresh is logged, not shown in a box.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(DocumentPdm, APictureOfAnyCaseIsAnImageDocumentAndAGriFileOpensNothingQuietly) {
    // Copies a picture fixture into the test folder under another name, so the extension and its
    // case are chosen apart from the content.
    const auto picture = [&](const char* fixture, const char* as) {
        writeFile(as, pal::test::readFile(sourcePath(std::string("outside/DVGC/tests/fixtures/") + fixture)));
    };
    picture("dial.tif", "scan.Tiff");
    picture("dial.jpg", "PLAN.JPEG");
    picture("dial.jpg", "plan.jpe");
    writeFile("plan.gri", "grid");
    ASSERT_TRUE(start());
    const std::string format = pal::text::toUtf8(DVLoadString(10046));
    struct Case {
        const char* file;
        bool picture; // opened as a picture document
        bool read;    // the road went on past the extension to the PDM system and the file
        std::vector<std::string> box;
    };
    // Mixed or upper case .Tiff and .JPEG open as pictures; .jpe, though it holds a JPEG, goes on
    // to the PDM system and ends in the format message; .gri opens nothing, with no box and no PDM
    // call.
    const Case cases[] = {{"scan.Tiff", true, false, {}},
                          {"PLAN.JPEG", true, false, {}},
                          {"plan.jpe", false, true, {format}},
                          {"plan.gri", false, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::wstring path = pal::path::fromNative(root() / c.file);
        // Each case records only its own PDM calls.
        dvpdm::test::clearScript();
        const size_t before = boxes().size();
        if (!c.box.empty())
            answer(IDOK);
        CDocument* opened = OpenDocumentByPath(path.c_str());
        // A picture case must give an image document, any other case none.
        EXPECT_EQ(dynamic_cast<CDibDoc*>(opened) != nullptr, c.picture);
        if (!c.picture) {
            EXPECT_EQ(opened, nullptr);
        }
        EXPECT_EQ(dvpdm::test::calls(),
                  c.read ? std::vector<std::wstring>{L"reset " + path} : std::vector<std::wstring>{});
        const std::vector<std::string> shown = boxes();
        EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(before), shown.end()), c.box);
    }
}

TEST_F(DocumentPdm, AnOpenForgetsTheIconKeptForThePath) {
    const std::wstring plate = copySample("plate.grb");
    ASSERT_TRUE(start());
    Dravik::UI::ImageManager* images = Dravik::UI::ImageManager::GetInstance(true);
    // The path's icon is kept once asked for: after the extension's icon changes, the path still
    // gives the first one.
    images->SetExtensionIcon(L".grb", 40782);
    ASSERT_EQ(images->GetPathIconId(plate, true), 40782u);
    images->SetExtensionIcon(L".grb", 40783);
    ASSERT_EQ(images->GetPathIconId(plate, true), 40782u) << "kept";
    // Opening the drawing drops the kept icon, so the next lookup finds the extension's new one.
    ASSERT_NE(OpenDocumentByPath(plate.c_str()), nullptr);
    EXPECT_EQ(images->GetPathIconId(plate, true), 40783u) << "found again after the open";
}

TEST_F(DocumentPdm, AForeignFileIsOfferedToTheThreeDModuleAndThenToTheAddOns) {
    writeFile("bracket.step", "ISO-10303-21;\n");
    const std::wstring path = pal::path::fromNative(root() / "bracket.step");
    ASSERT_TRUE(start());
    // The foreign-format road needs the 3D edition's module to be present.
    ASSERT_NE(CDVCom_Is3D::Instance(), nullptr) << "the 3D edition's module";
    const std::string format = pal::text::toUtf8(DVLoadString(10046));
    struct Case {
        const char* what;
        bool moduleReads;
        bool opens;
        std::vector<std::string> box;
    };
    const Case cases[] = {
        {"the 3D module reads it", true, true, {}},
        {"nobody reads it", false, false, {format}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The trace is cleared so the add-on offer is counted for this case only.
        dvtrace::test::clear();
        const size_t before = boxes().size();
        // With an opener, the module makes a Part3D document for the file; without one, the module
        // reads nothing and the file goes on to the add-ons.
        CDVCom_Is3D::SetForeignFileOpener(
            c.moduleReads ? std::function<CDvw32Doc*(const std::wstring&)>([](const std::wstring& file) {
                return DocumentManager::Instance().CreateDocument(Dravik::DocumentKind::Part3D, file);
            })
                          : nullptr);
        if (!c.box.empty())
            answer(IDOK);
        auto* document = dynamic_cast<CDvw32Doc*>(OpenDocumentByPath(path.c_str()));
        EXPECT_EQ(document != nullptr, c.opens);
        if (document != nullptr) {
            EXPECT_TRUE(document->IsFlagSet(0x200000000000)) << "no view yet: shown once it has one";
        }
        const auto calls = dvtrace::test::callsOf("DravikKernel");
        // The kernel traces the offer to the add-ons; it is expected only when the module did not
        // open the file.
        const std::string offered = "add-ons offered: " + pal::text::toUtf8(path);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), offered), c.opens ? 0 : 1);
        const std::vector<std::string> shown = boxes();
        EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(before), shown.end()), c.box);
    }
}

TEST_F(DocumentPdm, AGrbFileThatIsNoDrawingNorWorkSessionIsReadIntoANewPart) {
    // Text of another format in a .grb file: neither a drawing nor a work session.
    const std::string bytes = "solid bracket\nendsolid bracket\n";
    writeFile("bracket.grb", bytes);
    const std::wstring path = pal::path::fromNative(root() / "bracket.grb");
    ASSERT_TRUE(start());
    const std::string format = pal::text::toUtf8(DVLoadString(10046));
    struct Case {
        const char* what;
        bool moduleReads;
        std::vector<std::string> box;
    };
    const Case cases[] = {
        {"the 3D module reads it into the part", true, {}},
        {"the 3D module does not read it", false, {format}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<Dravik::DocumentKind, int>> reads;
        // The reader hook records each read, checks it got the file's path and reports success as
        // the case says.
        CDVCom_Is3D::SetPartReader([&](CDvw32Doc& part, const std::wstring& file, int mode) {
            EXPECT_EQ(file, path);
            reads.emplace_back(part.GetKind(), mode);
            return c.moduleReads;
        });
        const size_t before = boxes().size();
        if (!c.box.empty())
            answer(IDOK);
        auto* document = dynamic_cast<CDvw32Doc*>(OpenDocumentByPath(path.c_str()));
        // Exactly one read is expected in both cases, into a Part3D document with mode 1.
        EXPECT_EQ(reads,
                  (std::vector<std::pair<Dravik::DocumentKind, int>>{{Dravik::DocumentKind::Part3D, 1}}));
        EXPECT_EQ(document != nullptr, c.moduleReads);
        const std::vector<std::string> shown = boxes();
        EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(before), shown.end()), c.box);
        EXPECT_EQ(DocumentManager::Instance().GetDocuments().size(), c.moduleReads ? 1u : 0u)
            << "a part that read nothing is not left open";
        // The file is only read; its bytes are left as they were.
        EXPECT_EQ(pal::test::readFile(root() / "bracket.grb"), bytes);
        if (document != nullptr) {
            EXPECT_EQ(document->GetKind(), Dravik::DocumentKind::Part3D);
            // Closing the part makes the next case start with no documents.
            document->OnCloseDocument();
        }
    }
    // The hook captures this test's locals by reference, so it is taken away before they go out of
    // scope.
    CDVCom_Is3D::SetPartReader(nullptr);
}

// Counts each application event delivered to it while it exists.
class SavedListener : public TypedApplicationEventListener<1> {
public:
    void OnApplicationEvent(int, ApplicationEventArgs&) override { ++heard; }
    int heard = 0;
};

TEST_F(DocumentPdm, EveryVersionOfAnAssemblyIsStoredAndTheActiveOneComesBack) {
    const std::wstring path = copySample("assembly.grb");
    ASSERT_TRUE(start());
    dvpdm::test::setWorkMixEnabled(true);
    struct Case {
        const char* what;
        std::vector<std::wstring> versions;
        const wchar_t* failing;
        int result;
        std::vector<std::wstring> stores;
        int heard;
        size_t boxes;
    };
    // Versions after the first are stored, each as a store call naming the path, the version and
    // the nomenclature; a refused version stops the later ones, and two versions sharing a name
    // save nothing at all.
    const Case cases[] = {
        {"one version is saved once", {L"Main"}, nullptr, 1, {}, 1, 0},
        {"three versions",
         {L"Main", L"Export", L"Service"},
         nullptr,
         1,
         {L"store " + path + L" Export 1 N-1", L"store " + path + L" Service 1 N-1"},
         1,
         0},
        {"the second version refused",
         {L"Main", L"Export", L"Service"},
         L"Export",
         0,
         {L"store " + path + L" Export 1 N-1"},
         1,
         1},
        {"two versions of one name", {L"Main", L"Main"}, nullptr, 0, {}, 0, 0},
    };
    // One document serves all cases; its link is rebuilt at the start of each.
    auto* document = dynamic_cast<CDvw32Doc*>(OpenDocumentByPath(path.c_str()));
    ASSERT_NE(document, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dvpdm::test::clearScript();
        if (c.failing != nullptr)
            dvpdm::test::failStoreOf(c.failing);
        Dravik::DocumentPdmLink& link = document->GetPdmLink();
        // Each case sets the link up as an assembly's working copy with nomenclature N-1, which
        // the store calls name.
        link.workMix = Dravik::WorkMixReference::AssemblyWorkingCopy;
        link.nomenclature = std::make_shared<DVPDMNomenclatureObject>(L"N-1", L"Assembly");
        link.productStructures.clear();
        for (const std::wstring& name : c.versions)
            link.productStructures.push_back({name, L"", 0});
        // The last version is made active; the save passes through the others and must leave this
        // one active.
        const size_t active = c.versions.size() - 1;
        link.activeProductStructure = active;
        // Marked modified so the save has something to write; whether it is still modified
        // afterwards tells if the main version was saved.
        document->SetModifiedFlag(TRUE);
        const size_t before = boxes().size();
        // Only the refused case shows a box; its OK is queued beforehand.
        if (c.boxes != 0)
            answer(IDOK);
        SavedListener saved;
        EXPECT_EQ(SaveDocumentVersionsToOrsa(document), c.result);
        // Nomenclature reads are left out; only the stores are compared.
        EXPECT_EQ(pdmCallsBut(L"read"), c.stores);
        EXPECT_EQ(saved.heard, c.heard) << "told once the main version is stored";
        EXPECT_EQ(link.activeProductStructure, active);
        EXPECT_EQ(boxes().size() - before, c.boxes);
        EXPECT_FALSE(document->IsFlagSet(512));
        // Every hold taken on the document during the save is released, even when the save fails.
        EXPECT_EQ(document->GetHoldCount(), 0);
        EXPECT_EQ(document->IsModified(), c.heard == 0) << "the main version went to the working copy";
    }
    // The refused version is logged once over all the cases.
    EXPECT_EQ(logged("Caught a PDM exception \"the PDM system refused the version\""), 1u);
}

TEST_F(DocumentPdm, ASavedPartRefreshesTheAssembliesWhoseNomenclatureHoldsIt) {
    const std::wstring part = copySample("part.grb"), assembly = copySample("assembly.grb"),
                       other = copySample("other.grb");
    ASSERT_TRUE(start());
    dvpdm::test::setWorkMixEnabled(true);
    // The assembly's script entry carries the revised nomenclature text that the refresh is
    // expected to bring in.
    dvpdm::test::addFile({assembly, 1, false, L"A-1", L"Assembly, revised"});
    auto* partDocument = dynamic_cast<CDvw32Doc*>(OpenDocumentByPath(part.c_str()));
    auto* assemblyDocument = dynamic_cast<CDvw32Doc*>(OpenDocumentByPath(assembly.c_str()));
    auto* otherDocument = dynamic_cast<CDvw32Doc*>(OpenDocumentByPath(other.c_str()));
    ASSERT_TRUE(partDocument && assemblyDocument && otherDocument);
    // The saved part gets its own nomenclature object.
    partDocument->GetPdmLink().nomenclature = std::make_shared<DVPDMNomenclatureObject>(L"P-1", L"Part");
    // Both assemblies share nomenclature A-1, but only the first one's tree holds the part's path;
    // the other's holds the assembly path.
    for (auto [document, tree] : {std::pair{assemblyDocument, part}, std::pair{otherDocument, assembly}}) {
        Dravik::DocumentPdmLink& link = document->GetPdmLink();
        link.nomenclature = std::make_shared<DVPDMNomenclatureObject>(L"A-1", L"Assembly");
        link.nomenclatureData = L"Assembly";
        link.synchronised = true;
        link.nomenclatureTree = {tree};
    }
    dvpdm::test::clearScript();
    // Cleared after the opens so only the save's calls are recorded; the assembly entry is added
    // again since clearing removed it.
    dvpdm::test::addFile({assembly, 1, false, L"A-1", L"Assembly, revised"});
    partDocument->SetModifiedFlag(TRUE);
    EXPECT_EQ(SaveDocument(partDocument), 1);
    EXPECT_EQ(assemblyDocument->FindPdmLink()->nomenclatureData, L"Assembly, revised");
    EXPECT_EQ(otherDocument->FindPdmLink()->nomenclatureData, L"Assembly") << "its tree holds another path";
    // One read of A-1 serves the refresh; the other assembly makes no call.
    EXPECT_EQ(dvpdm::test::calls(), std::vector<std::wstring>{L"read A-1"});

    // Now the nomenclature read fails: the save still succeeds and one box reports the failure.
    dvpdm::test::failNomenclatureRead(true);
    partDocument->SetModifiedFlag(TRUE);
    answer(IDOK);
    EXPECT_EQ(SaveDocument(partDocument), 1) << "the save stands; only the refresh failed";
    EXPECT_EQ(boxes(), std::vector<std::string>{"the nomenclature could not be read"});
}

// Save as revision from the main frame's command road, as a ribbon button press takes it, over a
// drawing of the vault: saved by the program's own PDM save as the revision the vault offers;
// then a name made here that another drawing has already is not written over.
TEST_F(DocumentPdm, SaveAsRevisionFromTheFrameStoresTheNextRevisionInTheVaultAndOverwritesNothing) {
    namespace fs = std::filesystem;
    // A vault with two drawings and, under rib's next name, a file with other content.
    const fs::path vault = dvpdm::VaultFolder();
    fs::create_directories(vault / "Parts");
    fs::create_directories(vault / ".pdm");
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", vault / "Parts/plate A.1.grb");
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", vault / "Parts/rib.grb");
    writeFile("other.grb", "another drawing");
    fs::copy_file(root() / "other.grb", vault / "Parts/rib B.1.grb");
    // The vault's revision index: plate at A.1 with B.1 offered as approved, rib at A.1.
    std::ofstream(vault / ".pdm/revisions") << "Parts/plate A.1.grb\tA.1\tB.1=approved\nParts/rib.grb\tA.1\n";
    ASSERT_TRUE(start());
    // The vault is connected before drawings are opened from it.
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    const auto open = [&](const char* relative) {
        auto* document =
            dynamic_cast<CDvw32Doc*>(OpenDocumentByPath(pal::path::fromNative(vault / relative).c_str()));
        EXPECT_NE(document, nullptr);
        // Each drawing gets a $Revision text variable holding A.1, which the save is expected to
        // update.
        if (document != nullptr)
            document->Cont2D()->create_text_var(L"$Revision", -1, L"\"A.1\"", 0, 0);
        return document;
    };
    CDvw32Doc* plate = open("Parts/plate A.1.grb");
    ASSERT_NE(plate, nullptr);
    // The reply picks revision B.1 with its approved state.
    answer(L"B.1 \"approved\"");
    // A command message to the frame takes the same road as a ribbon press.
    GetMainFrame()->SendMessage(WM_COMMAND, 1133, 0);
    // The drawing now lives under the new revision's name on disk, with the variable updated,
    // nothing left modified and the in-progress flag cleared.
    EXPECT_EQ(std::wstring(plate->GetPathName().GetString()),
              pal::path::fromNative(vault / "Parts/plate B.1.grb"));
    EXPECT_TRUE(fs::exists(vault / "Parts/plate B.1.grb"));
    EXPECT_EQ(plate->Cont2D()->GetTextValue(L"$Revision"), L"B.1");
    EXPECT_FALSE(plate->IsModified());
    EXPECT_FALSE(plate->IsFlagSet(Dravik::kDocFlagRevisionInProgress));
    // The index gains a line for the new file at B.1.
    EXPECT_NE(pal::test::readFile(vault / ".pdm/revisions").find("Parts/plate B.1.grb\tB.1"),
              std::string::npos);

    CDvw32Doc* rib = open("Parts/rib.grb");
    ASSERT_NE(rib, nullptr);
    answer(0);    // the next major revision, B.1
    answer(IDOK); // told that the name is taken
    GetMainFrame()->SendMessage(WM_COMMAND, 1133, 0);
    // The file already under that name keeps its content.
    EXPECT_EQ(pal::test::readFile(vault / "Parts/rib B.1.grb"), "another drawing");
    // The drawing keeps its old path and its old revision.
    EXPECT_EQ(std::wstring(rib->GetPathName().GetString()), pal::path::fromNative(vault / "Parts/rib.grb"));
    EXPECT_EQ(rib->Cont2D()->GetTextValue(L"$Revision"), L"A.1");
    EXPECT_FALSE(rib->IsFlagSet(Dravik::kDocFlagRevisionInProgress));
    // The vault connection is closed at the end of the test.
    DVPDMWorkMix::Instance().Disconnect();
}

} // namespace
} // namespace dvapp::test
