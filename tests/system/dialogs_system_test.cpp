// The browser's dialogs in the built program, driven with xdotool on a private Xvfb with
// openbox: Ctrl+L offers the profile of the program that copied last with the format it
// copied (Esc discards it, OK keeps it and the profile file written at SIGTERM holds it),
// and Preferences OK writes the settings file at once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/ini_file.h"
#include "shell/settings.h"
#include "store/app_profile.h"
#include "tests/system/program_test_support.h"
// After the project's headers: the X11 headers define macros such as None and Bool.
#include <X11/Xlib.h>

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using programtest::readFile;
using programtest::waitFor;
using programtest::writeFile;
using x11test::Child;

constexpr const char* kMainCaption = "Corvanta V1.0";
constexpr const char* kSourceCaption = "Source Window";

class DialogsSystemTest : public programtest::ProgramTest {
protected:
    DialogsSystemTest() {
        writeFile(programFile("corvanta.ini"), "[General]\nDayTips=0\n");
        dpy_ = XOpenDisplay(server.display().c_str());
        if (!dpy_)
            throw std::runtime_error("cannot open the test display");
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~DialogsSystemTest() override {
        corvanta_.reset();
        xclip_.reset();
        source_.reset();
        XCloseDisplay(dpy_);
    }

    std::string dataDir() const { return programFile("clipdata"); }
    void key(const std::string& k) const { run({"xdotool", "key", k}); }
    bool focused(const std::string& name) const {
        const std::optional<std::string> id = visibleWindow(name);
        return id && x11test::inputFocusWithin(dpy_, std::stoul(*id));
    }
    std::size_t textFiles() const {
        std::size_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dataDir(), ec))
            n += e.path().extension() == ".txt";
        return n;
    }

    void startCorvanta() {
        corvanta_ = ProgramTest::startCorvanta();
        ASSERT_TRUE(waitUntilRunning()) << "the program did not start";
    }
    // Ctrl+0 until the main window has the focus.
    void callUp() {
        bool up = false;
        for (int attempt = 0; attempt < 10 && !up; ++attempt) {
            key("ctrl+0");
            up = waitFor([&] { return focused(kMainCaption); }, std::chrono::seconds(3));
        }
        ASSERT_TRUE(up) << "Ctrl+0 never called the window up";
    }
    // xmessage has the focus while xclip copies a long text (kept in an item file), so
    // xmessage is the program behind the change.
    void copyFromXmessage() {
        source_ = std::make_unique<Child>(
            std::vector<std::string>{"xmessage", "-title", kSourceCaption, "the source"}, env());
        const std::optional<std::string> id = waitForWindow(kSourceCaption);
        ASSERT_TRUE(id) << "xmessage did not show";
        ASSERT_TRUE(waitFor([&] {
            run({"xdotool", "windowfocus", *id});
            return focused(kSourceCaption);
        })) << "xmessage never got the focus";
        const std::size_t before = textFiles();
        writeFile(dir.file("copied.txt"), "from xmessage " + std::string(1500, 'x'));
        xclip_ = std::make_unique<Child>(
            std::vector<std::string>{"xclip", "-selection", "clipboard", "-quiet", "-t",
                                     "UTF8_STRING", "-i", dir.file("copied.txt")},
            env());
        ASSERT_TRUE(waitFor([&] { return textFiles() > before; })) << "the copy was not captured";
    }
    // Opens a dialog with its key from the called-up window and waits until it has the focus.
    void openDialog(const std::string& keys, const std::string& caption) {
        callUp();
        key(keys);
        ASSERT_TRUE(waitFor([&] { return focused(caption); })) << caption << " did not open";
    }
    void closeWith(const std::string& keys, const std::string& caption) {
        key(keys);
        ASSERT_TRUE(waitFor([&] { return !visibleWindow(caption); })) << caption << " stayed";
    }

    Display* dpy_ = nullptr;
    std::unique_ptr<Child> corvanta_;
    std::unique_ptr<Child> source_;
    std::unique_ptr<Child> xclip_;
};

// The profiles of the file written at SIGTERM that are named name.
std::vector<const TAppProfile*> profilesNamed(const TAppList& list, const std::string& name) {
    std::vector<const TAppProfile*> found;
    for (const auto& p : list.Profiles)
        if (p->AppName == std::optional<std::string>(name))
            found.push_back(p.get());
    return found;
}

TEST_F(DialogsSystemTest, EscDiscardsTheProfileMadeForTheCopyingProgram) {
    startCorvanta();
    copyFromXmessage();
    openDialog("ctrl+l", "Application Profile");
    closeWith("Escape", "Application Profile");
    ASSERT_EQ(endWithSigterm(*corvanta_), 0);
    // The first run writes the default profiles at its end; the cancelled one is not there.
    const std::string bytes = readFile(programFile("corvanta.prf"));
    TAppList profiles;
    ASSERT_FALSE(readProfiles(Bytes(bytes.begin(), bytes.end()), profiles));
    EXPECT_EQ(profilesNamed(profiles, "<DEFAULT>").size(), 1u);
    EXPECT_TRUE(profilesNamed(profiles, "xmessage").empty());
}

TEST_F(DialogsSystemTest, OkKeepsTheProfileOfTheCopyingProgramWithTheFormatItCopied) {
    startCorvanta();
    copyFromXmessage();
    openDialog("ctrl+l", "Application Profile");
    closeWith("Escape", "Application Profile");
    // The same clipboard offers the profile once more; Enter is OK.
    openDialog("ctrl+l", "Application Profile");
    closeWith("Return", "Application Profile");
    ASSERT_EQ(endWithSigterm(*corvanta_), 0);

    const std::string bytes = readFile(programFile("corvanta.prf"));
    TAppList profiles;
    ASSERT_FALSE(readProfiles(Bytes(bytes.begin(), bytes.end()), profiles));
    const std::vector<const TAppProfile*> found = profilesNamed(profiles, "xmessage");
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(found[0]->Formats.size(), 1u);
    const TClipBoardFormat& text = found[0]->Formats[0];
    EXPECT_EQ(text.Name, std::optional<std::string>("Text"));
    EXPECT_EQ(text.Mode, 2);
    EXPECT_EQ(text.LimitK, 999999);
    EXPECT_EQ(text.Priority, 0);
}

TEST_F(DialogsSystemTest, PreferencesOkWritesTheSettingsFileAtOnce) {
    startCorvanta();
    openDialog("ctrl+g", "Preferences");
    key("ctrl+a");
    run({"xdotool", "type", "7"});
    closeWith("Return", "Preferences");
    const IniFile ini = IniFile::parse(readFile(programFile("corvanta.ini")));
    const Settings s = readSettings(ini);
    EXPECT_EQ(s.TextListLimit, 7);
    EXPECT_EQ(s.BitmapListLimit, 10);
    EXPECT_FALSE(s.ShowDayTips);
    EXPECT_EQ(endWithSigterm(*corvanta_), 0);
}

}  // namespace
}  // namespace corvanta
