/*
 * Formats the settings as dialog texts and takes the edited texts back: preferenceFields only
 * reads, while applyPreferences sends the size texts through listSizeFromText and writes the
 * results straight into the caller's Settings.
 */
#include "browser/preferences.h"

#include <algorithm>
#include <array>
#include <utility>

#include "store/format_display.h"

namespace corvanta {

PreferenceFields preferenceFields(const Settings& settings) {
    return {std::to_string(settings.TextListLimit),
            std::to_string(settings.BitmapListLimit),
            std::to_string(settings.MetafileListLimit),
            std::to_string(settings.OtherListLimit),
            settings.ShowToolTips,
            settings.KeepClipboard};
}

std::optional<std::int16_t> listSizeFromText(const std::string& text) {
    const std::optional<std::int32_t> value = parseLimit(text);
    if (!value)
        return std::nullopt;
    // The clamp works on 32 bits before the value is narrowed: "40000" gives 32767 and "0" or "-5"
    // gives 1, where a bare cast of 40000 would give -25536.
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(*value, kMinListSize, kMaxListSize));
}

std::optional<std::string> applyPreferences(const PreferenceFields& fields, Settings& settings) {
    // The row order is the order of converting and storing, so moving a row changes which sizes
    // are already stored when a later text fails.
    const std::array<std::pair<const std::string*, std::int16_t*>, 4> sizes{{
        {&fields.ebTextSize, &settings.TextListLimit},
        {&fields.ebBitmapSize, &settings.BitmapListLimit},
        {&fields.ebMetafileSize, &settings.MetafileListLimit},
        {&fields.ebOtherSize, &settings.OtherListLimit},
    }};
    for (const auto& [text, limit] : sizes) {
        const std::optional<std::int16_t> size = listSizeFromText(*text);
        if (!size)
            return ConversionError(*text).what();
        *limit = *size;
    }
    settings.ShowToolTips = fields.cbToolTips;
    settings.KeepClipboard = fields.cbKeepClipboard;
    return std::nullopt;
}

}  // namespace corvanta
