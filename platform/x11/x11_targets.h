// How X11 selection targets map to the clipboard format numbers the store works with, and the
// text conversions between UTF-8 and the Latin-1 of the STRING target. No X11 types here: the
// table is plain text so that it can be tested without a display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/byte_stream.h"

namespace corvanta::x11 {

enum class TargetKind {
    NotFormat,   // protocol targets such as TARGETS or MULTIPLE
    Standard,    // one of the fixed numbers (text, bitmap, metafile, ...)
    Registered,  // any other target: a registered number named by the target
};

struct TargetClass {
    TargetKind kind = TargetKind::NotFormat;
    std::uint32_t number = 0;  // the standard number; 0 for the other kinds
    // Which target of a standard format gives the data: the lowest rank wins, and targets
    // of equal rank keep the owner's order.
    int rank = 0;
};

TargetClass classifyTarget(std::string_view target);

// Standard format numbers that X11 targets map to.
inline constexpr std::uint32_t kFormatTiff = 6;
inline constexpr std::uint32_t kFormatWave = 12;
inline constexpr std::uint32_t kFormatEnhMetafile = 14;
inline constexpr std::uint32_t kFormatFileList = 15;

// The target that offers data of a standard number set by the program (text is offered
// under several targets and is handled apart). Empty when X11 has no target for the number.
// Pictures of number 2 are offered as what their signature says (PNG unless BMP, JPEG or GIF).
std::string offerTargetFor(std::uint32_t number, const Bytes& data);

bool isValidUtf8(std::string_view s);
std::string latin1ToUtf8(std::string_view s);
// Characters outside Latin-1 (and broken sequences) become '?'.
std::string utf8ToLatin1(std::string_view s);

}  // namespace corvanta::x11
