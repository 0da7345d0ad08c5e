// The install dialog in the built program, driven with xdotool on a private Xvfb with
// openbox: Ctrl+W opens "Install Plug-In Viewer", Locate (its default button) opens the file
// dialog, the wave viewer beside the program is chosen by typing its path, a click on Install
// writes its entry into the settings file and keeps the user's own lines, and the settings the
// program writes at its end keep the entry.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "shell/ini_file.h"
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
constexpr const char* kPlugInCaption = "Install Plug-In Viewer";
constexpr const char* kLocateCaption = "Locate Plug-In Viewer Dll";
constexpr const char* kBoxCaption = "Corvanta";
// The middles of Install and Finished in the dialog's client area (85 by 26 at 261,300 and
// 359,300). A click goes to the button under the pointer whenever the dialog handles it,
// unlike a key, which goes where the focus is once the file dialog has handed it back.
constexpr std::pair<int, int> kInstallCentre{303, 313};
constexpr std::pair<int, int> kFinishedCentre{401, 313};
const std::string kSettingsBefore = "[General]\nDayTips=0\n; the user's own note\n";

class PlugInInstallSystemTest : public programtest::ProgramTest {
protected:
    PlugInInstallSystemTest() {
        writeFile(programFile("corvanta.ini"), kSettingsBefore);
        fs::copy_file(CORVWAVE_LIBRARY, programFile("corvwave.so"));
        dpy_ = XOpenDisplay(server.display().c_str());
        if (!dpy_)
            throw std::runtime_error("cannot open the test display");
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~PlugInInstallSystemTest() override {
        corvanta_.reset();
        XCloseDisplay(dpy_);
    }

    void key(const std::string& k) const { run({"xdotool", "key", k}); }
    bool focused(const std::string& name) const {
        const std::optional<std::string> id = visibleWindow(name);
        return id && x11test::inputFocusWithin(dpy_, std::stoul(*id));
    }
    void waitForFocus(const std::string& caption) {
        ASSERT_TRUE(waitFor([&] { return focused(caption); })) << caption << " has no focus";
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
    void clickInDialog(const std::string& window, std::pair<int, int> at) const {
        xdotool({"mousemove", "--window", window, std::to_string(at.first),
                 std::to_string(at.second), "click", "1"});
    }
    std::optional<std::string> installedValue() const {
        return IniFile::parse(readFile(programFile("corvanta.ini")))
            .get("Extensions Default", "Riff Wave Format");
    }

    Display* dpy_ = nullptr;
    std::unique_ptr<Child> corvanta_;
};

TEST_F(PlugInInstallSystemTest, CtrlWLocatesTheWaveViewerAndInstallsIt) {
    corvanta_ = startCorvanta();
    ASSERT_TRUE(waitUntilRunning()) << "the program did not start";
    callUp();
    key("ctrl+w");
    waitForFocus(kPlugInCaption);
    const std::optional<std::string> dialog = visibleWindow(kPlugInCaption);
    ASSERT_TRUE(dialog);
    // Locate is the default button.
    key("Return");
    waitForFocus(kLocateCaption);
    run({"xdotool", "type", "--delay", "20", programFile("corvwave.so")});
    key("Return");
    ASSERT_TRUE(waitFor([&] { return !visibleWindow(kLocateCaption); }))
        << "the file dialog stayed";
    // Install is clicked; the entry is on disk before "Installed OK" shows. The file
    // dialog's name completion may still hold the pointer and take the first click (a
    // second click, should the first have arrived, meets the modal box and does nothing).
    bool installed = false;
    for (int attempt = 0; attempt < 5 && !installed; ++attempt) {
        clickInDialog(*dialog, kInstallCentre);
        installed = waitFor([&] { return installedValue().has_value(); }, std::chrono::seconds(3));
    }
    ASSERT_TRUE(installed) << "nothing was installed: " << readFile(programFile("corvanta.ini"));
    EXPECT_EQ(readFile(programFile("corvanta.ini")),
              kSettingsBefore + "\n[Extensions Default]\nRiff Wave Format=corvwave.so\n");
    waitForFocus(kBoxCaption);
    key("Return");
    ASSERT_TRUE(waitFor([&] { return !visibleWindow(kBoxCaption); })) << "the box stayed";
    clickInDialog(*dialog, kFinishedCentre);
    ASSERT_TRUE(waitFor([&] { return !visibleWindow(kPlugInCaption); })) << "the dialog stayed";

    ASSERT_EQ(endWithSigterm(*corvanta_), 0);
    EXPECT_EQ(installedValue(), std::optional<std::string>("corvwave.so"));
}

}  // namespace
}  // namespace corvanta
