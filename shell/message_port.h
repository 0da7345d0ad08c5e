// Message boxes: fixed English texts, a box type and its buttons.
#pragma once

#include <string>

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

}  // namespace corvanta
