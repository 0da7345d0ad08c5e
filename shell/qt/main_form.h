// TMainform, the main window: caption "Corvanta V1.0", designed 448 by 304 and never
// smaller, hidden nearly all the time. Its handlers call the program's start-up, message,
// timer and shutdown logic; it receives the program messages (_CORVANTA_MESSAGE) that other
// copies and the hook library send to it.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <memory>

#include "browser/qt/browser_window.h"
#include "help/qt/help_window.h"
#include "shell/program.h"
#include "shell/qt/multi_form.h"
#include "shell/qt/tip_dialog.h"
#include "platform/x11/x11_shell.h"

namespace corvanta {

class TMainform : public QMainWindow, public ShellUi, public CaptureViews {
public:
    explicit TMainform(X11Shell& x11);
    ~TMainform() override;

    // Binds the handlers to the program (the program is made with this form as its ports) and
    // installs the clip browser over the program's store.
    void attach(Program& program, StoreEnv& env, MessagePort& messages);
    // The store was loaded at the first show: the pages show it.
    void storeLoaded();
    BrowserUi* browser() { return browser_.get(); }
    // Unbinds them again once the program has ended (before the program goes away).
    void detach() { program_ = nullptr; }
    // "&Terminate Corvanta", SIGTERM and SIGINT: the close query; the program ends when it
    // lets the window close.
    void requestClose();

    // ShellUi
    void setToolTipsEnabled(bool on) override;
    void post(std::uint32_t message) override;
    WindowRect mainWindowRect() override;
    ScreenSize screenSize() override;
    void moveMainWindow(int left, int top) override { move(left, top); }
    void keepSizeAsMinimum() override { setMinimumSize(size()); }
    void showMainWindow() override;
    void activateMainWindow() override;
    void raiseMainWindow() override { raise(); }
    void hideMainWindow() override { hide(); }
    bool runTipDialog(bool showAtStartup) override { return tips_.execute(showAtStartup); }
    void showMultiWindow() override { multi_.show(); }
    void hideMultiWindow() override { multi_.hide(); }
    bool multiWindowVisible() override { return multi_.isVisible(); }
    int multiWindowWidth() override { return multi_.frameGeometry().width(); }
    void placeMultiWindow(int left, int top) override { multi_.move(left, top); }
    void flashMultiWindow() override;

    // CaptureViews: a capture refreshes the browser's views.
    void repaintMetafileGrid() override;
    void repaintBitmapGrid() override;
    void fillTextList() override;
    void rebuildFormatCombo() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectBrowser();
    void focusWhenExposed();

    X11Shell& x11_;
    Program* program_ = nullptr;
    TfMulti multi_;
    TipDialog tips_;
    std::unique_ptr<BrowserUi> browser_;
    std::unique_ptr<HelpWindow> help_;
    bool toolTips_ = true;
    bool focusPending_ = false;
    bool flashOn_ = false;
    bool closing_ = false;
};

}  // namespace corvanta
