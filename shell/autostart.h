// "Start at Login": the desktop's autostart entry for Corvanta. Desktops that follow the XDG
// autostart rules start every program named by a desktop entry in the autostart folders at
// login; the user's own folder ($XDG_CONFIG_HOME/autostart) overrides the system's
// ($XDG_CONFIG_DIRS, each + /autostart) file by file. Whether Corvanta starts at login is
// always read from those files, never remembered elsewhere.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store/file_system.h"

namespace corvanta {

inline constexpr const char* kAutostartFileName = "corvanta.desktop";
// A desktop entry larger than this is not one of ours and is not read further.
inline constexpr std::size_t kMaxAutostartEntryBytes = 64 * 1024;

struct AutostartFacts {
    std::optional<std::string> xdgConfigHome;  // $XDG_CONFIG_HOME
    std::optional<std::string> xdgConfigDirs;  // $XDG_CONFIG_DIRS
    std::optional<std::string> home;           // $HOME (or the user's home from the system)
};

// The user's autostart folder: $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that
// is unset, empty or not an absolute path. Nothing when neither gives a folder.
std::optional<std::string> userAutostartDir(const AutostartFacts& facts);
// The system's autostart folders, most important first: each absolute entry of
// $XDG_CONFIG_DIRS + /autostart, or /etc/xdg/autostart when it names none.
std::vector<std::string> systemAutostartDirs(const AutostartFacts& facts);

// One argument of an Exec line: as it is when it needs no quoting, otherwise in double
// quotes with ", `, $ and \ escaped; % is doubled, and backslashes are escaped again for the
// desktop entry's string rules.
std::string quoteExecArgument(const std::string& argument);

// The autostart entry that starts the program at programPath.
std::string autostartEntryText(const std::string& programPath);
// The entry that keeps a system-wide entry of Corvanta from starting it for this user.
std::string disabledAutostartEntryText(const std::string& programPath);

// Whether the desktop entry text starts a program at login: it has a [Desktop Entry] group
// and neither Hidden=true nor X-GNOME-Autostart-enabled=false in it.
bool autostartEntryEnabled(const std::string& text);

class Autostart {
public:
    Autostart(FileSystem& files, AutostartFacts facts, std::string programPath);

    // The user's entry decides when there is one; otherwise a system entry does.
    bool enabled();
    // Writes the user's entry, or removes it (writing an entry with Hidden=true instead when
    // a system entry would still start Corvanta). Throws FileError when the entry cannot be
    // written; std::runtime_error when there is no folder for it.
    void setEnabled(bool on);

    // The user's entry, or nothing when no folder can be found for it.
    std::optional<std::string> userEntryPath() const;

private:
    // The entry's state; nothing when it does not exist as a file.
    std::optional<bool> entryState(const std::string& path);
    bool systemEntryEnabled();

    FileSystem& files_;
    AutostartFacts facts_;
    std::string programPath_;
};

}  // namespace corvanta
