// The browser's dialogs as the running program opens them: Application Profile (bbApps,
// mApps), Preferences, Install Plug-In Viewer, Clip Item Information (bbInfo, mInfo) and the
// about box. Each is created once and reused, is registered as a secondary window (a loss of
// activation closes it) and holds the items while it is open.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "browser/profile_dialog.h"
#include "browser/qt/about_form.h"
#include "browser/qt/info_form.h"
#include "browser/qt/plugin_form.h"
#include "browser/qt/preferences_form.h"
#include "browser/qt/profile_form.h"
#include "shell/activation.h"

namespace corvanta {

class BrowserUi;
class Program;

class BrowserDialogs {
public:
    BrowserDialogs() = default;
    BrowserDialogs(const BrowserDialogs&) = delete;
    BrowserDialogs& operator=(const BrowserDialogs&) = delete;

    // Connects the commands of the browser's menu and toolbar to the dialogs over the
    // program; each dialog is handed to registerWindow. xServer names the X server for the
    // about box.
    void install(Program& program, BrowserUi& browser,
                 const std::function<void(SecondaryWindow, QWidget*)>& registerWindow,
                 std::function<std::string()> xServer);

    void bbAppsClick();
    void Preferences1Click();
    void InstallPlugInViewer1Click();
    void bbInfoClick();
    void mAboutClick();

    TfProfile fProfile;
    TfPrefer fPrefer;
    TfPlugIn fPlugIn;
    TfInfo fInfo;
    TfAbout fAbout;

private:
    Program* program_ = nullptr;
    BrowserUi* browser_ = nullptr;
    std::unique_ptr<ProfileDialog> profile_;
    std::function<std::string()> xServer_;
};

}  // namespace corvanta
