// The texts of the profile dialog's format list, the limit field's conversion, and the
// profile entries added for the program of the last capture when the dialog opens.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/app_profile.h"
#include "store/format_names.h"

namespace corvanta {

// Name column: the name, or "" when absent.
std::string nameText(const OptString& name);
// Mode column: "Auto", "Manual", "Never"; "" for any other stored value.
std::string modeText(std::uint8_t mode);
// Limit column: decimal with at least six digits ("%.6d": 000032, -000005).
std::string limitText(std::int32_t limitK);
// Priority column: "Yes" for a set flag (any value but 0), "No" for 0.
std::string priorityText(std::uint8_t priority);

// The error of a limit text that is not an integer; what() is
// "'<text>' is not a valid integer value".
class ConversionError : public std::invalid_argument {
public:
    explicit ConversionError(const std::string& text);
};

// The limit field's text: optional spaces, an optional sign, decimal digits, optional
// spaces, within the 32-bit signed range. Nothing when it is not such a text.
std::optional<std::int32_t> parseLimit(const std::string& text);

// Sets format.LimitK from the limit field's text. An empty text leaves it unchanged; a
// text that parseLimit refuses throws ConversionError and leaves it unchanged.
void setLimitFromText(TClipBoardFormat& format, const std::string& text);

// Mode, limit and priority of a format first seen for a program: Never, 999999 K, No.
constexpr std::int32_t kNewFormatLimitK = 999999;

// When the profile dialog opens: unless sourceProgram is empty or no format is on the
// clipboard, finds the profile named exactly sourceProgram (the last of that name, the one
// FindProfile uses) or appends a new one, and appends to it every format name it does not
// list yet as Never, 999999 K, No, in clipboard order. Returns that profile, or nullptr
// when nothing was looked at.
TAppProfile* addSourceProgramProfile(TAppList& list, const std::string& sourceProgram,
                                     const std::vector<FormatEntry>& clipboardFormats);

}  // namespace corvanta
