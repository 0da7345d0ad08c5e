#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "hooklib/key_decision.h"
#include "hooklib/mouse_decision.h"

namespace {

using namespace corvanta::hook;

// One key event and what the keyboard procedure must do with it.
enum class Outcome { Pass, Withhold, Activate, Hotkey };

struct Step {
    KeyTransition transition;
    std::uint16_t vk;
    Outcome outcome = Outcome::Pass;
    bool decided = true;  // false: the key state changes without an event reaching the hook
};

constexpr std::uint16_t kCtrl = VK_CONTROL;
constexpr std::uint16_t kShift = VK_SHIFT;
constexpr std::uint16_t kUp = 38;
constexpr std::uint16_t kDown = 40;

Step press(std::uint16_t vk, Outcome o = Outcome::Pass) {
    return {KeyTransition::Press, vk, o};
}
Step repeat(std::uint16_t vk, Outcome o = Outcome::Pass) {
    return {KeyTransition::Repeat, vk, o};
}
Step release(std::uint16_t vk, Outcome o = Outcome::Pass) {
    return {KeyTransition::Release, vk, o};
}
Step unseenRelease(std::uint16_t vk) {
    return {KeyTransition::Release, vk, Outcome::Pass, false};
}

ShortcutTable tableOf(const std::string& letters) {
    ShortcutTable table{};
    for (char c : letters)
        table[static_cast<std::size_t>(c - 'A')] = 1;
    return table;
}

HookDecision expected(Outcome outcome, std::uint16_t hotkey) {
    switch (outcome) {
        case Outcome::Pass:
            return {};
        case Outcome::Withhold:
            return {true, false, {}};
        case Outcome::Activate:
            return {false, true, {UM_ACTIVATE, 0, 0}};
        case Outcome::Hotkey:
            return {false, true, {UM_HOTKEY, hotkey, 0}};
    }
    return {};
}

// Feeds the steps to a decider, one physical key per virtual-key code, and checks each
// outcome. hotkey is the letter a Hotkey outcome must report.
void runSteps(KeyboardDecider& decider, KeyboardState& keys, const std::vector<Step>& steps,
              std::uint16_t hotkey, const std::string& what) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const auto key = static_cast<std::uint8_t>(s.vk);
        if (s.transition == KeyTransition::Release)
            keys.release(key);
        else
            keys.press(key, s.vk);
        if (!s.decided)
            continue;
        EXPECT_EQ(decider.decide({s.vk, s.transition}, keys), expected(s.outcome, hotkey))
            << what << ", step " << i;
    }
}

struct KeyCase {
    const char* name;
    std::optional<std::string> enabled;  // absent: the table was never handed over
    std::vector<Step> steps;
    std::uint16_t hotkey = 'A';
};

const Outcome kW = Outcome::Withhold;
const Outcome kAct = Outcome::Activate;
const Outcome kHot = Outcome::Hotkey;

const std::vector<KeyCase>& keyCases() {
    static const std::vector<KeyCase> cases = {
        {"Ctrl+0 posts at the press, each repeat and the release while Ctrl is down",
         "",
         {press(kCtrl), press('0', kAct), repeat('0', kAct), repeat('0', kAct), release('0', kAct),
          release(kCtrl)}},
        {"Ctrl+keypad 0 posts like Ctrl+0",
         "",
         {press(kCtrl), press(VK_NUMPAD0, kAct), repeat(VK_NUMPAD0, kAct),
          release(VK_NUMPAD0, kAct), release(kCtrl)}},
        {"0 without Ctrl passes", "", {press('0'), release('0'), press(VK_NUMPAD0)}},
        {"Ctrl+Shift+0 still activates", "A", {press(kShift), press(kCtrl), press('0', kAct)}},
        {"xdotool order: Ctrl released twice before the 0",
         "",
         {press(kCtrl), press('0', kAct), release(kCtrl), release(kCtrl), release('0')}},
        {"Ctrl+Shift+A withholds only the A press and reports at the last release",
         "A",
         {press(kCtrl), press(kShift), press('A', kW), release('A'), release(kShift),
          release(kCtrl, kHot)}},
        {"Shift pressed before Ctrl",
         "A",
         {press(kShift), press(kCtrl), press('A', kW), release(kCtrl), release('A'),
          release(kShift, kHot)}},
        {"repeats and a new press of the latched letter pass",
         "A",
         {press(kCtrl), press(kShift), press('A', kW), repeat('A'), repeat('A'), release('A'),
          press('A'), release('A'), release(kShift), release(kCtrl, kHot)}},
        {"a duplicate release after the report changes nothing",
         "A",
         {press(kCtrl), press(kShift), press('A', kW), release(kCtrl), release(kShift),
          release('A', kHot), release(kCtrl), release('A')}},
        {"a letter that is not enabled passes",
         "B",
         {press(kCtrl), press(kShift), press('A'), release('A'), release(kShift), release(kCtrl)}},
        {"Ctrl+A without Shift passes", "A", {press(kCtrl), press('A'), release('A')}},
        {"Shift+A without Ctrl passes", "A", {press(kShift), press('A'), release('A')}},
        {"no letter is a shortcut before the first table",
         std::nullopt,
         {press(kCtrl), press(kShift), press('A'), press('Z'), release('A'), release(kShift),
          release(kCtrl)}},
        {"while A is latched Ctrl+Shift+B passes; afterwards B is withheld",
         "AB",
         {press(kCtrl), press(kShift), press('A', kW), release('A'), press('B'), release('B'),
          release(kShift), release(kCtrl, kHot), press(kCtrl), press(kShift), press('B', kW)}},
        {"Ctrl+0 is not looked at while latched",
         "A",
         {press(kCtrl), press(kShift), press('A', kW), press('0'), release('0'), release('A'),
          release(kShift), release(kCtrl, kHot)}},
        {"the release of another key does not end the latch",
         "A",
         {press(kCtrl), press(kShift), press('A', kW), press('X'), release('A'), release(kShift),
          press(kShift), release(kCtrl), release('X'), release(kShift, kHot)}},
        // Only an event of Ctrl, Shift or the latched letter looks at the key states.
        {"another key's event does not report even with all three up",
         "A",
         {press(kCtrl), press(kShift), press('A', kW), unseenRelease('A'), unseenRelease(kShift),
          unseenRelease(kCtrl), press('X'), release('X'), release(kCtrl, kHot)}},
        {"Up and Down are never latched",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
         {press(kCtrl), press(kShift), press(kUp), release(kUp), press(kDown), release(kDown),
          release(kShift), release(kCtrl)}},
        {"Z, the last entry, is a shortcut",
         "Z",
         {press(kCtrl), press(kShift), press('Z', kW), release('Z'), release(kShift),
          release(kCtrl, kHot)},
         'Z'},
    };
    return cases;
}

TEST(HookKeyboardDecision, Cases) {
    for (const KeyCase& c : keyCases()) {
        KeyboardDecider decider;
        if (c.enabled)
            decider.setShortcuts(tableOf(*c.enabled));
        KeyboardState keys;
        runSteps(decider, keys, c.steps, c.hotkey, c.name);
    }
}

// Ctrl, Shift and the letter go up in every possible order: only the last release reports.
TEST(HookKeyboardDecision, ReportAtLastReleaseInAnyOrder) {
    std::array<std::uint16_t, 3> order = {kCtrl, kShift, 'A'};
    std::sort(order.begin(), order.end());
    do {
        KeyboardDecider decider;
        decider.setShortcuts(tableOf("A"));
        KeyboardState keys;
        std::vector<Step> steps = {press(kCtrl), press(kShift), press('A', kW)};
        for (std::size_t i = 0; i < order.size(); ++i)
            steps.push_back(release(order[i], i + 1 == order.size() ? kHot : Outcome::Pass));
        runSteps(decider, keys, steps, 'A',
                 "release order " + std::to_string(order[0]) + "," + std::to_string(order[1]) +
                     "," + std::to_string(order[2]));
        EXPECT_FALSE(decider.latched());
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(HookKeyboardDecision, NewTableKeepsTheLatch) {
    KeyboardDecider decider;
    decider.setShortcuts(tableOf("A"));
    KeyboardState keys;
    runSteps(decider, keys, {press(kCtrl), press(kShift), press('A', kW), release('A')}, 'A',
             "latch A");
    decider.setShortcuts(tableOf(""));
    runSteps(decider, keys, {release(kShift), release(kCtrl, kHot)}, 'A', "after clearing");
    runSteps(decider, keys, {press(kCtrl), press(kShift), press('A')}, 'A', "A now disabled");
}

TEST(HookKeyboardDecision, ResetClearsTableAndLatch) {
    KeyboardDecider decider;
    decider.setShortcuts(tableOf("A"));
    KeyboardState keys;
    runSteps(decider, keys, {press(kCtrl), press(kShift), press('A', kW)}, 'A', "latch A");
    decider.reset();
    EXPECT_FALSE(decider.latched());
    EXPECT_EQ(decider.shortcuts(), ShortcutTable{});
    runSteps(decider, keys, {release('A'), release(kShift), release(kCtrl)}, 'A', "reset");
}

TEST(HookKeyboardState, TracksPhysicalKeys) {
    KeyboardState keys;
    constexpr std::uint8_t kLeftCtrl = 37, kRightCtrl = 105, kA = 38;
    keys.press(kLeftCtrl, kCtrl);
    keys.press(kRightCtrl, kCtrl);
    keys.release(kLeftCtrl);
    EXPECT_TRUE(keys.isDown(kCtrl)) << "the other Ctrl is still held";
    keys.release(kRightCtrl);
    keys.release(kRightCtrl);
    EXPECT_FALSE(keys.isDown(kCtrl));

    // A repeat of a held key keeps the code it was pressed with; a release ends it.
    keys.press(kA, 'A');
    keys.press(kA, 'Q');
    EXPECT_TRUE(keys.isDown('A'));
    EXPECT_FALSE(keys.isDown('Q'));
    keys.release(kA);
    EXPECT_FALSE(keys.isDown('A'));

    keys.press(kA, 'A');
    keys.clear();
    EXPECT_FALSE(keys.isDown('A'));
}

struct BoxCase {
    const char* name;
    ScreenRect frame;
    std::optional<FrameExtents> extents;
    std::int32_t x, y;
    bool inside;
};

// A frame at (100, 50), 400 x 300, with a 25-pixel top: the box is x 100..124, y 50..74.
constexpr ScreenRect kFrame{100, 50, 400, 300};
constexpr FrameExtents kExtents{1, 1, 25, 1};

const BoxCase kBoxCases[] = {
    {"middle of the box", kFrame, kExtents, 112, 62, true},
    {"top-left corner", kFrame, kExtents, 100, 50, true},
    {"last column and row", kFrame, kExtents, 124, 74, true},
    {"first column right of the box", kFrame, kExtents, 125, 60, false},
    {"first row below the box", kFrame, kExtents, 110, 75, false},
    {"left of the frame", kFrame, kExtents, 99, 60, false},
    {"above the frame", kFrame, kExtents, 110, 49, false},
    {"title bar beyond the box", kFrame, kExtents, 300, 60, false},
    {"client area", kFrame, kExtents, 110, 200, false},
    {"frame without extents", kFrame, std::nullopt, 112, 62, false},
    {"frame without a top extent", kFrame, FrameExtents{4, 4, 0, 4}, 100, 50, false},
    {"frame narrower than its title bar", {100, 50, 10, 300}, kExtents, 109, 60, true},
    {"beside a narrow frame", {100, 50, 10, 300}, kExtents, 110, 60, false},
    {"frame lower than its title bar", {100, 50, 400, 8}, kExtents, 110, 58, false},
    {"frame partly off the left of the screen", {-10, 0, 400, 300}, kExtents, 14, 5, true},
    {"off-screen frame, right of its box", {-10, 0, 400, 300}, kExtents, 15, 5, false},
    // 32-bit arithmetic would wrap the distance to 8 and put the pointer into the box.
    {"distances do not wrap",
     {2147483640, 0, 400, 300},
     kExtents,
     std::numeric_limits<std::int32_t>::min(),
     5,
     false},
};

TEST(HookControlMenuBox, HitTest) {
    for (const BoxCase& c : kBoxCases)
        EXPECT_EQ(inControlMenuBox(c.frame, c.extents, c.x, c.y), c.inside) << c.name;
}

struct MouseCase {
    const char* name;
    MouseEvent event;
    bool activates;
};

const MouseCase kMouseCases[] = {
    {"right press on the box", {MouseButton::Right, true, true}, true},
    {"right press elsewhere", {MouseButton::Right, true, false}, false},
    {"right release on the box", {MouseButton::Right, false, true}, false},
    {"left press on the box", {MouseButton::Left, true, true}, false},
    {"middle press on the box", {MouseButton::Middle, true, true}, false},
    {"wheel on the box", {MouseButton::Other, true, true}, false},
};

TEST(HookMouseDecision, Cases) {
    constexpr std::uint32_t kActive = 0x1400007;
    for (const MouseCase& c : kMouseCases) {
        const HookDecision want =
            c.activates ? HookDecision{true, true, {UM_ACTIVATE, kActive, 0}} : HookDecision{};
        EXPECT_EQ(decideMouse(c.event, kActive), want) << c.name;
    }
}

}  // namespace
