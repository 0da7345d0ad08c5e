/*
 * Connects the browser's menu and toolbar hooks to its dialogs. install keeps the program and
 * browser and fills the hooks; a click then runs a handler here, which gathers the dialog's input
 * from the program and executes the form. The forms come from built, which makes one at its first
 * use and hands back the same one afterwards. Before install the handlers return at once, except
 * that the about box still opens.
 */
#include "browser/qt/browser_dialogs_form.h"

#include <exception>
#include <utility>

#include "browser/item_info.h"
#include "browser/qt/browser_window.h"
#include "platform/posix/dl_library_loader.h"
#include "shell/program.h"
#include "store/format_names.h"

namespace corvanta {

void BrowserDialogs::install(Program& program, BrowserUi& browser,
                             std::function<void(SecondaryWindow, QWidget*)> registerWindow,
                             std::function<std::string()> xServer) {
    // Only the addresses are kept, so the program and the browser must live as long as a command
    // can still be clicked. The hooks below hold this object's address in the same way.
    program_ = &program;
    browser_ = &browser;
    registerWindow_ = std::move(registerWindow);
    xServer_ = std::move(xServer);
    profile_ =
        std::make_unique<ProfileDialog>(program.profiles(), program.state(), program.messages());
    BrowserHooks& h = browser.hooks;
    h.bbAppsClick = [this] { bbAppsClick(); };
    h.Preferences1Click = [this] { Preferences1Click(); };
    h.InstallPlugInViewer1Click = [this] { InstallPlugInViewer1Click(); };
    h.bbInfoClick = [this] { bbInfoClick(); };
    h.mAboutClick = [this] { mAboutClick(); };
}

template <class Form>
Form& BrowserDialogs::built(std::unique_ptr<Form>& form, std::optional<SecondaryWindow> kind) {
    // Registration happens only at this moment: a form asked for before install has set
    // registerWindow_ is kept and is not registered later.
    if (!form) {
        form = std::make_unique<Form>();
        if (kind && registerWindow_)
            registerWindow_(*kind, form.get());
    }
    return *form;
}

TfProfile& BrowserDialogs::fProfile() {
    return built(fProfile_, SecondaryWindow::fProfile);
}

TfPrefer& BrowserDialogs::fPrefer() {
    return built(fPrefer_, SecondaryWindow::fPrefer);
}

TfPlugIn& BrowserDialogs::fPlugIn() {
    return built(fPlugIn_, SecondaryWindow::fPlugIn);
}

TfInfo& BrowserDialogs::fInfo() {
    return built(fInfo_, SecondaryWindow::fInfo);
}

TfAbout& BrowserDialogs::fAbout() {
    return built(fAbout_, std::nullopt);
}

void BrowserDialogs::bbAppsClick() {
    if (!program_)
        return;
    std::vector<FormatEntry> formats;
    // A copy of the name, so that the dialog works with one value even if the state's source
    // program changes while it is open.
    const std::string source = program_->state().SourceProgram;
    // Without a source program the clipboard is not read: ProfileDialog::FormShow uses the formats
    // only together with a program name.
    if (!source.empty()) {
        try {
            formats = enumerateFormats(program_->clipboard());
        } catch (const std::exception&) {
            // A clipboard that cannot be read offers no formats: nothing is added.
            formats.clear();
        }
    }
    ItemHold hold(program_->state().Holds);
    fProfile().execute(*profile_, source, formats);
}

void BrowserDialogs::Preferences1Click() {
    if (!program_)
        return;
    ItemHold hold(program_->state().Holds);
    // The form gets the live settings and a callback for writing them, so it needs no knowledge of
    // Program.
    fPrefer().execute(program_->editableSettings(), program_->messages(),
                      [this] { program_->WriteSettings(); });
}

void BrowserDialogs::InstallPlugInViewer1Click() {
    if (!program_)
        return;
    // A bare library name in an entry is looked up in ProgramDir first, as the plug-in host
    // does at every quick view.
    DlLibraryLoader loader;
    // Loader and installer live on this stack frame, so the form may use the installer only until
    // execute returns.
    PlugInInstaller installer(loader, program_->files(), program_->messages(),
                              program_->paths().SettingsFile, program_->paths().ProgramDir);
    ItemHold hold(program_->state().Holds);
    fPlugIn().execute(installer);
}

void BrowserDialogs::bbInfoClick() {
    if (!program_ || !browser_)
        return;
    // The selection is tested before fInfo() is called, so a click with nothing selected does not
    // even build the form.
    TClipItem* item = browser_->SelectedItem();
    if (!item)
        return;
    ItemHold hold(program_->state().Holds);
    fInfo().execute(itemInfoFields(*item, program_->locale()));
}

void BrowserDialogs::mAboutClick() {
    // A server function that was not given counts as an empty name, which the box takes as
    // unknown.
    fAbout().execute(xServer_ ? xServer_() : std::string());
}

}  // namespace corvanta
