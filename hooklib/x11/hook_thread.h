// The hook library's X11 side: a thread with its own X connection that observes every key
// (XInput2 raw events on the root window) and the right button (a synchronous passive grab
// on the root), runs the keyboard and mouse decisions on them and posts the resulting
// messages to the target window through the program's receiver, inside the process.
// Enabled Ctrl+Shift+letter combinations are withheld with asynchronous passive key grabs.
// Only the thread touches its connection.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "hooklib/key_decision.h"

namespace corvanta::hook::x11 {

using LetterSet = std::array<bool, 26>;

class HookThread {
public:
    // The program's receiver of the posted messages, called on the thread.
    struct Receiver {
        void (*post)(void* context, std::uint32_t window, std::uint32_t msg, std::uint32_t wParam,
                     std::uint32_t lParam) = nullptr;
        void* context = nullptr;
    };

    // Connects to the display named by DISPLAY. Returns once the hooks are in force, or the
    // thread has given up (no display): then nothing is ever posted. Messages for target go
    // to receiver (none: nothing is posted).
    HookThread(std::uint32_t target, Receiver receiver);
    // Stops the thread; closing its connection releases every grab.
    ~HookThread();
    HookThread(const HookThread&) = delete;
    HookThread& operator=(const HookThread&) = delete;

    // Hands a new table to the thread; returns once its grabs are in force. A letter that
    // another client holds is not grabbed and never latched.
    void setShortcuts(const ShortcutTable& table);
    // Entry i is true when another client holds Ctrl+Shift+('A' + i), asked of the server
    // now; none when the thread does not run.
    std::optional<LetterSet> lettersTakenElsewhere();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvanta::hook::x11
