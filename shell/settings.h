// The settings of "corvanta.ini" (sections ActiveLists and General) and the settings file on
// disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/ini_file.h"
#include "store/file_system.h"

namespace corvanta {

struct Settings {
    std::int16_t TextListLimit = 25;
    std::int16_t BitmapListLimit = 10;
    std::int16_t MetafileListLimit = 20;
    std::int16_t OtherListLimit = 10;
    bool ShowToolTips = true;
    bool ShowDayTips = true;
    // The clipboard outlives the program that put it there: Corvanta offers the clip again
    // when its owner goes away, and acts as the desktop's clipboard manager.
    bool KeepClipboard = true;

    friend bool operator==(const Settings&, const Settings&) = default;
};

// A stored integer: optional blanks are already trimmed by the reader; then an optional
// sign, then decimal digits, or hexadecimal digits after "0x"/"0X" or "$". The whole text
// must be the number. Decimal values must fit in 32 signed bits; hexadecimal values may use
// all 32 bits (0xFFFFFFFF is -1). Anything else is not a number.
std::optional<std::int32_t> parseStoredInt(std::string_view text);

// Missing keys, empty values and values that are not numbers give the defaults. A limit
// keeps the low 16 bits of the number, as a signed value; a flag is on when the number is
// not 0.
Settings readSettings(const IniFile& ini);
// Writes every key: limits in decimal, flags as "1" or "0". Other lines are kept.
void writeSettings(IniFile& ini, const Settings& settings);

// The file's text as an IniFile; a missing or unreadable file gives an empty one.
IniFile loadIniFile(FileSystem& files, const std::string& path);
// Reads the settings from the file; any problem gives the defaults, silently.
Settings loadSettings(FileSystem& files, const std::string& path);
// Writes the keys into the file as it is on disk now (other sections, such as the
// viewer entries, are kept) and replaces it durably. Throws FileError when the file cannot
// be written, and also when it exists but cannot be read, so that its other entries are
// never overwritten by accident.
void storeSettings(FileSystem& files, const std::string& path, const Settings& settings);

}  // namespace corvanta
