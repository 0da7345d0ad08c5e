#include "browser/qt/browser_dialogs_form.h"

#include <exception>

#include "browser/item_info.h"
#include "browser/qt/browser_window.h"
#include "platform/posix/dl_library_loader.h"
#include "shell/program.h"
#include "store/format_names.h"

namespace corvanta {

void BrowserDialogs::install(Program& program, BrowserUi& browser,
                             const std::function<void(SecondaryWindow, QWidget*)>& registerWindow,
                             std::function<std::string()> xServer) {
    program_ = &program;
    browser_ = &browser;
    xServer_ = std::move(xServer);
    profile_ =
        std::make_unique<ProfileDialog>(program.profiles(), program.state(), program.messages());
    registerWindow(SecondaryWindow::fProfile, &fProfile);
    registerWindow(SecondaryWindow::fPrefer, &fPrefer);
    registerWindow(SecondaryWindow::fPlugIn, &fPlugIn);
    registerWindow(SecondaryWindow::fInfo, &fInfo);
    BrowserHooks& h = browser.hooks;
    h.bbAppsClick = [this] { bbAppsClick(); };
    h.Preferences1Click = [this] { Preferences1Click(); };
    h.InstallPlugInViewer1Click = [this] { InstallPlugInViewer1Click(); };
    h.bbInfoClick = [this] { bbInfoClick(); };
    h.mAboutClick = [this] { mAboutClick(); };
}

void BrowserDialogs::bbAppsClick() {
    if (!program_)
        return;
    std::vector<FormatEntry> formats;
    const std::string source = program_->state().SourceProgram;
    if (!source.empty()) {
        try {
            formats = enumerateFormats(program_->clipboard());
        } catch (const std::exception&) {
            // A clipboard that cannot be read offers no formats: nothing is added.
            formats.clear();
        }
    }
    ItemHold hold(program_->state().Holds);
    fProfile.execute(*profile_, source, formats);
}

void BrowserDialogs::Preferences1Click() {
    if (!program_)
        return;
    ItemHold hold(program_->state().Holds);
    fPrefer.execute(program_->editableSettings(), program_->messages(),
                    [this] { program_->WriteSettings(); });
}

void BrowserDialogs::InstallPlugInViewer1Click() {
    if (!program_)
        return;
    // A bare library name in an entry is looked up in ProgramDir first, as the plug-in host
    // does at every quick view.
    DlLibraryLoader loader;
    PlugInInstaller installer(loader, program_->files(), program_->messages(),
                              program_->paths().SettingsFile, program_->paths().ProgramDir);
    ItemHold hold(program_->state().Holds);
    fPlugIn.execute(installer);
}

void BrowserDialogs::bbInfoClick() {
    if (!program_ || !browser_)
        return;
    TClipItem* item = browser_->SelectedItem();
    if (!item)
        return;
    ItemHold hold(program_->state().Holds);
    fInfo.execute(itemInfoFields(*item, program_->locale()));
}

void BrowserDialogs::mAboutClick() {
    fAbout.execute(xServer_ ? xServer_() : std::string());
}

}  // namespace corvanta
