// The HookLibrary port over libcorvhook.so, which the program links.
#pragma once

#include "shell/activation.h"

namespace corvanta {

class CorvhookLibrary : public HookLibrary {
public:
    void INIT(std::uint32_t window) override;
    void TERM() override;
    void SETGLOBKEYS(const std::array<unsigned char, 26>& table) override;
};

}  // namespace corvanta
