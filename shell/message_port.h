// Message boxes: fixed English texts, a box type and its buttons.
#pragma once

#include <string>

#include "shell/shell_state.h"

namespace corvanta {

enum class MessageType { Plain, Information, Warning, Error, Confirmation };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

class MessagePort {
public:
    virtual ~MessagePort() = default;
    virtual MessageAnswer show(const std::string& text, MessageType type,
                               MessageButtons buttons) = 0;
};

// The boxes of another port, each one an item hold for as long as it is open: the caller may
// work with an item after the box, and captures made meanwhile must not free it.
class HoldingMessages : public MessagePort {
public:
    HoldingMessages(MessagePort& boxes, ItemHolds& holds) : boxes_(boxes), holds_(holds) {}
    MessageAnswer show(const std::string& text, MessageType type, MessageButtons buttons) override {
        ItemHold hold(holds_);
        return boxes_.show(text, type, buttons);
    }

private:
    MessagePort& boxes_;
    ItemHolds& holds_;
};

}  // namespace corvanta
