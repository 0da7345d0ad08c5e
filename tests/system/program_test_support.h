// Helpers of the program's system tests: the built program and its hook library copied into a
// temporary program folder, a private Xvfb with openbox, the environment the program runs in,
// and waits with a hang guard (a guard only ends a stuck test; no result depends on how long
// anything takes).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/clip_store.h"
#include "store/store_env.h"
#include "tests/system/x11_test_support.h"
// After the project's headers: the X11 headers define macros such as None and Bool.
#include <X11/Xlib.h>

namespace corvanta::programtest {

// Hang guard of one wait: a stuck step fails the test after this long.
constexpr auto kGuard = std::chrono::seconds(20);

// Checks done() until it holds; false when the guard ran out.
bool waitFor(const std::function<bool()>& done,
             std::chrono::milliseconds guard = std::chrono::milliseconds(kGuard));

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// The program reads another owner's clipboard through properties of its clipboard windows
// (the one that owns the clipboard when the watch starts, with its start-up text, and those
// of the same name): a deleted property there tells that it has read an answer.
class ClipboardReadWatch {
public:
    explicit ClipboardReadWatch(const std::string& display);
    ~ClipboardReadWatch();
    ClipboardReadWatch(const ClipboardReadWatch&) = delete;
    ClipboardReadWatch& operator=(const ClipboardReadWatch&) = delete;

    bool watching() const { return !windows_.empty() && windows_.front() != 0; }
    // Forgets what happened so far.
    void drain();
    // Waits for the next read of an answer.
    bool waitForRead();

private:
    Display* dpy_ = nullptr;
    std::vector<Window> windows_;
};

// A private X server with openbox and a temporary folder with the program folder "prog" (the
// program, its hook library, found beside it, and the portable-installation marker, so that
// the program keeps its files there), "home" (also the data home's parent), "tmp" and
// "runtime".
class ProgramTest : public ::testing::Test {
protected:
    ProgramTest();

    std::string programDir() const { return dir.file("prog"); }
    std::string program() const { return dir.file("prog/corvanta"); }
    std::string programFile(const std::string& name) const { return programDir() + "/" + name; }

    // The test display and the temporary folders as home, temporary and runtime folders.
    std::vector<std::string> env() const;
    x11test::RunResult run(const std::vector<std::string>& argv) const;

    std::unique_ptr<x11test::Child> startCorvanta() const;

    // The program's data folder and its index file.
    std::string dataDir() const { return programFile("clipdata"); }
    std::string indexFile() const { return dataDir() + "/corvanta.dta"; }
    // A store written with the core library before the program starts: the default store
    // as fill leaves it, items numbered and their files written in the data folder.
    void writeStore(const std::function<void(ClipStore&, StoreEnv&)>& fill) const;
    // The index as the program last wrote it; a damaged index fails the test.
    ClipStore readStore() const;
    // Runs xdotool with the arguments; a failure fails the test.
    void xdotool(const std::vector<std::string>& args) const;

    // The first visible window whose whole name matches, or nothing.
    std::optional<std::string> visibleWindow(const std::string& name) const;
    std::optional<std::string> waitForWindow(const std::string& name) const;

    // The clipboard as xclip gives it, in the target when one is named.
    std::optional<std::string> clipboard(const std::string& target = {}) const;
    // Waits until the program owns the clipboard with its start-up text: it has run its
    // creation and serves its events.
    bool waitUntilRunning() const;

    // Sends SIGTERM (or signal) and waits for the exit; the exit status, or -1.
    static int endWithSigterm(x11test::Child& child);
    static int endWithSignal(x11test::Child& child, int signal);
    static int waitForExit(x11test::Child& child);
    static bool stillRunning(x11test::Child& child);

    x11test::XServer server;
    x11test::WindowManager wm{server};
    x11test::TempDir dir;
};

}  // namespace corvanta::programtest
