// The context help of a form, loaded from the form help file that the program carries as the
// resource ":/help/forms/<form object name>.hdat" (compiled from help/forms/<form>.help).
#pragma once

#include <QString>

#include "help/help_data.h"

namespace corvanta {

// The help component of the form with that object name: the component's defaults with the
// form's help list. A form without help gives an empty list. Throws HelpDataError when the
// form's help file is damaged.
TVLMHelp loadFormHelp(const QString& formObjectName);

// The resource path of a form's help file.
QString formHelpResourcePath(const QString& formObjectName);

}  // namespace corvanta
