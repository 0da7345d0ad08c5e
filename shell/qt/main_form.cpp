#include "shell/qt/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <QSessionManager>
#include <QShowEvent>
#include <QToolTip>
#include <QWindow>

#include <xcb/xcb.h>

#include "browser/qt/program_operations.h"
#include "help/qt/context_help.h"
#include "platform/posix/dl_library_loader.h"

namespace corvanta {

TMainform::TMainform(X11Shell& x11) : x11_(x11) {
    setObjectName(QStringLiteral("Mainform"));
    setWindowTitle(QString::fromUtf8(kMainWindowCaption));
    setCentralWidget(new QWidget);
    resize(kMainWindowWidth, kMainWindowHeight);

    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(255, 255, 232));
    QToolTip::setPalette(tips);
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(&focusWatch_);
}

TMainform::~TMainform() {
    ContextHelp::instance().deactivation().handler = nullptr;
    ContextHelp::instance().setHelpCommand(nullptr);
    qApp->removeNativeEventFilter(&focusWatch_);
    qApp->removeEventFilter(this);
}

// The commands the main window handles itself; the others are connected by their owners.
void TMainform::connectBrowser() {
    BrowserHooks& h = browser_->hooks;
    auto call = [this](void (Program::*handler)()) {
        return [this, handler] {
            if (program_)
                (program_->*handler)();
        };
    };
    h.bbManCaptureClick = call(&Program::bbManCaptureClick);
    h.mMultiCaptureClick = call(&Program::mMultiCaptureClick);
    h.mTipsClick = call(&Program::mTipsClick);
    h.bbHideClick = call(&Program::bbHideClick);
    // The toolbar button and the menu item of a paste share one hook; both kinds are told
    // apart by the hook they call.
    h.bbPasteAllToAppClick = [this] { bbPasteAllToAppClick(PasteSender::bbPasteAllToApp); };
    h.bbPasteOnlyClick = [this] { bbPasteAllToAppClick(PasteSender::bbPasteOnly); };
    h.bbNicknameClick = [this] { bbNicknameClick(); };
    browser_->useSecondaryWindows(
        [this](SecondaryWindow kind, QWidget* window) { registerSecondaryWindow(kind, window); });
    h.TerminateCorvanta1Click = [this] { requestClose(); };
    auto help = [this]() -> HelpWindow& {
        if (!help_)
            help_ = std::make_unique<HelpWindow>();
        // Asked for from a modal dialog (its context help), the help window is modal too, or the
        // dialog would shut it out of the keys and clicks; asked for otherwise, it is not.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != help_.get()) {
            const Qt::WindowModality wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
            if (help_->windowModality() != wanted) {
                help_->hide();
                help_->setWindowModality(wanted);
            }
        }
        return *help_;
    };
    h.HelpContents1Click = [help] { help().showContents(); };
    h.mTopicSearchClick = [help] { help().showSearch(std::string()); };
    h.HowtoUseHelp1Click = [help] { help().showHelpOnHelp(); };
    h.GettingSupport1Click = [help] { help().showContext(777); };
    h.bHelpClick = [this] { browser_->bHelpClick(); };
    // The more line of every form's help popup opens the same help window.
    ContextHelp::instance().setHelpCommand([help](int context) { help().showContext(context); });
}

void TMainform::storeLoaded() {
    if (browser_)
        browser_->storeLoaded();
}

void TMainform::setToolTipsEnabled(bool on) {
    toolTips_ = on;
    if (browser_)
        browser_->setShowToolTips(on);
}

void TMainform::repaintMetafileGrid() {
    if (browser_)
        browser_->repaintMetafileGrid();
}

void TMainform::repaintBitmapGrid() {
    if (browser_)
        browser_->repaintBitmapGrid();
}

void TMainform::fillTextList() {
    if (browser_)
        browser_->fillTextList();
}

void TMainform::rebuildFormatCombo() {
    if (browser_)
        browser_->rebuildFormatCombo();
}

void TMainform::showCaptureStatus(const std::string& line) {
    if (browser_)
        browser_->showCaptureStatus(line);
}

void TMainform::attach(Program& program, StoreEnv& env, MessagePort& messages) {
    program_ = &program;
    // The browser's boxes and print dialogs hold the item they were opened for, as the
    // program's dialogs do.
    boxes_ = std::make_unique<HoldingMessages>(messages, program.state().Holds);
    browser_ = std::make_unique<BrowserUi>(program.store(), env, *boxes_);
    browser_->useItemHolds(program.state().Holds);
    connectBrowser();
    // The text editor and the template dialogs; every text pastes through the entry dialog.
    editor_ = std::make_unique<EditorForms>(
        env, *boxes_, program.state(),
        [this](SecondaryWindow kind, QWidget* window) { registerSecondaryWindow(kind, window); });
    browser_->hooks.bbZoomClick = [this] {
        // A picture opens with the desktop's program for it; a text in the editor.
        if (browser_->openSelectedPicture())
            return;
        if (program_)
            program_->bbZoomClick([this](TClipItem& item) { return editor_->editItem(item); });
    };
    connectProgramOperations(*browser_, program, env);
    // Plug-in viewers of the quick view, looked up in the settings file and ProgramDir as they
    // are at each quick view.
    browser_->setUpQuickView([this, &program, &env](TfQuickView& quickView) {
        quickView.useViewers(std::make_unique<DlLibraryLoader>(), env.files, *boxes_, [&program] {
            return ViewerPlaces{program.paths().SettingsFile, program.paths().ProgramDir};
        });
    });
    dialogs_ = std::make_unique<BrowserDialogs>();
    dialogs_->install(
        program, *browser_,
        [this](SecondaryWindow kind, QWidget* window) { registerSecondaryWindow(kind, window); },
        [this] { return x11_.serverVersion(); });
    // The application's deactivation event runs HideOnDeactivate; a help popup puts it aside
    // while it shows.
    ContextHelp::instance().deactivation().handler = [this] {
        // The toolkit reports a loss of the focus a little after it happened; a loss from
        // before the window was last called up (a quick hide and show) is not the user going
        // elsewhere.
        if (program_ && focusWatch_.lastFocusOut() > shownAt_)
            program_->HideOnDeactivate();
    };
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationInactive)
            ContextHelp::instance().deactivation().fire();
    });
    // The end of the X session asks the main window whether it may close, as a close
    // request does; a failed save keeps the session from ending.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (program_ && !program_->FormCloseQuery())
            manager.cancel();
    });
    winId();
    if (QWindow* w = windowHandle())
        w->installEventFilter(this);
}

void TMainform::buildWindow() {
    if (!browser_)
        return;
    browser_->install(*this);
    browser_->setShowToolTips(toolTips_);
    // Enter (of the main keys or the keypad) pastes all formats of the selected item.
    if (QAction* pasteAll = findChild<QAction*>(QStringLiteral("mPasteAllToApp")))
        pasteAll->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
}

void TMainform::requestClose() {
    if (closing_ || !program_)
        return;
    closing_ = true;
    const bool ended = program_->closeMainWindow();
    closing_ = false;
    if (ended)
        QCoreApplication::quit();
}

void TMainform::post(std::uint32_t message) {
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            if (program_)
                program_->handleMessage(message, 0, 0);
        },
        Qt::QueuedConnection);
}

WindowRect TMainform::mainWindowRect() {
    const QRect f = frameGeometry();
    return {f.left(), f.top(), f.width(), f.height()};
}

ScreenSize TMainform::screenSize() {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return {};
    return {s->geometry().width(), s->geometry().height()};
}

void TMainform::showMainWindow() {
    shownAt_ = focusWatch_.tick();
    mapPending_ = !isVisible();
    if (isMinimized())
        showNormal();
    else
        show();
}

void TMainform::activateMainWindow() {
    raise();
    activateWindow();
    // A window manager that prevents focus stealing refuses the toolkit's request when the
    // user last typed into another program (the hotkey never reached this one), and without
    // a window manager nothing hands out the focus: the focus is given once the window is
    // mapped. A window that was hidden is mapped only after its next exposure (the toolkit
    // may not have seen the unmapping yet).
    focusPending_ = true;
    if (!mapPending_)
        focusWhenExposed();
}

void TMainform::focusWhenExposed() {
    QWindow* w = windowHandle();
    if (!w || !w->isExposed())
        return;
    mapPending_ = false;
    const auto id = static_cast<std::uint32_t>(winId());
    bool focused = true;
    if (focus_)
        focused = focus_->restoreFocus(id);
    else if (!x11_.windowManagerRunning())
        x11_.focusWindow(id);
    // Not mapped after all: the next exposure tries again.
    focusPending_ = !focused;
}

TfNickname& TMainform::fNickname() {
    if (!nickname_) {
        nickname_ = std::make_unique<TfNickname>();
        registerSecondaryWindow(SecondaryWindow::fNickname, nickname_.get());
    }
    return *nickname_;
}

TipDialog& TMainform::tips() {
    if (!tips_)
        tips_ = std::make_unique<TipDialog>();
    return *tips_;
}

TfMulti& TMainform::multi() {
    if (!multi_) {
        multi_ = std::make_unique<TfMulti>();
        multi_->onFormShow = [this] {
            if (program_)
                program_->fMultiFormShow();
        };
        multi_->onFormHide = [this] {
            if (flashOn_) {
                flashOn_ = false;
                x11_.setUrgent(static_cast<std::uint32_t>(multi_->winId()), false);
            }
            if (program_)
                program_->fMultiFormHide();
        };
    }
    return *multi_;
}

void TMainform::hideMultiWindow() {
    if (multi_)
        multi_->hide();
}

void TMainform::flashMultiWindow() {
    flashOn_ = !flashOn_;
    x11_.setUrgent(static_cast<std::uint32_t>(multi().winId()), flashOn_);
}

void TMainform::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous() && program_)
        program_->FormShow();
}

void TMainform::closeEvent(QCloseEvent* event) {
    // The title bar's close button hides the window as bbHide does: the program keeps
    // capturing and is called up again with Ctrl+0. It ends only through Terminate and the
    // session's end signals, which run the close query.
    event->ignore();
    if (program_)
        program_->bbHideClick();
}

bool TMainform::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (eventType == "xcb_generic_event_t") {
        if (auto m = x11_.decodeProgramMessage(message)) {
            // Handled as a posted message: after what is queued, outside the native
            // event's delivery.
            QMetaObject::invokeMethod(
                this,
                [this, m = *m] {
                    if (program_)
                        program_->handleMessage(m.msg, m.wParam, m.lParam);
                },
                Qt::QueuedConnection);
            return true;
        }
    }
    return QMainWindow::nativeEvent(eventType, message, result);
}

bool TMainform::FocusWatch::nativeEventFilter(const QByteArray& eventType, void* message,
                                              qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* ev = static_cast<const xcb_generic_event_t*>(message);
    if ((ev->response_type & 0x7F) != XCB_FOCUS_OUT)
        return false;
    const auto* out = reinterpret_cast<const xcb_focus_out_event_t*>(ev);
    // Grabs (the hook library's key grabs among them) and moves inside a window are no loss.
    if (out->mode == XCB_NOTIFY_MODE_GRAB || out->mode == XCB_NOTIFY_MODE_UNGRAB ||
        out->detail == XCB_NOTIFY_DETAIL_INFERIOR || out->detail == XCB_NOTIFY_DETAIL_POINTER)
        return false;
    lastFocusOut_ = tick();
    return false;
}

bool TMainform::isProgramWindow(std::uint32_t window) {
    if (window == 0)
        return false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->internalWinId() && static_cast<std::uint32_t>(w->internalWinId()) == window)
            return true;
    }
    return false;
}

void TMainform::registerSecondaryWindow(SecondaryWindow kind, QWidget* window) {
    secondary_[kind] = window;
}

TClipItem* TMainform::SelectedItem() {
    return browser_ ? browser_->SelectedItem() : nullptr;
}

void TMainform::focusItemView() {
    if (browser_)
        browser_->focusItemView();
}

void TMainform::UpdateCommands() {
    if (browser_)
        browser_->UpdateCommands();
}

void TMainform::RefreshLists() {
    if (browser_)
        browser_->RefreshLists();
}

bool TMainform::templateEntryVisible() {
    auto it = secondary_.find(SecondaryWindow::fTEntry);
    return it != secondary_.end() && it->second && it->second->isVisible();
}

void TMainform::closeSecondaryWindow(SecondaryWindow kind) {
    auto it = secondary_.find(kind);
    if (it == secondary_.end() || !it->second || !it->second->isVisible())
        return;
    // A modal dialog ends as cancelled; any other window just closes.
    if (auto* dialog = qobject_cast<QDialog*>(it->second.data()))
        dialog->reject();
    else
        it->second->close();
}

void TMainform::bbPasteAllToAppClick(PasteSender sender) {
    if (program_)
        program_->bbPasteAllToAppClick(sender);
}

void TMainform::bbNicknameClick() {
    if (program_)
        program_->bbNicknameClick(fNickname());
}

bool TMainform::eventFilter(QObject* watched, QEvent* event) {
    // Key preview: the main window sees every key pressed in it before its controls do, but
    // for those of help mode, where Esc ends help mode and leaves the window shown.
    if (event->type() == QEvent::KeyPress && program_) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && widget != ContextHelp::instance().mask()) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && program_->FormKeyDown(kVkEscape))
                return true;
        }
    }
    if (event->type() == QEvent::ToolTip && !toolTips_)
        return true;
    if (event->type() == QEvent::Expose && focusPending_ && watched == windowHandle())
        focusWhenExposed();
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace corvanta
