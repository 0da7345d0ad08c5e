// The start-up's system port on this desktop: path facts and private folders from the POSIX
// adapters, own clipboard writes marked on the X11 clipboard. Also the reports of a run that
// ends with nobody to answer a box.
#pragma once

#include "platform/x11/x11_clipboard.h"
#include "shell/message_port.h"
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

// Messages written to the program's error output instead of a box, at the end of a session
// (a signal, the display gone): nothing may wait for an answer then. A question is answered
// with its "do nothing" button.
class ErrorOutputMessages : public MessagePort {
public:
    MessageAnswer show(const std::string& text, MessageType type, MessageButtons buttons) override;
};

}  // namespace corvanta
