// Save to File and View Using Clipboard Viewer: the selected item written to a file the
// user names, or put on the clipboard and the system's clipboard viewer started.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "shell/activation.h"
#include "shell/message_port.h"
#include "shell/shell_state.h"
#include "store/clip_item.h"
#include "store/clipboard.h"

namespace corvanta {

struct SaveFilter {
    const char* description;
    const char* pattern;
};
// The save dialog's filters; page p preselects filter p + 1 (1-based).
inline constexpr std::array<SaveFilter, 4> kSaveFilters{{
    {"Text Files (*.txt)", "*.txt"},
    {"Bitmaps (*.bmp)", "*.bmp"},
    {"Metafiles (*.wmf)", "*.wmf"},
    {"All Files (*.*)", "*.*"},
}};

// The platform's save dialog: an empty file name, the filter of that 1-based index chosen,
// asking before an existing file is overwritten, the folder required to exist and no
// extension added. The path chosen, none when the user cancelled.
class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    virtual std::optional<std::string> run(int filterIndex) = 0;
};

// bbSaveItem / mSaveItem for the selected item on page (none: nothing happens). The dialog
// holds the item while it is open; a file that cannot be written gets the error box and
// changes nothing. True when the file was written.
bool bbSaveItemClick(TClipItem* selected, int page, SaveDialog& dialog, ItemHolds& holds,
                     MessagePort& messages);

// The name the clipboard viewer is started by, and the two lines of the box shown when it
// cannot be started.
inline constexpr const char* kClipboardViewerProgram = "xclipboard";
inline constexpr const char* kViewerFailedText =
    "Corvanta failed to launch the Clipboard Viewer.\n"
    "Are you sure you installed it? (It comes with the x11-apps package.)";

// Starts a program by its name, found on the search path, without waiting for it.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // False when it could not be started.
    virtual bool start(const std::string& program) = 0;
};

// What putting an item on the clipboard as the program's own write needs.
struct OwnClipboard {
    ShellState& state;
    ShellPlatform& platform;
    Clipboard& clipboard;
};

// bbViewClipBoard / mViewClipboard for the selected item (none: nothing happens): the item
// goes on the clipboard, marked as the program's own write so that it is not captured, and
// the clipboard viewer is started. An item whose file cannot be read gets the file's error
// box and starts nothing; a viewer that cannot be started gets the box above (the item
// stays on the clipboard). True when the viewer was started.
bool bbViewClipBoardClick(TClipItem* selected, OwnClipboard clipboard, ProgramStarter& starter,
                          MessagePort& messages);

}  // namespace corvanta
