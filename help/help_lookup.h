// Which help a click in help mode shows: the clicked control's record, else that of the
// control around it, and so on up to (not including) the form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "help/help_data.h"

namespace corvanta {

// A control of a form as the help lookup sees it.
struct HelpControl {
    std::string name;                     // the control's component name, compared exactly
    const HelpControl* parent = nullptr;  // none: the form itself, which is never looked up
    // A windowed control (an edit, a list, a group box; not a label or a speed button) has a
    // help context of its own, used when its record names none.
    bool windowed = true;
    std::int32_t helpContext = 0;
    // The help texts of the form that owns the control; none: the control has no help.
    TVLMHelpText* formHelp = nullptr;
};

// The longest control name a redirect ("->name") may give; the rest is cut off.
inline constexpr std::size_t kMaxRedirectName = 253;

// The record that shows the help of control, or none. Redirects are followed, each from the
// first line again; a redirect back to a name already visited shows nothing. A record found
// with HelpContext 0 takes the control's own help context when the control is windowed (the
// record keeps it).
TVLMHelpData* FindHelpFor(const HelpControl& control);

struct HelpFound {
    TVLMHelpData* record = nullptr;
    const HelpControl* control = nullptr;  // the control whose rectangle the popup is placed at
};

// The help for a click on clicked: its own help, else its parents' in turn; never the form's.
std::optional<HelpFound> FindHelpInChain(const HelpControl& clicked);

}  // namespace corvanta
