// F1 in the running program asks for the topic of the command that runs in the active drawing;
// without one, or for a command the container has no id for, the help context's own.
#include "main_initialisation_fixture.h"

#include "DravikKernel/Commands.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/HelpWindowArgs.h"
#include "DravikKernel/KernelRuntime.h"
#include "frame/MainFrame.h"
#include "pal/text.h"

namespace dvapp::test {
namespace {

// Hears each help request and shows it itself, so that nothing else opens.
class TopicHeard : public TypedApplicationEventListener<HelpWindowArgs::kEvent> {
public:
    void OnApplicationEvent(int, ApplicationEventArgs& args) override {
        auto& help = static_cast<HelpWindowArgs&>(args);
        topics.push_back(help.TopicId);
        help.Handled = true;
    }
    std::vector<int> topics;
};

using HelpOfTheRunningCommand = MainInitialisation;

TEST_F(HelpOfTheRunningCommand, F1AsksForTheRunningCommandsTopicElseTheContexts) {
    ASSERT_TRUE(start());
    DVCommandContainer::Instance().RegisterCommand(3333, L"HelpProbe", {});
    auto* drawing = dynamic_cast<CDvw32Doc*>(app->OpenDocumentFile(copySample("plan.grb").c_str()));
    ASSERT_NE(drawing, nullptr);
    pal::test::pump();
    ASSERT_NE(onlyFrame(), nullptr);
    struct Case {
        const wchar_t* command; // none: nothing runs
        int topic;
    };
    for (const Case c : {Case{nullptr, 1}, Case{L"HelpProbe", 3333}, Case{L"NoSuchCommand", 1}}) {
        SCOPED_TRACE(c.command != nullptr ? pal::text::toUtf8(c.command) : "nothing runs");
        if (c.command != nullptr) {
            ASSERT_TRUE(drawing->BeginCommand(c.command));
        }
        TopicHeard heard;
        onlyFrame()->SendMessage(WM_COMMAND, ID_HELP, 0);
        EXPECT_EQ(heard.topics, std::vector<int>{c.topic});
        drawing->EndCommand();
    }
}

} // namespace
} // namespace dvapp::test
