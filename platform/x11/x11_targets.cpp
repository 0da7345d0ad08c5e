/*
 * Sorts X11 target names into clipboard format numbers, picks the target name under which stored
 * data is offered, and converts text between UTF-8 and Latin-1. Classification runs through
 * constant tables, from exact atom names to lower-cased MIME types to prefixes, and the first
 * match decides. The functions keep no state between calls. utf8ToLatin1 relies on isValidUtf8 to
 * check each multi-byte sequence before it decodes one.
 */
#include "platform/x11/x11_targets.h"

#include <algorithm>
#include <array>

#include "store/ascii.h"
#include "store/clipboard.h"

namespace corvanta::x11 {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
    // substr cuts the length to what s has, so a string shorter than the prefix just compares
    // unequal.
    return s.substr(0, prefix.size()) == prefix;
}

struct Entry {
    std::string_view name;  // lower case for MIME types; atom names are compared exactly
    std::uint32_t number;
    // Ranks are compared within one number, across all the tables: for text, UTF8_STRING (0) beats
    // the utf-8 MIME types (1), then come STRING, TEXT and COMPOUND_TEXT, and plain text/plain (5)
    // is last.
    int rank;
};

// Text targets are X11 atom names (exact case) and MIME types (any case).
constexpr std::array kExactTargets{
    Entry{"UTF8_STRING", kFormatText, 0},
    Entry{"STRING", kFormatText, 2},
    Entry{"TEXT", kFormatText, 3},
    Entry{"COMPOUND_TEXT", kFormatText, 4},
};

constexpr std::array kMimeTargets{
    Entry{"text/plain;charset=utf-8", kFormatText, 1},
    Entry{"text/plain; charset=utf-8", kFormatText, 1},
    Entry{"text/plain", kFormatText, 5},
    // Raster images that the picture reader decodes.
    Entry{"image/png", kFormatBitmap, 0},
    Entry{"image/bmp", kFormatBitmap, 1},
    Entry{"image/x-bmp", kFormatBitmap, 2},
    Entry{"image/x-ms-bmp", kFormatBitmap, 2},
    Entry{"image/x-win-bitmap", kFormatBitmap, 2},
    Entry{"image/jpeg", kFormatBitmap, 3},
    Entry{"image/jpg", kFormatBitmap, 3},
    Entry{"image/pjpeg", kFormatBitmap, 3},
    Entry{"image/gif", kFormatBitmap, 3},
    Entry{"image/webp", kFormatBitmap, 3},
    Entry{"image/x-portable-bitmap", kFormatBitmap, 3},
    Entry{"image/x-portable-graymap", kFormatBitmap, 3},
    Entry{"image/x-portable-pixmap", kFormatBitmap, 3},
    Entry{"image/x-portable-anymap", kFormatBitmap, 3},
    Entry{"image/x-xbitmap", kFormatBitmap, 3},
    Entry{"image/x-xpixmap", kFormatBitmap, 3},
    Entry{"image/x-icon", kFormatBitmap, 3},
    Entry{"image/vnd.microsoft.icon", kFormatBitmap, 3},
    Entry{"image/x-tga", kFormatBitmap, 3},
    Entry{"image/tiff", kFormatTiff, 0},
    Entry{"image/x-wmf", kFormatMetafile, 0},
    Entry{"image/wmf", kFormatMetafile, 1},
    Entry{"application/x-wmf", kFormatMetafile, 2},
    Entry{"windows/x-wmf", kFormatMetafile, 2},
    Entry{"image/x-emf", kFormatEnhMetafile, 0},
    Entry{"image/emf", kFormatEnhMetafile, 1},
    Entry{"application/x-emf", kFormatEnhMetafile, 2},
    Entry{"windows/x-emf", kFormatEnhMetafile, 2},
    Entry{"audio/x-wav", kFormatWave, 0},
    Entry{"audio/wav", kFormatWave, 1},
    Entry{"text/uri-list", kFormatFileList, 0},
};

// Office suites name their metafile targets with parameters after the type.
constexpr std::array kMimePrefixes{
    Entry{"application/x-openoffice-wmf;", kFormatMetafile, 3},
    Entry{"application/x-openoffice-emf;", kFormatEnhMetafile, 3},
};

// These ask the owner for information or an action rather than for clip data, so they must not
// become formats.
constexpr std::array<std::string_view, 5> kProtocolTargets{"TARGETS", "TIMESTAMP", "MULTIPLE",
                                                           "SAVE_TARGETS", "DELETE"};

}  // namespace

// The order of the steps matters: protocol names have to be ruled out first, or they would reach
// the last line and be taken for registered formats. For example, "IMAGE/PNG" becomes a bitmap of
// rank 0, while "utf8_string" misses the exact-case table and ends as Registered.
TargetClass classifyTarget(std::string_view target) {
    if (target.empty())
        return {};
    for (auto p : kProtocolTargets)
        if (target == p)
            return {};
    // INSERT_SELECTION and INSERT_PROPERTY are side-effect targets of the X selection conventions;
    // the prefix covers both.
    if (startsWith(target, "INSERT_"))
        return {};
    for (const auto& e : kExactTargets)
        if (target == e.name)
            return {TargetKind::Standard, e.number, e.rank};
    const std::string l = lowerAscii(target);
    for (const auto& e : kMimeTargets)
        if (l == e.name)
            return {TargetKind::Standard, e.number, e.rank};
    // The table's names end in a semicolon, so "application/x-openoffice-wmf;a=b" matches with
    // rank 3, but the bare type without parameters falls through to Registered.
    for (const auto& e : kMimePrefixes)
        if (startsWith(l, e.name))
            return {TargetKind::Standard, e.number, e.rank};
    return {TargetKind::Registered, 0, 0};
}

std::string offerTargetFor(std::uint32_t number, const Bytes& data) {
    auto signature = [&](std::initializer_list<std::uint8_t> sig) {
        // The size test comes first, so empty or very short data matches no signature and is never
        // read past its end.
        return data.size() >= sig.size() && std::equal(sig.begin(), sig.end(), data.begin());
    };
    switch (number) {
        case kFormatBitmap:
            if (signature({'B', 'M'}))
                return "image/bmp";
            if (signature({0xFF, 0xD8, 0xFF}))
                return "image/jpeg";
            if (signature({'G', 'I', 'F', '8'}))
                return "image/gif";
            // Also the answer for data with no known signature, including empty data.
            return "image/png";
        case kFormatMetafile:
            return "image/x-wmf";
        case kFormatTiff:
            return "image/tiff";
        case kFormatWave:
            return "audio/x-wav";
        case kFormatEnhMetafile:
            return "image/x-emf";
        case kFormatFileList:
            return "text/uri-list";
        default:
            return {};
    }
}

// Decodes each sequence to its code point, because the bit patterns alone do not rule out every
// bad form. An empty string is valid.
bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            // A stray continuation byte (0x80 to 0xBF) or a lead byte from 0xF8 up cannot start a
            // sequence.
            return false;
        }
        // Checked before the loop below, which reads len - 1 bytes after the lead.
        if (i + len > s.size())
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the
            // euro sign.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        static constexpr std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // kMin is indexed by the length. C0 80 decodes to 0, below the 0x80 that two bytes need;
        // ED A0 80 gives the surrogate 0xD800, and F4 90 80 80 gives 0x110000. All three are
        // refused.
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string latin1ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out.push_back(ch);
        } else {
            // For 0x80 to 0xFF the top two bits are 2 or 3, so the lead byte is C2 or C3: 0xE9
            // becomes C3 A9. The output can thus grow to twice the input, beyond the reserved
            // size.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string utf8ToLatin1(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        std::size_t len = (c & 0xE0) == 0xC0   ? 2
                          : (c & 0xF0) == 0xE0 ? 3
                          : (c & 0xF8) == 0xF0 ? 4
                                               : 1;
        // A broken sequence costs one '?' and one byte, and reading resumes at the next byte. A
        // cut-off E2 82 therefore gives two '?', while the complete E2 82 AC gives a single one.
        if (len == 1 || i + len > s.size() || !isValidUtf8(s.substr(i, len))) {
            out.push_back('?');
            ++i;
            continue;
        }
        // Overlong C0 and C1 were refused above, so the lead is C2 or C3 here, which covers U+0080
        // to U+00FF. C3 A9 gives 0xC0 | 0x29 = 0xE9; C4 80, which is U+0100, already becomes '?'.
        if (len == 2 && c <= 0xC3) {
            const auto c2 = static_cast<unsigned char>(s[i + 1]);
            out.push_back(static_cast<char>(((c & 0x03) << 6) | (c2 & 0x3F)));
        } else {
            out.push_back('?');
        }
        i += len;
    }
    return out;
}

}  // namespace corvanta::x11
