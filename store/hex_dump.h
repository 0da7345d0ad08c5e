// The hex dump that the quick view shows for data of a format the program cannot display:
// 16 bytes a line, at most 20 lines, no offset column and no heading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "store/general_clip_item.h"

namespace corvanta {

inline constexpr std::size_t kHexDumpBytesPerLine = 16;
inline constexpr std::size_t kHexDumpMaxLines = 20;
inline constexpr std::size_t kHexDumpMaxBytes = kHexDumpBytesPerLine * kHexDumpMaxLines;

// The lines of the dump of the first 320 bytes of data. A line is, per byte, two uppercase
// hex digits and a blank, then two blanks, then one character per byte: the byte itself for
// the values 32 to 126 and 128, else '.' (also for DEL, 127). The last line of a length that is not
// a multiple of 16 is not padded. No data gives no lines. The character column holds the raw bytes
// (0x80 is not UTF-8 on its own); the view decides how to show them.
std::vector<std::string> BuildHexDump(std::span<const std::uint8_t> data);

// The dump of an item's data, read from its file or memory (throws FileError); only the bytes
// shown are read.
std::vector<std::string> BuildHexDump(const TGeneralClipItem& item);

}  // namespace corvanta
