// Context help of the program's forms: each form's help component ("VLMHelp", loaded with the
// form's help texts on first use), help mode started by the form's help button, the mask and
// the popup, and the help window opened at a topic from the popup.
#pragma once

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "help/help_data.h"
#include "help/help_mode.h"
#include "help/qt/help_mask.h"
#include "help/qt/help_popup.h"

class QAbstractButton;
class QWidget;

namespace corvanta {

class HelpWindow;

// The help component of a form, a child object named "VLMHelp".
class TVLMHelpComponent : public QObject {
public:
    TVLMHelpComponent(QWidget& form, TVLMHelp help);
    TVLMHelp help;
};

// The help texts of a form, by the form's object name.
using FormHelpLoader = std::function<TVLMHelp(const QString& formObjectName)>;

class ContextHelp final : public HelpModeWindows {
public:
    // The one context help of the program (created on first use, gone with the application).
    static ContextHelp& instance();

    // Where a form's help component takes its texts from when it is first needed (by default
    // the form's help file among the program's resources).
    void setLoader(FormHelpLoader loader) { loader_ = std::move(loader); }
    // The help command the more line calls (by default a help window of its own).
    void setHelpCommand(std::function<void(int context)> command) {
        helpCommand_ = std::move(command);
    }
    // The application's reaction to losing activation; the popup puts it aside while it shows.
    DeactivationEvent& deactivation() { return deactivation_; }

    // The form's help component, made on first use from the loader.
    TVLMHelp& component(QWidget& form);

    // Starts help mode on form (the window of the widget given). keepProgramShown: the loss
    // of activation hides nothing while this help mode runs (the editor's help, so that the
    // popup's closing cannot close the editor).
    void helpMode(QWidget& form, bool keepProgramShown = false);

    HelpModeState state() const { return mode_.state(); }
    HelpMask* mask() const { return mask_; }
    HelpPopup* popup() const { return popup_; }

    ~ContextHelp() override;

private:
    ContextHelp();
    void endMask() override;
    void hidePopup() override;
    void openHelp(std::int32_t context) override;
    void clicked(QPoint global);
    HelpPopup& popupOn(QWidget& form);

    FormHelpLoader loader_;
    std::function<void(int)> helpCommand_;
    std::unique_ptr<HelpWindow> ownHelp_;
    DeactivationEvent deactivation_;
    HelpMode mode_{*this, deactivation_};
    QPointer<HelpMask> mask_;
    QPointer<HelpPopup> popup_;  // belongs to the form it shows on
    std::unique_ptr<QCursor> cursor_;
    // The settings of the component whose help mode started last.
    QColor color_;
    QFont font_;
    int maxWidth_ = 300;
    QString moreText_;
};

// HelpMode() of the form's help component.
inline void HelpMode(QWidget& form) {
    ContextHelp::instance().helpMode(form);
}

// The button starts help mode on its form when clicked, and is enabled.
void connectHelpButton(QAbstractButton& button, bool keepProgramShown = false);

}  // namespace corvanta
