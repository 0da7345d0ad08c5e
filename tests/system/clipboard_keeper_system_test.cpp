// The clipboard outlives its owner, on the real program: a text or a picture copied with xclip
// can still be pasted after xclip has ended, without a new clip; a copy marked secret is not
// kept; a program that hands its clipboard over with SAVE_TARGETS as it exits leaves its data
// readable; with KeepClipboard=0 none of this happens.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/clip_store.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"
#include "tests/system/program_test_support.h"

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using programtest::readFile;
using programtest::waitFor;
using programtest::writeFile;
using x11test::Child;

// How long a look for something that must not happen lasts: what the program does on an
// owner's end it does within milliseconds.
constexpr std::chrono::milliseconds kBoundedLook{1500};

class ClipboardKeeperSystemTest : public programtest::ProgramTest {
protected:
    void startWith(const std::string& settings) {
        writeFile(programFile("corvanta.ini"), settings);
        corvanta_ = startCorvanta();
        ASSERT_TRUE(waitUntilRunning());
    }
    std::string dataDir() const { return programFile("clipdata"); }
    std::uintmax_t journalSize() const {
        std::error_code ec;
        const std::uintmax_t n = fs::file_size(dataDir() + "/corvanta.jnl", ec);
        return ec ? 0 : n;
    }
    // xclip offers the file's bytes as target; returns once the program captured them (its
    // journal took the clip).
    std::unique_ptr<Child> copyAndWait(const std::string& target, const std::string& bytes) {
        const std::string file = dir.file("copy" + std::to_string(++copies_));
        writeFile(file, bytes);
        const std::uintmax_t before = journalSize();
        auto owner =
            std::make_unique<Child>(std::vector<std::string>{"xclip", "-selection", "clipboard",
                                                             "-quiet", "-t", target, "-i", file},
                                    env());
        EXPECT_TRUE(waitFor([&] { return journalSize() > before; })) << "no capture of " << target;
        return owner;
    }
    static void end(std::unique_ptr<Child>& owner) {
        owner->terminate();
        owner->wait();
        owner.reset();
    }
    // Whether the clipboard gives nothing during the whole look.
    bool staysEmpty() const {
        return !waitFor([&] { return clipboard().has_value(); }, kBoundedLook);
    }
    // The store as the program wrote it at the end of the session.
    std::unique_ptr<ClipStore> storeAtTheEnd(testing::TestEnv& t) {
        EXPECT_EQ(endWithSigterm(*corvanta_), 0);
        t.env.dataDir = dataDir();
        auto store = std::make_unique<ClipStore>();
        const std::string index = readFile(dataDir() + "/corvanta.dta");
        EXPECT_FALSE(readIndex(t.env, Bytes(index.begin(), index.end()), *store));
        return store;
    }

    std::unique_ptr<Child> corvanta_;
    int copies_ = 0;
};

constexpr const char* kSettings = "[General]\nDayTips=0\n";

TEST_F(ClipboardKeeperSystemTest, ATextStaysAfterXclipEndedAndIsNotCapturedAgain) {
    startWith(kSettings);
    auto owner = copyAndWait("UTF8_STRING", "outlives xclip");
    end(owner);
    ASSERT_TRUE(waitFor([&] {
        return clipboard() == std::optional<std::string>("outlives xclip");
    })) << "the text went with its owner";
    EXPECT_EQ(clipboard("TARGETS").value_or("").find("UTF8_STRING") != std::string::npos, true);

    testing::TestEnv t;
    std::unique_ptr<ClipStore> store = storeAtTheEnd(t);
    const TClipStringList& texts = store->activeList(TextPage);
    ASSERT_EQ(texts.size(), 1u);  // the kept text is no new clip
    EXPECT_EQ(std::string(dynamic_cast<TTextClipItem&>(texts.item(0)).GetText().bytes()),
              "outlives xclip");
}

TEST_F(ClipboardKeeperSystemTest, APictureStaysAfterXclipEndedWithTheSamePixels) {
    startWith(kSettings);
    QImage image(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(30 * x, 40 * y, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    auto owner = copyAndWait("image/png", png.toStdString());
    end(owner);
    std::optional<std::string> kept;
    ASSERT_TRUE(waitFor([&] { return (kept = clipboard("image/png")).has_value(); }))
        << "the picture went with its owner";
    QImage back;
    ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(kept->data()),
                                  static_cast<int>(kept->size()), "PNG"));
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image);

    testing::TestEnv t;
    std::unique_ptr<ClipStore> store = storeAtTheEnd(t);
    EXPECT_EQ(store->activeList(BitmapsPage).size(), 1u);
}

TEST_F(ClipboardKeeperSystemTest, ASecretCopyLeavesTheClipboardEmptyWhenItsOwnerEnds) {
    startWith(kSettings);
    programtest::ClipboardReadWatch reads(server.display());
    ASSERT_TRUE(reads.watching());
    auto before = copyAndWait("UTF8_STRING", "an older clip");
    writeFile(dir.file("password"), "hunter2");
    writeFile(dir.file("hint"), "secret");
    reads.drain();
    auto secret = std::make_unique<Child>(
        std::vector<std::string>{CORVANTA_OFFER_HELPER, "UTF8_STRING::" + dir.file("password"),
                                 "x-kde-passwordManagerHint::" + dir.file("hint")},
        env(), true);
    ASSERT_EQ(secret->readLine(), "owned");
    ASSERT_TRUE(reads.waitForRead()) << "no read of the targets";
    ASSERT_TRUE(reads.waitForRead()) << "no read of the hint";
    before.reset();
    end(secret);
    EXPECT_TRUE(staysEmpty()) << clipboard().value_or("");
}

TEST_F(ClipboardKeeperSystemTest, AClientThatAsksForSaveTargetsLeavesItsDataReadable) {
    startWith(kSettings);
    const std::optional<std::string> managerTargets = [&] {
        std::optional<std::string> t;
        waitFor([&] {
            x11test::RunResult r = run({CORVANTA_CLIPBOARD_CLIENT, "manager"});
            if (r.status == 0)
                t = r.output;
            return t.has_value();
        });
        return t;
    }();
    ASSERT_TRUE(managerTargets.has_value()) << "nobody owns CLIPBOARD_MANAGER";
    EXPECT_NE(managerTargets->find("SAVE_TARGETS"), std::string::npos) << *managerTargets;

    // A text above the automatic capture's 32 KB is no clip: only the save keeps it.
    std::string large;
    for (int n = 0; n < 40000; ++n)
        large.push_back(static_cast<char>('a' + n % 26));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string text;
    } cases[] = {
        {"every target", {"--bytes", "40000"}, large},
        {"the listed targets", {"--text", "saved as listed", "--list"}, "saved as listed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {CORVANTA_CLIPBOARD_CLIENT, "save"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Child client(argv, env(), true);
        EXPECT_EQ(client.readLine(), "owned");
        EXPECT_EQ(client.readLine().substr(0, 6), "saved ");
        EXPECT_EQ(client.wait(), 0);
        EXPECT_EQ(clipboard(), std::optional<std::string>(c.text));
    }
}

TEST_F(ClipboardKeeperSystemTest, AtItsEndTheProgramHandsTheClipboardToTheRunningManager) {
    Child manager({CORVANTA_CLIPBOARD_CLIENT, "keep"}, env(), true);
    ASSERT_EQ(manager.readLine(), "owned");
    writeFile(programFile("corvanta.ini"), kSettings);
    const std::string errors = dir.file("errors");
    corvanta_ = std::make_unique<Child>(
        std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", program(), errors},
        env());
    ASSERT_TRUE(waitUntilRunning());
    auto owner = copyAndWait("UTF8_STRING", "handed over");
    end(owner);
    ASSERT_TRUE(waitFor([&] { return clipboard() == std::optional<std::string>("handed over"); }));
    ASSERT_EQ(endWithSigterm(*corvanta_), 0);
    EXPECT_EQ(manager.readLine(), "kept handed over");
    EXPECT_EQ(clipboard(), std::optional<std::string>("handed over"));
    // The manager that was there first was left alone, and that was said once.
    const std::string said = readFile(errors);
    const std::string line = "another program is the clipboard manager";
    const std::size_t first = said.find(line);
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(line, first + 1), std::string::npos) << said;
}

TEST_F(ClipboardKeeperSystemTest, WithKeepClipboardOffNothingIsKept) {
    startWith("[General]\nDayTips=0\nKeepClipboard=0\n");
    auto owner = copyAndWait("UTF8_STRING", "not kept");
    end(owner);
    EXPECT_TRUE(staysEmpty()) << clipboard().value_or("");
    // No clipboard manager either: programs that end keep their clipboard to themselves.
    EXPECT_NE(run({CORVANTA_CLIPBOARD_CLIENT, "manager"}).status, 0);
}

}  // namespace
}  // namespace corvanta
