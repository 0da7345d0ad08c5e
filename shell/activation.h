// Calling the main window up, hiding it, and pasting an item into the program the user works
// in: the item goes on the clipboard (marked as the program's own write), the window hides,
// and the paste keystroke (Ctrl+V, Shift+Insert for a terminal) is typed into the window that
// was active before, when the posted UM_PASTEKEYS is handled. A shortcut letter pastes the
// item that holds it without the window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include "shell/desktop.h"
#include "shell/message_port.h"
#include "shell/paste_keys.h"
#include "shell/paste_keystroke.h"
#include "shell/shell_state.h"
#include "store/clip_item.h"
#include "store/clip_store.h"
#include "store/clipboard.h"

namespace corvanta {

class ShellUi;
class ShellPlatform;

// Marks the clipboard writes of a scope as the program's own: CaptureSuppressed is set and
// the clipboard adapter reports the changes as own ones, so that they are not captured.
class OwnClipboardWrites {
public:
    OwnClipboardWrites(ShellState& state, ShellPlatform& platform);
    ~OwnClipboardWrites();
    OwnClipboardWrites(const OwnClipboardWrites&) = delete;
    OwnClipboardWrites& operator=(const OwnClipboardWrites&) = delete;

private:
    ShellState& state_;
    ShellPlatform& platform_;
};

// Virtual-key codes of the arrow keys that a shortcut message may carry; never pasted.
inline constexpr std::uint32_t kVkUp = 38;
inline constexpr std::uint32_t kVkDown = 40;
// Virtual-key code of Esc.
inline constexpr int kVkEscape = 27;

// The four paste commands. The two "all formats" senders put every format of the item's
// capture on the clipboard; any other sender only the selected format.
enum class PasteSender { bbPasteAllToApp, mPasteAllToApp, bbPasteOnly, mPasteOnly, Other };

bool pastesAllFormats(PasteSender sender);

// The program's windows besides the main window that a loss of activation closes, in the
// order they are closed. A modal dialog closed this way ends as cancelled.
enum class SecondaryWindow {
    fNickname,
    fNewCat,
    fPlugIn,
    fQuickView,
    fPrefer,
    fInfo,
    FindDialog,  // the main window's find dialog
    fTemplate,
    fTEntry,
    ZoomFindDialog,     // the text editor's find dialog
    ZoomReplaceDialog,  // the text editor's replace dialog
    fZoomText,
    fProfile,
};

// The hook library: INIT, TERM and SETGLOBKEYS.
class HookLibrary {
public:
    virtual ~HookLibrary() = default;
    // Starts reporting the activation gestures and shortcuts to the window.
    virtual void INIT(std::uint32_t window) = 0;
    virtual void TERM() = 0;
    // Entry i set: Ctrl+Shift+('A' + i) is a shortcut the program handles.
    virtual void SETGLOBKEYS(const std::array<unsigned char, 26>& table) = 0;
    // Entry i true: another program holds Ctrl+Shift+('A' + i), so it cannot be a shortcut.
    virtual std::array<bool, 26> lettersTakenElsewhere() = 0;
};

// What activation, paste and the nickname command ask of the main window's views and
// dialogs.
class ActivationUi {
public:
    virtual ~ActivationUi() = default;
    // The main window's id on the desktop (a WindowInfo id).
    virtual std::uint32_t mainWindowId() = 0;
    // Whether a desktop window belongs to this program (the main window, a dialog, ...).
    virtual bool isProgramWindow(std::uint32_t window) = 0;
    // The selected item of the current page; none when nothing is selected.
    virtual TClipItem* SelectedItem() = 0;
    // The focus goes to the item view of the current page (TextList, BitMapGrid,
    // MetaFileGrid or OthersList).
    virtual void focusItemView() = 0;
    virtual void UpdateCommands() = 0;
    // Rows and thumbnails show the items again (after a nickname changed).
    virtual void RefreshLists() = 0;
    // Whether the template entry dialog fTEntry is open; pastes wait for it.
    virtual bool templateEntryVisible() = 0;
    // Closes one window when it is open (a modal dialog ends as cancelled). May throw; the
    // caller goes on with the next step.
    virtual void closeSecondaryWindow(SecondaryWindow window) = 0;
};

struct ActivationPorts {
    ShellState& state;
    ClipStore& store;
    Clipboard& clipboard;
    Desktop& desktop;
    PasteKeys& keys;
    ShellUi& ui;
    ActivationUi& views;
    ShellPlatform& platform;
    // The error box for an item whose file cannot be read.
    MessagePort& messages;
    // Handles the program's queued events once.
    std::function<void()> processPendingEvents;
};

class Activation {
public:
    explicit Activation(ActivationPorts ports) : p_(std::move(ports)) {}

    // UM_ACTIVATE: the window comes up in front, centred when its left edge is below 0,
    // ends multi-capture mode, and gives the focus to the current page's item view. The
    // window that was active before it (not one of this program's) receives later pastes.
    void ShowMainWindow();
    // bbHide, mHide, UM_HIDE.
    void bbHideClick();
    // A key pressed in the main window (it previews every key): Esc hides the window. True
    // when the key was used.
    bool FormKeyDown(int virtualKey);
    // The program lost activation: the window hides, then the secondary windows close, each
    // step on its own.
    void HideOnDeactivate();

    // bbPasteAllToApp, mPasteAllToApp, bbPasteOnly, mPasteOnly.
    void PasteSelected(PasteSender sender);
    // UM_HOTKEY: pastes the item that holds Ctrl+Shift+letter.
    void PasteByShortcut(std::uint32_t letter);
    // UM_PASTEKEYS: the focus back to the window that gets the paste, then the keystroke
    // that pastes in it, chosen by its WM_CLASS (Ctrl+V when the keyboard has no key for the
    // chosen one). With Shift+Insert the item goes on the primary selection too.
    void SendPasteKeys();
    // The keystrokes of the settings file's [PasteKeys] over the built-in table.
    void usePasteKeys(PasteKeyTable table) { pasteKeys_ = std::move(table); }

    // The window that receives the next paste (0 when none is known).
    std::uint32_t pasteTarget() const { return target_; }

private:
    // The active window when it is not one of this program's; 0 otherwise.
    std::uint32_t foreignActiveWindow();

    ActivationPorts p_;
    std::uint32_t target_ = 0;
    PasteKeyTable pasteKeys_;
};

// The item that holds letter: the pages in the order Others, Metafiles, Bitmaps, Text, each
// page's categories 1 to n; the first found. None for 0 or a letter no item holds.
TClipItem* findByShortcut(const ClipStore& store, std::uint16_t letter);

}  // namespace corvanta
