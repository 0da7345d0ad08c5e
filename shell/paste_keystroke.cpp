#include "shell/paste_keystroke.h"

#include <algorithm>
#include <array>

#include "store/ascii.h"

namespace corvanta {
namespace {

struct ModifierName {
    std::string_view name;  // as written in the settings file, folded
    KeyModifier bit;
    std::string_view shown;
};

constexpr std::array<ModifierName, 4> kModifiers{{
    {"ctrl", kModCtrl, "Ctrl"},
    {"shift", kModShift, "Shift"},
    {"alt", kModAlt, "Alt"},
    {"super", kModSuper, "Super"},
}};

// The WM_CLASS names the terminals set, folded: instance and class names where they differ
// (gnome-terminal's windows belong to gnome-terminal-server, st's class is st-256color).
constexpr std::array<std::string_view, 13> kTerminalClasses{
    "xterm",       "uxterm",         "urxvt",        "gnome-terminal", "gnome-terminal-server",
    "konsole",     "xfce4-terminal", "alacritty",    "kitty",          "st",
    "st-256color", "terminator",     "rxvt-unicode",
};

constexpr std::size_t kMaxKeyName = 64;

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

const ModifierName* modifierNamed(std::string_view word) {
    for (const ModifierName& m : kModifiers)
        if (equalsIgnoringAsciiCase(word, m.name))
            return &m;
    return nullptr;
}

std::optional<std::string> keyName(std::string_view word) {
    if (word.empty() || word.size() > kMaxKeyName || modifierNamed(word))
        return std::nullopt;
    if (word.size() == 1) {
        if (isAsciiLetter(word[0]))
            return std::string(1, lowerAscii(word[0]));
        if (isAsciiDigit(word[0]))
            return std::string(word);
        return std::nullopt;
    }
    if (!isAsciiLetter(word[0]))
        return std::nullopt;
    for (char c : word)
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_')
            return std::nullopt;
    return std::string(word);
}

}  // namespace

Keystroke ctrlV() {
    return Keystroke{kModCtrl, "v"};
}

Keystroke shiftInsert() {
    return Keystroke{kModShift, "Insert"};
}

std::optional<Keystroke> parseKeystroke(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t plus = text.find('+');
        parts.push_back(trimBlanks(text.substr(0, plus)));
        if (plus == std::string_view::npos)
            break;
        text.remove_prefix(plus + 1);
    }
    Keystroke k;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const ModifierName* m = modifierNamed(parts[i]);
        if (!m || (k.modifiers & m->bit))
            return std::nullopt;
        k.modifiers = static_cast<std::uint8_t>(k.modifiers | m->bit);
    }
    std::optional<std::string> key = keyName(parts.back());
    if (!key)
        return std::nullopt;
    k.key = std::move(*key);
    return k;
}

std::string keystrokeText(const Keystroke& keystroke) {
    std::string out;
    for (const ModifierName& m : kModifiers) {
        if (keystroke.modifiers & m.bit) {
            out += m.shown;
            out += '+';
        }
    }
    if (keystroke.key.size() == 1 && isAsciiLetter(keystroke.key[0]))
        out += static_cast<char>(keystroke.key[0] - 'a' + 'A');
    else
        out += keystroke.key;
    return out;
}

bool pastesPrimary(const Keystroke& keystroke) {
    return keystroke.modifiers == kModShift && equalsIgnoringAsciiCase(keystroke.key, "Insert");
}

bool isTerminalClass(std::string_view name) {
    const std::string folded = lowerAscii(name);
    return std::find(kTerminalClasses.begin(), kTerminalClasses.end(), folded) !=
           kTerminalClasses.end();
}

PasteKeyTable PasteKeyTable::fromSettings(const IniFile& ini) {
    PasteKeyTable table;
    std::vector<std::string> seen;  // folded
    for (const auto& [section, key] : ini.keyNames()) {
        if (!equalsIgnoringAsciiCase(section, kPasteKeysSection))
            continue;
        // As everywhere in the settings file, the first of several equal keys answers; keys
        // of a second section of the same name are never read.
        std::string name = lowerAscii(key);
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            continue;
        seen.push_back(name);
        const std::optional<std::string> value = ini.get(kPasteKeysSection, key);
        if (!value)
            continue;
        if (std::optional<Keystroke> k = parseKeystroke(*value))
            table.entries_.push_back(Entry{std::move(name), std::move(*k)});
        else
            table.problems_.push_back(key + "=" + *value);
    }
    return table;
}

const PasteKeyTable::Entry* PasteKeyTable::find(std::string_view name) const {
    if (name.empty())
        return nullptr;
    const std::string folded = lowerAscii(name);
    for (const Entry& e : entries_)
        if (e.name == folded)
            return &e;
    return nullptr;
}

Keystroke PasteKeyTable::keystrokeFor(std::string_view instance, std::string_view className) const {
    if (const Entry* e = find(instance))
        return e->keystroke;
    if (const Entry* e = find(className))
        return e->keystroke;
    if ((!instance.empty() && isTerminalClass(instance)) ||
        (!className.empty() && isTerminalClass(className)))
        return shiftInsert();
    return ctrlV();
}

std::string pasteKeyProblemsText(const PasteKeyTable& table) {
    if (table.problems().empty())
        return {};
    std::string text =
        "These lines of the section [PasteKeys] in corvanta.ini are not a keystroke:";
    for (const std::string& p : table.problems())
        text += "\n    " + p;
    text +=
        "\n\nA keystroke is ctrl, shift, alt or super joined with \"+\" to one key, such as "
        "ctrl+v or shift+Insert. The programs named there get the keystroke they would get "
        "without the line.";
    return text;
}

}  // namespace corvanta
