#include "plugins/wave/wave_reader.h"

#include <cstring>

namespace corvwave {

namespace {

constexpr std::uint16_t kTagPcm = 0x0001;
constexpr std::uint16_t kTagFloat = 0x0003;
constexpr std::uint16_t kTagExtensible = 0xFFFE;

// The 14 bytes of the KSDATAFORMAT_SUBTYPE GUIDs after their two-byte format tag.
constexpr unsigned char kSubtypeTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool isId(const unsigned char* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

struct Format {
    SampleFormat sample;
    unsigned channels;
    std::uint32_t rate;
    unsigned bytesPerFrame;
};

std::optional<SampleFormat> sampleFormat(std::uint16_t tag, unsigned bits) {
    if (tag == kTagPcm) {
        switch (bits) {
            case 8:
                return SampleFormat::Unsigned8;
            case 16:
                return SampleFormat::Signed16;
            case 24:
                return SampleFormat::Signed24Packed;
            case 32:
                return SampleFormat::Signed32;
            default:
                return std::nullopt;
        }
    }
    if (tag == kTagFloat) {
        if (bits == 32)
            return SampleFormat::Float32;
        if (bits == 64)
            return SampleFormat::Float64;
    }
    return std::nullopt;
}

// The fmt chunk's body of size bytes.
std::optional<Format> readFormat(const unsigned char* body, std::uint32_t size) {
    if (size < 16)
        return std::nullopt;
    std::uint16_t tag = le16(body);
    const unsigned channels = le16(body + 2);
    const std::uint32_t rate = le32(body + 4);
    const unsigned blockAlign = le16(body + 12);
    const unsigned bits = le16(body + 14);
    if (tag == kTagExtensible) {
        // cbSize, valid bits, channel mask and the sub-format GUID follow the plain fields.
        if (size < 40 || le16(body + 16) < 22)
            return std::nullopt;
        const unsigned validBits = le16(body + 18);
        if (validBits > bits)
            return std::nullopt;
        if (std::memcmp(body + 26, kSubtypeTail, sizeof kSubtypeTail) != 0)
            return std::nullopt;
        tag = le16(body + 24);
    }
    const std::optional<SampleFormat> sample = sampleFormat(tag, bits);
    if (!sample || channels < 1 || channels > kMaxChannels || rate < 1 || rate > kMaxRate)
        return std::nullopt;
    if (blockAlign != channels * (bits / 8))
        return std::nullopt;
    return Format{*sample, channels, rate, blockAlign};
}

}  // namespace

std::optional<WaveSound> readWave(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size < 12 || !isId(data, "RIFF") || !isId(data + 8, "WAVE"))
        return std::nullopt;
    // The chunks are walked up to the end of the image; the RIFF size is not trusted, as
    // writers that stream leave it 0 or at its largest value.
    std::optional<Format> format;
    const unsigned char* samples = nullptr;
    std::uint32_t sampleBytes = 0;
    bool haveData = false;
    std::uint64_t pos = 12;
    while ((!format || !haveData) && size - pos >= 8) {
        const unsigned char* header = data + pos;
        const std::uint32_t chunkSize = le32(header + 4);
        const std::uint64_t body = pos + 8;
        if (chunkSize > size - body)
            return std::nullopt;  // the chunk runs past the end of the image
        if (isId(header, "fmt ") && !format) {
            format = readFormat(data + body, chunkSize);
            if (!format)
                return std::nullopt;
        } else if (isId(header, "data") && !haveData) {
            samples = data + body;
            sampleBytes = chunkSize;
            haveData = true;
        }
        // An odd-sized chunk is followed by a pad byte, which the last chunk may lack.
        pos = body + chunkSize + (chunkSize & 1u);
        if (pos > size)
            pos = size;
    }
    if (!format || !haveData)
        return std::nullopt;
    return WaveSound{format->sample,        format->channels, format->rate,
                     format->bytesPerFrame, samples,          sampleBytes / format->bytesPerFrame};
}

}  // namespace corvwave
