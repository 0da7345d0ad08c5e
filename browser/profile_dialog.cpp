/*
 * Edits the live profile list in place and keeps the dialog's control values in step with it. The
 * calls come in the order open, FormShow, then choices and changes, then bbOKClick or cancel.
 * Changes go straight into the selected format, so OK only raises a flag for saving, while cancel
 * has to put back the copies made by open. The chosen profile and row are kept as indexes, and
 * selectedFormat turns them into a format afresh at each use.
 */
#include "browser/profile_dialog.h"

#include <algorithm>
#include <cctype>

#include "store/format_display.h"

namespace corvanta {
namespace {

// The drop-down's order: letters compared without regard to case, ties in byte order.
bool comesBefore(const std::string& a, const std::string& b) {
    // The unsigned char parameter matters: std::tolower is undefined for the negative values that
    // bytes above 127 have in a signed char.
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    const bool less = std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [&](unsigned char x, unsigned char y) { return lower(x) < lower(y); });
    const bool greater = std::lexicographical_compare(
        b.begin(), b.end(), a.begin(), a.end(),
        [&](unsigned char x, unsigned char y) { return lower(x) < lower(y); });
    // Neither less nor greater means the names differ at most in case, and then bytes decide:
    // "Word" (W is 87) comes before "word" (w is 119).
    return less || (!greater && a < b);
}

}  // namespace

// Must come before FormShow, which can add formats or a whole profile: a later copy would make
// cancel keep them. The profiles themselves are copied, not the pointers, so edits do not reach
// undo_.
void ProfileDialog::open() {
    undo_.clear();
    for (const auto& profile : list_.Profiles)
        undo_.push_back(std::make_unique<TAppProfile>(*profile));
}

void ProfileDialog::FormShow(const std::string& sourceProgram,
                             const std::vector<FormatEntry>& clipboard) {
    lbFormats.clear();
    lbFormatsIndex = -1;
    shownProfile_.reset();
    // Done before the names are collected below, so that a profile made here is in the drop-down
    // too.
    if (!sourceProgram.empty())
        addSourceProgramProfile(list_, sourceProgram, clipboard);
    cbAppNames.clear();
    for (const auto& profile : list_.Profiles)
        cbAppNames.push_back(nameText(profile->AppName));
    std::stable_sort(cbAppNames.begin(), cbAppNames.end(), comesBefore);
    cbAppNamesIndex = -1;
    if (!sourceProgram.empty()) {
        const auto at = std::find(cbAppNames.begin(), cbAppNames.end(), sourceProgram);
        if (at != cbAppNames.end()) {
            cbAppNamesIndex = static_cast<int>(at - cbAppNames.begin());
            FillFormatList(sourceProgram);
        }
    }
    // FillFormatList has done this already when a profile was chosen; this call clears the option
    // controls when none was.
    ShowFormatSettings();
}

void ProfileDialog::FillFormatList(const std::string& name) {
    lbFormats.clear();
    lbFormatsIndex = -1;
    shownProfile_.reset();
    for (std::size_t i = 0; i < list_.Profiles.size(); ++i) {
        const TAppProfile& profile = *list_.Profiles[i];
        // A profile without a name never matches, and the break settles for the first when several
        // share a name.
        if (profile.AppName && *profile.AppName == name) {
            shownProfile_ = i;
            for (const TClipBoardFormat& format : profile.Formats)
                lbFormats.push_back(rowTexts(format));
            break;
        }
    }
    ShowFormatSettings();
}

void ProfileDialog::lbFormatsClick(int row) {
    lbFormatsIndex = row >= 0 && row < static_cast<int>(lbFormats.size()) ? row : -1;
    ShowFormatSettings();
}

// The pointer leads into the live vector and is good only until formats are added or the list is
// replaced, so it is not to be stored. Null means that no row is selected or that an index no
// longer fits.
TClipBoardFormat* ProfileDialog::selectedFormat() {
    if (!shownProfile_ || lbFormatsIndex < 0 || *shownProfile_ >= list_.Profiles.size())
        return nullptr;
    std::vector<TClipBoardFormat>& formats = list_.Profiles[*shownProfile_]->Formats;
    const auto row = static_cast<std::size_t>(lbFormatsIndex);
    return row < formats.size() ? &formats[row] : nullptr;
}

FormatRowTexts ProfileDialog::rowTexts(const TClipBoardFormat& format) const {
    return {nameText(format.Name), modeText(format.Mode), limitText(format.LimitK),
            priorityText(format.Priority)};
}

void ProfileDialog::ShowFormatSettings() {
    options = FormatOptionControls{};
    if (const TClipBoardFormat* f = selectedFormat()) {
        options.enabled = true;
        // A Mode other than 0, 1 or 2 leaves all three buttons off.
        options.rbAuto = f->Mode == 0;
        options.rbManual = f->Mode == 1;
        options.rbNever = f->Mode == 2;
        options.ebLimit = limitText(f->LimitK);
        options.cbPriority = f->Priority == 1;
    }
}

void ProfileDialog::OptionChange(const FormatOptionControls& now) {
    if (updating)
        return;
    TClipBoardFormat* f = selectedFormat();
    if (!f)
        return;
    options = now;
    options.enabled = true;
    if (now.rbAuto)
        f->Mode = 0;
    else if (now.rbManual)
        f->Mode = 1;
    else if (now.rbNever)
        f->Mode = 2;
    f->Priority = now.cbPriority ? 1 : 0;
    // The limit is taken last because its conversion can throw; the error is caught here so that
    // the row below is still rewritten.
    try {
        setLimitFromText(*f, now.ebLimit);
    } catch (const ConversionError& e) {
        messages_.show(e.what(), MessageType::Error, MessageButtons::Ok);
    }
    // Built from the format and not from the controls: after a refused limit the row shows what
    // the format holds, while options keeps the typed text.
    lbFormats[static_cast<std::size_t>(lbFormatsIndex)] = rowTexts(*f);
}

void ProfileDialog::bbOKClick() {
    state_.ProfilesChanged = true;
}

void ProfileDialog::cancel() {
    // Needs an earlier open, or the list would end up empty. The edited profiles are freed here,
    // so the index and rows that refer to them are cleared next.
    list_.Profiles = std::move(undo_);
    undo_.clear();
    lbFormats.clear();
    lbFormatsIndex = -1;
    shownProfile_.reset();
    cbAppNames.clear();
    cbAppNamesIndex = -1;
    ShowFormatSettings();
}

}  // namespace corvanta
