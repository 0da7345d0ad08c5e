// The start-up's system port on this desktop: path facts and private folders from the POSIX
// adapters, own clipboard writes marked on the X11 clipboard.
#pragma once

#include "platform/x11/x11_clipboard.h"
#include "shell/program.h"

namespace corvanta {

class DesktopShellPlatform : public ShellPlatform {
public:
    explicit DesktopShellPlatform(X11Clipboard& clipboard) : clipboard_(clipboard) {}

    PathFacts pathFacts() override;
    void prepareDirectories(const AppPaths& paths, std::uint32_t uid) override;
    void markOwnClipboardWrites(bool on) override { clipboard_.setSuppressed(on); }

private:
    X11Clipboard& clipboard_;
};

}  // namespace corvanta
