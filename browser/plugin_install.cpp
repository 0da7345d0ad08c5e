#include "browser/plugin_install.h"

#include <stdexcept>
#include <utility>

#include "plugins/corvanta_viewer.h"
#include "shell/ini_file.h"

namespace corvanta {
namespace {

constexpr std::size_t npos = std::string::npos;

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == npos ? std::string() : path.substr(0, slash + 1);
}

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (s.size() - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (cc & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and values beyond U+10FFFF are no characters.
        if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool hasControlCharacter(std::string_view s) {
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

// The string a name export returns, read no further than one byte past the longest name
// taken, so that a string without its terminating zero is not followed through memory.
// Nothing for a null pointer; a name too long comes back one byte longer than allowed.
std::optional<std::string> nameFrom(void* exported) {
    const auto function = reinterpret_cast<CorvantaNameFunction>(exported);
    const char* text = function();
    if (!text)
        return std::nullopt;
    std::string name;
    while (name.size() <= kMaxViewerNameLength && text[name.size()] != '\0')
        name.push_back(text[name.size()]);
    return name;
}

// The settings reader trims blanks around a value and takes one pair of quotes off it, and
// a line break would end it: such a file name would not read back as written.
bool valueReadsBack(std::string_view value) {
    if (value.empty() || hasControlCharacter(value) || value.front() == ' ' || value.back() == ' ')
        return false;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return false;
    return true;
}

}  // namespace

std::optional<std::string> viewerNameProblem(std::string_view name, bool isProgramName) {
    if (name.empty())
        return "is empty";
    if (name.size() > kMaxViewerNameLength)
        return "is longer than " + std::to_string(kMaxViewerNameLength) + " bytes";
    if (!isValidUtf8(name))
        return "is not UTF-8 text";
    if (hasControlCharacter(name))
        return "holds a line break or another control character";
    if (name.front() == ' ' || name.back() == ' ')
        return "begins or ends with a blank";
    if (isProgramName) {
        if (name.find(']') != npos)
            return "holds ']'";
    } else {
        if (name.find('=') != npos)
            return "holds '='";
        if (name.front() == '[' || name.front() == ';')
            return "begins with '[' or ';'";
    }
    return std::nullopt;
}

std::string viewerEntryValue(LibraryLoader& loader, FileSystem& files, const std::string& path,
                             const std::string& libraryDir, LoadedLibrary& loaded) {
    const std::string name = fileNameOf(path);
    // The host takes the value "Default" as a pointer to the section for every program.
    if (name == "Default")
        return path;
    if (folderOf(path) == libraryDir)
        return name;
    if (files.exists(libraryDir + name))
        return path;  // the host would take the other file of that name
    std::string error;
    std::unique_ptr<LoadedLibrary> found = loader.load(name, error);
    if (!found)
        return path;
    // Loaded twice, one library has one copy of its code: the same address of an export
    // proves that the search found this very file.
    void* mine = loaded.symbol(kFormatNameExport);
    return mine && found->symbol(kFormatNameExport) == mine ? name : path;
}

PlugInInstaller::PlugInInstaller(LibraryLoader& loader, FileSystem& files, MessagePort& messages,
                                 std::string settingsFile, std::string libraryDir)
    : loader_(loader),
      files_(files),
      messages_(messages),
      settingsFile_(std::move(settingsFile)),
      libraryDir_(std::move(libraryDir)) {}

void PlugInInstaller::reset() {
    fields_ = {};
    value_.clear();
}

void PlugInInstaller::failLocate(const std::string& message) {
    fields_.ebFormatName.clear();
    fields_.EbProgname.clear();
    value_.clear();
    messages_.show(message, MessageType::Error, MessageButtons::Ok);
}

bool PlugInInstaller::locate(const std::string& path) {
    const std::string name = fileNameOf(path);
    fields_.EbDllName = name;
    if (name.empty() || !files_.exists(path)) {
        failLocate(kCouldNotLoadViewer + name + "\nThe file does not exist.");
        return false;
    }
    // The chosen file itself is loaded, never another of its name found by a search.
    const std::string loadPath = path.find('/') == npos ? "./" + path : path;
    std::string error;
    std::unique_ptr<LoadedLibrary> library = loader_.load(loadPath, error);
    if (!library) {
        failLocate(kCouldNotLoadViewer + name + (error.empty() ? "" : "\n" + error));
        return false;
    }
    void* formatExport = library->symbol(kFormatNameExport);
    void* programExport = library->symbol(kProgramNameExport);
    if (!formatExport || !programExport) {
        failLocate(kNotAViewer + name + "\nIt does not export " +
                   (formatExport ? kProgramNameExport : kFormatNameExport) + ".");
        return false;
    }
    const std::optional<std::string> format = nameFrom(formatExport);
    const std::optional<std::string> program = nameFrom(programExport);
    const std::pair<const std::optional<std::string>*, bool> names[] = {{&format, false},
                                                                        {&program, true}};
    for (const auto& [value, isProgram] : names) {
        const char* which = isProgram ? "program name" : "clipboard format name";
        if (!*value) {
            failLocate(kNotAViewer + name + "\nIt gives no " + which + ".");
            return false;
        }
        if (const std::optional<std::string> problem = viewerNameProblem(**value, isProgram)) {
            failLocate(kNotAViewer + name + "\nIts " + which + " " + *problem + ".");
            return false;
        }
    }
    const std::string value = viewerEntryValue(loader_, files_, loadPath, libraryDir_, *library);
    if (!valueReadsBack(value)) {
        failLocate("The settings file cannot hold the name of " + value +
                   "\nA name with a line break or another control character, with blanks at "
                   "its ends or in quotes does not read back. Rename the file and locate it "
                   "again.");
        return false;
    }
    fields_.ebFormatName = *format;
    fields_.EbProgname = *program;
    value_ = value;
    return true;
}

bool PlugInInstaller::install() {
    if (!installEnabled())
        return false;
    try {
        IniFile ini;
        if (files_.exists(settingsFile_)) {
            const Bytes text = files_.readFile(settingsFile_);
            ini = IniFile::parse(
                std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
        }
        ini.set(kViewerSectionPrefix + fields_.EbProgname, fields_.ebFormatName, value_);
        const std::string text = ini.serialize();
        files_.writeFileDurably(settingsFile_, Bytes(text.begin(), text.end()));
    } catch (const FileError& e) {
        messages_.show(describe(e), MessageType::Error, MessageButtons::Ok);
        return false;
    } catch (const std::invalid_argument& e) {
        messages_.show(e.what(), MessageType::Error, MessageButtons::Ok);
        return false;
    }
    messages_.show(kInstalledOk, MessageType::Information, MessageButtons::Ok);
    reset();
    return true;
}

}  // namespace corvanta
