// Template fields in a text: the byte 01 hex, a name and the byte 02 hex. Built-in names
// become the current date or time; the user types the values of the others when the text
// is pasted.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/clip_time.h"
#include "store/locale_port.h"
#include "store/text_expansion.h"

namespace corvanta {

inline constexpr char kTemplateStart = '\x01';
inline constexpr char kTemplateEnd = '\x02';
// The longest name the insertion dialog takes (names that reach a text otherwise are taken
// whole, whatever their length).
inline constexpr std::size_t kTemplateNameLimit = 16;
// Texts above this size are pasted as stored.
inline constexpr std::int32_t kTemplateTextLimit = 32760;

struct BuiltInTemplate {
    std::string_view name;
    std::string_view format;  // date/time format code, filled from the system's formats
};

// The ten built-in fields, in the order the insertion dialog lists them.
const std::array<BuiltInTemplate, 10>& BuiltInTemplates();

// A time in one of the built-in formats: "ddddd" short date, "dddddd" long date, "t" short
// time, "tt" long time, "ddd"/"dddd" weekday name, "mmm"/"mmmm" month name, "yy"/"yyyy"
// year. Any other format gives "".
std::string FormatDateTime(std::string_view format, const CivilDateTime& t,
                           const LocalePort& locale);

// The expansion of a built-in name (spelled exactly, letter case included) at the clock's
// current time; "" for any other name.
std::string ExpandBuiltIn(std::string_view name, const Clock& clock, const LocalePort& locale);

// The message of the insertion dialog for a name holding a space or an equals sign.
inline constexpr const char* kTemplateNameRefusal =
    "Spaces or the = sign are not permitted in template definitions";
// Whether the insertion dialog takes name (an empty name is taken; nothing is inserted).
bool IsAcceptableTemplateName(std::string_view name);

// The entry dialog: shows the user's field names (in the letter case of their first
// occurrence) and fills in one value per name; false when the user cancelled.
class TemplateEntryPort {
public:
    virtual ~TemplateEntryPort() = default;
    virtual bool askValues(const std::vector<std::string>& names,
                           std::vector<std::string>& values) = 0;
};

// The text to paste for source: built-in fields become the date or time, the user's fields
// (names compared without regard to ASCII letter case) the values asked through entry, which
// is shown only when there is such a field. A start byte without an end byte after it is
// ordinary text. Nothing when the user cancelled. Texts above kTemplateTextLimit are not
// expanded. The result has whatever length the values give it.
std::optional<std::string> ExpandTemplates(std::int32_t itemSize, std::string_view source,
                                           const Clock& clock, const LocalePort& locale,
                                           TemplateEntryPort& entry);

// The text items' expansion, over a clock, the locale and an entry dialog. While asCopied
// holds (a clip put back for a program that left, not pasted) texts stay as stored.
class TemplateExpander : public TextExpansion {
public:
    TemplateExpander(const Clock& clock, const LocalePort& locale, TemplateEntryPort& entry,
                     std::function<bool()> asCopied = {})
        : clock_(clock), locale_(locale), entry_(entry), asCopied_(std::move(asCopied)) {}
    std::optional<std::string> expand(const TTextClipItem& item, std::string_view source) override;

private:
    const Clock& clock_;
    const LocalePort& locale_;
    TemplateEntryPort& entry_;
    std::function<bool()> asCopied_;
};

}  // namespace corvanta
