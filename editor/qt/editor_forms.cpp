#include "editor/qt/editor_forms.h"

#include <utility>

#include "store/text_clip_item.h"

namespace corvanta {

EditorForms::EditorForms(StoreEnv& env, MessagePort& boxes, ShellState& state, Register add)
    : env_(env),
      boxes_(boxes),
      holds_(state.Holds),
      add_(std::move(add)),
      expander_(env.clock, env.locale, entry_, [&state] { return state.KeepingContent; }) {
    env_.textExpansion = &expander_;
}

EditorForms::~EditorForms() {
    if (env_.textExpansion == &expander_)
        env_.textExpansion = nullptr;
}

TfTemplate& EditorForms::templateForm() {
    if (!template_) {
        template_ = std::make_unique<TfTemplate>(boxes_);
        if (add_)
            add_(SecondaryWindow::fTemplate, template_.get());
    }
    return *template_;
}

TfZoomText& EditorForms::zoomText() {
    if (!zoomText_) {
        zoomText_ = std::make_unique<TfZoomText>(boxes_, templateForm());
        if (add_) {
            add_(SecondaryWindow::ZoomFindDialog, zoomText_->FindDialog);
            add_(SecondaryWindow::ZoomReplaceDialog, zoomText_->ReplaceDialog);
            add_(SecondaryWindow::fZoomText, zoomText_.get());
        }
    }
    return *zoomText_;
}

TfTEntry& EditorForms::templateEntry() {
    if (!templateEntry_) {
        templateEntry_ = std::make_unique<TfTEntry>(holds_);
        if (add_)
            add_(SecondaryWindow::fTEntry, templateEntry_.get());
    }
    return *templateEntry_;
}

bool EditorForms::editItem(TClipItem& item) {
    if (item.kind() != ItemKind::Text)
        return false;
    return EditTextItem(static_cast<TTextClipItem&>(item), zoomText(), env_.locale);
}

}  // namespace corvanta
