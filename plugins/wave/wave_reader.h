// The reader of a RIFF WAVE image held in memory: where its sample frames are and how to play
// them. It never reads outside the bytes it is given, and it copies nothing: the sound it
// returns points into those bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace corvwave {

// The sample encodings the player takes, all little-endian as WAVE stores them.
enum class SampleFormat {
    Unsigned8,
    Signed16,
    Signed24Packed,  // three bytes a sample
    Signed32,        // also 24 valid bits left-justified in a four-byte container
    Float32,
    Float64,
};

struct WaveSound {
    SampleFormat format;
    unsigned channels;            // 1 to 8
    std::uint32_t rate;           // frames a second, 1 to 768000
    unsigned bytesPerFrame;       // channels times the bytes of one sample
    const unsigned char* frames;  // the first frame, inside the image
    std::size_t frameCount;       // whole frames of the data chunk
};

inline constexpr unsigned kMaxChannels = 8;
inline constexpr std::uint32_t kMaxRate = 768000;

// The sound of the WAVE image at data (size bytes), or nothing when the image is damaged
// (a chunk or the data running past the end, a missing fmt or data chunk) or holds an
// encoding, channel count or rate the player does not take.
std::optional<WaveSound> readWave(const unsigned char* data, std::size_t size);

}  // namespace corvwave
