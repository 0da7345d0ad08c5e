#include "shell/settings.h"

namespace corvanta {
namespace {

constexpr const char* kLists = "ActiveLists";
constexpr const char* kGeneral = "General";

int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::int32_t> readInt(const IniFile& ini, const char* section, const char* key) {
    std::optional<std::string> value = ini.get(section, key);
    if (!value)
        return std::nullopt;
    return parseStoredInt(*value);
}

std::int16_t readLimit(const IniFile& ini, const char* key, std::int16_t fallback) {
    std::optional<std::int32_t> v = readInt(ini, kLists, key);
    if (!v)
        return fallback;
    // The limits are 16-bit: the low 16 bits of the number, two's complement.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(*v)));
}

bool readFlag(const IniFile& ini, const char* key, bool fallback) {
    std::optional<std::int32_t> v = readInt(ini, kGeneral, key);
    return v ? *v != 0 : fallback;
}

std::string stringOf(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

}  // namespace

std::optional<std::int32_t> parseStoredInt(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool hex = false;
    if (!text.empty() && text.front() == '$') {
        hex = true;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    const std::uint64_t max = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t magnitude = 0;
    for (char c : text) {
        int d = digitValue(c, hex);
        if (d < 0)
            return std::nullopt;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<unsigned>(d);
        if (magnitude > max)
            return std::nullopt;
    }
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

Settings readSettings(const IniFile& ini) {
    Settings d;
    Settings s;
    s.TextListLimit = readLimit(ini, "Text", d.TextListLimit);
    s.BitmapListLimit = readLimit(ini, "Bitmap", d.BitmapListLimit);
    s.MetafileListLimit = readLimit(ini, "MetaFile", d.MetafileListLimit);
    s.OtherListLimit = readLimit(ini, "Other", d.OtherListLimit);
    s.ShowToolTips = readFlag(ini, "ToolTips", d.ShowToolTips);
    s.ShowDayTips = readFlag(ini, "DayTips", d.ShowDayTips);
    s.KeepClipboard = readFlag(ini, "KeepClipboard", d.KeepClipboard);
    return s;
}

void writeSettings(IniFile& ini, const Settings& s) {
    ini.set(kLists, "Text", std::to_string(s.TextListLimit));
    ini.set(kLists, "Bitmap", std::to_string(s.BitmapListLimit));
    ini.set(kLists, "MetaFile", std::to_string(s.MetafileListLimit));
    ini.set(kLists, "Other", std::to_string(s.OtherListLimit));
    ini.set(kGeneral, "ToolTips", s.ShowToolTips ? "1" : "0");
    ini.set(kGeneral, "DayTips", s.ShowDayTips ? "1" : "0");
    ini.set(kGeneral, "KeepClipboard", s.KeepClipboard ? "1" : "0");
}

IniFile loadIniFile(FileSystem& files, const std::string& path) {
    try {
        return IniFile::parse(stringOf(files.readFile(path)));
    } catch (const FileError&) {
        return IniFile();
    }
}

Settings loadSettings(FileSystem& files, const std::string& path) {
    return readSettings(loadIniFile(files, path));
}

void storeSettings(FileSystem& files, const std::string& path, const Settings& settings) {
    IniFile ini;
    if (files.exists(path))
        ini = IniFile::parse(stringOf(files.readFile(path)));
    writeSettings(ini, settings);
    std::string text = ini.serialize();
    files.writeFileDurably(path, Bytes(text.begin(), text.end()));
}

}  // namespace corvanta
