// The wave viewer: plays a clip of the "Riff Wave Format" from any program while its quick
// view is open, and stops the sound when it closes.
#include <cstdint>
#include <optional>

#include "plugins/corvanta_viewer.h"
#include "plugins/wave/wave_player.h"
#include "plugins/wave/wave_reader.h"

namespace {

// One sound at a time for the whole library. Its destructor, run when the library is
// unloaded, stops a sound that is still playing, so no thread outlives the library.
corvwave::WavePlayer player;

}  // namespace

extern "C" {

CORVANTA_VIEWER_EXPORT uint16_t VIEW(const struct CorvantaBlock* block, const char* formatName,
                                     const char* programName) {
    (void)formatName;
    (void)programName;
    // Nothing may leave a C entry point: a failure of the thread library plays nothing.
    try {
        player.stop();
        if (block == nullptr)
            return 0;
        // The block stays valid until DONE has returned, so the sound is played from it.
        const std::optional<corvwave::WaveSound> sound =
            corvwave::readWave(block->data, block->size);
        if (sound && sound->frameCount > 0)
            player.play(*sound);
    } catch (...) {
    }
    return 0;
}

CORVANTA_VIEWER_EXPORT uint16_t DONE(void) {
    try {
        player.stop();
    } catch (...) {
    }
    return 0;
}

CORVANTA_VIEWER_EXPORT const char* CORVANTAFORMATNAME(void) {
    return "Riff Wave Format";
}

CORVANTA_VIEWER_EXPORT const char* CORVANTAPROGRAMNAME(void) {
    return "Default";
}

}  // extern "C"
