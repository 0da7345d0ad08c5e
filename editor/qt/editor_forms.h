// The text editor's windows, created once with the main window: the editor, the template
// insertion dialog and the template entry dialog, which fills in the fields of every text
// the program pastes.
#pragma once

#include <QWidget>

#include <functional>

#include "editor/qt/template_entry_form.h"
#include "editor/qt/template_form.h"
#include "editor/qt/zoom_text_form.h"
#include "editor/templates.h"
#include "shell/activation.h"
#include "shell/message_port.h"
#include "shell/shell_state.h"
#include "store/clip_item.h"
#include "store/store_env.h"

namespace corvanta {

class EditorForms {
public:
    using Register = std::function<void(SecondaryWindow, QWidget*)>;
    // Text items of env paste through the entry dialog from now on (not while the state
    // tells that the clipboard keeper puts a clip back as copied); add tells the windows to
    // the loss-of-activation handling. boxes and state outlive the forms.
    EditorForms(StoreEnv& env, MessagePort& boxes, ShellState& state, const Register& add);
    ~EditorForms();
    EditorForms(const EditorForms&) = delete;
    EditorForms& operator=(const EditorForms&) = delete;

    // The item's Edit: a text opens in the editor (true when it was changed there); other
    // items are not edited here.
    bool editItem(TClipItem& item);

    TfTemplate fTemplate;
    TfZoomText fZoomText;
    TfTEntry fTEntry;

private:
    StoreEnv& env_;
    TemplateExpander expander_;
};

}  // namespace corvanta
