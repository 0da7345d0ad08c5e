// The flags and values the program shares between its start-up, capture, paste and save
// code. One instance, owned by the program and handed to whoever needs it.
#pragma once

#include <cstdint>
#include <string>

namespace corvanta {

struct ShellState {
    bool IndexChanged = false;          // the store changed; the index file must be written
    bool ProfilesChanged = false;       // the profile list must be written
    bool CaptureSuppressed = false;     // the program is writing the clipboard itself
    bool StartupPending = false;        // the first show has not finished; ignore notices
    bool SavingStore = false;           // a save of the index file is running
    bool SavingProfiles = false;        // a save of the profile file is running
    bool MultiCaptureOn = false;        // the multi-capture window is collecting
    std::uint32_t AutosaveCounter = 0;  // timer ticks since the last save check
    std::string SourceCaption;          // caption of the last automatic capture's source window
    std::string SourceProgram;          // program file name of that window

    // A damaged file could not be kept aside at start-up: it is not overwritten during
    // this run, so that nothing more of it is lost.
    bool IndexWriteBlocked = false;
    bool ProfileWriteBlocked = false;
};

}  // namespace corvanta
