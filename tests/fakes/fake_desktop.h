// A desktop for tests: one active window, set by the test, or none, and the WM_CLASS of the
// windows the test names.
//
//   desktop.activate(7, "Untitled - Notepad", "notepad");  // this window is active now
//   desktop.deactivate();                                  // no window is active
//   desktop.setWindowClass(7, "xterm", "XTerm");           // window 7's WM_CLASS
// `queries` counts the activeWindow() calls.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "shell/desktop.h"

namespace corvanta::testing {

class FakeDesktop : public Desktop {
public:
    void activate(std::uint32_t id, std::string caption, std::string program);
    void deactivate() { active_.reset(); }
    void setWindowClass(std::uint32_t id, std::string instance, std::string className);

    std::optional<WindowInfo> activeWindow() override;
    // Empty names for a window the test gave no class.
    WindowClass windowClass(std::uint32_t window) override;

    int queries = 0;

private:
    std::optional<WindowInfo> active_;
    std::map<std::uint32_t, WindowClass> classes_;
};

}  // namespace corvanta::testing
