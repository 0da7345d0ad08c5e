#include "shell/qt/hook_library.h"

#include "hooklib/x11/corvhook.h"

namespace corvanta {

CorvhookLibrary::~CorvhookLibrary() {
    // The receiver points at this object: the library's thread ends first.
    if (started_)
        ::TERM();
}

void CorvhookLibrary::receive(void* self, std::uint32_t window, std::uint32_t msg,
                              std::uint32_t wParam, std::uint32_t lParam) {
    auto* library = static_cast<CorvhookLibrary*>(self);
    if (window == library->window_ && library->deliver_)
        library->deliver_(msg, wParam, lParam);
}

// The results carry no information.
void CorvhookLibrary::INIT(std::uint32_t window) {
    window_ = window;
    ::SETRECEIVER(&CorvhookLibrary::receive, this);
    ::INIT(window);
    started_ = true;
}

void CorvhookLibrary::TERM() {
    ::TERM();
    started_ = false;
}

void CorvhookLibrary::SETGLOBKEYS(const std::array<unsigned char, 26>& table) {
    ::SETGLOBKEYS(table.data());
}

std::array<bool, 26> CorvhookLibrary::lettersTakenElsewhere() {
    std::array<bool, 26> taken{};
    if (!started_)
        return taken;
    std::array<unsigned char, 26> table{};
    if (::GETTAKENKEYS(table.data()) == 0)
        return taken;
    for (std::size_t i = 0; i < table.size(); ++i)
        taken[i] = table[i] != 0;
    return taken;
}

}  // namespace corvanta
