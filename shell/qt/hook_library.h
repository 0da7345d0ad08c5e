// The HookLibrary port over libcorvhook.so, which the program links. The library's messages
// arrive on its own thread and are handed to deliver there.
#pragma once

#include <cstdint>
#include <functional>

#include "shell/activation.h"

namespace corvanta {

class CorvhookLibrary : public HookLibrary {
public:
    // Called on the library's thread with each message it posts to the main window; it must
    // only queue the message for the program's thread.
    using Deliver =
        std::function<void(std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam)>;

    explicit CorvhookLibrary(Deliver deliver) : deliver_(std::move(deliver)) {}
    ~CorvhookLibrary() override;
    CorvhookLibrary(const CorvhookLibrary&) = delete;
    CorvhookLibrary& operator=(const CorvhookLibrary&) = delete;

    void INIT(std::uint32_t window) override;
    void TERM() override;
    void SETGLOBKEYS(const std::array<unsigned char, 26>& table) override;
    // GETTAKENKEYS: none before INIT.
    std::array<bool, 26> lettersTakenElsewhere() override;

private:
    static void receive(void* self, std::uint32_t window, std::uint32_t msg, std::uint32_t wParam,
                        std::uint32_t lParam);

    Deliver deliver_;
    std::uint32_t window_ = 0;
    bool started_ = false;
};

}  // namespace corvanta
