// The message port as Qt message boxes: the exact text, the icon of the box type, the
// buttons, and the window title "Corvanta".
#pragma once

#include "shell/message_port.h"

namespace corvanta {

class QtMessageBox : public MessagePort {
public:
    MessageAnswer show(const std::string& text, MessageType type, MessageButtons buttons) override;
};

}  // namespace corvanta
