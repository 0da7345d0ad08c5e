// The built program killed with SIGKILL at random moments while texts are copied with xclip,
// and started again each time: every clip copied more than a second before a kill, and every
// clip the program had written before it, is in its files after the kill. The files are read
// with the program's own readers (index, then journal), as its next start reads them.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "store/clip_store.h"
#include "store/journal.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"
#include "tests/system/program_test_support.h"

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using programtest::readFile;
using programtest::writeFile;
using x11test::Child;
using Steady = std::chrono::steady_clock;

constexpr int kKills = 30;
constexpr auto kPromise = std::chrono::seconds(1);

struct Copy {
    std::string text;
    Steady::time_point at;  // when xclip was started with it
    bool seen = false;      // found in the program's files before the kill
    // Must be in the files from the kill of its run on: seen, or copied more than a second
    // before that kill.
    bool kept = false;
};

class JournalSystemTest : public programtest::ProgramTest {
protected:
    std::string dataDir() const { return programFile("clipdata"); }

    // The texts of the Text Active List, oldest first, as the next start would load them.
    std::vector<std::string> storedTexts(bool journalToo = true) const {
        testing::TestEnv t;
        t.env.dataDir = dataDir();
        ClipStore store;
        store.makeDefault();
        const std::string index = dataDir() + "/corvanta.dta";
        if (fs::exists(index)) {
            const std::string bytes = readFile(index);
            readIndex(t.env, Bytes(bytes.begin(), bytes.end()), store);
        }
        if (journalToo) {
            const std::string bytes = readFile(dataDir() + "/" + kJournalFileName);
            replayJournal(t.env, Bytes(bytes.begin(), bytes.end()), store);
        }
        std::vector<std::string> texts;
        const TClipStringList& list = store.activeList(TextPage);
        for (std::size_t i = list.size(); i-- > 0;) {
            if (auto* item = dynamic_cast<TTextClipItem*>(&list.item(i)))
                texts.push_back(item->TextData.value_or(std::string()));
        }
        return texts;
    }
    static bool holds(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // xclip offers the text until another program takes the clipboard.
    void offer(const std::string& text) {
        const std::string file = dir.file("copy.txt");
        writeFile(file, text);
        owners_.push_back(std::make_unique<Child>(
            std::vector<std::string>{"xclip", "-selection", "clipboard", "-quiet", "-i", file},
            env()));
        // Owners that lost the clipboard have ended; keep the newest two.
        while (owners_.size() > 2)
            owners_.erase(owners_.begin());
    }

    // Copies the text until the program has written it (a program just started may not
    // capture yet); false when the guard ran out.
    bool copyUntilStored(Copy& c) {
        const auto guard = Steady::now() + programtest::kGuard;
        while (Steady::now() < guard) {
            c.at = Steady::now();
            offer(c.text);
            if (programtest::waitFor([&] { return holds(storedTexts(), c.text); },
                                     std::chrono::seconds(2))) {
                c.seen = true;
                return true;
            }
        }
        return false;
    }

    std::vector<std::unique_ptr<Child>> owners_;
};

TEST_F(JournalSystemTest, EveryClipCopiedASecondBeforeAKillIsThereAfterTheRestart) {
    // Room for every clip of the test in the Active List, and no tips at the start.
    writeFile(programFile("corvanta.ini"), "[ActiveLists]\nText=30000\n\n[General]\nDayTips=0\n");
    const unsigned seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> killDelayMs(0, 1500);

    std::vector<Copy> copies;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + ", seed " + std::to_string(seed));
        auto corvanta = startCorvanta();
        ASSERT_TRUE(waitUntilRunning());
        // The first copy shows that the program captures; the kill comes at a random
        // moment after it.
        copies.push_back({"kill " + std::to_string(kill) + " first copy", {}});
        ASSERT_TRUE(copyUntilStored(copies.back()));
        const auto killAt = Steady::now() + std::chrono::milliseconds(killDelayMs(rng));
        const std::size_t firstOfRun = copies.size() - 1;
        std::optional<std::size_t> pending;
        // The moment the kill was decided on (it follows at once).
        Steady::time_point killedAt;
        for (int n = 1;;) {
            const auto now = killedAt = Steady::now();
            if (!pending) {
                if (now >= killAt)
                    break;
                copies.push_back(
                    {"kill " + std::to_string(kill) + " copy " + std::to_string(n++), now});
                offer(copies.back().text);
                pending = copies.size() - 1;
            }
            if (holds(storedTexts(), copies[*pending].text)) {
                copies[*pending].seen = true;
                pending.reset();
                continue;
            }
            // A copy still being captured is killed with the program when it is younger than
            // the promise; an older one is waited for (a slow capture is not what this
            // test is about), within the guard.
            if (now >= killAt && now - copies[*pending].at < kPromise)
                break;
            ASSERT_LT(now - copies[*pending].at, programtest::kGuard)
                << copies[*pending].text << " was never stored";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(corvanta->pid(), SIGKILL);
        waitForExit(*corvanta);

        for (std::size_t i = firstOfRun; i < copies.size(); ++i)
            copies[i].kept = copies[i].seen || copies[i].at + kPromise <= killedAt;

        const std::vector<std::string> stored = storedTexts();
        std::vector<std::string> expected;
        for (const Copy& c : copies) {
            if (c.kept) {
                EXPECT_TRUE(holds(stored, c.text)) << c.text << " was lost";
                expected.push_back(c.text);
            }
        }
        // In the order copied, once each (a copy the kill caught may be there as well).
        std::vector<std::string> inOrder;
        for (const std::string& s : stored) {
            if (std::find(expected.begin(), expected.end(), s) != expected.end())
                inOrder.push_back(s);
        }
        EXPECT_EQ(inOrder, expected);
        if (HasFailure())
            return;
    }

    std::printf("%zu copies over %d kills\n", copies.size(), kKills);

    // A last start and a clean end: the index alone holds every clip, the journal is empty.
    auto corvanta = startCorvanta();
    ASSERT_TRUE(waitUntilRunning());
    ASSERT_EQ(endWithSigterm(*corvanta), 0);
    const std::vector<std::string> indexed = storedTexts(false);
    for (const Copy& c : copies) {
        if (c.kept) {
            EXPECT_TRUE(holds(indexed, c.text)) << c.text;
        }
    }
    EXPECT_EQ(fs::file_size(dataDir() + "/" + kJournalFileName), 0u);
}

}  // namespace
}  // namespace corvanta
