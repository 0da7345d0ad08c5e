// Nicknames and shortcuts: the shortcut choices offered for an item, the table of letters
// in use handed to the hook library, the dialog's fields and its Ok, and the command around
// it (Cancel changes nothing).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "browser/nickname.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

using testing::bytesOf;

// The letters of a choice list, "<None>" as '-'.
std::string lettersOf(const std::vector<ShortcutChoice>& choices) {
    std::string s;
    for (const ShortcutChoice& c : choices)
        s += c.letter == 0 ? '-' : static_cast<char>(c.letter);
    return s;
}

std::string lettersOf(const ShortcutTable& table) {
    std::string s;
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_LE(table[i], 1) << i;
        if (table[i])
            s += static_cast<char>('A' + i);
    }
    return s;
}

std::string allLettersBut(const std::string& removed) {
    std::string s = "-";
    for (char c = 'A'; c <= 'Z'; ++c) {
        if (removed.find(c) == std::string::npos)
            s += c;
    }
    return s;
}

class RecordingHooks : public HookLibrary {
public:
    void INIT(std::uint32_t) override {}
    void TERM() override {}
    void SETGLOBKEYS(const std::array<unsigned char, 26>& table) override {
        tables.push_back(table);
    }
    std::array<bool, 26> lettersTakenElsewhere() override { return taken; }
    std::vector<ShortcutTable> tables;
    std::array<bool, 26> taken{};
};

// The form: FormShow when it shows, then the user's edits, then Ok (bOKClick) or Cancel.
class ScriptedForm : public NicknameForm {
public:
    bool execute(NicknameDialog& dialog) override {
        ++shown;
        dialog.FormShow();
        shownText = dialog.ebNickname;
        offered = lettersOf(dialog.kbCombo);
        selectedWhenShown = dialog.kbComboIndex;
        if (edit)
            edit(dialog);
        if (ok)
            dialog.bOKClick();
        return ok;
    }
    bool ok = true;
    std::function<void(NicknameDialog&)> edit;
    int shown = 0;
    std::string shownText;
    std::string offered;
    int selectedWhenShown = -2;
};

// Selects the entry of a letter (0: "<None>").
void choose(NicknameDialog& d, std::uint16_t letter) {
    for (std::size_t i = 0; i < d.kbCombo.size(); ++i) {
        if (d.kbCombo[i].letter == letter) {
            d.kbComboIndex = static_cast<int>(i);
            return;
        }
    }
    FAIL() << "letter " << letter << " is not offered";
}

class NicknameTest : public ::testing::Test {
protected:
    NicknameTest() {
        store.makeDefault();
        store.addCategory("Letters");  // node 2 on every page
    }
    TClipItem* addText(int page, int node, const std::string& text, std::uint16_t letter = 0) {
        auto item = TTextClipItem::CreateFromBlock(t.env, text + '\0', "c", "p", 1.0, 0);
        item->Shortcut = letter;
        TClipItem* raw = item.get();
        store.page(page).node(node).list.append(text, std::move(item));
        return raw;
    }
    TClipItem* addBitmap(std::uint16_t letter) {
        testing::FakeClipboard clip;
        clip.offer({{kFormatBitmap, bytesOf("pixels")}});
        auto item = TPictureClipItem::CreateFromClipboard(t.env, clip, "c", "p", 1.0, 0,
                                                          PictureKind::Bitmap);
        item->Shortcut = letter;
        TClipItem* raw = item.get();
        store.page(BitmapsPage).node(1).list.append(std::move(item));
        return raw;
    }

    testing::TestEnv t;
    ClipStore store;
    ShellState state;
    NicknameDialog dialog{store, state};
    RecordingHooks hooks;
    ScriptedForm form;
    int refreshes = 0;
    std::function<void()> refresh = [this] { ++refreshes; };
};

TEST(ShortcutTexts, NoneAndTheTwentySixLetters) {
    const std::vector<ShortcutChoice> all = allShortcutChoices();
    ASSERT_EQ(all.size(), 27u);
    EXPECT_EQ(all[0].text, "<None>");
    EXPECT_EQ(all[0].letter, 0);
    for (std::size_t i = 1; i < all.size(); ++i) {
        EXPECT_EQ(all[i].letter, 64 + i);
        EXPECT_EQ(all[i].text, std::string("Ctrl+Shift+") + static_cast<char>(64 + i));
    }
    struct Case {
        std::uint16_t letter;
        const char* text;
    };
    for (const Case& c : {Case{0, "<None>"}, Case{'A', "Ctrl+Shift+A"}, Case{'Z', "Ctrl+Shift+Z"},
                          Case{38, "<None>"}, Case{'a', "<None>"}})
        EXPECT_EQ(shortcutText(c.letter), c.text) << c.letter;
}

TEST_F(NicknameTest, OffersOnlyLettersNoOtherItemHolds) {
    TClipItem* a = addText(TextPage, 1, "A holds C", 'C');
    TClipItem* b = addText(TextPage, 1, "B holds none");
    addBitmap('Q');
    TClipItem* d = addText(OthersPage, 2, "in the Others page, node 2", 'Z');
    addText(TextPage, 2, "an arrow code from a stored index", 38);

    struct Case {
        const char* what;
        TClipItem* item;
        std::string offered;
    };
    const Case cases[] = {
        {"item without a letter", b, allLettersBut("CQZ")},
        {"item holding C", a, allLettersBut("QZ")},
        {"item on the last page searched", d, allLettersBut("CQ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lettersOf(offeredShortcuts(store, c.item->Shortcut)), c.offered);
    }
}

TEST_F(NicknameTest, AllLettersTakenLeavesNoneAndTheOwnLetter) {
    for (char c = 'A'; c <= 'Z'; ++c)
        addText(c < 'M' ? TextPage : OthersPage, 1, std::string("holder ") + c, c);
    TClipItem* free = addText(TextPage, 2, "no letter");
    EXPECT_EQ(lettersOf(offeredShortcuts(store, free->Shortcut)), "-");
    EXPECT_EQ(lettersOf(offeredShortcuts(store, 'K')), "-K");
}

TEST_F(NicknameTest, ShortcutTableMarksEveryHeldLetterOnEveryPage) {
    EXPECT_EQ(lettersOf(buildShortcutTable(store)), "");
    addText(TextPage, 2, "t", 'T');
    addBitmap('B');
    addText(MetafilesPage, 1, "m", 'M');
    addText(OthersPage, 2, "o", 'A');
    addText(OthersPage, 1, "twice", 'A');
    addText(TextPage, 1, "arrow", 40);
    addText(TextPage, 1, "lower case", 'z');
    EXPECT_EQ(lettersOf(buildShortcutTable(store)), "ABMT");

    RebuildShortcutTable(store, hooks);
    ASSERT_EQ(hooks.tables.size(), 1u);
    ShortcutTable expected{};
    expected[0] = expected[1] = expected['M' - 'A'] = expected['T' - 'A'] = 1;
    EXPECT_EQ(hooks.tables[0], expected);
}

TEST_F(NicknameTest, FormShowFillsTheFieldsFromTheItem) {
    TClipItem* plain = addText(TextPage, 1, "a preview text");
    TClipItem* named = addText(TextPage, 1, "named", 'N');
    named->SetNickname("Signature");
    TClipItem* picture = addBitmap(0);

    struct Case {
        TClipItem* item;
        std::string text;
        std::uint16_t selectedLetter;
    };
    const Case cases[] = {
        {plain, "a preview text", 0},
        {named, "Signature", 'N'},
        {picture, "Unidentified Image", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dialog.ebNickname = "left over";
        dialog.kbComboIndex = 5;
        dialog.open(*c.item);
        dialog.FormShow();
        EXPECT_EQ(dialog.ebNickname, c.text);
        ASSERT_GE(dialog.kbComboIndex, 0);
        EXPECT_EQ(dialog.kbCombo[static_cast<std::size_t>(dialog.kbComboIndex)].letter,
                  c.selectedLetter);
    }
}

TEST_F(NicknameTest, OkTakesTheFieldsAsTheyStand) {
    struct Case {
        const char* what;
        std::function<void(NicknameDialog&)> edit;
        std::optional<std::string> nickname;
        std::uint16_t letter;
    };
    const Case cases[] = {
        {"unchanged: the display name becomes the nickname", nullptr, "preview", 'P'},
        {"cleared: no nickname", [](NicknameDialog& d) { d.ebNickname.clear(); }, std::nullopt,
         'P'},
        {"typed with blanks", [](NicknameDialog& d) { d.ebNickname = "  My text "; }, "  My text ",
         'P'},
        {"another letter", [](NicknameDialog& d) { choose(d, 'G'); }, "preview", 'G'},
        {"<None>", [](NicknameDialog& d) { choose(d, 0); }, "preview", 0},
        {"no entry selected", [](NicknameDialog& d) { d.kbComboIndex = -1; }, "preview", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.makeDefault();
        TClipItem* item = addText(TextPage, 1, "preview", 'P');
        state.IndexChanged = false;
        form.edit = c.edit;
        EXPECT_TRUE(bbNicknameClick(item, dialog, form, hooks, refresh));
        EXPECT_EQ(item->Nickname, c.nickname);
        EXPECT_EQ(item->Shortcut, c.letter);
        EXPECT_TRUE(state.IndexChanged);
    }
}

TEST_F(NicknameTest, OkHandsTheNewTableOverAndRefreshesTheLists) {
    TClipItem* a = addText(TextPage, 1, "A", 'C');
    TClipItem* b = addText(BitmapsPage, 2, "B");
    form.edit = [](NicknameDialog& d) { choose(d, 'K'); };
    ASSERT_TRUE(bbNicknameClick(b, dialog, form, hooks, refresh));
    EXPECT_EQ(form.offered, allLettersBut("C"));
    ASSERT_EQ(hooks.tables.size(), 1u);
    EXPECT_EQ(lettersOf(hooks.tables[0]), "CK");
    EXPECT_EQ(refreshes, 1);

    // Choosing "<None>" for A frees C: the table no longer holds it, and B is offered it.
    form.edit = [](NicknameDialog& d) { choose(d, 0); };
    ASSERT_TRUE(bbNicknameClick(a, dialog, form, hooks, refresh));
    EXPECT_EQ(lettersOf(hooks.tables.back()), "K");
    form.edit = nullptr;
    ASSERT_TRUE(bbNicknameClick(b, dialog, form, hooks, refresh));
    EXPECT_EQ(form.offered, allLettersBut(""));
    EXPECT_EQ(b->Shortcut, 'K');
}

// A letter another program holds is shown as used, never taken by Ok; the item that holds
// it already keeps it.
TEST_F(NicknameTest, LettersOtherProgramsHoldAreShownAsUsedAndNotTaken) {
    TClipItem* plain = addText(TextPage, 1, "plain", 'P');
    TClipItem* holder = addText(TextPage, 1, "holder", 'Q');
    hooks.taken['Q' - 'A'] = true;
    hooks.taken['X' - 'A'] = true;

    struct Case {
        const char* what;
        TClipItem* item;
        std::uint16_t chosen;
        std::uint16_t letterAfterOk;
    };
    const Case cases[] = {
        {"choosing a held letter keeps the old one", plain, 'X', 'P'},
        {"choosing a free letter takes it", plain, 'R', 'R'},
        {"the item's own letter, now held elsewhere, stays", holder, 'Q', 'Q'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.edit = [&](NicknameDialog& d) {
            for (const ShortcutChoice& choice : d.kbCombo) {
                const bool held = choice.letter == 'Q' || choice.letter == 'X';
                EXPECT_EQ(choice.available, !held) << choice.text;
                if (held) {
                    EXPECT_EQ(choice.text, std::string("Ctrl+Shift+") +
                                               static_cast<char>(choice.letter) +
                                               " is used by another program");
                }
            }
            choose(d, c.chosen);
        };
        ASSERT_TRUE(bbNicknameClick(c.item, dialog, form, hooks, refresh));
        EXPECT_EQ(c.item->Shortcut, c.letterAfterOk);
    }
}

TEST_F(NicknameTest, CancelAndNoSelectionChangeNothing) {
    TClipItem* item = addText(TextPage, 1, "kept", 'C');
    item->SetNickname("Old");
    form.ok = false;
    form.edit = [](NicknameDialog& d) {
        d.ebNickname = "New";
        choose(d, 'X');
    };
    EXPECT_FALSE(bbNicknameClick(item, dialog, form, hooks, refresh));
    EXPECT_EQ(form.shown, 1);
    EXPECT_EQ(form.selectedWhenShown, 3);  // "<None>", A, B, C
    EXPECT_EQ(item->Nickname, OptString("Old"));
    EXPECT_EQ(item->Shortcut, 'C');
    EXPECT_FALSE(state.IndexChanged);
    EXPECT_TRUE(hooks.tables.empty());
    EXPECT_EQ(refreshes, 0);

    form.ok = true;
    EXPECT_FALSE(bbNicknameClick(nullptr, dialog, form, hooks, refresh));
    EXPECT_EQ(form.shown, 1);
    EXPECT_TRUE(hooks.tables.empty());
}

}  // namespace
}  // namespace corvanta
