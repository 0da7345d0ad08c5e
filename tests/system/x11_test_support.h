// Helpers of the X11 system tests: child processes that are always killed, a private Xvfb
// on a free display, openbox, a temporary folder, and event pumps with a hang guard (a
// guard only ends a stuck test; no result depends on how long anything takes).
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/x11_clipboard.h"

struct _XDisplay;  // Xlib's Display, without Xlib's macros in every test

namespace corvanta::x11test {

// A program started with its own environment additions. stdout can be kept for reading;
// otherwise it and stderr go to /dev/null. The destructor ends the process and reaps it.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
          bool keepStdout = false, int passFd = -1);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    int stdoutFd() const { return out_; }
    // One line of stdout without its newline; empty at end of file or after the guard.
    std::string readLine();
    // Reads stdout to its end and waits for the exit; the exit status, or -1.
    int finish(std::string* output = nullptr);
    // Waits for the exit; the exit status, or -1 when it was killed.
    int wait();
    void terminate();

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// The display numbers a private Xvfb may take, both ends included: the range set as
// CORVANTA_TEST_DISPLAYS="FIRST-LAST" (so that two runs on one machine can be kept apart),
// else 50-249. Throws std::runtime_error when the variable holds no such range.
struct DisplayRange {
    int first = 50;
    int last = 249;
};
DisplayRange testDisplayRange();

class XServer {
public:
    // Starts Xvfb on the first free display of testDisplayRange(); throws
    // std::runtime_error when no display of the range could be started.
    XServer();
    ~XServer();
    const std::string& display() const { return display_; }
    std::vector<std::string> env() const { return {"DISPLAY=" + display_}; }

private:
    std::string display_;
    std::unique_ptr<Child> xvfb_;
};

// openbox on a server; the constructor returns once openbox handles requests (it answers
// one for a window's frame extents).
class WindowManager {
public:
    explicit WindowManager(const XServer& server);
    ~WindowManager();

private:
    std::unique_ptr<Child> openbox_;
};

class TempDir {
public:
    TempDir();
    ~TempDir();
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

// Processes the clipboard's events until done() holds; false when the guard ran out.
bool pumpUntil(X11Clipboard& clipboard, const std::function<bool()>& done);

// Runs a program to its end while the clipboard serves requests; its stdout and status.
struct RunResult {
    int status = -1;
    std::string output;
};
RunResult runServing(X11Clipboard& clipboard, const std::vector<std::string>& argv,
                     const std::vector<std::string>& extraEnv);

// Runs a program to its end (no clipboard involved); its stdout and status.
RunResult run(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv);

// Whether the input focus is on the window (an Xlib Window) or inside it.
bool inputFocusWithin(_XDisplay* dpy, unsigned long window);

}  // namespace corvanta::x11test
