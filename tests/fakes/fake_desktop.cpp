/*
 * Hands back copies of what the test last set; the active window and the class map are
 * independent, so activating a window gives it no class.
 */
#include "tests/fakes/fake_desktop.h"

#include <utility>

namespace corvanta::testing {

void FakeDesktop::activate(std::uint32_t id, std::string caption, std::string program) {
    active_ = WindowInfo{id, std::move(caption), std::move(program)};
}

void FakeDesktop::setWindowClass(std::uint32_t id, std::string instance, std::string className) {
    classes_[id] = WindowClass{std::move(instance), std::move(className)};
}

std::optional<WindowInfo> FakeDesktop::activeWindow() {
    ++queries;
    return active_;
}

WindowClass FakeDesktop::windowClass(std::uint32_t window) {
    auto it = classes_.find(window);
    // Uses find, since operator[] would add an entry for an unknown window.
    return it == classes_.end() ? WindowClass{} : it->second;
}

}  // namespace corvanta::testing
