/*
 * Tracks which physical keys are down and turns each key event into a decision. A
 * Ctrl+Shift+letter press latches the letter and is withheld; its message follows only once all
 * three keys are up. The key states must already include the event when decide runs.
 */
#include "hooklib/key_decision.h"

namespace corvanta::hook {

void KeyboardState::press(std::uint8_t key, std::uint16_t vk) {
    // The code stored at the first press stands until release, even if a repeat brings another.
    if (down_[key])
        return;
    down_[key] = true;
    vkOf_[key] = vk;
}

void KeyboardState::release(std::uint8_t key) {
    down_[key] = false;
}

void KeyboardState::clear() {
    down_.reset();
}

bool KeyboardState::isDown(std::uint16_t vk) const {
    for (std::size_t key = 0; key < vkOf_.size(); ++key)
        if (down_[key] && vkOf_[key] == vk)
            return true;
    return false;
}

void KeyboardDecider::reset() {
    shortcuts_.fill(0);
    latched_ = false;
    latchedKey_ = 0;
}

HookDecision KeyboardDecider::decide(const KeyEvent& event, const KeyStates& keys) {
    HookDecision decision;
    const std::uint16_t vk = event.vk;
    if (latched_) {
        // Only the keys of the latched shortcut matter; the event itself always passes.
        const bool ofShortcut = vk == VK_CONTROL || vk == VK_SHIFT || vk == latchedKey_;
        // With 'Q' latched, releasing Q and then Shift posts nothing; releasing Ctrl last posts
        // UM_HOTKEY with wParam 0x51.
        if (ofShortcut && !keys.isDown(VK_CONTROL) && !keys.isDown(VK_SHIFT) &&
            !keys.isDown(latchedKey_)) {
            latched_ = false;
            decision.post = true;
            decision.message = {UM_HOTKEY, latchedKey_, 0};
        }
        // Returning here keeps Ctrl+0 and further letters from acting while a latch waits.
        return decision;
    }
    if ((vk == VK_NUMPAD0 || vk == VK_0) && keys.isDown(VK_CONTROL)) {
        // The application receives the key as well.
        decision.post = true;
        decision.message = {UM_ACTIVATE, 0, 0};
    }
    const std::uint8_t low = static_cast<std::uint8_t>(vk & 0xFF);
    // The range test comes first and keeps the index within 0..25.
    if (low >= 'A' && low <= 'Z' && keys.isDown(VK_CONTROL) && keys.isDown(VK_SHIFT) &&
        shortcuts_[low - 'A'] != 0) {
        latchedKey_ = vk;
        latched_ = true;
        decision.withhold = true;
    }
    return decision;
}

}  // namespace corvanta::hook
