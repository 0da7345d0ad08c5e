#include "shell/ini_file.h"

#include "store/ascii.h"

namespace corvanta {
namespace {

constexpr std::size_t npos = std::string::npos;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != npos;
}

}  // namespace

IniFile::Line IniFile::classify(std::string text, std::string eol) {
    Line line;
    line.text = std::move(text);
    line.eol = std::move(eol);
    std::string_view t = trimBlanks(line.text);
    if (t.empty() || t.front() == ';')
        return line;
    if (t.front() == '[') {
        // Text after the closing bracket is ignored; a header without one still names the
        // section, so that "[General" is not silently lost.
        std::string_view inner = t.substr(1);
        std::size_t close = inner.find(']');
        if (close != npos)
            inner = inner.substr(0, close);
        line.kind = Kind::Section;
        line.name = std::string(trimBlanks(inner));
        return line;
    }
    std::size_t eq = t.find('=');
    if (eq == npos)
        return line;
    std::string_view key = trimBlanks(t.substr(0, eq));
    if (key.empty())
        return line;
    line.kind = Kind::Key;
    line.name = std::string(key);
    line.value = std::string(trimBlanks(t.substr(eq + 1)));
    return line;
}

IniFile IniFile::parse(std::string_view text) {
    IniFile ini;
    if (text.substr(0, kBom.size()) == kBom) {
        ini.bom_ = std::string(kBom);
        text.remove_prefix(kBom.size());
    }
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        if (nl == npos) {
            ini.lines_.push_back(classify(std::string(text), ""));
            break;
        }
        std::size_t end = nl;
        std::string eol = "\n";
        if (end > 0 && text[end - 1] == '\r') {
            --end;
            eol = "\r\n";
        }
        ini.lines_.push_back(classify(std::string(text.substr(0, end)), std::move(eol)));
        text.remove_prefix(nl + 1);
    }
    return ini;
}

std::string IniFile::serialize() const {
    std::string out = bom_;
    for (const Line& line : lines_) {
        out += line.text;
        out += line.eol;
    }
    return out;
}

std::size_t IniFile::findSection(std::string_view name) const {
    name = trimBlanks(name);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section && equalsIgnoringAsciiCase(lines_[i].name, name))
            return i;
    }
    return npos;
}

std::optional<std::string> IniFile::get(std::string_view section, std::string_view key) const {
    std::size_t i = findSection(section);
    if (i == npos)
        return std::nullopt;
    key = trimBlanks(key);
    for (++i; i < lines_.size() && lines_[i].kind != Kind::Section; ++i) {
        const Line& line = lines_[i];
        if (line.kind != Kind::Key || !equalsIgnoringAsciiCase(line.name, key))
            continue;
        std::string_view v = line.value;
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
            v = v.substr(1, v.size() - 2);
        }
        return std::string(v);
    }
    return std::nullopt;
}

std::string IniFile::newLineEnding() const {
    for (const Line& line : lines_) {
        if (!line.eol.empty())
            return line.eol;
    }
    return "\n";
}

void IniFile::insertLine(std::size_t at, std::string text) {
    std::string eol = newLineEnding();
    // The line before the new one may be the last line of a file that had no final line
    // break: give it one so that the two lines stay apart.
    if (at > 0 && lines_[at - 1].eol.empty())
        lines_[at - 1].eol = eol;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  classify(std::move(text), std::move(eol)));
}

void IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
    section = trimBlanks(section);
    key = trimBlanks(key);
    if (hasLineBreak(section) || section.find(']') != npos) {
        throw std::invalid_argument("section name cannot be written: " + std::string(section));
    }
    if (key.empty() || hasLineBreak(key) || key.find('=') != npos || key.front() == '[' ||
        key.front() == ';') {
        throw std::invalid_argument("key cannot be written: " + std::string(key));
    }
    if (hasLineBreak(value)) {
        throw std::invalid_argument("value cannot be written on one line");
    }

    std::size_t header = findSection(section);
    if (header == npos) {
        // A new section goes at the end, after a blank line when the file has text.
        bool needBlank = !lines_.empty() && !trimBlanks(lines_.back().text).empty();
        if (needBlank)
            insertLine(lines_.size(), "");
        insertLine(lines_.size(), "[" + std::string(section) + "]");
        insertLine(lines_.size(), std::string(key) + "=" + std::string(value));
        return;
    }
    std::size_t lastKey = header;
    for (std::size_t i = header + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i) {
        Line& line = lines_[i];
        if (line.kind != Kind::Key)
            continue;
        if (equalsIgnoringAsciiCase(line.name, key)) {
            // The key keeps the spelling it has in the file; the line ending stays.
            std::string eol = std::move(line.eol);
            line = classify(line.name + "=" + std::string(value), std::move(eol));
            return;
        }
        lastKey = i;
    }
    insertLine(lastKey + 1, std::string(key) + "=" + std::string(value));
}

std::vector<std::pair<std::string, std::string>> IniFile::keyNames() const {
    std::vector<std::pair<std::string, std::string>> out;
    const std::string* section = nullptr;
    for (const Line& line : lines_) {
        if (line.kind == Kind::Section) {
            section = &line.name;
        } else if (line.kind == Kind::Key && section != nullptr) {
            out.emplace_back(*section, line.name);
        }
    }
    return out;
}

}  // namespace corvanta
