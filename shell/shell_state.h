// The flags and values the program shares between its start-up, capture, paste and save
// code. One instance, owned by the program and handed to whoever needs it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace corvanta {

// Counts the modal loops (dialogs, message boxes) and popups that hold a reference to a clip
// item. While any is open no item may be freed: the capture leaves the surplus of an Active
// List in place, and the trim runs when the last hold ends.
class ItemHolds {
public:
    bool active() const { return count_ > 0; }
    void acquire() { ++count_; }
    // Ending the last hold runs onLastRelease (the held trims), once the count is back at 0.
    void release() {
        if (count_ > 0 && --count_ == 0 && onLastRelease)
            onLastRelease();
    }

    std::function<void()> onLastRelease;

private:
    int count_ = 0;
};

// A hold for the length of a scope (a modal loop that works with an item).
class ItemHold {
public:
    explicit ItemHold(ItemHolds& holds) : holds_(holds) { holds_.acquire(); }
    ~ItemHold() { holds_.release(); }
    ItemHold(const ItemHold&) = delete;
    ItemHold& operator=(const ItemHold&) = delete;

private:
    ItemHolds& holds_;
};

// A flag that tells a listener each time it is set (also when it was set already): the
// program learns of every change of the store without a timer that looks.
class WatchedFlag {
public:
    WatchedFlag& operator=(bool on) {
        on_ = on;
        if (on && onSet)
            onSet();
        return *this;
    }
    operator bool() const { return on_; }

    std::function<void()> onSet;

private:
    bool on_ = false;
};

struct ShellState {
    WatchedFlag IndexChanged;           // the store changed; the index file must be written
    bool ProfilesChanged = false;       // the profile list must be written
    bool CaptureSuppressed = false;     // the program is writing the clipboard itself
    bool StartupPending = false;        // the first show has not finished; ignore notices
    bool SavingStore = false;           // a save of the index file is running
    bool SavingProfiles = false;        // a save of the profile file is running
    bool MultiCaptureOn = false;        // the multi-capture window is collecting
    std::uint32_t AutosaveCounter = 0;  // timer ticks since the last save check
    std::string SourceCaption;          // caption of the last automatic capture's source window
    std::string SourceProgram;          // program file name of that window

    // The clipboard keeper puts a clip back as it was copied: template fields stay unfilled.
    bool KeepingContent = false;

    // A damaged file could not be kept aside at start-up: it is not overwritten during
    // this run, so that nothing more of it is lost.
    bool IndexWriteBlocked = false;
    bool ProfileWriteBlocked = false;

    // The modal loops and popups that hold an item; no item is freed while one is open.
    ItemHolds Holds;
};

}  // namespace corvanta
