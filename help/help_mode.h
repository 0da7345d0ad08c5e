// Help mode of a form's context help: waiting for the click on a control, then the popup with
// that control's help, then idle again. The windows (the mask that holds the pointer and the
// keys, the popup) report their events here and do what the machine asks of them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace corvanta {

// The application's reaction to losing activation: one handler, which the popup replaces
// while it shows.
struct DeactivationEvent {
    std::function<void()> handler;
    void fire() {
        const std::function<void()> run = handler;  // the handler may replace itself
        if (run)
            run();
    }
};

enum class HelpModeState { Idle, Waiting, Popup };
// Who ended a help mode: the mask (no popup) or the popup (it has just hidden).
enum class HelpModeEnd { Mask, Popup };
enum class HelpMouseButton { Left, Middle, Right };

inline constexpr int kHelpKeyEscape = 27;
inline constexpr int kHelpKeyF1 = 112;

// What the machine asks of the windows.
class HelpModeWindows {
public:
    virtual ~HelpModeWindows() = default;
    // The mask goes: the pointer and the keys are released, the cursor is the normal one
    // again and the control that had the focus has it again.
    virtual void endMask() = 0;
    virtual void hidePopup() = 0;
    // The help window shows the topic of context.
    virtual void openHelp(std::int32_t context) = 0;
};

class HelpMode {
public:
    HelpMode(HelpModeWindows& windows, DeactivationEvent& deactivation)
        : windows_(windows), deactivation_(deactivation) {}

    HelpModeState state() const { return state_; }

    // Help mode starts (a popup still showing is hidden first); onDone runs once when it ends.
    // False, and nothing changes, while a help mode waits for its click already.
    bool start(std::function<void(HelpModeEnd)> onDone);

    // The mask's events while waiting. Every key but Esc is swallowed.
    void maskKey(int key);
    void maskFocusLost();
    // A left click: shownContext is the help context of the record whose popup the click
    // shows (0: no more line), or none when no control in the click's chain has help.
    void maskClicked(std::optional<std::int32_t> shownContext);

    // The popup's events while it shows.
    void popupMouseDown(HelpMouseButton button, bool onMoreLine);
    void popupKey(int key);
    // The popup lost the activation to another window of this program: it hides, and then
    // the application's deactivation handler runs as for a loss of activation.
    void popupDeactivated();
    // The application lost activation while the popup shows: the popup hides.
    void applicationDeactivated() { hide(true); }
    // The popup was hidden by something else (its window closed).
    void popupHidden() { hide(false); }

    bool hasMore() const { return state_ == HelpModeState::Popup && context_ != 0; }

private:
    void endWaiting(bool popupShown);
    void finish(HelpModeEnd end);  // runs onDone_ once
    void hide(bool askWindows);

    HelpModeWindows& windows_;
    DeactivationEvent& deactivation_;
    HelpModeState state_ = HelpModeState::Idle;
    std::function<void(HelpModeEnd)> onDone_;
    std::int32_t context_ = 0;
    std::function<void()> savedDeactivate_;
    bool deactivated_ = false;
};

}  // namespace corvanta
