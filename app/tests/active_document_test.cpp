/*
 * Tests CDvw32App::SetActiveDocument and those that hear of it: the docking panes that follow the
 * active document, the listener of event type 258, the system panel values, the kernel's call
 * record, the 3D and annotate modules, the error window and the property form. The fixture makes a
 * DravikApp whose pane factory gives an ErrorPane for 1005 and a FollowingPane for every other id.
 * It then creates the following panes and attaches the 3D module in modelling mode. Heard collects
 * pane ids and event documents in the order they arrive, and tests reset it with heard = {}
 * between steps.
 */
#include "startup_fixture.h"

#include "app/PaneWindowSlots.h"

#include "DVDiagnostics/test/hooks.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/ModuleProxies.h"
#include "DravikKernel/SystemPanelValues.h"
#include "DravikUI/DockingPane.h"
#include "DravikUI/ErrorWindowBase.h"
#include "docbrowser/ModelTreeClipart.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include <memory>
#include <vector>

namespace dvapp::test {
namespace {

// What the panes and the application's listeners heard, in order.
struct Heard {
    std::vector<int> panes;
    std::vector<CDvw32Doc*> events;
};

// Records its id and keeps the document it was given in shown. When activates is set, it starts a
// change of its own from inside the notification, so tests can see a nested change.
class FollowingPane : public Dravik::UI::DockingPaneChildWindow, public ActiveDocumentFollower {
public:
    FollowingPane(int id, Heard& heard, CDvw32App& app) : id_(id), heard_(heard), app_(app) {}
    void SetActiveDocument(CDvw32Doc*, CDvw32Doc* document) override {
        heard_.panes.push_back(id_);
        shown = document;
        // A pane that activates a document itself is not heard meanwhile.
        if (activates != nullptr)
            app_.SetActiveDocument(activates);
    }
    CDvw32Doc* activates = nullptr;
    CDvw32Doc* shown = nullptr;

private:
    int id_;
    Heard& heard_;
    CDvw32App& app_;
};

// The diagnostics pane, showing a document's dialog until it is cleared.
class ErrorPane : public Dravik::UI::DockingPaneChildWindow, public Dravik::UI::ErrorWindowBase {};

// Records the Document of every event of type 258 it receives, in order.
class EventRecorder : public TypedApplicationEventListener<258> {
public:
    explicit EventRecorder(Heard& heard) : heard_(heard) {}
    void OnApplicationEvent(int, ApplicationEventArgs& args) override {
        heard_.events.push_back(args.Document);
    }

private:
    Heard& heard_;
};

class ActiveDocument : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        app = std::make_unique<DravikApp>();
        // Called for each pane the application asks for; 1005 gets the error pane and any other id
        // a following pane bound to heard and this app.
        app->GetPaneWindowSlots().SetWindowFactory([this](int id) -> std::unique_ptr<CWnd> {
            if (id == 1005)
                return std::make_unique<ErrorPane>();
            return std::make_unique<FollowingPane>(id, heard, *app);
        });
        // Every pane that follows the document exists, made in an order of their own.
        for (const int id :
             {1038, 1019, 1010, 1007, 1023, 1031, 1011, 1036, 1022, 1029, 1017, 1035, 1020, 1032, 1021, 1030})
            app->GetDockingPaneWindow(id, true);
        // Detached in TearDown; cases that detach it themselves attach it again before the next
        // case.
        CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
    }
    void TearDown() override {
        CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);
        // The application goes before the members recorder, first and second, which are destroyed
        // only after TearDown.
        app.reset();
        StartupTest::TearDown();
    }
    // Asks without creating and casts without checking, so it only suits ids made in SetUp other
    // than 1005.
    FollowingPane& pane(int id) { return *static_cast<FollowingPane*>(app->GetDockingPaneWindow(id, false)); }

    Heard heard;
    EventRecorder recorder{heard};
    std::unique_ptr<DravikApp> app;
    CDvw32Doc first, second;
};

TEST_F(ActiveDocument, ThePanesHearTheNewDocumentInTheirOrderOnceAndTheEventFollows) {
    EditModuleProxy::Attach();
    struct Detach {
        ~Detach() { EditModuleProxy::Detach(); }
    } detach;
    app->SetActiveDocument(&first);
    // The panes are told in the application's order, not in the order they were created, and each
    // once.
    EXPECT_EQ(app->GetActiveDocument(), &first);
    // The PDM assembly pane (1019) is heard only while it can show something, which needs a
    // connected PDM system. The weld tree (1011) is the edit module's to switch.
    EXPECT_EQ(heard.panes, (std::vector<int>{1007, 1029, 1035, 1030, 1031, 1032, 1036, 1010, 1017, 1021, 1020,
                                             1022, 1023, 1038}));
    EXPECT_EQ(heard.events, std::vector<CDvw32Doc*>{&first});
    char text[32];
    // The address is printed with %p, as it appears in the kernel's call record.
    std::snprintf(text, sizeof text, "%p", static_cast<const void*>(&first));
    EXPECT_EQ(
        countCalls("DravikKernel", "EditModuleProxy::SwitchPaneDocument(none," + std::string(text) + ")"),
        1u);

    // Cleared, so what follows shows only what the repeat caused.
    heard = {};
    app->SetActiveDocument(&first);
    EXPECT_TRUE(heard.panes.empty()) << "the same document again tells nobody";
    EXPECT_TRUE(heard.events.empty());

    // A document on its way out counts as none.
    second.SetFlag(16384);
    // With the flag set, the application stores none instead of the document.
    app->SetActiveDocument(&second);
    EXPECT_EQ(app->GetActiveDocument(), nullptr);
}

// Either direction of the edit-in-place link makes a pair: the new document is stored and
// announced, but no pane is told.
TEST_F(ActiveDocument, AnEditInPlacePairLeavesThePanesAloneButIsStoredAndAnnounced) {
    struct Case {
        const char* name;
        bool firstNamesSecond, secondNamesFirst;
    };
    const Case cases[] = {{"the old names the new", true, false}, {"the new names the old", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDvw32Doc host, inPlace;
        app->SetActiveDocument(&host);
        host.SetEditInPlaceDocuments(c.firstNamesSecond ? &inPlace : nullptr, nullptr);
        inPlace.SetEditInPlaceDocuments(nullptr, c.secondNamesFirst ? &host : nullptr);
        heard = {};
        app->SetActiveDocument(&inPlace);
        EXPECT_EQ(app->GetActiveDocument(), &inPlace);
        EXPECT_TRUE(heard.panes.empty());
        EXPECT_EQ(heard.events, std::vector<CDvw32Doc*>{&inPlace});
        // Set back to none, so the next case's host becomes active afresh.
        app->SetActiveDocument(nullptr);
    }
}

TEST_F(ActiveDocument, NoneResetsTheSystemPanelsSelectionValues) {
    app->SetActiveDocument(&first);
    for (const int id : {911, 907, 909})
        set_syspanel_intvar(nullptr, id, 5, 3);
    app->SetActiveDocument(nullptr);
    // With no document, 911 falls to value 0 and 907 and 909 to {0, -1}, and the last event names
    // none.
    EXPECT_EQ(get_syspanel_int(nullptr, 911).value, 0);
    for (const int id : {907, 909})
        EXPECT_EQ(get_syspanel_int(nullptr, id), (SysPanelIntValue{0, -1})) << id;
    EXPECT_EQ(heard.events.back(), nullptr);
    // Cleared so these values do not reach later tests.
    clear_syspanel_values(nullptr);
}

TEST_F(ActiveDocument, ANewDocumentsSelectionValuesResetOnlyWhenTheThreeDModuleAsks) {
    struct Case {
        const char* name;
        bool attached, stateA, stateB, inCommand, reset;
    };
    // Only "the module asks" resets: the module attached, its first state on, its second state
    // off, and no command running.
    const Case cases[] = {
        {"the module asks", true, true, false, false, true},
        {"attached but not asking", true, false, false, false, false},
        {"its second state holds", true, true, true, false, false},
        {"a command runs", true, true, false, true, false},
        {"no 3D module", false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Detached only for this case and attached again at the end of the loop.
        if (!c.attached)
            CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);
        CDVCom_Is3D::SetStates(c.stateA, c.stateB);
        CDvw32Doc document;
        if (c.inCommand)
            document.BeginCommand(L"LINE");
        for (const int id : {911, 907, 909})
            set_syspanel_intvar(document.Cont2D(), id, 4, 2);
        app->SetActiveDocument(&document);
        const SysPanelIntValue rest{0, -1}, kept{4, 2};
        for (const int id : {907, 909})
            EXPECT_EQ(get_syspanel_int(document.Cont2D(), id), c.reset ? rest : kept) << id;
        EXPECT_EQ(get_syspanel_int(document.Cont2D(), 911).value, c.reset ? 0 : 4);
        // The frame reads the module's question through the same function.
        EXPECT_EQ(CDVCom_Is3D::AsksToResetDrawingControls(), c.attached && c.stateA && !c.stateB);
        app->SetActiveDocument(nullptr);
        clear_syspanel_values(document.Cont2D());
        if (!c.attached)
            CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
    }
    CDVCom_Is3D::SetStates(false, false);
    clear_syspanel_values(nullptr);
}

TEST_F(ActiveDocument, ANestedChangeIsIgnoredAndAClosedDocumentNeverStaysActive) {
    // Pane 1007 asks for second while first is being announced. The asked change is dropped: first
    // stays active, and only one event is heard.
    pane(1007).activates = &second;
    app->SetActiveDocument(&first);
    EXPECT_EQ(app->GetActiveDocument(), &first) << "the properties pane's own activation is not heard";
    EXPECT_EQ(heard.events, std::vector<CDvw32Doc*>{&first});

    // The kernel closes the active document while a change is under way.
    pane(1007).activates = nullptr;
    // Forgets second from inside the event announcing it, as the kernel closing it would;
    // std::exchange makes it act once.
    struct Closer : TypedApplicationEventListener<258> {
        CDvw32App* app = nullptr;
        CDvw32Doc* closing = nullptr;
        void OnApplicationEvent(int, ApplicationEventArgs&) override {
            if (closing != nullptr)
                app->ForgetDocument(std::exchange(closing, nullptr));
        }
    } closer;
    closer.app = app.get();
    closer.closing = &second;
    app->SetActiveDocument(&second);
    EXPECT_EQ(app->GetActiveDocument(), nullptr);

    app->SetActiveDocument(&first);
    app->ForgetDocument(&second);
    // Forgetting a document that is not active leaves the active one alone; forgetting the active
    // one leaves none.
    EXPECT_EQ(app->GetActiveDocument(), &first) << "another document's close changes nothing";
    app->ForgetDocument(&first);
    EXPECT_EQ(app->GetActiveDocument(), nullptr);
}

// What the kernel's objects heard of the switch, in order, from its record.
std::vector<std::string> kernelHeard() {
    std::vector<std::string> heard;
    // Keeps only calls that name a deactivation or the 3D module, each cut at '(' so that only
    // names are compared.
    for (const std::string& call : dvtrace::test::callsOf("DravikKernel"))
        if (call.find("Deactivated") != std::string::npos || call.find("CDVCom_Is3D::") != std::string::npos)
            heard.push_back(call.substr(0, call.find('(')));
    return heard;
}

// The kernel's news of its documents reach the 3D module before the application acts on them:
// the change of the active document from the one the application had, and a document closing.
TEST_F(ActiveDocument, TheThreeDModuleHearsTheKernelsDocumentNewsFirst) {
    const auto text = [](const CDvw32Doc* document) {
        char pointer[32];
        std::snprintf(pointer, sizeof pointer, "%p", static_cast<const void*>(document));
        return std::string(pointer);
    };
    DravikServerAppProxy& kernel = *DravikServerAppProxy::Instance();
    // First is made the kernel's active document before the cases, so the activation case reports
    // first as the old document.
    kernel.OnActivateDocument(&first);
    const struct {
        const char* what;
        std::function<void()> news;
        std::string heard;
    } cases[] = {
        {"activated", [&] { kernel.OnActivateDocument(&second); },
         "CDVCom_Is3D::OnDocumentChange(" + text(&first) + "," + text(&second) + ",0)"},
        {"closed", [&] { kernel.OnDocumentClosed(&second); },
         "CDVCom_Is3D::OnDocumentChange(" + text(&second) + "," + text(&second) + ",1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dvtrace::test::clear();
        c.news();
        const std::vector<std::string> calls = dvtrace::test::callsOf("DravikKernel");
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), c.heard);
    }
    EXPECT_EQ(app->GetActiveDocument(), nullptr) << "the closed document is let go";
}

TEST_F(ActiveDocument, TheLeftDocumentTheThreeDModuleTheModelTreesAndTheAssemblyPaneFollow) {
    ModelTreeClipart tree;
    CDvw32Doc assembly;
    // Second is a part edited within the assembly, which the assembly pane (1023) shows instead of
    // second.
    second.SetAssemblyDocument(&assembly);
    app->SetActiveDocument(&first);
    EXPECT_EQ(tree.GetDocument(), &first);
    EXPECT_EQ(pane(1023).shown, &first) << "a document outside an assembly is shown itself";

    dvtrace::test::clear();
    app->SetActiveDocument(&second);
    // Switching between two unrelated documents tells the kernel of the one left, then the 3D
    // module sets and settles the new one, in that order.
    EXPECT_EQ(kernelHeard(), (std::vector<std::string>{"DravikServerAppProxy::OnDocumentDeactivated",
                                                       "CDVCom_Is3D::SetActiveDocument",
                                                       "CDVCom_Is3D::OnActiveDocumentSettled"}));
    EXPECT_EQ(tree.GetDocument(), &second);
    EXPECT_EQ(pane(1023).shown, &assembly) << "the assembly pane shows the assembly the part is edited in";
    EXPECT_EQ(pane(1007).shown, &second);

    // An edit-in-place switch: the 3D module learns the document once, and the panes nothing.
    second.SetEditInPlaceDocuments(&first, nullptr);
    dvtrace::test::clear();
    app->SetActiveDocument(&first);
    // The 3D module hears one SetActiveDocument and nothing else; no deactivation is reported.
    EXPECT_EQ(kernelHeard(), std::vector<std::string>{"CDVCom_Is3D::SetActiveDocument"});
    EXPECT_EQ(tree.GetDocument(), &first);

    // Nothing was active before: nothing was left.
    app->SetActiveDocument(nullptr);
    dvtrace::test::clear();
    app->SetActiveDocument(&second);
    const std::vector<std::string> heardFirst = kernelHeard();
    EXPECT_EQ(std::count(heardFirst.begin(), heardFirst.end(), "DravikServerAppProxy::OnDocumentDeactivated"),
              0);
    app->SetActiveDocument(nullptr);
    EXPECT_EQ(tree.GetDocument(), nullptr);
    // The assembly goes first: the part, which lives on in the fixture, lets go of it.
    second.SetAssemblyDocument(nullptr);
}

TEST_F(ActiveDocument, NoneClearsTheErrorWindowAndClosesTheAnnotatePanel) {
    auto* errors = dynamic_cast<ErrorPane*>(app->GetErrorWindow(true));
    ASSERT_NE(errors, nullptr);
    CWnd* form = app->GetPropertiesWindow(false);
    ASSERT_TRUE(form != nullptr && form->m_hWnd != nullptr);
    CWnd dialog, panel;
    // The form gets two children: 31 stands for a document's dialog, and 32 has the id the
    // application closes as the annotate panel.
    ASSERT_TRUE(dialog.Create(L"STATIC", L"", WS_CHILD, CRect(0, 0, 10, 10), form, 31));
    ASSERT_TRUE(panel.Create(L"STATIC", L"", WS_CHILD, CRect(0, 0, 10, 10), form, 32));

    app->SetActiveDocument(&first);
    errors->SetActiveWnd(&dialog);
    app->SetActiveDocument(&second);
    // Switching between documents keeps the dialog shown and the panel open.
    EXPECT_EQ(errors->GetActiveWnd(), &dialog) << "another document is no reason to clear";
    EXPECT_TRUE(::IsWindow(panel.m_hWnd));

    app->SetActiveDocument(nullptr);
    EXPECT_EQ(errors->GetActiveWnd(), nullptr);
    EXPECT_FALSE(::IsWindow(panel.m_hWnd)) << "the annotate panel closes with the last document";
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd)) << "the form's other children stay";
    dialog.DestroyWindow();
}

// A 3D model in its first mode gets the annotate module's panel on the property form when it
// becomes active; nothing else does, and the form never holds two.
TEST_F(ActiveDocument, ANewThreeDModelInItsFirstModeGetsTheAnnotatePanelOnce) {
    struct Case {
        const char* name;
        Dravik::DocumentKind kind;
        int mode;
        bool inCommand, moduleAttached, panelThere, editedInPlace;
        int panels;
    };
    using Kind = Dravik::DocumentKind;
    // Only a part or an assembly in mode 1, with no command running, the module attached and no
    // edit-in-place link to the document left, gets a panel. When the panel is there already it
    // stays one.
    const Case cases[] = {
        {"a part", Kind::Part3D, 1, false, true, false, false, 1},
        {"an assembly", Kind::Assembly3D, 1, false, true, false, false, 1},
        {"a drawing has no model", Kind::Drawing, 1, false, true, false, false, 0},
        {"the model in another mode", Kind::Part3D, 2, false, true, false, false, 0},
        {"a command runs", Kind::Part3D, 1, true, true, false, false, 0},
        {"no annotate module", Kind::Part3D, 1, false, false, false, false, 0},
        {"the form has its panel already", Kind::Part3D, 1, false, true, true, false, 1},
        {"edited in place from the last", Kind::Part3D, 1, false, true, false, true, 0},
    };
    CWnd* form = app->GetPropertiesWindow(false);
    ASSERT_TRUE(form != nullptr && form->m_hWnd != nullptr);
    // Counts the form's direct children with control id 32.
    const auto panels = [&] {
        int count = 0;
        for (HWND child = ::GetWindow(form->m_hWnd, GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT))
            count += ::GetDlgCtrlID(child) == 32 ? 1 : 0;
        return count;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.moduleAttached)
            AnnotateModuleProxy::Attach();
        CDvw32Doc model;
        model.SetKind(c.kind);
        if (model.Cont3D() != nullptr)
            model.Cont3D()->SetMode(c.mode);
        if (c.inCommand)
            model.BeginCommand(L"EXTRUDE");
        if (c.editedInPlace)
            model.SetEditInPlaceDocuments(&first, &model);
        app->SetActiveDocument(&first);
        if (c.panelThere) {
            // Made beforehand, so the case can check that no second panel is added.
            ASSERT_NE(::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 0, 0, form->m_hWnd,
                                        reinterpret_cast<HMENU>(INT_PTR{32}), nullptr, nullptr),
                      nullptr);
        }

        app->SetActiveDocument(&model);
        EXPECT_EQ(panels(), c.panels);

        app->SetActiveDocument(nullptr);
        // Setting none closes the panel, whether the application made it or the case did.
        EXPECT_EQ(panels(), 0) << "the panel closes with the last document";
        if (c.moduleAttached)
            AnnotateModuleProxy::Detach();
    }
}

} // namespace
} // namespace dvapp::test
