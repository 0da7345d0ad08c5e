// The keyboard side of the hook library: the Ctrl+0 hotkey and the Ctrl+Shift+letter
// shortcuts with their latch, decided event by event from the key code and the key states.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "hooklib/hook_messages.h"

namespace corvanta::hook {

// Virtual-key codes: letters and digits are their upper-case ASCII codes ('A', '0').
inline constexpr std::uint16_t VK_SHIFT = 0x10;
inline constexpr std::uint16_t VK_CONTROL = 0x11;
inline constexpr std::uint16_t VK_0 = 0x30;
inline constexpr std::uint16_t VK_NUMPAD0 = 0x60;

// Entry i belongs to the letter 'A' + i; nonzero marks the letter as an enabled shortcut.
using ShortcutTable = std::array<std::uint8_t, 26>;

enum class KeyTransition { Press, Repeat, Release };

struct KeyEvent {
    std::uint16_t vk = 0;
    KeyTransition transition = KeyTransition::Press;
};

// "Is this key down", as the keyboard stands once the event being decided has happened
// (a key counts as up at its own release).
class KeyStates {
public:
    virtual ~KeyStates() = default;
    virtual bool isDown(std::uint16_t vk) const = 0;
};

// Key states tracked from the press and release events of the physical keys (numbered
// 0..255). A key's virtual-key code is the one it had when pressed; several keys may share
// one (left and right Ctrl). A release of a key that is not down and a repeated press
// change nothing.
class KeyboardState : public KeyStates {
public:
    void press(std::uint8_t key, std::uint16_t vk);
    void release(std::uint8_t key);
    void clear();
    bool isDown(std::uint16_t vk) const override;

private:
    std::bitset<256> down_;
    std::array<std::uint16_t, 256> vkOf_{};
};

// The keyboard procedure and its state. A fresh decider (and reset()) is the state right
// after the library starts: no letter enabled, nothing latched.
class KeyboardDecider {
public:
    void reset();
    // Replaces the table; a latched shortcut stays latched.
    void setShortcuts(const ShortcutTable& table) { shortcuts_ = table; }
    const ShortcutTable& shortcuts() const { return shortcuts_; }
    bool latched() const { return latched_; }
    std::uint16_t latchedKey() const { return latchedKey_; }

    // Presses, repeats and releases are decided alike; only the key code and the key states
    // matter.
    HookDecision decide(const KeyEvent& event, const KeyStates& keys);

private:
    ShortcutTable shortcuts_{};
    bool latched_ = false;
    std::uint16_t latchedKey_ = 0;
};

}  // namespace corvanta::hook
