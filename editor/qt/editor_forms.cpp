#include "editor/qt/editor_forms.h"

#include "store/text_clip_item.h"

namespace corvanta {

EditorForms::EditorForms(StoreEnv& env, MessagePort& boxes, ShellState& state, const Register& add)
    : fTemplate(boxes),
      fZoomText(boxes, fTemplate),
      fTEntry(state.Holds),
      env_(env),
      expander_(env.clock, env.locale, fTEntry, [&state] { return state.KeepingContent; }) {
    env_.textExpansion = &expander_;
    if (add) {
        add(SecondaryWindow::fTemplate, &fTemplate);
        add(SecondaryWindow::fTEntry, &fTEntry);
        add(SecondaryWindow::ZoomFindDialog, fZoomText.FindDialog);
        add(SecondaryWindow::ZoomReplaceDialog, fZoomText.ReplaceDialog);
        add(SecondaryWindow::fZoomText, &fZoomText);
    }
}

EditorForms::~EditorForms() {
    if (env_.textExpansion == &expander_)
        env_.textExpansion = nullptr;
}

bool EditorForms::editItem(TClipItem& item) {
    if (item.kind() != ItemKind::Text)
        return false;
    return EditTextItem(static_cast<TTextClipItem&>(item), fZoomText, env_.locale);
}

}  // namespace corvanta
