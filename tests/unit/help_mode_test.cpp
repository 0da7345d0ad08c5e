// Help mode's states: waiting for a click, the popup, idle again, with the end reported
// exactly once, the help topic opened only from the more line or F1, and the application's
// deactivation handler put aside while the popup shows.
#include "help/help_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/case_names.h"

namespace corvanta {
namespace {

// Records what help mode asked of the windows, and can react as the real windows do: the
// mask's going takes the keyboard focus from it, hiding the popup reports its hide.
class RecordingWindows : public HelpModeWindows {
public:
    // The calls in the order they came; a call is logged before the reaction to it, so anything
    // the reaction causes would stand after it.
    std::vector<std::string> log;
    // Set by Harness once the machine exists; it has to be set before reactLikeWindows is turned
    // on, since the reactions call through it.
    HelpMode* mode = nullptr;
    // When true, the reports come back from inside endMask and hidePopup, while the machine is
    // still in the middle of the event that made the call.
    bool reactLikeWindows = false;

    void endMask() override {
        log.push_back("endMask");
        if (reactLikeWindows)
            mode->maskFocusLost();
    }
    void hidePopup() override {
        log.push_back("hidePopup");
        if (reactLikeWindows)
            mode->popupHidden();
    }
    void openHelp(std::int32_t context) override {
        log.push_back("openHelp " + std::to_string(context));
    }
};

// Help mode with its surroundings replaced by recorders. The order of the members matters: windows
// and deactivation are handed to mode's constructor and must exist before it. The handlers capture
// this, so a Harness has to stay where it was built.
struct Harness {
    RecordingWindows windows;
    DeactivationEvent deactivation;
    HelpMode mode{windows, deactivation};
    std::vector<std::string> ends;  // each call of the end handler
    int programDeactivations = 0;   // runs of the application's own deactivation handler

    Harness() {
        windows.mode = &mode;
        // Stands for the program's own handler. The count tells whether a deactivation reached the
        // program or was taken by the popup's handler.
        deactivation.handler = [this] { ++programDeactivations; };
    }
    // Passes on the machine's answer: true when help mode started, false when it was refused. Each
    // run of the end handler adds one entry to ends, so a second report of the same end would show
    // as an extra entry.
    bool start() {
        return mode.start([this](HelpModeEnd end) {
            ends.push_back(end == HelpModeEnd::Mask ? "mask" : "popup");
        });
    }
};

// The events a scenario is written with; apply turns each into one call. Esc, OtherKey and
// F1InMask are keys sent to the mask, F1 and KeyOnPopup keys sent to the popup, so F1 has two
// entries with different effects.
enum class Ev {
    Start,
    Esc,
    OtherKey,
    F1InMask,
    FocusLost,
    ClickNoHelp,
    ClickHelp,      // a record with no help context
    ClickHelpMore,  // a record with help context 1004
    LeftOnMore,
    LeftOffMore,
    RightOnMore,
    MiddleClick,
    F1,
    KeyOnPopup,
    PopupDeactivated,
    ApplicationDeactivated,
    PopupHiddenElsewhere,
};

void apply(Harness& h, Ev e) {
    switch (e) {
        case Ev::Start:
            // The answer is dropped here. In a scenario a refused start shows in the state, the
            // ends and the window calls staying as they were.
            h.start();
            break;
        case Ev::Esc:
            h.mode.maskKey(kHelpKeyEscape);
            break;
        case Ev::OtherKey:
            h.mode.maskKey('A');
            break;
        case Ev::F1InMask:
            h.mode.maskKey(kHelpKeyF1);
            break;
        case Ev::FocusLost:
            h.mode.maskFocusLost();
            break;
        case Ev::ClickNoHelp:
            // An empty optional means that nothing was found under the click, and help mode ends.
            // It differs from the 0 of ClickHelp, which does show a popup, only without a more
            // line.
            h.mode.maskClicked(std::nullopt);
            break;
        case Ev::ClickHelp:
            h.mode.maskClicked(0);
            break;
        case Ev::ClickHelpMore:
            h.mode.maskClicked(1004);
            break;
        case Ev::LeftOnMore:
            h.mode.popupMouseDown(HelpMouseButton::Left, true);
            break;
        case Ev::LeftOffMore:
            h.mode.popupMouseDown(HelpMouseButton::Left, false);
            break;
        case Ev::RightOnMore:
            // On the more line on purpose: the button decides first, so the popup stays open and
            // no topic is opened although the click hit the line.
            h.mode.popupMouseDown(HelpMouseButton::Right, true);
            break;
        case Ev::MiddleClick:
            h.mode.popupMouseDown(HelpMouseButton::Middle, false);
            break;
        case Ev::F1:
            h.mode.popupKey(kHelpKeyF1);
            break;
        case Ev::KeyOnPopup:
            h.mode.popupKey('X');
            break;
        case Ev::PopupDeactivated:
            h.mode.popupDeactivated();
            break;
        case Ev::ApplicationDeactivated:
            // Goes through the event instead of calling the machine, so what runs is the handler
            // installed at that moment: the program's while waiting or idle, the popup's while the
            // popup shows.
            h.deactivation.fire();
            break;
        case Ev::PopupHiddenElsewhere:
            h.mode.popupHidden();
            break;
    }
}

// Everything expected is compared once, after the last event. The window calls must match
// completely and in order, so a call too many fails as well as a missing one.
struct Scenario {
    std::string what;
    std::vector<Ev> events;
    HelpModeState state;
    std::vector<std::string> ends;
    std::vector<std::string> windowCalls;
    int programDeactivations = 0;
};

// The last scenario, step by step: the focus loss logs endMask and reports "mask"; the second
// start is accepted because the machine is idle again; the click with 1004 logs another endMask
// and shows the popup; the left click logs openHelp 1004 before hidePopup and reports "popup". The
// two deactivation cases differ in their count: PopupDeactivated closes the popup and then runs
// the program's handler (1), while ApplicationDeactivated reaches the popup's handler in its place
// (0).
const Scenario kScenarios[] = {
    {"started, it waits", {Ev::Start}, HelpModeState::Waiting, {}, {}},
    {"Esc ends it without a popup",
     {Ev::Start, Ev::Esc},
     HelpModeState::Idle,
     {"mask"},
     {"endMask"}},
    {"other keys are swallowed",
     {Ev::Start, Ev::OtherKey, Ev::F1InMask},
     HelpModeState::Waiting,
     {},
     {}},
    {"losing the focus ends it",
     {Ev::Start, Ev::FocusLost},
     HelpModeState::Idle,
     {"mask"},
     {"endMask"}},
    {"a click without help ends it",
     {Ev::Start, Ev::ClickNoHelp},
     HelpModeState::Idle,
     {"mask"},
     {"endMask"}},
    {"a click with help shows the popup",
     {Ev::Start, Ev::ClickHelp},
     HelpModeState::Popup,
     {},
     {"endMask"}},
    {"a left click beside the more line closes without the help",
     {Ev::Start, Ev::ClickHelpMore, Ev::LeftOffMore},
     HelpModeState::Idle,
     {"popup"},
     {"endMask", "hidePopup"}},
    {"a left click on the more line opens the topic and closes",
     {Ev::Start, Ev::ClickHelpMore, Ev::LeftOnMore},
     HelpModeState::Idle,
     {"popup"},
     {"endMask", "openHelp 1004", "hidePopup"}},
    {"without a help context a left click anywhere only closes",
     {Ev::Start, Ev::ClickHelp, Ev::LeftOnMore},
     HelpModeState::Idle,
     {"popup"},
     {"endMask", "hidePopup"}},
    {"a right click does not close",
     {Ev::Start, Ev::ClickHelpMore, Ev::RightOnMore},
     HelpModeState::Popup,
     {},
     {"endMask"}},
    {"a middle click does not close",
     {Ev::Start, Ev::ClickHelpMore, Ev::MiddleClick},
     HelpModeState::Popup,
     {},
     {"endMask"}},
    {"F1 opens the topic and closes",
     {Ev::Start, Ev::ClickHelpMore, Ev::F1},
     HelpModeState::Idle,
     {"popup"},
     {"endMask", "openHelp 1004", "hidePopup"}},
    {"F1 without a more line only closes",
     {Ev::Start, Ev::ClickHelp, Ev::F1},
     HelpModeState::Idle,
     {"popup"},
     {"endMask", "hidePopup"}},
    {"any other key closes",
     {Ev::Start, Ev::ClickHelpMore, Ev::KeyOnPopup},
     HelpModeState::Idle,
     {"popup"},
     {"endMask", "hidePopup"}},
    {"losing the activation to a window of the program closes and then runs the program's "
     "deactivation",
     {Ev::Start, Ev::ClickHelp, Ev::PopupDeactivated},
     HelpModeState::Idle,
     {"popup"},
     {"endMask", "hidePopup"},
     1},
    {"the application's deactivation closes the popup only",
     {Ev::Start, Ev::ClickHelp, Ev::ApplicationDeactivated},
     HelpModeState::Idle,
     {"popup"},
     {"endMask", "hidePopup"},
     0},
    {"after the popup the application's deactivation is the program's again",
     {Ev::Start, Ev::ClickHelp, Ev::KeyOnPopup, Ev::ApplicationDeactivated},
     HelpModeState::Idle,
     {"popup"},
     {"endMask", "hidePopup"},
     1},
    {"while waiting the application's deactivation is the program's",
     {Ev::Start, Ev::ApplicationDeactivated},
     HelpModeState::Waiting,
     {},
     {},
     1},
    {"a popup hidden from elsewhere ends help mode",
     {Ev::Start, Ev::ClickHelp, Ev::PopupHiddenElsewhere},
     HelpModeState::Idle,
     {"popup"},
     {"endMask"}},
    {"events after the end change nothing",
     {Ev::Start, Ev::Esc, Ev::Esc, Ev::FocusLost, Ev::ClickHelp, Ev::F1, Ev::PopupDeactivated},
     HelpModeState::Idle,
     {"mask"},
     {"endMask"}},
    {"popup events while waiting change nothing",
     {Ev::Start, Ev::LeftOnMore, Ev::F1, Ev::PopupDeactivated, Ev::PopupHiddenElsewhere},
     HelpModeState::Waiting,
     {},
     {}},
    {"mask events while the popup shows change nothing",
     {Ev::Start, Ev::ClickHelp, Ev::Esc, Ev::FocusLost, Ev::ClickNoHelp},
     HelpModeState::Popup,
     {},
     {"endMask"}},
    {"a second start while waiting is refused",
     {Ev::Start, Ev::Start, Ev::Esc},
     HelpModeState::Idle,
     {"mask"},
     {"endMask"}},
    {"a start while the popup shows hides it first",
     {Ev::Start, Ev::ClickHelp, Ev::Start},
     HelpModeState::Waiting,
     {"popup"},
     {"endMask", "hidePopup"}},
    {"two help modes in a row end once each",
     {Ev::Start, Ev::FocusLost, Ev::Start, Ev::ClickHelpMore, Ev::LeftOnMore},
     HelpModeState::Idle,
     {"mask", "popup"},
     {"endMask", "endMask", "openHelp 1004", "hidePopup"}},
};

class HelpModeStates : public ::testing::TestWithParam<Scenario> {};

// Shared by both tests below, so silent windows and reacting ones are held to the same state, ends
// and calls.
void expectScenario(const Scenario& s, Harness& h) {
    for (Ev e : s.events)
        apply(h, e);
    EXPECT_EQ(h.mode.state(), s.state);
    EXPECT_EQ(h.ends, s.ends);
    EXPECT_EQ(h.windows.log, s.windowCalls);
    EXPECT_EQ(h.programDeactivations, s.programDeactivations);
}

TEST_P(HelpModeStates, EndsOnceAndAsksTheWindowsInOrder) {
    Harness h;
    expectScenario(GetParam(), h);
}

// The real windows report the mask's focus loss and the popup's hide while the machine makes
// them go: these reports must not end help mode a second time.
TEST_P(HelpModeStates, WindowsReportingTheirOwnChangesBackDoNotEndItTwice) {
    Harness h;
    // Set before the first event. With Start and ClickHelp, endMask now calls maskFocusLost before
    // the click has been dealt with; the state must still become Popup, with no "mask" end
    // reported.
    h.windows.reactLikeWindows = true;
    expectScenario(GetParam(), h);
}

// Each scenario runs under both TEST_P bodies, so a new entry in the table is tested with and
// without the windows' reactions.
INSTANTIATE_TEST_SUITE_P(Cases, HelpModeStates, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) {
                             return testing::caseName(info.index, info.param.what);
                         });

TEST(HelpModeStart, ASecondStartWhileWaitingKeepsTheFirstEndHandler) {
    Harness h;
    EXPECT_TRUE(h.start());
    int second = 0;
    // The refused start must drop its handler: Esc then reports to the first one, and second stays
    // 0.
    EXPECT_FALSE(h.mode.start([&](HelpModeEnd) { ++second; }));
    h.mode.maskKey(kHelpKeyEscape);
    EXPECT_EQ(h.ends, (std::vector<std::string>{"mask"}));
    EXPECT_EQ(second, 0);
}

TEST(HelpModeStart, WithoutAnEndHandlerItStillEnds) {
    Harness h;
    // An empty end handler is accepted. The end must pass over it and still go through the same
    // steps, down to the idle state.
    EXPECT_TRUE(h.mode.start({}));
    h.mode.maskClicked(1001);
    // True because the click brought a context other than 0. It is asked while the popup shows,
    // before F1 closes it.
    EXPECT_TRUE(h.mode.hasMore());
    h.mode.popupKey(kHelpKeyF1);
    EXPECT_EQ(h.mode.state(), HelpModeState::Idle);
    EXPECT_EQ(h.windows.log, (std::vector<std::string>{"endMask", "openHelp 1001", "hidePopup"}));
}

TEST(HelpModeDeactivation, AProgramWithoutADeactivationHandlerHasNoneAfterThePopup) {
    Harness h;
    // Cleared before the popup takes the event over, so that an empty handler is what gets put
    // aside and later put back.
    h.deactivation.handler = nullptr;
    h.start();
    h.mode.maskClicked(0);
    EXPECT_TRUE(h.deactivation.handler);  // the popup's own while it shows
    // In the normal case this closes the popup and then runs the program's handler. Here there is
    // none, so the close has to finish without calling it and leave the event empty.
    h.mode.popupDeactivated();
    EXPECT_FALSE(h.deactivation.handler);
    EXPECT_EQ(h.ends, (std::vector<std::string>{"popup"}));
}

}  // namespace
}  // namespace corvanta
