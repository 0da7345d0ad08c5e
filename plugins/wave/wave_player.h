// Plays one sound at a time on ALSA's default device, on a thread of its own, from the
// caller's memory: play() returns at once, stop() silences the sound and returns when the
// thread has ended and no longer reads the sound's frames.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "plugins/wave/wave_reader.h"

namespace corvwave {

class WavePlayer {
public:
    WavePlayer() = default;
    ~WavePlayer();
    WavePlayer(const WavePlayer&) = delete;
    WavePlayer& operator=(const WavePlayer&) = delete;

    // Stops what plays, then starts the sound. Its frames must stay valid until stop().
    void play(const WaveSound& sound);
    // Stops the sound and waits for the thread; harmless when nothing plays.
    void stop();

private:
    void run(WaveSound sound);
    // Waits until the deadline or a stop request; true when stop was requested.
    bool sleepUntil(std::chrono::steady_clock::time_point deadline);
    bool stopRequested();

    std::mutex calls_;  // play() and stop() one at a time
    std::mutex mutex_;  // guards stop_
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace corvwave
