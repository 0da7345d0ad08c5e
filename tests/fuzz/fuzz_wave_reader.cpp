// Arbitrary bytes as a wave clip: the reader either turns them down or returns a sound whose
// frames lie inside them, in one of the encodings the player takes; every frame byte is read
// here so that a sound reaching past the bytes is caught.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "plugins/wave/wave_reader.h"

namespace {

unsigned sampleBytes(corvwave::SampleFormat format) {
    switch (format) {
        case corvwave::SampleFormat::Unsigned8:
            return 1;
        case corvwave::SampleFormat::Signed16:
            return 2;
        case corvwave::SampleFormat::Signed24Packed:
            return 3;
        case corvwave::SampleFormat::Signed32:
        case corvwave::SampleFormat::Float32:
            return 4;
        case corvwave::SampleFormat::Float64:
            return 8;
    }
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<corvwave::WaveSound> sound = corvwave::readWave(data, size);
    if (!sound)
        return 0;
    if (sound->channels < 1 || sound->channels > corvwave::kMaxChannels || sound->rate < 1 ||
        sound->rate > corvwave::kMaxRate)
        std::abort();
    if (sound->bytesPerFrame != sound->channels * sampleBytes(sound->format))
        std::abort();
    if (sound->frames < data || sound->frames > data + size)
        std::abort();
    const auto offset = static_cast<std::size_t>(sound->frames - data);
    if (sound->frameCount > (size - offset) / sound->bytesPerFrame)
        std::abort();
    unsigned sum = 0;
    for (std::size_t i = 0; i < sound->frameCount * sound->bytesPerFrame; ++i)
        sum += sound->frames[i];
    volatile unsigned sink = sum;
    (void)sink;
    return 0;
}
