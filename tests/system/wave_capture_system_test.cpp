// A wave sound copied as audio/x-wav or audio/wav (as file managers and xclip offer it) is
// captured into the Others page as a "Riff Wave Format" clip holding the file's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "store/app_profile.h"
#include "store/clip_store.h"
#include "store/general_clip_item.h"
#include "tests/fakes/fake_env.h"
#include "tests/system/program_test_support.h"

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using programtest::readFile;
using programtest::waitFor;
using programtest::writeFile;
using x11test::Child;

// Appends the low byte first, the little-endian order that RIFF needs whatever the host's own
// order: 1636 (0x0664) goes out as 64 06.
void put16(std::string& b, unsigned v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Low half before high half, so all four bytes come out little-endian: 1636 gives 64 06 00 00.
void put32(std::string& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A tenth of a second of 16-bit mono at 8000 frames a second: more than the store keeps in
// memory, so the clip gets an item file.
std::string waveFile() {
    std::string samples;
    // The mask wraps the ramp within 16 bits: sample 198 is 65538, stored as 2.
    for (unsigned i = 0; i < 800; ++i)
        put16(samples, (i * 331u) & 0xFFFF);
    std::string b = "RIFF";
    // The RIFF size leaves out its own 8-byte tag and size field: 44 header bytes less 8 is 36,
    // plus 1600 bytes of samples gives 1636 for a file of 1644.
    put32(b, static_cast<std::uint32_t>(36 + samples.size()));
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, 8000);
    // Bytes per second, 8000 frames of 2 bytes each; it must agree with the rate above and the
    // frame size below.
    put32(b, 16000);
    put16(b, 2);
    put16(b, 16);
    b += "data";
    put32(b, static_cast<std::uint32_t>(samples.size()));
    return b + samples;
}

std::vector<std::string> itemFiles(const std::string& dir, const std::string& suffix) {
    std::vector<std::string> found;
    std::error_code ec;
    // With the error code, a directory that cannot be opened yields an empty list instead of an
    // exception, so the test can poll before it exists.
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() == suffix)
            found.push_back(e.path().string());
    }
    return found;
}

class WaveCaptureSystemTest : public programtest::ProgramTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(WaveCaptureSystemTest, CopiedWaveLandsOnTheOthersPage) {
    writeFile(programFile("corvanta.ini"), "[General]\nDayTips=0\n");
    // The default profile with waves captured automatically up to 64 K.
    TAppList profiles = defaultProfiles();
    profiles.FindProfile("")->Formats.emplace_back("Riff Wave Format",
                                                   std::uint8_t(CaptureMode::Auto), 64, false);
    const Bytes profileBytes = writeProfiles(profiles);
    writeFile(programFile("corvanta.prf"), std::string(profileBytes.begin(), profileBytes.end()));
    auto corvanta = startCorvanta();
    ASSERT_TRUE(waitUntilRunning());

    const std::string wave = waveFile();
    writeFile(dir.file("sound.wav"), wave);
    // With -quiet xclip stays in the foreground and serves the selection as this child, which must
    // outlive the capture.
    Child owner({"xclip", "-selection", "clipboard", "-quiet", "-t", GetParam(), "-i",
                 dir.file("sound.wav")},
                env());
    ASSERT_TRUE(waitFor([&] { return itemFiles(dataDir(), ".oth").size() == 1; }));
    // The index is read back only after the program has ended, so the test does not race its
    // writes.
    ASSERT_EQ(endWithSigterm(*corvanta), 0);

    testing::TestEnv t;
    t.env.dataDir = dataDir();
    ClipStore store;
    const std::string index = readFile(indexFile());
    ASSERT_FALSE(readIndex(t.env, Bytes(index.begin(), index.end()), store));
    ASSERT_EQ(store.activeList(OthersPage).size(), 1u);
    const auto* item = dynamic_cast<const TGeneralClipItem*>(&store.activeList(OthersPage).item(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetTypeName(), "Riff Wave Format");
    EXPECT_EQ(item->FormatId, 12);
    const Bytes data = item->ReadData();
    // Compared as a bool so that a mismatch does not print 1644 binary bytes.
    EXPECT_TRUE(std::string(data.begin(), data.end()) == wave) << "the clip is not the file";
    EXPECT_TRUE(store.activeList(TextPage).empty());
}

INSTANTIATE_TEST_SUITE_P(Targets, WaveCaptureSystemTest,
                         ::testing::Values("audio/x-wav", "audio/wav"), [](const auto& info) {
                             // Test names allow no slash or hyphen, so the targets cannot serve as
                             // names; a third target would need its own name here, as duplicates
                             // are rejected.
                             return std::string(info.index == 0 ? "AudioXWav" : "AudioWav");
                         });

}  // namespace
}  // namespace corvanta
