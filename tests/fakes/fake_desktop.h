// A desktop for tests: one active window, set by the test, or none.
//
//   desktop.activate(7, "Untitled - Notepad", "notepad");  // this window is active now
//   desktop.deactivate();                                  // no window is active
// `queries` counts the activeWindow() calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shell/desktop.h"

namespace corvanta::testing {

class FakeDesktop : public Desktop {
public:
    void activate(std::uint32_t id, std::string caption, std::string program);
    void deactivate() { active_.reset(); }

    std::optional<WindowInfo> activeWindow() override;

    int queries = 0;

private:
    std::optional<WindowInfo> active_;
};

}  // namespace corvanta::testing
