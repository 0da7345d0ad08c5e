#include "plugins/wave/wave_player.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace corvwave {

namespace {

// The device's buffer: short, so that what is queued when the sound stops is little.
constexpr unsigned kLatencyMicroseconds = 80000;
// How long one wait for room in the device's buffer lasts before the stop flag is looked at.
constexpr int kWaitMilliseconds = 5;

snd_pcm_format_t alsaFormat(SampleFormat format) {
    switch (format) {
        case SampleFormat::Unsigned8:
            return SND_PCM_FORMAT_U8;
        case SampleFormat::Signed16:
            return SND_PCM_FORMAT_S16_LE;
        case SampleFormat::Signed24Packed:
            return SND_PCM_FORMAT_S24_3LE;
        case SampleFormat::Signed32:
            return SND_PCM_FORMAT_S32_LE;
        case SampleFormat::Float32:
            return SND_PCM_FORMAT_FLOAT_LE;
        case SampleFormat::Float64:
            return SND_PCM_FORMAT_FLOAT64_LE;
    }
    return SND_PCM_FORMAT_UNKNOWN;
}

using Clock = std::chrono::steady_clock;

Clock::time_point frameTime(Clock::time_point start, std::uint64_t frames, std::uint32_t rate) {
    return start + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(static_cast<double>(frames) / rate));
}

}  // namespace

WavePlayer::~WavePlayer() {
    stop();
}

void WavePlayer::play(const WaveSound& sound) {
    std::lock_guard<std::mutex> calls(calls_);
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = false;
    }
    try {
        thread_ = std::thread(&WavePlayer::run, this, sound);
    } catch (const std::system_error&) {
        // No thread, no sound.
    }
}

void WavePlayer::stop() {
    std::lock_guard<std::mutex> calls(calls_);
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool WavePlayer::stopRequested() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stop_;
}

bool WavePlayer::sleepUntil(Clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    return wake_.wait_until(lock, deadline, [this] { return stop_; });
}

void WavePlayer::run(WaveSound sound) {
    snd_pcm_t* pcm = nullptr;
    // Non-blocking, so that no call waits on the device longer than the stop flag allows.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return;
    if (snd_pcm_set_params(pcm, alsaFormat(sound.format), SND_PCM_ACCESS_RW_INTERLEAVED,
                           sound.channels, sound.rate, 1, kLatencyMicroseconds) < 0) {
        snd_pcm_close(pcm);
        return;
    }
    snd_pcm_uframes_t bufferFrames = 0;
    snd_pcm_uframes_t periodFrames = 0;
    if (snd_pcm_get_params(pcm, &bufferFrames, &periodFrames) < 0 || periodFrames == 0) {
        periodFrames = std::max<snd_pcm_uframes_t>(1, sound.rate / 100);
        bufferFrames = 4 * periodFrames;
    }

    // Frames go out no faster than the sound's own pace plus one buffer ahead: a device that
    // takes frames without pacing them (a file or null sink) still hears the sound in real
    // time, and a stop silences it in the middle. A device that paces by itself is never
    // held back by this.
    const Clock::time_point start = Clock::now();
    bool stopped = false;
    std::uint64_t written = 0;
    while (written < sound.frameCount) {
        if (stopRequested()) {
            stopped = true;
            break;
        }
        const std::uint64_t want =
            std::min<std::uint64_t>(periodFrames, sound.frameCount - written);
        const Clock::time_point allowedAt =
            written + want > bufferFrames
                ? frameTime(start, written + want - bufferFrames, sound.rate)
                : start;
        if (Clock::now() < allowedAt) {
            if (sleepUntil(allowedAt)) {
                stopped = true;
                break;
            }
            continue;
        }
        const snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm);
        if (avail < 0) {
            if (snd_pcm_recover(pcm, static_cast<int>(avail), 1) < 0)
                break;
            continue;
        }
        if (static_cast<std::uint64_t>(avail) < want) {
            const int waited = snd_pcm_wait(pcm, kWaitMilliseconds);
            if (waited < 0 && snd_pcm_recover(pcm, waited, 1) < 0)
                break;
            continue;
        }
        const snd_pcm_sframes_t n =
            snd_pcm_writei(pcm, sound.frames + written * sound.bytesPerFrame,
                           static_cast<snd_pcm_uframes_t>(want));
        if (n == -EAGAIN)
            continue;
        if (n < 0) {
            if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0)
                break;
            continue;
        }
        written += static_cast<std::uint64_t>(n);
    }

    if (!stopped && written == sound.frameCount) {
        // Let the queued frames play out, still listening for a stop; a device that never
        // finishes draining is given up after its buffer's time and a second more.
        const int drained = snd_pcm_drain(pcm);
        if (drained == -EAGAIN) {
            const Clock::time_point giveUp =
                frameTime(Clock::now(), bufferFrames, sound.rate) + std::chrono::seconds(1);
            while (Clock::now() < giveUp) {
                // Plug-ins of user-space sound servers notice the end of a drain when their
                // position is updated, so it is updated before each look at the state.
                snd_pcm_avail_update(pcm);
                if (snd_pcm_state(pcm) != SND_PCM_STATE_DRAINING)
                    break;
                if (sleepUntil(Clock::now() + std::chrono::milliseconds(kWaitMilliseconds))) {
                    stopped = true;
                    break;
                }
            }
        }
    } else {
        stopped = true;
    }
    if (stopped)
        snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
}

}  // namespace corvwave
