#include "shell/qt/main_form.h"


#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <QSessionManager>
#include <QShowEvent>
#include <QToolTip>
#include <QWindow>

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
}

TMainform::~TMainform() {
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
    h.bbHideClick = [this] { hide(); };
    h.TerminateCorvanta1Click = [this] { requestClose(); };
    auto help = [this]() -> HelpWindow& {
        if (!help_)
            help_ = std::make_unique<HelpWindow>();
        return *help_;
    };
    h.HelpContents1Click = [help] { help().showContents(); };
    h.mTopicSearchClick = [help] { help().showSearch(std::string()); };
    h.HowtoUseHelp1Click = [help] { help().showHelpOnHelp(); };
    h.GettingSupport1Click = [help] { help().showContext(777); };
    // Enter pastes all formats of the selected item.
    if (QAction* pasteAll = findChild<QAction*>(QStringLiteral("mPasteAllToApp")))
        pasteAll->setShortcut(QKeySequence(Qt::Key_Return));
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

void TMainform::attach(Program& program, StoreEnv& env, MessagePort& messages) {
    program_ = &program;
    browser_ = std::make_unique<BrowserUi>(program.store(), env, messages);
    browser_->install(*this);
    browser_->setShowToolTips(toolTips_);
    connectBrowser();
    multi_.onFormShow = [this] {
        if (program_)
            program_->fMultiFormShow();
    };
    multi_.onFormHide = [this] {
        if (flashOn_) {
            flashOn_ = false;
            x11_.setUrgent(static_cast<std::uint32_t>(multi_.winId()), false);
        }
        if (program_)
            program_->fMultiFormHide();
    };
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationInactive && program_)
                    program_->HideOnDeactivate();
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
    if (isMinimized())
        showNormal();
    else
        show();
}

void TMainform::activateMainWindow() {
    raise();
    activateWindow();
    // Without a window manager nothing hands out the focus.
    if (!x11_.windowManagerRunning())
        focusWhenExposed();
}

void TMainform::focusWhenExposed() {
    QWindow* w = windowHandle();
    if (w && w->isExposed()) {
        focusPending_ = false;
        x11_.focusWindow(static_cast<std::uint32_t>(winId()));
    } else {
        focusPending_ = true;
    }
}

void TMainform::flashMultiWindow() {
    flashOn_ = !flashOn_;
    x11_.setUrgent(static_cast<std::uint32_t>(multi_.winId()), flashOn_);
}

void TMainform::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous() && program_)
        program_->FormShow();
}

void TMainform::closeEvent(QCloseEvent* event) {
    // The program ends through the close query, never by the window going away alone.
    event->ignore();
    requestClose();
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

bool TMainform::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && !toolTips_)
        return true;
    if (event->type() == QEvent::Expose && focusPending_ && watched == windowHandle())
        focusWhenExposed();
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace corvanta
