// TMainform, the main window: caption "Corvanta V1.0", designed 448 by 304 and never
// smaller, hidden nearly all the time. Its handlers call the program's start-up, message,
// timer and shutdown logic; it receives the program messages (_CORVANTA_MESSAGE) that other
// copies and the hook library send to it.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>

#include "browser/qt/browser_dialogs_form.h"
#include "browser/qt/browser_window.h"
#include "browser/qt/nickname_form.h"
#include "editor/qt/editor_forms.h"
#include "help/qt/help_window.h"
#include "platform/x11/x11_shell.h"
#include "shell/activation.h"
#include "shell/program.h"
#include "shell/qt/multi_form.h"
#include "shell/qt/tip_dialog.h"

namespace corvanta {

class TMainform : public QMainWindow, public ShellUi, public CaptureViews, public ActivationUi {
public:
    explicit TMainform(X11Shell& x11);
    ~TMainform() override;

    // Binds the handlers to the program (the program is made with this form as its ports) and
    // makes the clip browser over the program's store. Its pages, toolbar and menus are built
    // by buildWindow(); until then the browser keeps its lists' rows and command states
    // without widgets, and shows them when they are built.
    void attach(Program& program, StoreEnv& env, MessagePort& messages);
    // Builds the window's contents (once). The window stays unmapped until it is called up,
    // so the start builds them after the first capture's read is under way.
    void buildWindow();
    // The store was loaded at the first show: the pages show it.
    void storeLoaded();
    BrowserUi* browser() { return browser_.get(); }
    // Unbinds them again once the program has ended (before the program goes away).
    void detach() { program_ = nullptr; }
    // The focus goes to the main window through this when it is called up (the window
    // manager is asked on the user's behalf, or the focus is set directly).
    void useFocus(PasteKeys& focus) { focus_ = &focus; }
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
    bool runTipDialog(bool showAtStartup) override { return tips().execute(showAtStartup); }
    void showMultiWindow() override { multi().show(); }
    void hideMultiWindow() override;
    bool multiWindowVisible() override { return multi_ && multi_->isVisible(); }
    int multiWindowWidth() override { return multi().frameGeometry().width(); }
    void placeMultiWindow(int left, int top) override { multi().placeFrame(left, top); }
    void flashMultiWindow() override;

    // ActivationUi: the browser's views, and the secondary windows registered here.
    std::uint32_t mainWindowId() override { return static_cast<std::uint32_t>(winId()); }
    bool isProgramWindow(std::uint32_t window) override;
    TClipItem* SelectedItem() override;
    void focusItemView() override;
    void UpdateCommands() override;
    void RefreshLists() override;
    bool templateEntryVisible() override;
    void closeSecondaryWindow(SecondaryWindow window) override;

    // A window that a loss of activation closes (each dialog is registered once).
    void registerSecondaryWindow(SecondaryWindow kind, QWidget* window);

    // The secondary windows of the main window, each built at the first call (the first time
    // it is needed) and reused after that: fNickname, the tips and the MultiCapture window.
    // The browser's, the editor's and the dialogs' windows are built the same way by their
    // owners.
    TfNickname& fNickname();
    TipDialog& tips();
    TfMulti& multi();

    // CaptureViews: a capture refreshes the browser's views.
    void repaintMetafileGrid() override;
    void repaintBitmapGrid() override;
    void fillTextList() override;
    void rebuildFormatCombo() override;
    void showCaptureStatus(const std::string& line) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectBrowser();
    void bbPasteAllToAppClick(PasteSender sender);
    void bbNicknameClick();
    void focusWhenExposed();

    X11Shell& x11_;
    PasteKeys* focus_ = nullptr;
    Program* program_ = nullptr;
    std::unique_ptr<TfNickname> nickname_;
    std::unique_ptr<TfMulti> multi_;
    std::unique_ptr<TipDialog> tips_;
    std::map<SecondaryWindow, QPointer<QWidget>> secondary_;
    std::unique_ptr<HoldingMessages> boxes_;
    std::unique_ptr<BrowserUi> browser_;
    std::unique_ptr<EditorForms> editor_;
    // Application Profile, Preferences, Clip Item Information and the about box.
    std::unique_ptr<BrowserDialogs> dialogs_;
    std::unique_ptr<HelpWindow> help_;
    bool toolTips_ = true;
    bool focusPending_ = false;
    // Shown from hidden; not exposed since.
    bool mapPending_ = false;

    // Counts the losses of the X input focus by the program's windows as the server reports
    // them, on one clock with the calls of the main window.
    class FocusWatch : public QAbstractNativeEventFilter {
    public:
        bool nativeEventFilter(const QByteArray& eventType, void* message,
                               qintptr* result) override;
        std::uint64_t tick() { return ++clock_; }
        std::uint64_t lastFocusOut() const { return lastFocusOut_; }

    private:
        std::uint64_t clock_ = 0;
        std::uint64_t lastFocusOut_ = 0;
    };
    FocusWatch focusWatch_;
    std::uint64_t shownAt_ = 0;
    bool flashOn_ = false;
    bool closing_ = false;
};

}  // namespace corvanta
