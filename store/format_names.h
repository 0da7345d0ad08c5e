// Names of clipboard formats as profiles use them: the standard formats by a fixed table,
// every other format by the name the clipboard keeps for its number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/clipboard.h"

namespace corvanta {

// Longest format name a profile holds, in bytes (cut on a UTF-8 boundary).
constexpr std::size_t kMaxFormatNameBytes = 255;

struct FormatEntry {
    std::string name;
    std::uint32_t number = 0;
    bool operator==(const FormatEntry&) const = default;
};

// The name of a standard format number (1..16, 128..131), e.g. "Text" for 1 and "Bitmap"
// for both 2 and 8; nothing for any other number.
std::optional<std::string_view> standardFormatName(std::uint32_t number);

// The name of any format number: the standard name, else the clipboard's registered name
// cut to kMaxFormatNameBytes; nothing when it has neither (or an empty one).
std::optional<std::string> formatName(Clipboard& clipboard, std::uint32_t number);

// The formats now on the clipboard in its own order, each with its name. Formats without a
// name are left out, as is a number already listed, and of 2 and 8 (both "Bitmap") only the
// first to appear is listed. Opens the clipboard for the enumeration and closes it on every
// way out, also when the clipboard throws.
std::vector<FormatEntry> enumerateFormats(Clipboard& clipboard);

}  // namespace corvanta
