#include "editor/templates.h"

#include <cstdio>
#include <unordered_map>

#include "store/ascii.h"
#include "store/text_clip_item.h"

namespace corvanta {
namespace {

struct Field {
    std::size_t start;  // the start byte
    std::size_t end;    // the end byte
};

// The next field at or after p: a start byte and the first end byte after it.
std::optional<Field> nextField(std::string_view text, std::size_t p) {
    const std::size_t start = text.find(kTemplateStart, p);
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::size_t end = text.find(kTemplateEnd, start + 1);
    if (end == std::string_view::npos)
        return std::nullopt;
    return Field{start, end};
}

// Calls onField(name, out) for every field of text, copying the text around the fields to
// out; a start byte without an end byte after it is copied as text.
template <typename OnField>
std::string eachField(std::string_view text, OnField&& onField) {
    std::string out;
    out.reserve(text.size());
    std::size_t p = 0;
    while (std::optional<Field> f = nextField(text, p)) {
        out.append(text.substr(p, f->start - p));
        onField(text.substr(f->start + 1, f->end - f->start - 1), out);
        p = f->end + 1;
    }
    out.append(text.substr(p));
    return out;
}

std::string digits(int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

}  // namespace

const std::array<BuiltInTemplate, 10>& BuiltInTemplates() {
    static const std::array<BuiltInTemplate, 10> table = {{
        {"ShortDate", "ddddd"},
        {"LongDate", "dddddd"},
        {"ShortTime", "t"},
        {"LongTime", "tt"},
        {"ShortDayName", "ddd"},
        {"LongDayName", "dddd"},
        {"ShortMonthName", "mmm"},
        {"LongMonthName", "mmmm"},
        {"ShortYear", "yy"},
        {"LongYear", "yyyy"},
    }};
    return table;
}

std::string FormatDateTime(std::string_view format, const CivilDateTime& t,
                           const LocalePort& locale) {
    if (format == "ddddd")
        return locale.shortDate(t);
    if (format == "dddddd")
        return locale.longDate(t);
    if (format == "t")
        return locale.shortTime(t);
    if (format == "tt")
        return locale.longTime(t);
    if (format == "ddd")
        return locale.shortDayName(t);
    if (format == "dddd")
        return locale.longDayName(t);
    if (format == "mmm")
        return locale.shortMonthName(t);
    if (format == "mmmm")
        return locale.longMonthName(t);
    if (format == "yy")
        return digits(t.year % 100, 2);
    if (format == "yyyy")
        return digits(t.year, 4);
    return std::string();
}

std::string ExpandBuiltIn(std::string_view name, const Clock& clock, const LocalePort& locale) {
    for (const BuiltInTemplate& b : BuiltInTemplates()) {
        if (b.name == name)
            return FormatDateTime(b.format, decodeClipTime(clock.now()), locale);
    }
    return std::string();
}

bool IsAcceptableTemplateName(std::string_view name) {
    return name.find_first_of(" =") == std::string_view::npos;
}

std::optional<std::string> ExpandTemplates(std::int32_t itemSize, std::string_view source,
                                           const Clock& clock, const LocalePort& locale,
                                           TemplateEntryPort& entry) {
    if (itemSize > kTemplateTextLimit)
        return std::string(source);

    // First pass: the built-in fields are filled in, the user's fields kept and collected.
    std::vector<std::string> names;
    std::unordered_map<std::string, std::size_t> rowOf;  // lower-case name -> row
    const std::string work = eachField(source, [&](std::string_view name, std::string& out) {
        std::string value = ExpandBuiltIn(name, clock, locale);
        if (!value.empty()) {
            out.append(value);
            return;
        }
        out.push_back(kTemplateStart);
        out.append(name);
        out.push_back(kTemplateEnd);
        if (rowOf.emplace(lowerAscii(name), names.size()).second)
            names.emplace_back(name);
    });
    if (names.empty())
        return work;

    std::vector<std::string> values(names.size());
    if (!entry.askValues(names, values))
        return std::nullopt;
    values.resize(names.size());

    // Second pass: every field left is a user's field and takes the value of its name.
    return eachField(work, [&](std::string_view name, std::string& out) {
        auto row = rowOf.find(lowerAscii(name));
        if (row != rowOf.end())
            out.append(values[row->second]);
    });
}

std::optional<std::string> TemplateExpander::expand(const TTextClipItem& item,
                                                    std::string_view source) {
    if (asCopied_ && asCopied_())
        return std::string(source);
    return ExpandTemplates(item.Size, source, clock_, locale_, entry_);
}

}  // namespace corvanta
