// Where the built program keeps its clips, every way its run can end, its unsafe folders and
// the messages it takes from other X clients: the program on a private Xvfb with openbox,
// copied into a temporary program folder, with xclip as the other program. Each step waits
// for what it needs with a generous guard; no result depends on how long anything takes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/program.h"
#include "store/clip_store.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"
#include "tests/system/program_test_support.h"

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using programtest::readFile;
using programtest::waitFor;
using programtest::writeFile;
using x11test::Child;

Bytes asBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Text longer than an in-memory text item holds, so that its capture leaves a file.
std::string longText(const std::string& tag) {
    std::string s;
    for (int line = 0; s.size() < 2000; ++line)
        s += tag + " line " + std::to_string(line) + "\n";
    return s;
}

std::size_t filesEndingWith(const std::string& dir, const std::string& suffix) {
    std::size_t found = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            ++found;
    }
    return found;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// A folder that its owner cannot write: a read-only bind mount for root (who writes into a
// folder of any mode), the mode 0500 for anyone else. Undone by the destructor.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& path) : path_(path) {
        if (::geteuid() != 0) {
            made_ = ::chmod(path.c_str(), 0500) == 0;
            return;
        }
        mounted_ = ::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0;
        made_ = mounted_ && ::mount(nullptr, path.c_str(), nullptr,
                                    MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder() {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
        else
            ::chmod(path_.c_str(), 0700);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool made() const { return made_; }

private:
    std::string path_;
    bool mounted_ = false;
    bool made_ = false;
};

class ProgramEndSystemTest : public programtest::ProgramTest {
protected:
    ProgramEndSystemTest() { writeFile(programFile("corvanta.ini"), "[General]\nDayTips=0\n"); }

    std::string dataDir() const { return programFile("clipdata"); }

    // Offers text on the clipboard with xclip (it serves until another program takes it).
    std::unique_ptr<Child> copyText(const std::string& text) {
        const std::string path = dir.file("copied-" + std::to_string(++copies_) + ".txt");
        writeFile(path, text);
        return std::make_unique<Child>(
            std::vector<std::string>{"xclip", "-selection", "clipboard", "-quiet", "-t",
                                     "UTF8_STRING", "-i", path},
            env());
    }

    // Copies a text that leaves an item file in folder and waits for the file.
    std::unique_ptr<Child> copyAndWaitForItemFile(const std::string& text,
                                                  const std::string& folder) {
        const std::size_t before = filesEndingWith(folder, ".txt");
        auto owner = copyText(text);
        EXPECT_TRUE(waitFor([&] { return filesEndingWith(folder, ".txt") == before + 1; }))
            << "the copy was not captured into " << folder;
        return owner;
    }

    // The texts of the Text page's Active List in the index of folder.
    std::vector<std::string> storedTexts(const std::string& folder) const {
        testing::TestEnv t;
        t.env.dataDir = folder;
        ClipStore store;
        std::vector<std::string> texts;
        if (readIndex(t.env, asBytes(readFile(folder + "/corvanta.dta")), store))
            return texts;
        for (int i = 0; i < static_cast<int>(store.activeList(TextPage).size()); ++i) {
            auto& item = dynamic_cast<TTextClipItem&>(store.activeList(TextPage).item(i));
            texts.emplace_back(item.GetText().bytes());
        }
        return texts;
    }

    void pressReturnIn(const std::string& window) const {
        run({"xdotool", "windowactivate", "--sync", window, "key", "Return"});
    }

    // The pid of the test's X server: the peer of a connection to its socket.
    pid_t serverPid() const {
        const std::string path = "/tmp/.X11-unix/X" + server.display().substr(1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        path.copy(addr.sun_path, sizeof addr.sun_path - 1);
        ucred peer{};
        socklen_t size = sizeof peer;
        const bool known =
            ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
            ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
        ::close(fd);
        return known ? peer.pid : -1;
    }

    int copies_ = 0;
};

TEST_F(ProgramEndSystemTest, WithoutTheMarkerTheClipsGoToThePerUserFolder) {
    fs::remove(programFile("corvanta.portable"));
    fs::remove(programFile("corvanta.ini"));
    const std::string userFolder = dir.file("home/share/corvanta");
    fs::create_directories(userFolder);
    writeFile(userFolder + "/corvanta.ini", "[General]\nDayTips=0\n");

    auto corvanta = startCorvanta();
    ASSERT_TRUE(waitUntilRunning());
    const std::string text = longText("kept for the user");
    auto owner = copyAndWaitForItemFile(text, userFolder + "/clipdata");
    ASSERT_EQ(endWithSigterm(*corvanta), 0);

    EXPECT_EQ(storedTexts(userFolder + "/clipdata"), std::vector<std::string>{text});
    EXPECT_EQ(modeOf(userFolder) & 07777, 0700u);
    EXPECT_EQ(modeOf(userFolder + "/clipdata") & 07777, 0700u);
    // Nothing lands beside the program, which `rm -rf` of its build folder would delete.
    EXPECT_FALSE(fs::exists(programFile("clipdata")));
    EXPECT_FALSE(fs::exists(programFile("corvanta.prf")));
}

TEST_F(ProgramEndSystemTest, HelpSaysWhereTheClipsAreKeptWithoutADisplay) {
    const x11test::RunResult r =
        x11test::run({"env", "-u", "DISPLAY", program(), "--help"}, {"HOME=" + dir.file("home")});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("Usage: corvanta"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("This start keeps the clips in " + dataDir() + "/"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("corvanta.portable"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("XDG_DATA_HOME"), std::string::npos) << r.output;
}

// Logging out (SIGTERM, SIGHUP of the session's terminal), a shutdown, Ctrl+C or Ctrl+\ in
// the terminal: every way saves the clips.
class EndSignalSystemTest : public ProgramEndSystemTest,
                            public ::testing::WithParamInterface<int> {};

TEST_P(EndSignalSystemTest, SavesTheStore) {
    auto corvanta = startCorvanta();
    ASSERT_TRUE(waitUntilRunning());
    const std::string text = longText("copied before the signal");
    auto owner = copyAndWaitForItemFile(text, dataDir());
    EXPECT_EQ(endWithSignal(*corvanta, GetParam()), 0);
    EXPECT_EQ(storedTexts(dataDir()), std::vector<std::string>{text});
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalSystemTest,
                         ::testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGINT), [](const auto& info) {
                             switch (info.param) {
                                 case SIGTERM:
                                     return std::string("SIGTERM");
                                 case SIGHUP:
                                     return std::string("SIGHUP");
                                 case SIGQUIT:
                                     return std::string("SIGQUIT");
                                 default:
                                     return std::string("SIGINT");
                             }
                         });

TEST_F(ProgramEndSystemTest, LosingTheDisplaySavesTheStore) {
    auto corvanta = startCorvanta();
    ASSERT_TRUE(waitUntilRunning());
    const std::string text = longText("copied before the logout");
    auto owner = copyAndWaitForItemFile(text, dataDir());
    const pid_t xvfb = serverPid();
    ASSERT_GT(xvfb, 0);
    ASSERT_EQ(::kill(xvfb, SIGTERM), 0);

    const int status = waitForExit(*corvanta);
    EXPECT_NE(status, -1) << "the program did not end with its display";
    EXPECT_EQ(storedTexts(dataDir()), std::vector<std::string>{text});
}

TEST_F(ProgramEndSystemTest, EndSignalEndsTheProgramAlsoWhenTheSaveFails) {
    auto corvanta = startCorvanta();
    ASSERT_TRUE(waitUntilRunning());
    const std::string text = longText("copied before the folder became read-only");
    auto owner = copyAndWaitForItemFile(text, dataDir());
    ReadOnlyFolder readOnly(dataDir());
    if (!readOnly.made())
        GTEST_SKIP() << "cannot make the data folder read-only here";

    // Nobody is there to answer a box: the program ends, with a status that says the save
    // failed, and keeps every file it had.
    EXPECT_EQ(endWithSigterm(*corvanta), 1);
    EXPECT_EQ(filesEndingWith(dataDir(), ".txt"), 1u);
}

TEST_F(ProgramEndSystemTest, UnwritableDataFolderIsReportedAtTheStart) {
    fs::create_directory(dataDir());
    ::chmod(dataDir().c_str(), 0700);
    ReadOnlyFolder readOnly(dataDir());
    if (!readOnly.made())
        GTEST_SKIP() << "cannot make the data folder read-only here";

    auto corvanta = startCorvanta();
    std::optional<std::string> box = waitForWindow("Corvanta");
    ASSERT_TRUE(box) << "no box told of the unwritable folder";
    pressReturnIn(*box);
    // The program runs on: what is stored can still be pasted.
    ASSERT_TRUE(waitFor([&] { return !visibleWindow("Corvanta"); }));
    EXPECT_TRUE(stillRunning(*corvanta));
    EXPECT_EQ(endWithSigterm(*corvanta), 1);
}

TEST_F(ProgramEndSystemTest, DataFolderOpenToEveryoneIsSetBackToOwnerOnly) {
    fs::create_directory(dataDir());
    ASSERT_EQ(::chmod(dataDir().c_str(), 0777), 0);
    auto corvanta = startCorvanta();
    ASSERT_TRUE(waitUntilRunning());
    EXPECT_EQ(modeOf(dataDir()) & 07777, 0700u);
    EXPECT_EQ(endWithSigterm(*corvanta), 0);
}

// An unsafe data folder is refused with a box, and nothing is written through it.
class UnsafeDataFolderSystemTest : public ProgramEndSystemTest,
                                   public ::testing::WithParamInterface<const char*> {};

TEST_P(UnsafeDataFolderSystemTest, IsRefused) {
    const std::string kind = GetParam();
    const std::string elsewhere = dir.file("elsewhere");
    fs::create_directory(elsewhere);
    if (kind == "SymlinkToAFolderElsewhere") {
        ASSERT_EQ(::symlink(elsewhere.c_str(), dataDir().c_str()), 0);
    } else {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to give the folder to another user";
        fs::create_directory(dataDir());
        ASSERT_EQ(::chown(dataDir().c_str(), 4242, 4242), 0);
    }
    auto corvanta = startCorvanta();
    std::optional<std::string> box = waitForWindow("Corvanta");
    ASSERT_TRUE(box) << "no box refused the folder";
    pressReturnIn(*box);
    EXPECT_EQ(waitForExit(*corvanta), 1);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    if (kind != "SymlinkToAFolderElsewhere") {
        EXPECT_TRUE(fs::is_empty(dataDir()));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnsafeDataFolderSystemTest,
                         ::testing::Values("SymlinkToAFolderElsewhere", "OwnedByAnotherUser"),
                         [](const auto& info) { return std::string(info.param); });

// Any X client can send a client message to any window: one that asks for a paste is taken
// from nobody outside the program, while a second copy's call-up still works.
TEST_F(ProgramEndSystemTest, OtherClientsCannotPaste) {
    {
        testing::TestEnv t;
        t.env.dataDir = dataDir();
        ClipStore store;
        store.makeDefault();
        auto item = TTextClipItem::CreateFromBlock(t.env, std::string("kept secret") + '\0',
                                                   "caption", "editor", 739000.5, 0);
        item->Shortcut = 'A';
        store.activeList(TextPage).append("kept secret", std::move(item));
        fs::create_directory(dataDir());
        const Bytes index = writeIndex(store);
        writeFile(dataDir() + "/corvanta.dta", std::string(index.begin(), index.end()));
    }
    auto corvanta = startCorvanta();
    ASSERT_TRUE(waitUntilRunning());

    Display* dpy = XOpenDisplay(server.display().c_str());
    ASSERT_NE(dpy, nullptr);
    struct Closer {
        Display* dpy;
        ~Closer() { XCloseDisplay(dpy); }
    } closer{dpy};
    const Window root = DefaultRootWindow(dpy);
    // The window a paste would go to: focused, recording its keys.
    const Window app = XCreateSimpleWindow(dpy, root, 100, 100, 300, 200, 0, 0, 0);
    XSelectInput(dpy, app, KeyPressMask | StructureNotifyMask);
    XMapWindow(dpy, app);
    bool mapped = false, keyArrived = false;
    auto pump = [&] {
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && ev.xmap.window == app)
                mapped = true;
            if (ev.type == KeyPress && ev.xkey.window == app)
                keyArrived = true;
        }
    };
    ASSERT_TRUE(waitFor([&] {
        pump();
        return mapped;
    }));
    ASSERT_TRUE(waitFor([&] {
        XSetInputFocus(dpy, app, RevertToParent, CurrentTime);
        XSync(dpy, False);
        return x11test::inputFocusWithin(dpy, app);
    }));

    const Window mainWindow = XGetSelectionOwner(dpy, XInternAtom(dpy, "_CORVANTA_RUNNING", False));
    ASSERT_NE(mainWindow, static_cast<Window>(None));
    auto send = [&](long msg, long wParam) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = mainWindow;
        ev.xclient.message_type = XInternAtom(dpy, "_CORVANTA_MESSAGE", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = msg;
        ev.xclient.data.l[1] = wParam;
        XSendEvent(dpy, mainWindow, False, NoEventMask, &ev);
        XSync(dpy, False);
    };
    send(UM_HOTKEY, 'A');
    send(UM_PASTEKEYS, 0);
    send(UM_ACTIVATE, 0);

    // The call-up comes after the other two were handled; a paste would have put the clip
    // on the clipboard and typed Ctrl+V into the focused window before it.
    ASSERT_TRUE(waitFor([&] {
        pump();
        return visibleWindow(kMainWindowCaption) || keyArrived ||
               clipboard() != std::optional<std::string>(" ");
    }));
    EXPECT_TRUE(visibleWindow(kMainWindowCaption)) << "the call-up did not show the window";
    EXPECT_EQ(clipboard(), std::optional<std::string>(" "));
    XSync(dpy, False);
    pump();
    EXPECT_FALSE(keyArrived) << "keys were typed into the focused window";
    EXPECT_EQ(endWithSigterm(*corvanta), 0);
}

}  // namespace
}  // namespace corvanta
