// Application profiles: per program, which clipboard formats are captured (Auto, Manual,
// Never), up to which size, and whether a format ends the capture (priority).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/byte_stream.h"
#include "store/clipboard.h"
#include "store/file_damage.h"

namespace corvanta {

enum class CaptureMode : std::uint8_t { Auto = 0, Manual = 1, Never = 2 };

class TClipBoardFormat {
public:
    // The name is cut to 255 bytes on a UTF-8 boundary.
    TClipBoardFormat(OptString name, std::uint8_t mode, std::int32_t limitK, bool priority);

    void SaveToStream(ByteWriter& out) const;
    static TClipBoardFormat LoadFromStream(ByteReader& in);

    std::uint16_t reserved = 0;
    OptString Name;
    std::uint8_t Mode = 0;  // CaptureMode; other values are kept as stored
    std::int32_t LimitK = 0;
    std::uint8_t Priority = 0;
};

class TAppProfile {
public:
    explicit TAppProfile(OptString appName);

    void SaveToStream(ByteWriter& out) const;
    // Reads one profile record into `into` (its formats are replaced). Throws FormatError on
    // damage; every format read completely before it stays in into.Formats.
    static void LoadFromStream(ByteReader& in, TAppProfile& into);

    // Whether the format `name` (number `formatNumber`), now on the clipboard, is to be
    // captured. Sets priority only for an automatic capture that answers true. An automatic
    // capture measures the clipboard's data of the format (a bitmap by its image header);
    // a format without data or with an unreadable image header is skipped.
    bool WantsFormat(const std::string& name, std::uint32_t formatNumber, bool manual,
                     bool& priority, Clipboard& clipboard) const;

    std::uint16_t reserved = 0;
    OptString AppName;
    std::vector<TClipBoardFormat> Formats;
};

class TAppList {
public:
    TAppList() = default;

    // The program's own profile (the last of that exact name), else the last "<DEFAULT>",
    // else nothing.
    TAppProfile* FindProfile(const std::string& programName);

    std::uint16_t reserved = 0;
    std::vector<std::unique_ptr<TAppProfile>> Profiles;
};

// A format limit in bytes: LimitK x 1024 as the 32-bit signed product wraps (limits above
// 2097151 K turn negative, and a negative limit lets nothing in).
std::int32_t limitBytes(std::int32_t limitK);

// The set built when no profile file exists: "<DEFAULT>" with Text 32 K, Bitmap 256 K,
// Metafile 256 K, all Auto without priority.
TAppList defaultProfiles();

// The profile file "corvanta.prf": the whole list, no header. Throws std::length_error when
// the list or a profile holds more than 65535 entries.
Bytes writeProfiles(const TAppList& list);
// Reads into `out` (emptied first). On damage, `out` keeps every profile read completely
// and, when at least one of its formats was read completely, the profile being read with
// those formats; the damage is returned. Data after the last profile is damage as well
// (everything is kept).
std::optional<FileDamage> readProfiles(const Bytes& file, TAppList& out);

}  // namespace corvanta
