// The facts the Clip Item Information dialog shows of one item.
#pragma once

#include <string>

#include "store/clip_item.h"
#include "store/locale_port.h"

namespace corvanta {

inline constexpr const char* kItemInfoCaption = "Clip Item Information";
inline constexpr const char* kNoneText = "<None>";

struct ItemInfoFields {
    std::string lFormat;    // the type name: "Text", "Bitmap", "Metafile" or the format's name
    std::string lCaptured;  // capture time in the system's short date and long time
    std::string lProgram;   // program name, a blank, window caption; "" without a caption
    std::string lNickname;  // "<None>" without one
    std::string lSize;      // bytes, in decimal
    std::string lShortCut;  // "Ctrl+Shift+<letter>", "<None>" without one
};

ItemInfoFields itemInfoFields(const TClipItem& item, const LocalePort& locale);

}  // namespace corvanta
