#include "shell/autostart.h"

#include <stdexcept>
#include <utility>

namespace corvanta {
namespace {

bool absolute(const std::optional<std::string>& path) {
    return path && !path->empty() && path->front() == '/';
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const std::size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Characters that make an Exec argument need double quotes.
bool reservedInExec(char c) {
    switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case '"':
        case '\'':
        case '\\':
        case '>':
        case '<':
        case '~':
        case '|':
        case '&':
        case ';':
        case '$':
        case '*':
        case '?':
        case '#':
        case '(':
        case ')':
        case '`':
            return true;
        default:
            return false;
    }
}

std::string entryText(const std::string& programPath, bool hidden) {
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Corvanta\n"
        "GenericName=Clipboard Manager\n"
        "Comment=Keep everything you copy and paste it again into any program\n"
        "Exec=" +
        quoteExecArgument(programPath) +
        "\n"
        "Icon=corvanta\n"
        "Terminal=false\n"
        "StartupNotify=false\n";
    text += hidden ? "Hidden=true\n" : "X-GNOME-Autostart-enabled=true\n";
    return text;
}

}  // namespace

std::optional<std::string> userAutostartDir(const AutostartFacts& facts) {
    if (absolute(facts.xdgConfigHome))
        return withoutTrailingSlashes(*facts.xdgConfigHome) + "/autostart";
    if (absolute(facts.home)) {
        const std::string home = withoutTrailingSlashes(*facts.home);
        return (home == "/" ? std::string() : home) + "/.config/autostart";
    }
    return std::nullopt;
}

std::vector<std::string> systemAutostartDirs(const AutostartFacts& facts) {
    std::vector<std::string> dirs;
    if (facts.xdgConfigDirs) {
        const std::string& all = *facts.xdgConfigDirs;
        std::size_t start = 0;
        while (start <= all.size()) {
            std::size_t end = all.find(':', start);
            if (end == std::string::npos)
                end = all.size();
            const std::optional<std::string> dir = all.substr(start, end - start);
            if (absolute(dir))
                dirs.push_back(withoutTrailingSlashes(*dir) + "/autostart");
            start = end + 1;
        }
    }
    if (dirs.empty())
        dirs.push_back("/etc/xdg/autostart");
    return dirs;
}

std::string quoteExecArgument(const std::string& argument) {
    bool quote = argument.empty();
    for (char c : argument)
        quote = quote || reservedInExec(c);
    std::string exec;
    if (quote)
        exec += '"';
    for (char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            exec += '\\';
        exec += c;
        if (c == '%')
            exec += '%';
    }
    if (quote)
        exec += '"';
    // The Exec value is itself a string of the desktop entry, with its own escapes.
    std::string value;
    for (char c : exec) {
        switch (c) {
            case '\\':
                value += "\\\\";
                break;
            case '\n':
                value += "\\n";
                break;
            case '\t':
                value += "\\t";
                break;
            case '\r':
                value += "\\r";
                break;
            default:
                value += c;
        }
    }
    return value;
}

std::string autostartEntryText(const std::string& programPath) {
    return entryText(programPath, false);
}

std::string disabledAutostartEntryText(const std::string& programPath) {
    return entryText(programPath, true);
}

bool autostartEntryEnabled(const std::string& text) {
    bool inEntry = false, sawEntry = false, enabled = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            sawEntry = sawEntry || inEntry;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!inEntry || eq == std::string::npos)
            continue;
        const std::string key = trimmed(line.substr(0, eq));
        const std::string value = trimmed(line.substr(eq + 1));
        if (key == "Hidden" && value == "true")
            enabled = false;
        if (key == "X-GNOME-Autostart-enabled" && value == "false")
            enabled = false;
    }
    return sawEntry && enabled;
}

Autostart::Autostart(FileSystem& files, AutostartFacts facts, std::string programPath)
    : files_(files), facts_(std::move(facts)), programPath_(std::move(programPath)) {}

std::optional<std::string> Autostart::userEntryPath() const {
    std::optional<std::string> dir = userAutostartDir(facts_);
    if (!dir)
        return std::nullopt;
    return *dir + "/" + kAutostartFileName;
}

std::optional<bool> Autostart::entryState(const std::string& path) {
    if (!files_.exists(path))
        return std::nullopt;
    try {
        const Bytes bytes = files_.readFilePrefix(path, kMaxAutostartEntryBytes + 1);
        if (bytes.size() > kMaxAutostartEntryBytes)
            return false;
        return autostartEntryEnabled(std::string(bytes.begin(), bytes.end()));
    } catch (const FileError&) {
        // The desktop cannot read it either: it starts nothing, and it still hides the
        // system's entry of the same name.
        return false;
    }
}

bool Autostart::systemEntryEnabled() {
    for (const std::string& dir : systemAutostartDirs(facts_)) {
        if (std::optional<bool> state = entryState(dir + "/" + kAutostartFileName))
            return *state;
    }
    return false;
}

bool Autostart::enabled() {
    if (std::optional<std::string> path = userEntryPath()) {
        if (std::optional<bool> state = entryState(*path))
            return *state;
    }
    return systemEntryEnabled();
}

void Autostart::setEnabled(bool on) {
    const std::optional<std::string> path = userEntryPath();
    if (!path) {
        throw std::runtime_error(
            "Corvanta cannot find the autostart folder: neither XDG_CONFIG_HOME nor HOME names "
            "a folder.");
    }
    if (!on && !systemEntryEnabled()) {
        files_.removeFile(*path);
        return;
    }
    // Every level of the folder, as the desktop's configuration folder may not exist yet.
    const std::string dir = path->substr(0, path->rfind('/'));
    for (std::size_t slash = dir.find('/', 1); slash != std::string::npos;
         slash = dir.find('/', slash + 1))
        files_.makeDirectory(dir.substr(0, slash));
    files_.makeDirectory(dir);
    const std::string text =
        on ? autostartEntryText(programPath_) : disabledAutostartEntryText(programPath_);
    files_.writeFileDurably(*path, Bytes(text.begin(), text.end()));
}

}  // namespace corvanta
