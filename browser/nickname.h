// Nicknames and Ctrl+Shift+letter shortcuts of clip items: the shortcut choices the dialog
// fNickname offers (only letters no other item holds, so a letter stays unique in the store),
// the dialog's fields and its Ok, and the table of letters in use that the hook library gets.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/activation.h"
#include "shell/shell_state.h"
#include "store/clip_store.h"

namespace corvanta {

inline constexpr const char* kNicknameCaption = "Nickname and Keyboard ShortCut";
inline constexpr const char* kNoShortcutText = "<None>";

// "Ctrl+Shift+" and the letter for 'A'..'Z'; "<None>" for 0 (and any other code).
std::string shortcutText(std::uint16_t letter);

// "<None>" with code 0, then "Ctrl+Shift+A" (65) to "Ctrl+Shift+Z" (90): 27 entries.
std::vector<ShortcutChoice> allShortcutChoices();

// Entry i true: another program holds Ctrl+Shift+('A' + i).
using TakenLetters = std::array<bool, 26>;

// "Ctrl+Shift+Q is used by another program".
std::string takenShortcutText(std::uint16_t letter);

// The entries offered for an item that holds keep (0: none): every letter that another item
// of the store holds is taken out, the pages searched in the order Others, Metafiles,
// Bitmaps, Text and each page's categories 1 to n. A letter another program holds stays in
// the list, not available, and says so.
std::vector<ShortcutChoice> offeredShortcuts(const ClipStore& store, std::uint16_t keep,
                                             const TakenLetters& taken = {});

// Entry i is 1 when some item holds Ctrl+Shift+('A' + i).
using ShortcutTable = std::array<unsigned char, 26>;
ShortcutTable buildShortcutTable(const ClipStore& store);

// Builds the table from the whole store and hands it to the hook library (SETGLOBKEYS).
void RebuildShortcutTable(const ClipStore& store, HookLibrary& hooks);

// The fields of the dialog fNickname and its Ok, for one item at a time.
class NicknameDialog {
public:
    NicknameDialog(const ClipStore& store, ShellState& state) : store_(store), state_(state) {}

    // Opening for S: the item, and the shortcut list built afresh for it (taken: the
    // letters other programs hold).
    void open(TClipItem& item, const TakenLetters& taken = {});
    // The dialog's FormShow: the nickname field holds S's display name, the list has S's
    // own letter selected ("<None>" when it has none).
    void FormShow();
    // Ok: the field's text becomes S's nickname (an empty text removes it), the selected
    // entry's letter its shortcut (0 when no entry is selected; a letter that is not
    // available leaves S's shortcut as it was); the index has changed.
    void bOKClick();

    TClipItem* item() const { return item_; }
    const ClipStore& store() const { return store_; }

    std::string ebNickname;
    std::vector<ShortcutChoice> kbCombo;
    int kbComboIndex = -1;  // selected entry, -1 none

private:
    const ClipStore& store_;
    ShellState& state_;
    TClipItem* item_ = nullptr;
};

// The dialog's form: shown modally over the fields (FormShow runs when it shows); the user
// edits the fields, and Ok runs bOKClick. True when it closed with Ok.
class NicknameForm {
public:
    virtual ~NicknameForm() = default;
    virtual bool execute(NicknameDialog& dialog) = 0;
};

// bbNickname and mNickname for the selected item (none: nothing happens). The dialog learns
// from the hook library which letters other programs hold. After Ok the
// shortcut table goes to the hook library again and the lists show the new nickname;
// after Cancel nothing changes. True after Ok.
bool bbNicknameClick(TClipItem* selected, NicknameDialog& dialog, NicknameForm& form,
                     HookLibrary& hooks, const std::function<void()>& RefreshLists);

}  // namespace corvanta
