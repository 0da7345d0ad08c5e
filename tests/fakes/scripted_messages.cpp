/*
 * Records a box, runs whileOpen and only then takes an answer, so a nested box shown by the
 * callback uses up the next scripted answer before the outer one.
 */
#include "tests/fakes/scripted_messages.h"

namespace corvanta::testing {

MessageAnswer ScriptedMessages::show(const std::string& text, MessageType type,
                                     MessageButtons buttons) {
    shown.push_back(Shown{text, type, buttons});
    if (whileOpen) {
        const Shown open = shown.back();  // a nested box may grow the list meanwhile
        whileOpen(open);
    }
    if (answers_.empty())
        return MessageAnswer::Ok;
    MessageAnswer a = answers_.front();
    answers_.pop_front();
    return a;
}

}  // namespace corvanta::testing
