#include "tests/fakes/fake_desktop.h"

#include <utility>

namespace corvanta::testing {

void FakeDesktop::activate(std::uint32_t id, std::string caption, std::string program) {
    active_ = WindowInfo{id, std::move(caption), std::move(program)};
}

std::optional<WindowInfo> FakeDesktop::activeWindow() {
    ++queries;
    return active_;
}

}  // namespace corvanta::testing
