// Items held by a modal loop: while a dialog or box works with an item, a capture that would
// trim it from its Active List leaves it in place; the trim runs when the loop ends, and the
// dialog's action reaches the living item or does nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browser/print_command.h"
#include "store/text_clip_item.h"
#include "tests/fakes/png_bytes.h"
#include "tests/fakes/program_fakes.h"

namespace corvanta {
namespace {

using testing::ProgramHarness;

// The nickname dialog: the loop runs `during`, then the user presses Ok with a new nickname
// (or Cancel).
class LoopingNicknameForm : public NicknameForm {
public:
    bool execute(NicknameDialog& dialog) override {
        during();
        if (!ok)
            return false;
        itemAliveAtOk = list->indexOf(dialog.item()) >= 0;
        dialog.FormShow();
        dialog.ebNickname = "Held one";
        dialog.bOKClick();
        return true;
    }

    std::function<void()> during;
    bool ok = true;
    const TClipStringList* list = nullptr;
    std::optional<bool> itemAliveAtOk;
};

// A printer whose set-up dialog runs `duringSetup`; print reads the item's text.
class LoopingPrinter : public ItemPrinter {
public:
    bool ready() override { return isReady; }
    bool runSetupDialog() override {
        if (duringSetup)
            duringSetup();
        return setupChosen;
    }
    PrintOutcome print(TClipItem& item) override {
        itemAliveAtPrint = list->indexOf(&item) >= 0;
        printed = static_cast<TTextClipItem&>(item).GetText().c_str();
        if (fileError)
            throw FileError("Cannot open file " + printed.substr(0, 8),
                            "No such file or directory");
        return outcome;
    }

    bool isReady = false;
    bool setupChosen = true;
    bool fileError = false;
    PrintOutcome outcome = PrintOutcome::Printed;
    std::function<void()> duringSetup;
    const TClipStringList* list = nullptr;
    std::optional<bool> itemAliveAtPrint;
    std::string printed;
};

struct Paths : ProgramHarness {
    LoopingNicknameForm form;
    LoopingPrinter printer;
    bool removedHeldFile = false;  // the path itself took the held item's file away
};

struct ModalPath {
    const char* name;
    // Opens the path on the selected item; whatever happens while its loop runs is `during`.
    std::function<void(Paths&, const std::function<void()>& during)> run;
    // The action applied to the held item after the loop (nothing applied: both empty).
    std::function<std::optional<bool>(Paths&)> reachedLivingItem;
};

const std::string kOldest(1500, 'o');  // a text with an item file

TEST(HeldItems, ACaptureDuringAModalLoopTrimsAfterIt) {
    const ModalPath paths[] = {
        {"nickname dialog, Ok",
         [](Paths& p, const std::function<void()>& during) {
             p.form.during = during;
             p.program.bbNicknameClick(p.form);
         },
         [](Paths& p) { return p.form.itemAliveAtOk; }},
        {"nickname dialog, Cancel",
         [](Paths& p, const std::function<void()>& during) {
             p.form.during = during;
             p.form.ok = false;
             p.program.bbNicknameClick(p.form);
         },
         [](Paths& p) { return p.form.itemAliveAtOk; }},
        {"print after the printer set-up dialog",
         [](Paths& p, const std::function<void()>& during) {
             p.printer.duringSetup = during;
             PrintCommand(p.selection.selected, p.printer, p.program.messages(),
                          p.program.state().Holds);
         },
         [](Paths& p) { return p.printer.itemAliveAtPrint; }},
        {"print: the printer set-up dialog cancelled",
         [](Paths& p, const std::function<void()>& during) {
             p.printer.duringSetup = during;
             p.printer.setupChosen = false;
             PrintCommand(p.selection.selected, p.printer, p.program.messages(),
                          p.program.state().Holds);
         },
         [](Paths& p) { return p.printer.itemAliveAtPrint; }},
        {"print: the box of a text too big to print",
         [](Paths& p, const std::function<void()>& during) {
             p.printer.isReady = true;
             p.printer.outcome = PrintOutcome::TooBig;
             p.boxes.whileOpen = [during](const auto&) { during(); };
             PrintCommand(p.selection.selected, p.printer, p.program.messages(),
                          p.program.state().Holds);
         },
         [](Paths& p) { return p.printer.itemAliveAtPrint; }},
        {"print: the box of a file that cannot be read",
         [](Paths& p, const std::function<void()>& during) {
             p.printer.isReady = true;
             p.printer.fileError = true;
             p.boxes.whileOpen = [during](const auto&) { during(); };
             PrintCommand(p.selection.selected, p.printer, p.program.messages(),
                          p.program.state().Holds);
         },
         [](Paths& p) { return p.printer.itemAliveAtPrint; }},
        {"printer set-up dialog",
         [](Paths& p, const std::function<void()>& during) {
             p.printer.duringSetup = during;
             PrinterSetupCommand(p.printer, p.program.state().Holds);
         },
         [](Paths&) { return std::optional<bool>(); }},
        {"paste: the box of a file that cannot be read",
         [](Paths& p, const std::function<void()>& during) {
             auto& held = static_cast<TTextClipItem&>(*p.selection.selected);
             std::filesystem::remove(*held.FileName);
             p.removedHeldFile = true;
             p.boxes.whileOpen = [during](const auto&) { during(); };
             p.program.bbPasteAllToAppClick(PasteSender::bbPasteOnly);
         },
         [](Paths&) { return std::optional<bool>(); }},
        {"the box of a capture that could not be stored",
         [](Paths& p, const std::function<void()>& during) {
             // A picture that cannot be written is refused whole: it takes no list place.
             p.files.failWritesInto(p.dataDir());
             p.copy({{kFormatBitmap, testing::pngHeader(2, 2, 8, 2)}});
             p.files.healWritesInto(p.dataDir());
             p.boxes.whileOpen = [during](const auto&) { during(); };
             p.deliverPosted();
         },
         [](Paths&) { return std::optional<bool>(); }},
        // To add with their dialogs: save, information, edit, profile, delete confirmations,
        // template entry.
    };
    const std::vector<std::string> expectedReach = {"alive", "none", "alive", "none", "alive",
                                                    "alive", "none", "none",  "none"};
    ASSERT_EQ(std::size(paths), expectedReach.size());
    // The Ok of the nickname dialog names the held item, and the trim keeps named items: the
    // next oldest plain item goes instead.
    const std::vector<bool> heldKept = {true,  false, false, false, false,
                                        false, false, false, false};
    ASSERT_EQ(std::size(paths), heldKept.size());

    for (std::size_t i = 0; i < std::size(paths); ++i) {
        const ModalPath& path = paths[i];
        SCOPED_TRACE(path.name);
        Paths p;
        ASSERT_TRUE(p.start());
        const int limit = p.program.settings().TextListLimit;
        p.copyText(kOldest);
        for (int n = 1; n < limit; ++n)
            p.copyText("text " + std::to_string(n));
        TClipStringList& texts = p.list(TextPage);
        ASSERT_EQ(texts.size(), static_cast<std::size_t>(limit));
        TClipItem* held = &texts.item(texts.size() - 1);
        const std::string heldFile = *static_cast<TTextClipItem*>(held)->FileName;
        p.selection.selected = held;
        p.form.list = &texts;
        p.printer.list = &texts;

        bool captured = false;
        path.run(p, [&] {
            p.views.refreshes.clear();
            p.copyText("copied meanwhile");
            captured = true;
            // The list holds one more than its limit, the held item still at its end.
            EXPECT_EQ(texts.size(), static_cast<std::size_t>(limit) + 1);
            EXPECT_EQ(texts.indexOf(held), limit);
            EXPECT_EQ(std::filesystem::exists(heldFile), !p.removedHeldFile);
        });
        ASSERT_TRUE(captured);

        const std::optional<bool> reached = path.reachedLivingItem(p);
        EXPECT_EQ(reached ? (*reached ? "alive" : "freed") : "none", expectedReach[i]);
        // After the loop the surplus is gone and the text list shows it.
        EXPECT_EQ(texts.size(), static_cast<std::size_t>(limit));
        EXPECT_EQ(texts.indexOf(held), heldKept[i] ? limit - 1 : -1);
        EXPECT_EQ(std::filesystem::exists(heldFile), heldKept[i]);
        EXPECT_EQ(static_cast<TTextClipItem&>(texts.item(0)).GetText().c_str(),
                  std::string("copied meanwhile"));
        ASSERT_FALSE(p.views.refreshes.empty());
        EXPECT_EQ(p.views.refreshes.back(), "text");
        EXPECT_FALSE(p.program.state().Holds.active());
    }
}

TEST(HeldItems, HoldsNestAndTheLastOneTrims) {
    ProgramHarness p;
    ASSERT_TRUE(p.start());
    const int limit = p.program.settings().TextListLimit;
    for (int n = 0; n < limit; ++n)
        p.copyText("text " + std::to_string(n));
    ItemHolds& holds = p.program.state().Holds;
    {
        ItemHold outer(holds);
        {
            ItemHold inner(holds);
            p.copyText("one");
        }
        p.copyText("two");
        EXPECT_EQ(p.list(TextPage).size(), static_cast<std::size_t>(limit) + 2);
    }
    EXPECT_EQ(p.list(TextPage).size(), static_cast<std::size_t>(limit));
}

TEST(HeldItems, MergedItemOfMultiCaptureStaysValidWhileHeld) {
    ProgramHarness p;
    ASSERT_TRUE(p.start());
    const int limit = p.program.settings().TextListLimit;
    for (int n = 0; n < limit; ++n)
        p.copyText("text " + std::to_string(n));
    p.program.mMultiCaptureClick();
    {
        ItemHold hold(p.program.state().Holds);
        p.copyText("first");
        p.copyText(" second");
    }
    ASSERT_NE(p.program.engine().mergedItem(), nullptr);
    EXPECT_EQ(p.list(TextPage).indexOf(p.program.engine().mergedItem()), 0);
    p.copyText(" third");
    EXPECT_EQ(p.program.engine().mergedItem()->GetText().c_str(),
              std::string("first second third"));
    EXPECT_EQ(p.list(TextPage).size(), static_cast<std::size_t>(limit));
}

}  // namespace
}  // namespace corvanta
