// A message box that records what it was asked to show and answers from a script.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "shell/message_port.h"

namespace corvanta::testing {

class ScriptedMessages : public MessagePort {
public:
    struct Shown {
        std::string text;
        MessageType type;
        MessageButtons buttons;
    };

    // Answers the next boxes in this order; when the script runs out, every box gets Ok.
    void answer(MessageAnswer a) { answers_.push_back(a); }

    MessageAnswer show(const std::string& text, MessageType type, MessageButtons buttons) override;

    std::vector<Shown> shown;
    // Runs while a box is open (after it was recorded, before it is answered): what the
    // event loop of a real box would handle meanwhile.
    std::function<void(const Shown&)> whileOpen;

private:
    std::deque<MessageAnswer> answers_;
};

}  // namespace corvanta::testing
