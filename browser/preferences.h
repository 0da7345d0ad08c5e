// The Preferences dialog's fields over the settings: the four Active List sizes as texts, the
// tooltip switch and the switch that keeps the clipboard when its program ends, and its OK, which
// converts the sizes in the order Text, Bitmap, Metafile, Other and stops at the first text that is
// not an integer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shell/settings.h"

namespace corvanta {

inline constexpr const char* kPreferencesCaption = "Preferences";

// An Active List keeps at least its newest clip and at most 32767 (a limit is a 16-bit
// signed value): a size outside that range is taken as the nearest end of it, so that a
// capture is never discarded the moment it is made and a large number never wraps round to
// a negative one.
inline constexpr std::int16_t kMinListSize = 1;
inline constexpr std::int16_t kMaxListSize = 32767;

struct PreferenceFields {
    std::string ebTextSize;
    std::string ebBitmapSize;
    std::string ebMetafileSize;
    std::string ebOtherSize;
    bool cbToolTips = false;
    bool cbKeepClipboard = true;
};

// On show: the four sizes in decimal and the two switches.
PreferenceFields preferenceFields(const Settings& settings);

// The size a text stands for: an integer text (optional blanks, an optional sign, decimal
// digits) within 32 signed bits, brought into kMinListSize..kMaxListSize. Nothing when the
// text is no such integer.
std::optional<std::int16_t> listSizeFromText(const std::string& text);

// OK: each size is converted and stored at once, in the order Text, Bitmap, Metafile,
// Other; then the two switches. Answers the message of the first text that is not an
// integer ("'<text>' is not a valid integer value"): the sizes before it are stored, the
// others and the switches are not. Nothing when every text converted.
std::optional<std::string> applyPreferences(const PreferenceFields& fields, Settings& settings);

}  // namespace corvanta
