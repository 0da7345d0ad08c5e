#include "store/format_display.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace corvanta {

std::string nameText(const OptString& name) {
    return name.value_or(std::string());
}

std::string modeText(std::uint8_t mode) {
    switch (mode) {
        case std::uint8_t(CaptureMode::Auto):
            return "Auto";
        case std::uint8_t(CaptureMode::Manual):
            return "Manual";
        case std::uint8_t(CaptureMode::Never):
            return "Never";
        default:
            return "";
    }
}

std::string limitText(std::int32_t limitK) {
    char b[24];
    std::snprintf(b, sizeof b, "%.6d", static_cast<int>(limitK));
    return b;
}

std::string priorityText(std::uint8_t priority) {
    return priority != 0 ? "Yes" : "No";
}

ConversionError::ConversionError(const std::string& text)
    : std::invalid_argument("'" + text + "' is not a valid integer value") {}

std::optional<std::int32_t> parseLimit(const std::string& text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t digitsStart = i;
    // Magnitude up to 2^31, the largest a negative 32-bit value needs.
    constexpr std::int64_t kMaxMagnitude =
        std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t value = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i++] - '0');
        if (value > kMaxMagnitude)
            return std::nullopt;
    }
    if (i == digitsStart)
        return std::nullopt;
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return std::nullopt;
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

void setLimitFromText(TClipBoardFormat& format, const std::string& text) {
    if (text.empty())
        return;
    const std::optional<std::int32_t> limit = parseLimit(text);
    if (!limit)
        throw ConversionError(text);
    format.LimitK = *limit;
}

TAppProfile* addSourceProgramProfile(TAppList& list, const std::string& sourceProgram,
                                     const std::vector<FormatEntry>& clipboardFormats) {
    if (sourceProgram.empty() || clipboardFormats.empty())
        return nullptr;
    TAppProfile* profile = nullptr;
    for (const auto& p : list.Profiles) {
        if (p->AppName && *p->AppName == sourceProgram)
            profile = p.get();
    }
    if (!profile) {
        list.Profiles.push_back(std::make_unique<TAppProfile>(sourceProgram));
        profile = list.Profiles.back().get();
    }
    for (const FormatEntry& entry : clipboardFormats) {
        const bool listed = std::any_of(profile->Formats.begin(), profile->Formats.end(),
                                        [&](const TClipBoardFormat& f) {
                                            return f.Name.value_or(std::string()) == entry.name;
                                        });
        if (!listed) {
            profile->Formats.emplace_back(entry.name, std::uint8_t(CaptureMode::Never),
                                          kNewFormatLimitK, false);
        }
    }
    return profile;
}

}  // namespace corvanta
