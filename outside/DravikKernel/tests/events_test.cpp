/*
 * Exercises the application event dispatch and the list of open documents. Listeners register for
 * the ids they are given, whether through TypedApplicationEventListener's template arguments, by
 * copying, or by hand, and are removed again when destroyed. ApplicationEventManager::runEvent
 * calls each listener registered for an id with the caller's argument object and can report how
 * many it reached. EventsRecorder writes every delivery as "name:id" into the shared g_heard,
 * which the fixture empties before each test, so the expectations check both who heard an event
 * and in what order. The last test checks DocumentManager's list.
 */
#include "DravikKernel/ApplicationEvents.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Shared by all recorders, because a listener returns nothing; entries keep the order of delivery.
std::vector<std::string> g_heard;

template <int... Ids> class EventsRecorder : public TypedApplicationEventListener<Ids...> {
public:
    explicit EventsRecorder(std::string name, std::function<void(int)> action = {})
        : name_(std::move(name)), action_(std::move(action)) {}
    // Records before running the action, so a nested event raised by the action appears after this
    // listener's own entry.
    void OnApplicationEvent(int event, ApplicationEventArgs& args) override {
        g_heard.push_back(name_ + ":" + std::to_string(event));
        // Keeps the address of the argument object, so a test can check that the listener got the
        // caller's object and not a copy.
        lastArgs = &args;
        if (action_)
            action_(event);
    }
    ApplicationEventArgs* lastArgs = nullptr;

private:
    std::string name_;
    std::function<void(int)> action_;
};

class Events : public ::testing::Test {
protected:
    void SetUp() override { g_heard.clear(); }
};

TEST_F(Events, ReachOnlyTheListenersWhoseIdsHoldThem) {
    EventsRecorder<783> app("app");
    EventsRecorder<515, 531, 778, 783, 791, 1037> control("control");
    EventsRecorder<1043> panel("panel");
    struct Case {
        int event;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {783, {"app:783", "control:783"}},
        {1037, {"control:1037"}},
        {1043, {"panel:1043"}},
        {1030, {}},
    };
    for (const auto& c : cases) {
        g_heard.clear();
        // Starts at -1 so that a call which never writes the count fails the check; afterwards it
        // must equal the number of listeners heard, 0 for 1030.
        int reached = -1;
        ApplicationEventArgs args;
        ApplicationEventManager::runEvent(c.event, args, &reached);
        EXPECT_EQ(g_heard, c.heard) << c.event;
        EXPECT_EQ(reached, static_cast<int>(c.heard.size())) << c.event;
    }
}

TEST_F(Events, TheArgumentsReachTheListenerAsGiven) {
    EventsRecorder<258> listener("l");
    int doc = 0;
    // Used only as an address to carry and compare; the test never reads through it.
    auto* document = reinterpret_cast<CDvw32Doc*>(&doc);
    ApplicationEventArgs args(document, 0x20);
    ApplicationEventManager::runEvent(258, args);
    ASSERT_EQ(listener.lastArgs, &args);
    EXPECT_EQ(listener.lastArgs->Document, document);
    EXPECT_EQ(listener.lastArgs->Flags, 0x20u);
    // A temporary argument object is accepted too, and the listener's entries reach 2.
    ApplicationEventManager::runEvent(258, ApplicationEventArgs()); // a temporary, as for 1030
    EXPECT_EQ(g_heard.size(), 2u);
}

TEST_F(Events, ADestroyedListenerIsRemoved) {
    {
        EventsRecorder<783> gone("gone");
        // The count of 1 holds only while no listener for 783 outlives its own test.
        EXPECT_EQ(ApplicationEventManager::listenerCount(783), 1u);
    }
    EXPECT_EQ(ApplicationEventManager::listenerCount(783), 0u);
    ApplicationEventManager::runEvent(783, ApplicationEventArgs());
    EXPECT_TRUE(g_heard.empty());
}

// Listeners may destroy other listeners, add new ones and raise further events while an event
// is being delivered; nothing is delivered to a listener that is gone.
TEST_F(Events, ListenersChangingDuringDelivery) {
    std::unique_ptr<EventsRecorder<1>> second;
    std::unique_ptr<EventsRecorder<1>> added;
    // Destroys second before its turn comes and adds a listener the first time only; a listener
    // added during a delivery is not heard in that delivery.
    EventsRecorder<1> first("first", [&](int) {
        second.reset();
        if (!added)
            added = std::make_unique<EventsRecorder<1>>("added");
    });
    second = std::make_unique<EventsRecorder<1>>("second");
    // First run: second is gone before its turn and added came too late, so only first:1. Second
    // run: resetting the empty second does nothing, and added is heard after first.
    ApplicationEventManager::runEvent(1, ApplicationEventArgs());
    EXPECT_EQ(g_heard, std::vector<std::string>{"first:1"});
    g_heard.clear();
    ApplicationEventManager::runEvent(1, ApplicationEventArgs());
    EXPECT_EQ(g_heard, (std::vector<std::string>{"first:1", "added:1"}));

    g_heard.clear();
    // Raises 1043 from inside the delivery of 1030; inner's entry follows outer's because the
    // recorder writes before it runs its action.
    EventsRecorder<1030> outer("outer",
                               [](int) { ApplicationEventManager::runEvent(1043, ApplicationEventArgs()); });
    EventsRecorder<1043> inner("inner");
    ApplicationEventManager::runEvent(1030, ApplicationEventArgs());
    EXPECT_EQ(g_heard, (std::vector<std::string>{"outer:1030", "inner:1043"}));
}

TEST_F(Events, AListenerAddedByHandIsRemovedWhenDestroyed) {
    struct Plain : ApplicationEventListener {
        void OnApplicationEvent(int, ApplicationEventArgs&) override { g_heard.push_back("plain"); }
    };
    {
        Plain plain;
        const int ids[] = {1026, 1027};
        // Registered by hand for two ids; the base destructor removes it from both, so nothing
        // hears the later 1027.
        ApplicationEventManager::addListener(&plain, ids, 2);
        ApplicationEventManager::runEvent(1027, ApplicationEventArgs());
    }
    EXPECT_EQ(ApplicationEventManager::listenerCount(1027), 0u);
    ApplicationEventManager::runEvent(1027, ApplicationEventArgs());
    EXPECT_EQ(g_heard, std::vector<std::string>{"plain"});
}

TEST_F(Events, ACopiedListenerListensOnItsOwn) {
    EventsRecorder<783> original("a");
    {
        // The copy registers on its own, making two listeners for 783; its destruction removes
        // only itself.
        EventsRecorder<783> copy(original);
        EXPECT_EQ(ApplicationEventManager::listenerCount(783), 2u);
    }
    EXPECT_EQ(ApplicationEventManager::listenerCount(783), 1u);
}

// Whoever changes a drawing's variables, its listeners hear it once per change, with the
// drawing; a change of its elements alone says nothing of them.
TEST_F(Events, ADrawingTellsOfEveryChangeOfItsVariablesAndOfNoOtherChange) {
    CDvw32Doc drawing;
    Dravik::DVDocument& content = *drawing.Cont2D();
    // Records the document carried by each delivery, one entry per event heard.
    struct Heard : TypedApplicationEventListener<Dravik::kVariablesChangedEvent> {
        std::vector<CDvw32Doc*> documents;
        void OnApplicationEvent(int, ApplicationEventArgs& args) override {
            documents.push_back(args.Document);
        }
    } variables;
    struct Step {
        const char* name;
        std::function<void()> change;
        std::size_t heard;
    };
    // Changing width counts once even though half follows it; element changes and their undo count
    // zero; an empty name is refused without an event; loading new content counts once.
    const Step steps[] = {
        {"a real variable made", [&] { content.create_real_var(L"width", -1, L"40", 0); }, 1},
        {"one that follows it", [&] { content.create_real_var(L"half", -1, L"width/2", 0); }, 1},
        {"the first changed, the second following", [&] { content.create_real_var(L"width", 0, L"60", 0); },
         1},
        {"an element added",
         [&] {
             content.AddElement({Dravik::ElementKind::Line, 0, 0, L"a", {0, 0, 1, 1}, {}});
         },
         0},
        {"undone, the element", [&] { content.Undo(); }, 0},
        {"undone, the change", [&] { content.Undo(); }, 1},
        {"redone", [&] { content.Redo(); }, 1},
        {"a name refused", [&] { content.create_real_var(L"", -1, L"1", 0); }, 0},
        {"a new content loaded", [&] { content.LoadContent({}, {}, {}); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        variables.documents.clear();
        step.change();
        // A vector of step.heard copies of &drawing: {&drawing} for 1, {} for 0.
        EXPECT_EQ(variables.documents, std::vector<CDvw32Doc*>(step.heard, &drawing));
    }
}

// The manager is one shared instance, so the test removes every pointer it added. A second add of
// da and the nullptr add leave the list unchanged, and removing db twice acts as once.
TEST(Documents, AreListedInOpeningOrderOnce) {
    int a = 0, b = 0, c = 0;
    auto* da = reinterpret_cast<CDvw32Doc*>(&a);
    auto* db = reinterpret_cast<CDvw32Doc*>(&b);
    auto* dc = reinterpret_cast<CDvw32Doc*>(&c);
    auto& manager = DocumentManager::Instance();
    manager.AddDocument(da);
    manager.AddDocument(db);
    manager.AddDocument(da);
    manager.AddDocument(dc);
    manager.AddDocument(nullptr);
    EXPECT_EQ(manager.GetDocuments(), (std::vector<CDvw32Doc*>{da, db, dc}));
    manager.RemoveDocument(db);
    manager.RemoveDocument(db);
    EXPECT_EQ(manager.GetDocuments(), (std::vector<CDvw32Doc*>{da, dc}));
    EXPECT_TRUE(manager.IsOpen(dc));
    EXPECT_FALSE(manager.IsOpen(db));
    manager.RemoveDocument(da);
    manager.RemoveDocument(dc);
    EXPECT_EQ(manager.GetDocumentCount(), 0u);
}

} // namespace
