#include "browser/nickname.h"

#include <initializer_list>

namespace corvanta {

namespace {

constexpr std::initializer_list<int> kPageOrder = {OthersPage, MetafilesPage, BitmapsPage,
                                                   TextPage};

template <typename F>
void forEachList(const ClipStore& store, F&& use) {
    for (int p : kPageOrder) {
        const CategoryTree& tree = store.page(p);
        for (int n = 1; n <= tree.count(); ++n)
            use(tree.node(n).list);
    }
}

}  // namespace

std::string shortcutText(std::uint16_t letter) {
    if (letter < 'A' || letter > 'Z')
        return kNoShortcutText;
    return std::string("Ctrl+Shift+") + static_cast<char>(letter);
}

std::vector<ShortcutChoice> allShortcutChoices() {
    std::vector<ShortcutChoice> choices;
    choices.reserve(27);
    choices.push_back({kNoShortcutText, 0});
    for (std::uint16_t letter = 'A'; letter <= 'Z'; ++letter)
        choices.push_back({shortcutText(letter), letter});
    return choices;
}

std::string takenShortcutText(std::uint16_t letter) {
    return shortcutText(letter) + " is used by another program";
}

std::vector<ShortcutChoice> offeredShortcuts(const ClipStore& store, std::uint16_t keep,
                                             const TakenLetters& taken) {
    std::vector<ShortcutChoice> choices = allShortcutChoices();
    forEachList(store,
                [&](const TClipStringList& list) { list.RemoveUsedShortcuts(choices, keep); });
    for (ShortcutChoice& c : choices) {
        if (c.letter >= 'A' && c.letter <= 'Z' && taken[static_cast<std::size_t>(c.letter - 'A')]) {
            c.text = takenShortcutText(c.letter);
            c.available = false;
        }
    }
    return choices;
}

ShortcutTable buildShortcutTable(const ClipStore& store) {
    std::array<bool, 26> used{};
    forEachList(store, [&](const TClipStringList& list) { list.MarkUsedShortcuts(used); });
    ShortcutTable table{};
    for (std::size_t i = 0; i < used.size(); ++i)
        table[i] = used[i] ? 1 : 0;
    return table;
}

void RebuildShortcutTable(const ClipStore& store, HookLibrary& hooks) {
    hooks.SETGLOBKEYS(buildShortcutTable(store));
}

void NicknameDialog::open(TClipItem& item, const TakenLetters& taken) {
    item_ = &item;
    kbCombo = offeredShortcuts(store_, item.Shortcut, taken);
    ebNickname.clear();
    kbComboIndex = -1;
}

void NicknameDialog::FormShow() {
    if (!item_)
        return;
    ebNickname = item_->GetDisplayName();
    kbComboIndex = -1;
    for (std::size_t i = 0; i < kbCombo.size(); ++i) {
        if (kbCombo[i].letter == item_->Shortcut) {
            kbComboIndex = static_cast<int>(i);
            break;
        }
    }
}

void NicknameDialog::bOKClick() {
    if (!item_)
        return;
    std::uint16_t letter = 0;
    if (kbComboIndex >= 0 && static_cast<std::size_t>(kbComboIndex) < kbCombo.size()) {
        const ShortcutChoice& chosen = kbCombo[static_cast<std::size_t>(kbComboIndex)];
        letter = chosen.available ? chosen.letter : item_->Shortcut;
    }
    item_->SetNickname(ebNickname);
    item_->Shortcut = letter;
    state_.IndexChanged = true;
}

bool bbNicknameClick(TClipItem* selected, NicknameDialog& dialog, NicknameForm& form,
                     HookLibrary& hooks, const std::function<void()>& RefreshLists) {
    if (!selected)
        return false;
    dialog.open(*selected, hooks.lettersTakenElsewhere());
    if (!form.execute(dialog))
        return false;
    RebuildShortcutTable(dialog.store(), hooks);
    if (RefreshLists)
        RefreshLists();
    return true;
}

}  // namespace corvanta
