// The context help of a form: per-control help records, the popup's settings, and the
// HelpData byte format in which a form's records are stored.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvanta {

// One control's help.
struct TVLMHelpData {
    std::uint16_t Reserved = 0;
    // The help text (lines broken by CR LF); "->name" shows the help of control name
    // instead. Absent: the record shows no popup.
    std::optional<std::string> Text;
    std::uint8_t Flag = 0;
    // The help topic the popup's more line opens; 0 = none of its own.
    std::int32_t HelpContext = 0;
};

// Names of a form's controls, each with its record or none. Copies are deep.
class TVLMHelpText {
public:
    struct Line {
        std::string name;
        std::unique_ptr<TVLMHelpData> record;
    };

    TVLMHelpText() = default;
    TVLMHelpText(const TVLMHelpText& other);
    TVLMHelpText& operator=(const TVLMHelpText& other);
    TVLMHelpText(TVLMHelpText&&) = default;
    TVLMHelpText& operator=(TVLMHelpText&&) = default;

    std::vector<Line> lines;
};

// A HelpData payload that does not match its list.
class HelpDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The HelpData payload of list (the records; the names are stored beside it).
std::vector<std::uint8_t> WriteHelpData(const TVLMHelpText& list);
// Attaches the records of payload to the lines of list, whose names have been read already.
// Throws HelpDataError for a count beyond the lines, a short payload or a length beyond it.
void ReadHelpData(TVLMHelpText& list, const std::uint8_t* payload, std::size_t size);

struct HelpFont {
    int height = -11;  // negative: character height in pixels
    std::string name = "MS Sans Serif";
    bool bold = false;
};

// The context-help component of a form.
struct TVLMHelp {
    TVLMHelpText HelpText;
    std::uint32_t Color = 15269887;  // E8FFFF hex, red 255, green 255, blue 232
    HelpFont Font;
    bool ParentFont = true;
    std::int16_t MaxWidth = 300;
    std::string MoreText = "Click here or press F1 for more...";
    // Called once when a help mode of this component ends; sender is the mask or the popup.
    std::function<void(const void* sender)> OnHelpDone;
};

}  // namespace corvanta
