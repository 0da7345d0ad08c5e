#include "help/help_mode.h"

#include <utility>

namespace corvanta {

bool HelpMode::start(std::function<void(HelpModeEnd)> onDone) {
    if (state_ == HelpModeState::Waiting)
        return false;
    if (state_ == HelpModeState::Popup)
        hide(true);
    onDone_ = std::move(onDone);
    state_ = HelpModeState::Waiting;
    return true;
}

void HelpMode::finish(HelpModeEnd end) {
    const std::function<void(HelpModeEnd)> done = std::exchange(onDone_, {});
    if (done)
        done(end);
}

void HelpMode::maskKey(int key) {
    if (state_ == HelpModeState::Waiting && key == kHelpKeyEscape)
        endWaiting(false);
}

void HelpMode::maskFocusLost() {
    if (state_ == HelpModeState::Waiting)
        endWaiting(false);
}

void HelpMode::maskClicked(std::optional<std::int32_t> shownContext) {
    if (state_ != HelpModeState::Waiting)
        return;
    if (!shownContext) {
        endWaiting(false);
        return;
    }
    context_ = *shownContext;
    // While the popup shows, a loss of activation hides it instead of running the
    // application's own reaction.
    savedDeactivate_ = deactivation_.handler;
    deactivated_ = false;
    deactivation_.handler = [this] { applicationDeactivated(); };
    endWaiting(true);
}

void HelpMode::endWaiting(bool popupShown) {
    // The state changes first: the windows' reactions to the mask going see help mode over.
    state_ = popupShown ? HelpModeState::Popup : HelpModeState::Idle;
    windows_.endMask();
    if (!popupShown)
        finish(HelpModeEnd::Mask);
}

void HelpMode::popupMouseDown(HelpMouseButton button, bool onMoreLine) {
    if (state_ != HelpModeState::Popup || button != HelpMouseButton::Left)
        return;
    if (onMoreLine && context_ != 0)
        windows_.openHelp(context_);
    hide(true);
}

void HelpMode::popupKey(int key) {
    if (state_ != HelpModeState::Popup)
        return;
    if (key == kHelpKeyF1 && context_ != 0)
        windows_.openHelp(context_);
    hide(true);
}

void HelpMode::popupDeactivated() {
    if (state_ != HelpModeState::Popup)
        return;
    deactivated_ = true;
    hide(true);
}

void HelpMode::hide(bool askWindows) {
    if (state_ != HelpModeState::Popup)
        return;
    state_ = HelpModeState::Idle;
    if (askWindows)
        windows_.hidePopup();
    const std::function<void()> saved = std::exchange(savedDeactivate_, {});
    deactivation_.handler = saved;
    finish(HelpModeEnd::Popup);
    if (saved && deactivated_)
        saved();
}

}  // namespace corvanta
