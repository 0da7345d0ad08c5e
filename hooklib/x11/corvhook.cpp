/*
 * Offers the hook as C functions over one process-wide Library. SETRECEIVER stores the receiver,
 * INIT hands it to a new HookThread, and TERM destroys that thread. The mutex stays held while a
 * call waits for the thread, so a receiver that calls back into these functions can deadlock.
 */
#include "hooklib/x11/corvhook.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include "hooklib/x11/hook_thread.h"

namespace {

using corvanta::hook::ShortcutTable;
using corvanta::hook::x11::HookThread;

struct Library {
    std::mutex mutex;
    std::unique_ptr<HookThread> hook;
    HookThread::Receiver receiver;
};

Library& library() {
    // Built on first use; its destruction at process exit also ends a hook that TERM has not.
    static Library lib;
    return lib;
}

}  // namespace

extern "C" int SETRECEIVER(CORVHOOK_RECEIVER receiver, void* context) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.receiver = HookThread::Receiver{receiver, context};
    return 1;
}

// Failures are not reported: without the hooks the program simply receives no messages.
extern "C" int INIT(uint32_t window) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    // The old thread must end before the new one starts: both use g_hookDisplay, which the old one
    // clears on its way out.
    lib.hook.reset();  // a second INIT starts afresh
    // No exception may cross the C interface.
    try {
        lib.hook = std::make_unique<HookThread>(window, lib.receiver);
    } catch (...) {
        lib.hook.reset();
    }
    return 1;
}

extern "C" int TERM(void) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.hook.reset();
    return 1;
}

extern "C" int SETGLOBKEYS(const unsigned char table[26]) {
    if (!table)
        return 0;
    ShortcutTable copy;
    std::copy(table, table + copy.size(), copy.begin());
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    // Before INIT there is nothing to hand the table to; INIT clears it anyway.
    if (lib.hook)
        lib.hook->setShortcuts(copy);
    return 0;
}

extern "C" int GETTAKENKEYS(unsigned char table[26]) {
    if (!table)
        return 0;
    // Cleared before the other early returns, so a 0 result leaves no stale letters.
    std::fill(table, table + 26, static_cast<unsigned char>(0));
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    if (!lib.hook)
        return 0;
    // Empty when the thread is not running or ended before it answered.
    const std::optional<corvanta::hook::x11::LetterSet> taken = lib.hook->lettersTakenElsewhere();
    if (!taken)
        return 0;
    for (std::size_t i = 0; i < taken->size(); ++i)
        table[i] = (*taken)[i] ? 1 : 0;
    return 1;
}
