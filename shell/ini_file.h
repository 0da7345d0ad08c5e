// Initialization files (the settings file "corvanta.ini"): sections in [brackets] and
// key=value lines, read and written with the semantics of the Windows private-profile
// functions. Works on text in memory; loading and saving the file is the caller's business.
//
// Reading: sections and keys are matched without regard to ASCII letter case, after
// trimming blanks around them; the first matching key of the first matching section
// answers; a value is trimmed, and one pair of matching quotes (" or ') around it is
// removed. Keys before the first section belong to no section. Comment lines (';'), blank
// lines and lines that are neither a section nor a key are kept as they are.
//
// Writing a key replaces that key's line in place and leaves every other line, including
// its line ending, untouched. A missing key is added after the last key line of its
// section; a missing section is added at the end of the file.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvanta {

class IniFile {
public:
    IniFile() = default;
    static IniFile parse(std::string_view text);
    // The text with every change applied; unchanged lines come back byte for byte.
    std::string serialize() const;

    // The value of key in section, or nothing when the section or the key is missing.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;

    // Writes key=value into section. Throws std::invalid_argument for names and values that
    // would not read back as one line: a line break anywhere, a section name with ']', a key
    // that is empty, holds '=' or begins with '[' or ';'.
    void set(std::string_view section, std::string_view key, std::string_view value);

    // Every (section, key) of a key line, in file order, duplicates included; keys before
    // the first section are left out.
    std::vector<std::pair<std::string, std::string>> keyNames() const;

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        std::string text;  // without the line ending
        std::string eol;   // "\r\n", "\n" or "" (the last line of a file without one)
        Kind kind = Kind::Other;
        std::string name;   // section name or key, trimmed
        std::string value;  // key value, trimmed, quotes still on
    };

    static Line classify(std::string text, std::string eol);
    // Index of the header line of the first section matching name, or npos.
    std::size_t findSection(std::string_view name) const;
    // The line ending used for lines this object adds.
    std::string newLineEnding() const;
    void insertLine(std::size_t at, std::string text);

    std::string bom_;  // a UTF-8 byte order mark at the start of the file, kept as it was
    std::vector<Line> lines_;
};

}  // namespace corvanta
