// The text editor's windows: the editor, the template insertion dialog and the template entry
// dialog, which fills in the fields of every text the program pastes. Each window is built the
// first time it is needed and kept after that.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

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
    // tells that the clipboard keeper puts a clip back as copied); add tells each window to
    // the loss-of-activation handling as it is built, before it can show. boxes and state
    // outlive the forms.
    EditorForms(StoreEnv& env, MessagePort& boxes, ShellState& state, Register add);
    ~EditorForms();
    EditorForms(const EditorForms&) = delete;
    EditorForms& operator=(const EditorForms&) = delete;

    // The item's Edit: a text opens in the editor (true when it was changed there); other
    // items are not edited here.
    bool editItem(TClipItem& item);

    // The windows, built at the first call. The editor comes with its template dialog and
    // its find and replace dialogs.
    TfZoomText& zoomText();
    TfTemplate& templateForm();
    TfTEntry& templateEntry();

private:
    // The entry dialog as the expander asks it: it is built only when a text really has
    // fields for the user to fill in.
    class EntryOnDemand : public TemplateEntryPort {
    public:
        explicit EntryOnDemand(EditorForms& forms) : forms_(forms) {}
        bool askValues(const std::vector<std::string>& names,
                       std::vector<std::string>& values) override {
            return forms_.templateEntry().askValues(names, values);
        }

    private:
        EditorForms& forms_;
    };

    StoreEnv& env_;
    MessagePort& boxes_;
    ItemHolds& holds_;
    Register add_;
    std::unique_ptr<TfTemplate> template_;
    // After the template dialog, which it refers to: it goes first.
    std::unique_ptr<TfZoomText> zoomText_;
    std::unique_ptr<TfTEntry> templateEntry_;
    EntryOnDemand entry_{*this};
    TemplateExpander expander_;
};

}  // namespace corvanta
