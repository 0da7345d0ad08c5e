#include "shell/qt/hook_library.h"

#include "hooklib/x11/corvhook.h"

namespace corvanta {

// The results carry no information.
void CorvhookLibrary::INIT(std::uint32_t window) {
    ::INIT(window);
}

void CorvhookLibrary::TERM() {
    ::TERM();
}

void CorvhookLibrary::SETGLOBKEYS(const std::array<unsigned char, 26>& table) {
    ::SETGLOBKEYS(table.data());
}

}  // namespace corvanta
