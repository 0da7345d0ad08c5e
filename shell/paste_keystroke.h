// The keystroke that pastes into a program. Most programs paste on Ctrl+V; terminal
// emulators do not (xterm types a "^" for it) but all of them paste on Shift+Insert, which
// in xterm pastes the primary selection. Which program gets which keystroke is decided by
// the WM_CLASS of its window: first the settings file's section [PasteKeys]
// ("xterm=shift+Insert", "MyEditor=ctrl+v"), then the built-in table of terminals, else
// Ctrl+V.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ini_file.h"

namespace corvanta {

enum KeyModifier : std::uint8_t {
    kModCtrl = 1,
    kModShift = 2,
    kModAlt = 4,
    kModSuper = 8,
};

struct Keystroke {
    std::uint8_t modifiers = 0;  // KeyModifier bits, pressed in the order Ctrl, Shift, Alt, Super
    // The key as the desktop names it: a letter (lower case), a digit, or a key name such as
    // "Insert" or "F5", spelled as written.
    std::string key;

    friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

Keystroke ctrlV();
Keystroke shiftInsert();

// A keystroke as written in the settings file: modifiers ctrl, shift, alt and super (any
// letter case) joined by "+" to one key, blanks around the parts allowed ("ctrl+v",
// "Shift + Insert", "ctrl+alt+F5", "Insert"). A key is a letter, a digit, or a name of
// letters, digits and underscores that begins with a letter. Nothing when the text is not a
// keystroke: empty, a part left empty ("ctrl+", "ctrl++v"), an unknown or repeated
// modifier, a modifier as the key ("ctrl+shift"), or a key with other characters.
std::optional<Keystroke> parseKeystroke(std::string_view text);

// "Ctrl+V", "Shift+Insert", "Ctrl+Alt+F5": for what the user reads.
std::string keystrokeText(const Keystroke& keystroke);

// Shift+Insert pastes the primary selection in xterm and the terminals that follow it, and
// the clipboard in the others: a paste with it puts the item on both.
bool pastesPrimary(const Keystroke& keystroke);

// Whether a WM_CLASS name (instance or class, any letter case) is one of the terminal
// emulators that paste on Shift+Insert: xterm, uxterm, URxvt, gnome-terminal, konsole,
// xfce4-terminal, Alacritty, kitty, st, terminator.
bool isTerminalClass(std::string_view name);

// The name of the settings file's section of paste keystrokes.
inline constexpr const char* kPasteKeysSection = "PasteKeys";

class PasteKeyTable {
public:
    // The built-in table only.
    PasteKeyTable() = default;
    // The built-in table under the entries of the section [PasteKeys]: each key a WM_CLASS
    // name (instance or class), each value a keystroke. An entry whose value is not a
    // keystroke is left out (the program it names gets the keystroke it would get without
    // it) and told in problems().
    static PasteKeyTable fromSettings(const IniFile& ini);

    // The keystroke for a window of WM_CLASS (instance, className), names compared with
    // ASCII letter case folded: the entry for the instance name, else for the class name,
    // else Shift+Insert for a terminal, else Ctrl+V. Empty names match nothing.
    Keystroke keystrokeFor(std::string_view instance, std::string_view className) const;

    // One line for each entry that was left out, in file order.
    const std::vector<std::string>& problems() const { return problems_; }

private:
    struct Entry {
        std::string name;  // folded
        Keystroke keystroke;
    };
    const Entry* find(std::string_view name) const;

    std::vector<Entry> entries_;
    std::vector<std::string> problems_;
};

// The message that tells of the entries left out; empty when there are none.
std::string pasteKeyProblemsText(const PasteKeyTable& table);

}  // namespace corvanta
