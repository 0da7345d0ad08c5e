#include "store/app_profile.h"

#include <stdexcept>

#include "store/format_names.h"
#include "store/image_header.h"
#include "store/utf8.h"

namespace corvanta {
namespace {

constexpr const char* kDefaultProfileName = "<DEFAULT>";
constexpr std::size_t kMaxEntries = 65535;

// The size the data of a format counts with against a limit; nothing when it cannot be
// measured (no data, or a bitmap whose header cannot be read).
// Only a bitmap's bytes are read; other formats are measured by their length (no copy of a
// long text from a snapshot).
std::optional<std::int64_t> measure(Clipboard& clipboard, std::uint32_t formatNumber) {
    if (formatNumber == kFormatBitmap) {
        std::optional<Bytes> data = clipboard.data(formatNumber);
        if (!data)
            return std::nullopt;
        return bitmapMeasure(*data);
    }
    const std::optional<std::size_t> size = clipboard.dataSize(formatNumber);
    if (!size)
        return std::nullopt;
    return static_cast<std::int64_t>(*size);
}

}  // namespace

std::int32_t limitBytes(std::int32_t limitK) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(limitK) * 1024u);
}

TClipBoardFormat::TClipBoardFormat(OptString name, std::uint8_t mode, std::int32_t limitK,
                                   bool priority)
    : Mode(mode), LimitK(limitK), Priority(priority ? 1 : 0) {
    if (name)
        Name = std::string(utf8Prefix(*name, kMaxFormatNameBytes));
}

void TClipBoardFormat::SaveToStream(ByteWriter& out) const {
    out.u16(reserved);
    out.str(Name);
    out.u8(Mode);
    out.i32(LimitK);
    out.u8(Priority);
}

TClipBoardFormat TClipBoardFormat::LoadFromStream(ByteReader& in) {
    TClipBoardFormat f(std::nullopt, 0, 0, false);
    f.reserved = in.reserved();
    f.Name = in.str();
    f.Mode = in.u8();
    f.LimitK = in.i32();
    f.Priority = in.u8();
    return f;
}

TAppProfile::TAppProfile(OptString appName) : AppName(std::move(appName)) {}

void TAppProfile::SaveToStream(ByteWriter& out) const {
    if (Formats.size() > kMaxEntries) {
        throw std::length_error("The profile \"" + AppName.value_or(std::string()) +
                                "\" lists more than 65535 formats.");
    }
    out.u16(reserved);
    out.str(AppName);
    out.u16(static_cast<std::uint16_t>(Formats.size()));
    for (const TClipBoardFormat& f : Formats)
        f.SaveToStream(out);
}

void TAppProfile::LoadFromStream(ByteReader& in, TAppProfile& into) {
    into.Formats.clear();
    into.reserved = in.reserved();
    into.AppName = in.str();
    const std::uint16_t count = in.u16();
    // One record at a time: the count alone never decides how much is allocated.
    for (std::uint16_t i = 0; i < count; ++i) {
        into.Formats.push_back(TClipBoardFormat::LoadFromStream(in));
    }
}

bool TAppProfile::WantsFormat(const std::string& name, std::uint32_t formatNumber, bool manual,
                              bool& priority, Clipboard& clipboard) const {
    for (const TClipBoardFormat& f : Formats) {
        if (f.Name.value_or(std::string()) != name)
            continue;
        if (manual) {
            if (f.Mode == std::uint8_t(CaptureMode::Auto) ||
                f.Mode == std::uint8_t(CaptureMode::Manual)) {
                return true;
            }
            continue;
        }
        if (f.Mode != std::uint8_t(CaptureMode::Auto))
            continue;
        ClipboardSession session(clipboard);
        const std::optional<std::int64_t> size = measure(clipboard, formatNumber);
        if (!size)
            continue;
        if (std::int64_t(limitBytes(f.LimitK)) >= *size) {
            priority = f.Priority != 0;
            return true;
        }
    }
    return false;
}

TAppProfile* TAppList::FindProfile(const std::string& programName) {
    TAppProfile* own = nullptr;
    TAppProfile* fallback = nullptr;
    for (const auto& p : Profiles) {
        const std::string name = p->AppName.value_or(std::string());
        if (name == programName)
            own = p.get();
        if (name == kDefaultProfileName)
            fallback = p.get();
    }
    return own ? own : fallback;
}

TAppList defaultProfiles() {
    TAppList list;
    auto profile = std::make_unique<TAppProfile>(kDefaultProfileName);
    const auto autoMode = std::uint8_t(CaptureMode::Auto);
    profile->Formats.emplace_back("Text", autoMode, 32, false);
    profile->Formats.emplace_back("Bitmap", autoMode, 256, false);
    profile->Formats.emplace_back("Metafile", autoMode, 256, false);
    list.Profiles.push_back(std::move(profile));
    return list;
}

Bytes writeProfiles(const TAppList& list) {
    if (list.Profiles.size() > kMaxEntries) {
        throw std::length_error("The profile file can hold at most 65535 profiles.");
    }
    ByteWriter out;
    out.u16(list.reserved);
    out.u16(static_cast<std::uint16_t>(list.Profiles.size()));
    for (const auto& p : list.Profiles)
        p->SaveToStream(out);
    return out.take();
}

std::optional<FileDamage> readProfiles(const Bytes& file, TAppList& out) {
    out.Profiles.clear();
    out.reserved = 0;
    ByteReader in(file);
    try {
        out.reserved = in.reserved();
        const std::uint16_t count = in.u16();
        for (std::uint16_t i = 0; i < count; ++i) {
            auto profile = std::make_unique<TAppProfile>(std::nullopt);
            try {
                TAppProfile::LoadFromStream(in, *profile);
            } catch (const FormatError&) {
                // A profile cut short keeps the formats it read; one without any is dropped,
                // so that its program falls back to the default profile.
                if (!profile->Formats.empty())
                    out.Profiles.push_back(std::move(profile));
                throw;
            }
            out.Profiles.push_back(std::move(profile));
        }
        if (!in.atEnd())
            throw FormatError(in.offset(), "unexpected data after the last profile");
    } catch (const FormatError& e) {
        return FileDamage{e.offset(), e.reason()};
    }
    return std::nullopt;
}

}  // namespace corvanta
