// The browser's dialogs as the running program opens them: Application Profile (bbApps,
// mApps), Preferences, Install Plug-In Viewer, Clip Item Information (bbInfo, mInfo) and the
// about box. Each is built the first time it opens and reused after that; it is registered as a
// secondary window (a loss of activation closes it) when it is built, and holds the items while
// it is open.
#pragma once

#include <functional>
#include <memory>
#include <optional>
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
    // program; each dialog but the about box is handed to registerWindow as it is built.
    // xServer names the X server for the about box.
    void install(Program& program, BrowserUi& browser,
                 std::function<void(SecondaryWindow, QWidget*)> registerWindow,
                 std::function<std::string()> xServer);

    void bbAppsClick();
    void Preferences1Click();
    void InstallPlugInViewer1Click();
    void bbInfoClick();
    void mAboutClick();

    // The dialogs, built at the first call.
    TfProfile& fProfile();
    TfPrefer& fPrefer();
    TfPlugIn& fPlugIn();
    TfInfo& fInfo();
    TfAbout& fAbout();

private:
    template <class Form>
    Form& built(std::unique_ptr<Form>& form, std::optional<SecondaryWindow> kind);

    Program* program_ = nullptr;
    BrowserUi* browser_ = nullptr;
    std::unique_ptr<ProfileDialog> profile_;
    std::function<void(SecondaryWindow, QWidget*)> registerWindow_;
    std::function<std::string()> xServer_;
    std::unique_ptr<TfProfile> fProfile_;
    std::unique_ptr<TfPrefer> fPrefer_;
    std::unique_ptr<TfPlugIn> fPlugIn_;
    std::unique_ptr<TfInfo> fInfo_;
    std::unique_ptr<TfAbout> fAbout_;
};

}  // namespace corvanta
