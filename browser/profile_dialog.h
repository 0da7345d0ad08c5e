// The application profile dialog's state over the live profile list: the program names of
// the drop-down, the format rows of the chosen profile, the option controls of the selected
// row, and the copy of the list taken at opening that Cancel restores.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/message_port.h"
#include "shell/shell_state.h"
#include "store/app_profile.h"
#include "store/format_names.h"

namespace corvanta {

inline constexpr const char* kProfileCaption = "Application Profile";

// The controls that show the selected format's settings.
struct FormatOptionControls {
    bool enabled = false;  // the three radio buttons, the limit field and the check box
    bool rbAuto = false;
    bool rbManual = false;
    bool rbNever = false;
    std::string ebLimit;
    bool cbPriority = false;
};

// One row of the format list: the texts of its four columns.
struct FormatRowTexts {
    std::string name;
    std::string mode;
    std::string limit;
    std::string priority;
};

class ProfileDialog {
public:
    ProfileDialog(TAppList& list, ShellState& state, MessagePort& messages)
        : list_(list), state_(state), messages_(messages) {}

    // The opening command's undo copy: every profile as it is before the dialog shows.
    void open();
    // Showing: the profile of sourceProgram gets every format now on the clipboard (a new
    // profile is made for it when needed), the drop-down lists every profile, and the source
    // program's profile is chosen when it has one.
    void FormShow(const std::string& sourceProgram, const std::vector<FormatEntry>& clipboard);
    // The drop-down's choice (also cbAppNamesChange): the rows of the first profile of that
    // exact name, none selected.
    void FillFormatList(const std::string& name);
    // A click on a row (-1: none).
    void lbFormatsClick(int row);
    // A change of an option control, the controls' state given as they are now. Does
    // nothing while the dialog writes the controls itself or no row is selected. A limit
    // text that is not an integer shows the conversion error; mode and priority are
    // already taken then.
    void OptionChange(const FormatOptionControls& now);
    // OK: the profiles are to be saved.
    void bbOKClick();
    // Cancel or the close button: the list as it was at opening.
    void cancel();

    // What the controls show.
    std::vector<std::string> cbAppNames;  // sorted
    int cbAppNamesIndex = -1;
    std::vector<FormatRowTexts> lbFormats;
    int lbFormatsIndex = -1;
    FormatOptionControls options;
    // On while the dialog writes its controls: their change events are to be ignored.
    bool updating = false;

private:
    void ShowFormatSettings();
    TClipBoardFormat* selectedFormat();
    FormatRowTexts rowTexts(const TClipBoardFormat& format) const;

    TAppList& list_;
    ShellState& state_;
    MessagePort& messages_;
    std::vector<std::unique_ptr<TAppProfile>> undo_;
    // The profile whose rows are listed, by its place in the list.
    std::optional<std::size_t> shownProfile_;
};

}  // namespace corvanta
