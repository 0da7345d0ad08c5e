#include "help/help_lookup.h"

#include <set>

namespace corvanta {

TVLMHelpData* FindHelpFor(const HelpControl& control) {
    if (!control.formHelp)
        return nullptr;
    std::string name = control.name;
    std::set<std::string> visited;
    while (visited.insert(name).second) {
        TVLMHelpData* found = nullptr;
        for (TVLMHelpText::Line& line : control.formHelp->lines) {
            if (line.name == name && line.record && line.record->Text) {
                found = line.record.get();
                break;
            }
        }
        if (!found)
            return nullptr;
        const std::string& text = *found->Text;
        if (text.starts_with("->")) {
            name = text.substr(2, kMaxRedirectName);
            continue;
        }
        if (found->HelpContext == 0 && control.windowed)
            found->HelpContext = control.helpContext;
        return found;
    }
    return nullptr;  // a redirect came back to a name already visited
}

std::optional<HelpFound> FindHelpInChain(const HelpControl& clicked) {
    for (const HelpControl* c = &clicked; c && c->parent; c = c->parent) {
        if (TVLMHelpData* record = FindHelpFor(*c))
            return HelpFound{record, c};
    }
    return std::nullopt;
}

}  // namespace corvanta
