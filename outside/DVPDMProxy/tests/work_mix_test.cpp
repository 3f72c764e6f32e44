/*
 * Exercises the DVPDMWorkMix singleton through the dvpdm::test hooks. Each test scripts files,
 * folders, a connection or a profile, switches the work mix on, checks the answers, and then
 * compares the recorded calls with the list it expects. The hooks and the singleton keep their
 * state from one test to the next. So every test that scripts anything starts with clearScript and
 * ends by switching the work mix off and clearing the script; otherwise a later "not enabled"
 * check would fail.
 */
#include "DVPDMProxy/Files.h"
#include "DVPDMProxy/WorkMix.h"
#include "DVPDMProxy/test/hooks.h"

#include "DVDiagnostics/test/hooks.h"

#include <gtest/gtest.h>

namespace {

// Comparing two Instance() addresses shows there is one object. The work mix must start off, which
// the later "not enabled" checks also rely on.
TEST(WorkMix, IsOneObjectDisabledUntilATestEnablesIt) {
    EXPECT_EQ(&DVPDMWorkMix::Instance(), &DVPDMWorkMix::Instance());
    EXPECT_FALSE(DVPDMWorkMix::Instance().IsEnabled());
    dvpdm::test::setWorkMixEnabled(true);
    EXPECT_TRUE(DVPDMWorkMix::Instance().IsEnabled());
    dvpdm::test::setWorkMixEnabled(false);
    EXPECT_FALSE(DVPDMWorkMix::Instance().IsEnabled());
}

// OrsaInfo gives the connection name only while a name is set and the work mix is enabled. Both
// are reset at the end so the name does not leak into later tests.
TEST(WorkMix, WithoutAPdmSystemNothingCanConnectAndNoProgramIsInstalled) {
    EXPECT_FALSE(DVPDMWorkMix::Instance().CanConnect());
    EXPECT_EQ(DVPDMWorkMix::Instance().OrsaInfo(), L"");
    EXPECT_FALSE(DVPdmApiProxy::Instance().HasInstalledPrograms());
    dvpdm::test::setConnectionName(L"Archive A");
    EXPECT_EQ(DVPDMWorkMix::Instance().OrsaInfo(), L"") << "a name only while connected";
    dvpdm::test::setWorkMixEnabled(true);
    EXPECT_EQ(DVPDMWorkMix::Instance().OrsaInfo(), L"Archive A");
    dvpdm::test::setWorkMixEnabled(false);
    dvpdm::test::setConnectionName(L"");
}

TEST(WorkMix, ScriptedFilesAnswerOnlyWhileEnabledAndTellWhatTheyWereAsked) {
    dvpdm::test::clearScript();
    // The values scripted here are what GetState and the opening context report below.
    dvpdm::test::addFile({L"C:\\Parts\\Plate.grb", 3, true, L"N-1", L"Plate, 2 pcs", false, true, false});
    // Rib is scripted only as a provider nomenclature, not as a file. So FindFiles answers null
    // for it while GetNomenclatureObject finds it.
    dvpdm::test::setProviderNomenclature(L"C:\\Parts\\rib.grb", L"N-2", L"Rib");
    DVPDMWorkMix& workMix = DVPDMWorkMix::Instance();
    EXPECT_EQ(workMix.FindFile(L"C:\\Parts\\Plate.grb"), nullptr) << "not enabled";
    EXPECT_EQ(workMix.GetNomenclatureObject(L"C:\\Parts\\rib.grb"), nullptr);

    dvpdm::test::setWorkMixEnabled(true);
    // FindFiles returns one slot per path, in the order asked, with null for a path that is not
    // scripted.
    const auto found = workMix.FindFiles({L"c:\\parts\\PLATE.grb", L"C:\\Parts\\rib.grb"});
    ASSERT_EQ(found.size(), 2u);
    ASSERT_NE(found[0], nullptr) << "paths compare without case";
    EXPECT_EQ(found[1], nullptr);
    EXPECT_EQ(found[0]->GetState(), 3);
    DVPDMOpenningContext context = found[0]->GetOpenningContext();
    EXPECT_FALSE(context.IsEmpty());
    EXPECT_TRUE(context.IsReadOnly());
    EXPECT_TRUE(context.CanHaveNomenclatureData());
    // The load throws, yet it still appears first in the calls below.
    EXPECT_THROW(context.LoadRemainingData(), DVPDMException);
    EXPECT_EQ(context.GetNomenclatureData(), L"");
    const auto provided = workMix.GetNomenclatureObject(L"C:\\PARTS\\RIB.grb");
    ASSERT_NE(provided, nullptr);
    EXPECT_EQ(workMix.ReadNomenclatureData(*provided), L"Rib");
    EXPECT_NO_THROW(workMix.StoreAssemblyVersion(L"C:\\a.grb", L"v2", true, provided.get()));
    // Only the store of version v3 is refused. The refused call is still recorded, with "-" where
    // a null nomenclature object stands and "0" for false.
    dvpdm::test::failStoreOf(L"v3");
    EXPECT_THROW(workMix.StoreAssemblyVersion(L"C:\\a.grb", L"v3", false, nullptr), DVPDMException);
    found[0]->Update(true);
    found[0]->Edit(1, 0, 1, 1);
    // Lookups and reads of state are not recorded; only the calls listed are, in the order they
    // were made.
    EXPECT_EQ(
        dvpdm::test::calls(),
        (std::vector<std::wstring>{L"load C:\\Parts\\Plate.grb", L"read N-2", L"store C:\\a.grb v2 1 N-2",
                                   L"store C:\\a.grb v3 0 -", L"update C:\\Parts\\Plate.grb 1",
                                   L"edit C:\\Parts\\Plate.grb 1 0 1 1"}));
    dvpdm::test::setWorkMixEnabled(false);
    dvpdm::test::clearScript();
}

TEST(WorkMix, RepositoryFoldersAnswerOnlyWhileEnabledAndRefreshAsScripted) {
    dvpdm::test::clearScript();
    // The second argument true scripts this folder's refresh to fail, as the check on Broken
    // shows.
    dvpdm::test::addFile(dvpdm::test::knownPath(L"/pdm/Bolts/"));
    dvpdm::test::addFile(dvpdm::test::knownPath(L"/pdm/Broken/", true));
    DVPDMWorkMix& workMix = DVPDMWorkMix::Instance();
    EXPECT_EQ(workMix.FindFolder(L"/pdm/Bolts/"), nullptr) << "not enabled";
    dvpdm::test::setWorkMixEnabled(true);
    // Only scripted paths are found, even while enabled.
    EXPECT_EQ(workMix.FindFolder(L"/pdm/Nuts/"), nullptr) << "not the system's";
    const auto bolts = workMix.FindFolder(L"/PDM/bolts/");
    ASSERT_NE(bolts, nullptr) << "paths compare without case";
    EXPECT_NO_THROW(bolts->Refresh(false, true));
    EXPECT_THROW(workMix.FindFolder(L"/pdm/Broken/")->Refresh(false, false), DVPDMException);
    // The update a person asks for answers as the folder's script says.
    dvpdm::test::FileScript stale = dvpdm::test::knownPath(L"/pdm/Stale/");
    stale.failUpdate = true;
    dvpdm::test::addFile(stale);
    EXPECT_NO_THROW(bolts->Update(true));
    EXPECT_THROW(workMix.FindFolder(L"/pdm/Stale/")->Update(false), DVPDMException);
    // Both refused calls are recorded, and FindFolder never is.
    EXPECT_EQ(dvpdm::test::calls(), (std::vector<std::wstring>{
                                        L"refresh folder /pdm/Bolts/ 0 1", L"refresh folder /pdm/Broken/ 0 0",
                                        L"update folder /pdm/Bolts/ 1", L"update folder /pdm/Stale/ 0"}));
    dvpdm::test::setWorkMixEnabled(false);
    dvpdm::test::clearScript();
}

TEST(WorkMix, AConnectionMadeOrEndedIsToldAndItsProxyAnswersTheIntegrationProfile) {
    dvpdm::test::clearScript();
    DVPDMWorkMix& workMix = DVPDMWorkMix::Instance();
    std::vector<bool> heard;
    // The lambda holds `heard` by reference, so the listener is cleared before the test returns
    // and `heard` goes away.
    workMix.SetConnectionListener([&heard](bool connected) { heard.push_back(connected); });
    // Without setCanConnect(true), Connect fails and there is no proxy.
    EXPECT_FALSE(workMix.Connect(1, L"")) << "nothing to connect to";
    EXPECT_EQ(workMix.GetProxy(), nullptr);
    dvpdm::test::setCanConnect(true);
    EXPECT_TRUE(workMix.Connect(1, L""));
    EXPECT_FALSE(workMix.Connect(1, L"")) << "connected already";
    const std::shared_ptr<DVPDMProxy> proxy = workMix.GetProxy();
    ASSERT_NE(proxy, nullptr);

    std::wstring remembered = L"old", profile;
    // An unscripted profile answers nonzero and leaves `remembered` untouched.
    EXPECT_NE(proxy->GetIntegrationProfile(remembered, profile), 0) << "the parameters name none";
    EXPECT_EQ(remembered, L"old");
    // A first argument of 0 scripts the call to answer 0 and to fill both outputs.
    dvpdm::test::setIntegrationProfile(0, L"Design office", L"design-office-2");
    EXPECT_EQ(proxy->GetIntegrationProfile(remembered, profile), 0);
    EXPECT_EQ(profile, L"Design office");
    EXPECT_EQ(remembered, L"design-office-2");
    // Both calls record "old", the value passed in, because the failed first call left
    // `remembered` as it was.
    EXPECT_EQ(dvpdm::test::calls(), (std::vector<std::wstring>{L"profile old", L"profile old"}));

    workMix.Disconnect();
    // A second Disconnect while already disconnected must not notify the listener again.
    workMix.Disconnect();
    EXPECT_EQ(heard, (std::vector<bool>{true, false})) << "each change once";
    workMix.SetConnectionListener(nullptr);
    dvpdm::test::setCanConnect(false);
    dvpdm::test::clearScript();
}

// The operations on an open document's file: each is written down, and the scripted refusals
// (and a work mix that is off) throw the PDM system's own failure.
TEST(WorkMix, RevertAndProcessAnswerAsScriptedAndTellWhatTheyWereAsked) {
    // Each case scripts two refusals and the enabled switch, and states which of the three calls
    // must throw.
    struct Case {
        const char* name;
        bool enabled;
        bool failState;
        bool failRevert;
        bool stateThrows;
        bool revertThrows;
        bool processThrows;
    };
    const Case cases[] = {
        {"all answered", true, false, false, false, false, false},
        {"the state refused", true, true, false, true, false, false},
        {"the revert refused", true, false, true, false, true, false},
        {"the work mix off", false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a cleared script, so its calls list holds only its own revert and
        // process.
        dvpdm::test::clearScript();
        dvpdm::test::FileScript script;
        script.path = L"C:\\Parts\\Shaft.grb";
        script.state = 2;
        script.failState = c.failState;
        script.failRevert = c.failRevert;
        dvpdm::test::addFile(script);
        dvpdm::test::setWorkMixEnabled(c.enabled);
        // GetState is not recorded even when it throws.
        const DVPDMFileObject file(script.path);
        if (c.stateThrows)
            EXPECT_THROW(file.GetState(), DVPDMException);
        else
            EXPECT_EQ(file.GetState(), 2);
        DVPDMFileObject reverted(script.path);
        if (c.revertThrows)
            EXPECT_THROW(reverted.Revert(), DVPDMException);
        else
            EXPECT_NO_THROW(reverted.Revert());
        // ProcessDocument throws only when the work mix is off.
        if (c.processThrows)
            EXPECT_THROW(DVPDMWorkMix::Instance().ProcessDocument(script.path, file), DVPDMException);
        else
            EXPECT_NO_THROW(DVPDMWorkMix::Instance().ProcessDocument(script.path, file));
        // Revert and process are recorded in every case, whether they throw or not, and even with
        // the work mix off.
        EXPECT_EQ(dvpdm::test::calls(),
                  (std::vector<std::wstring>{L"revert " + script.path, L"process " + script.path}));
    }
    dvpdm::test::setWorkMixEnabled(false);
    dvpdm::test::clearScript();
}

} // namespace
