#include "store/hex_dump.h"

#include <algorithm>

namespace corvanta {
namespace {

// DEL (7F) is a control byte like those below 32; 80 is the euro sign of the view's code page.
bool shownAsItself(std::uint8_t b) {
    return (b >= 32 && b < 127) || b == 128;
}

}  // namespace

std::vector<std::string> BuildHexDump(std::span<const std::uint8_t> data) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::size_t count = std::min(data.size(), kHexDumpMaxBytes);
    std::vector<std::string> lines;
    std::string hex;
    std::string chars;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = data[i];
        chars += shownAsItself(b) ? static_cast<char>(b) : '.';
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0x0F];
        hex += ' ';
        if ((i + 1) % kHexDumpBytesPerLine == 0) {
            lines.push_back(hex + "  " + chars);
            hex.clear();
            chars.clear();
        }
    }
    if (count % kHexDumpBytesPerLine != 0)
        lines.push_back(hex + "  " + chars);
    return lines;
}

std::vector<std::string> BuildHexDump(const TGeneralClipItem& item) {
    return BuildHexDump(item.ReadDataPrefix(kHexDumpMaxBytes));
}

}  // namespace corvanta
