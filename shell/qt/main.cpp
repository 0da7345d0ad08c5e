// The program entry: one copy per display, then the main window's creation, its first show
// and the event loop; the main window's end after the loop.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "platform/posix/private_dir.h"
#include "platform/qt/qt_locale.h"
#include "platform/qt/qt_picture_io.h"
#include "platform/x11/x11_clipboard.h"
#include "platform/x11/x11_clipboard_reader.h"
#include "platform/x11/x11_desktop.h"
#include "platform/x11/x11_input.h"
#include "platform/x11/x11_shell.h"
#include "shell/app_paths.h"
#include "shell/autostart.h"
#include "shell/program.h"
#include "shell/qt/deferred_icon_style.h"
#include "shell/qt/event_sources.h"
#include "shell/qt/hook_library.h"
#include "shell/qt/main_form.h"
#include "shell/qt/qt_clock.h"
#include "shell/qt/qt_message_box.h"
#include "shell/qt/qt_sync_timer.h"
#include "shell/qt/shell_platform.h"
#include "shell/qt/snapshot_pump.h"
#include "shell/qt/tray_icon.h"
#include "shell/tray_status.h"

namespace corvanta {
namespace {

std::optional<std::string> environment(const char* name) {
    if (const char* value = std::getenv(name))
        return std::string(value);
    return std::nullopt;
}

// A copy that found another one running on this display: the box, then
// UM_ACTIVATE to the running copy's main window, read after the box was closed.
int handOverToRunningCopy(X11Shell& x11, MessagePort& messages) {
    tellRunningInstance(messages,
                        [&](std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam) {
                            if (std::uint32_t owner = x11.runningInstance())
                                x11.sendMessage(owner, msg, wParam, lParam);
                        });
    return 0;
}

// The program while its event loop may still run, for the way out that Qt takes when its own
// X connection breaks: it ends the process with exit(1), and the store is written on that
// way too.
Program* g_unsavedProgram = nullptr;

void saveOnExit() {
    if (Program* program = std::exchange(g_unsavedProgram, nullptr)) {
        ErrorOutputMessages report;
        program->endSession(report);
    }
}

// The index file of the folders this start uses, read and parsed on a worker thread from the
// very beginning, while the toolkit and the windows are built. The first show waits for it;
// what it could not read whole is read again there, where any box about it is shown.
class IndexPreload {
public:
    explicit IndexPreload(StoreEnv& env) {
        std::string indexFile;
        try {
            indexFile = decideAppPaths(gatherPathFacts()).IndexFile;
        } catch (const std::exception&) {
            return;  // the creation of the main form tells why
        }
        worker_ = std::thread([this, &env, indexFile] { result_ = preloadIndex(env, indexFile); });
    }
    IndexPreload(const IndexPreload&) = delete;
    IndexPreload& operator=(const IndexPreload&) = delete;
    ~IndexPreload() { finish(); }

    PreloadedIndex* wait() {
        finish();
        return &result_;
    }
    // What the first show did not take is of no further use.
    void discard() {
        finish();
        result_ = PreloadedIndex();
    }

private:
    void finish() {
        if (worker_.joinable())
            worker_.join();
    }

    std::thread worker_;
    PreloadedIndex result_;
};

// The toolkit's first widget reads the font configuration (fontconfig's files, its cache);
// read here on a worker thread from the very beginning, the toolkit finds it done. Should the
// toolkit ask first, fontconfig keeps one of the two and frees the other.
class FontConfigWarmUp {
public:
    FontConfigWarmUp() : worker_([] { FcInit(); }) {}
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;
    ~FontConfigWarmUp() { worker_.join(); }

private:
    std::thread worker_;
};

// The store's ports, made before the toolkit so that the index can be read meanwhile.
struct StorePorts {
    PosixFileSystem files;
    QtClock clock;
    QtLocale locale;
    QtPictureIo pictures{files};
    StoreEnv env{files, clock, locale, pictures};
};

// The X11 adapters, each with its own connection to the display, made on a worker thread from
// the very beginning while the toolkit starts. The running-copy check made there stops it: a
// copy that hands over needs nothing else. What the worker found, a failure included, is
// taken up on the UI thread where the adapters are first needed.
class X11Adapters {
public:
    X11Adapters() : worker_([this] { connect(); }) {}
    X11Adapters(const X11Adapters&) = delete;
    X11Adapters& operator=(const X11Adapters&) = delete;
    ~X11Adapters() { finish(); }

    // Waits for the worker; throws what making the adapters threw.
    void wait() {
        finish();
        // The toolkit's connection may have replaced the adapters' Xlib error handlers.
        X11Shell::claimErrorHandlers();
        if (error_)
            std::rethrow_exception(std::exchange(error_, nullptr));
    }

    std::unique_ptr<X11Shell> shell;
    bool runningCopy = false;
    std::unique_ptr<X11Clipboard> clipboard;
    std::unique_ptr<X11ClipboardReader> reader;
    std::unique_ptr<X11Desktop> desktop;
    std::unique_ptr<X11Input> input;

private:
    void connect() {
        try {
            shell = std::make_unique<X11Shell>();
            shell->acceptFromOtherClients(acceptedFromOtherClients);
            runningCopy = shell->runningInstance() != 0;
            if (runningCopy)
                return;
            clipboard = std::make_unique<X11Clipboard>();
            reader = std::make_unique<X11ClipboardReader>();
            desktop = std::make_unique<X11Desktop>();
            input = std::make_unique<X11Input>(nullptr, clipboard.get());
        } catch (...) {
            error_ = std::current_exception();
        }
    }
    void finish() {
        if (worker_.joinable())
            worker_.join();
    }

    std::exception_ptr error_;
    std::thread worker_;
};

int run(StorePorts& ports, IndexPreload& preload, X11Adapters& adapters, const QIcon& icon) {
    QtMessageBox messages;
    try {
        adapters.wait();
    } catch (const std::exception& e) {
        messages.show(e.what(), MessageType::Error, MessageButtons::Ok);
        return 1;
    }
    // Owned here from now on, and ended in this order when the run ends.
    std::unique_ptr<X11Shell> x11 = std::move(adapters.shell);
    if (adapters.runningCopy)
        return handOverToRunningCopy(*x11, messages);
    std::unique_ptr<X11Clipboard> clipboard = std::move(adapters.clipboard);
    std::unique_ptr<X11ClipboardReader> reader = std::move(adapters.reader);
    std::unique_ptr<X11Desktop> desktop = std::move(adapters.desktop);
    std::unique_ptr<X11Input> input = std::move(adapters.input);

    TMainform mainform(*x11);
    mainform.useFocus(*input);
    // The running-copy mark names the main window, which exists (unmapped) from here on.
    if (!x11->claimRunning(static_cast<std::uint32_t>(mainform.winId())))
        return handOverToRunningCopy(*x11, messages);

    ClipboardEventPump pump(*clipboard);
    PosixFileSystem& files = ports.files;
    StoreEnv& env = ports.env;
    DesktopShellPlatform platform(*clipboard);
    // The hook library posts from its own thread into the program's event queue; the posted
    // messages do nothing once the program is gone.
    Program* hookTarget = nullptr;
    CorvhookLibrary hooks(
        [&mainform, &hookTarget](std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam) {
            QMetaObject::invokeMethod(
                &mainform,
                [&hookTarget, msg, wParam, lParam] {
                    if (hookTarget)
                        hookTarget->handleMessage(msg, wParam, lParam);
                },
                Qt::QueuedConnection);
        });
    QtSyncTimer journalTimer;
    // The program's own deadlines, single shots when something is due: no timer wakes the
    // process while nothing is. The save checks count from here.
    QtSyncTimer programTimers;
    QElapsedTimer sinceStart;
    sinceStart.start();
    Program program(ProgramPorts{
        env, messages, *clipboard, *desktop, mainform, mainform, platform, mainform, *input, hooks,
        [] { QCoreApplication::processEvents(); }, &journalTimer, &programTimers,
        [&sinceStart] { return static_cast<std::int64_t>(sinceStart.elapsed()); },
        // The background save's worker: its message is handled on this thread, and does
        // nothing once the program is gone.
        [&mainform, &hookTarget](std::uint32_t msg) {
            QMetaObject::invokeMethod(
                &mainform,
                [&hookTarget, msg] {
                    if (hookTarget)
                        hookTarget->handleMessage(msg, 0, 0);
                },
                Qt::QueuedConnection);
        }});
    mainform.attach(program, env, messages);
    // The form's handlers must not reach the program after it is gone, on every way out.
    struct Detach {
        TMainform& form;
        ~Detach() { form.detach(); }
    } detach{mainform};
    struct Unreachable {
        Program*& hookTarget;
        ~Unreachable() {
            hookTarget = nullptr;
            g_unsavedProgram = nullptr;
        }
    } unreachable{hookTarget};
    hookTarget = &program;
    g_unsavedProgram = &program;
    static const int atExit = std::atexit(saveOnExit);
    static_cast<void>(atExit);
    // Captures read the clipboard on the reader's thread; the pass runs here when the
    // snapshot is in. Changes handled in one go reach the program as one, the newest: only
    // the newest content is read anyway. An owner that leaves is told in its place among
    // them, so that its content's clip is known when it is offered again.
    program.useReader(reader.get());
    SnapshotPump snapshots(*reader, [&program](ClipboardSnapshot s) {
        if (program.capturing())
            program.captureFetched(std::move(s));
    });
    QObject notices;
    std::vector<X11Clipboard::Notice> dueNotices;
    const auto runDueNotices = [&] {
        std::vector<X11Clipboard::Notice> due;
        due.swap(dueNotices);
        for (const X11Clipboard::Notice& d : due) {
            if (d.kind == X11Clipboard::Notice::Kind::OwnerGone)
                program.clipboardOwnerLeft();
            else
                program.clipboardChanged(d.own, d.ours);
        }
    };
    clipboard->onNotice = [&](const X11Clipboard::Notice& n) {
        using Kind = X11Clipboard::Notice::Kind;
        const bool scheduled = !dueNotices.empty();
        if (n.kind == Kind::NewOwner && scheduled && dueNotices.back().kind == Kind::NewOwner)
            dueNotices.back() = n;
        else
            dueNotices.push_back(n);
        if (scheduled)
            return;
        QTimer::singleShot(0, &notices, runDueNotices);
    };

    // A session that ends without the user (logout, shutdown, a closed terminal, the X
    // server gone) saves the store and ends whatever the save gave: no box may wait for
    // someone who has left. The exit status tells whether the store was written.
    int exitCode = 0;
    ErrorOutputMessages unattended;
    const auto endUnattended = [&program, &exitCode, &unattended](EndCause cause) {
        if (program.ending())
            return;
        const bool saved = program.endSession(unattended);
        exitCode = saved && cause == EndCause::Signal ? 0 : 1;
        if (cause == EndCause::DisplayLost) {
            // Xlib keeps a broken connection locked, so taking the windows down would wait
            // for ever; everything is written, and the process ends here.
            std::fflush(nullptr);
            std::_Exit(exitCode);
        }
        QCoreApplication::exit(exitCode);
    };
    EndSignals endSignals(endUnattended);

    program.usePreloadedIndex([&preload] { return preload.wait(); });
    if (!program.FormCreate())
        return 1;
    // The first show runs with the window parked and unmapped: window managers pull a window
    // placed outside the screen back onto it, and the user is to see nothing of it. The
    // window is mapped first when it is called up, centred because it is parked.
    // A close request granted while a box of the start-up was open (SIGTERM) ended only that
    // box's loop; the program ends here then.
    if (!program.ending()) {
        program.FormShow();
        mainform.storeLoaded();
    }
    // What the first show did not take is freed.
    preload.discard();
    // The desktop's clipboard manager: programs that end hand their clipboard over to it.
    if (!program.ending() && program.settings().KeepClipboard &&
        !clipboard->becomeClipboardManager()) {
        std::fputs(
            "corvanta: another program is the clipboard manager (CLIPBOARD_MANAGER); "
            "Corvanta leaves that to it\n",
            stderr);
    }
    // KeepClipboard changed in Preferences: the manager's part follows once the settings
    // are written.
    bool managerWanted = program.settings().KeepClipboard;
    program.onSettingsWritten([&] {
        const bool wanted = program.settings().KeepClipboard;
        if (wanted == managerWanted)
            return;
        managerWanted = wanted;
        if (!wanted)
            clipboard->stopBeingClipboardManager();
        else if (!clipboard->becomeClipboardManager())
            std::fputs(
                "corvanta: another program is the clipboard manager (CLIPBOARD_MANAGER); "
                "Corvanta leaves that to it\n",
                stderr);
    });
    // The clipboard's changes during the start (the program's own start-up text, an owner that
    // took the clipboard meanwhile) are taken up here, not after the loop's first round of
    // layouts and paints: the capture's read starts on the reader's thread while the tray is
    // made.
    if (!program.ending()) {
        clipboard->processPendingEvents();
        runDueNotices();
    }
    // The window's pages, toolbar and menus are built while that read runs: nothing of the
    // window is seen before the loop runs, and the read's answer is taken up in the loop.
    mainform.buildWindow();
    const PathFacts facts = gatherPathFacts();
    Autostart autostart(
        files, {environment("XDG_CONFIG_HOME"), environment("XDG_CONFIG_DIRS"), facts.home},
        facts.programPath);
    std::unique_ptr<TrayIcon> tray;
    if (!program.ending()) {
        // A click on the icon calls the window up as Ctrl+0 does; its Exit ends the session
        // as SIGTERM does.
        tray = std::make_unique<TrayIcon>(
            icon,
            TrayIcon::Actions{[&program] { program.handleMessage(UM_ACTIVATE, 0, 0); },
                              [&program] { program.bbManCaptureClick(); },
                              [&endUnattended] { endUnattended(EndCause::Signal); },
                              [&program] { return storedClipCount(program.store()); }},
            autostart, program.messages());
        program.onStoreChanged([&tray] { tray->clipsChanged(); });
        QApplication::exec();
    }

    g_unsavedProgram = nullptr;
    program.onSettingsWritten(nullptr);
    program.onStoreChanged(nullptr);
    clipboard->onNotice = nullptr;
    // The clipboard this program offers would end with it: a clipboard manager that runs
    // gets it, within a second.
    if (program.settings().KeepClipboard)
        clipboard->handOverToClipboardManager(std::chrono::seconds(1));
    program.FormDestroy();
    return exitCode;
}

}  // namespace
}  // namespace corvanta

int main(int argc, char** argv) {
    // Answered before anything needs the display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(corvanta::usageText(corvanta::gatherPathFacts()).c_str(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("Corvanta " CORVANTA_VERSION "\n", stdout);
            return 0;
        }
    }
    corvanta::StorePorts ports;
    corvanta::FontConfigWarmUp fonts;
    corvanta::IndexPreload preload(ports.env);
    // Xlib would end the process on a broken connection of the adapters; they report it
    // instead, and the loop ends the run after the save.
    corvanta::X11Shell::whenConnectionLost(&corvanta::EndSignals::displayLost);
    corvanta::X11Adapters adapters;
    QApplication app(argc, argv);
    corvanta::deferStandardIcons();
    QApplication::setApplicationName(QStringLiteral("Corvanta"));
    // The program ends only through the main window's close query, never because its last
    // visible window (a box, the tip dialog) closed.
    QApplication::setQuitOnLastWindowClosed(false);
    const QIcon icon = corvanta::corvantaIcon();
    QApplication::setWindowIcon(icon);
    return corvanta::run(ports, preload, adapters, icon);
}
