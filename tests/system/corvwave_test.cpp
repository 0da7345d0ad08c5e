// The wave viewer corvwave.so loaded as the program loads it, with ALSA's default device
// routed to a file (a file PCM over a null sink): what the viewer plays is what the file holds.
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "plugins/corvanta_viewer.h"

namespace {

using Bytes = std::vector<unsigned char>;
using namespace std::chrono_literals;

// Low byte first, as RIFF stores its numbers: 8000 (0x1F40) goes in as 40 1F. Bits above the
// sixteenth are dropped.
void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Copies exactly four characters, so id must have at least four; the space in "fmt " counts as one
// of them.
void putId(Bytes& b, const char* id) {
    b.insert(b.end(), id, id + 4);
}

// A RIFF WAVE image with a plain fmt chunk (or an extensible one of the same sub-format)
// and the samples in its data chunk.
Bytes wave(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits, const Bytes& samples,
           bool extensible = false) {
    // The plain chunk comes to 16 bytes. With the 12 bytes of RIFF and WAVE and two 8-byte chunk
    // headers the samples then start at offset 44, the format tag lies at 20 and the data size at
    // 40. The damaged cases below patch the image at these offsets, so a change of layout here
    // must be carried over to them.
    Bytes fmt;
    put16(fmt, extensible ? 0xFFFE : tag);
    put16(fmt, channels);
    put32(fmt, rate);
    put32(fmt, rate * channels * (bits / 8));
    put16(fmt, channels * (bits / 8));
    put16(fmt, bits);
    if (extensible) {
        // The extension is 22 bytes long: 2 for the valid bits, 4 for the channel mask, 2 for the
        // real tag and 14 for the tail. The chunk grows to 40 bytes and the samples start at 68.
        put16(fmt, 22);
        // Integer samples in 32 bits are declared as 24 valid bits in a 32-bit container; float
        // samples keep their full width.
        put16(fmt, bits == 32 && tag == 1 ? 24 : bits);
        put32(fmt, 0);
        put16(fmt, tag);
        const unsigned char tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), std::begin(tail), std::end(tail));
    }
    Bytes out;
    putId(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header: WAVE (4), the fmt header (8) and body, the
    // data header (8) and body. 1600 bytes of samples in a plain image give 1636.
    put32(out, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + samples.size()));
    putId(out, "WAVE");
    putId(out, "fmt ");
    put32(out, static_cast<std::uint32_t>(fmt.size()));
    out.insert(out.end(), fmt.begin(), fmt.end());
    putId(out, "data");
    put32(out, static_cast<std::uint32_t>(samples.size()));
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

// Bytes that are not silence and differ from frame to frame, seeded so that two sounds differ.
Bytes pattern(std::size_t size, unsigned seed) {
    Bytes b(size);
    // The arithmetic wraps at 32 bits, so a size and seed give the same bytes in each run.
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& c : b) {
        x = x * 1103515245u + 12345u;
        // Takes bits 16 to 23, since the lowest bits of such a generator repeat after a few steps.
        c = static_cast<unsigned char>(x >> 16);
    }
    return b;
}

// Polls every millisecond and looks before it sleeps, so a condition that already holds costs no
// wait. False means that the guard time ran out.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds guard = 10s) {
    const auto end = std::chrono::steady_clock::now() + guard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A file that is not there reads as an empty string, the same as an empty file; outputSize() tells
// the two apart.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string asString(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// Linux lists each thread of the process as a directory in /proc/self/task; the entries "." and
// ".." are left out. 0 means that the folder could not be opened.
std::size_t threadCount() {
    std::size_t n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// corvwave.so opened as the host opens it; the block handed to VIEW stays valid until DONE.
class Viewer {
public:
    Viewer() : handle_(dlopen(CORVWAVE_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
        // After a failed load the entry pointers stay null and loaded() answers false; view() and
        // done() call through them unchecked, so tests ask loaded() first.
        if (handle_ == nullptr)
            return;
        view_ = reinterpret_cast<CorvantaViewFunction>(dlsym(handle_, "VIEW"));
        done_ = reinterpret_cast<CorvantaDoneFunction>(dlsym(handle_, "DONE"));
        formatName_ = reinterpret_cast<CorvantaNameFunction>(dlsym(handle_, "CORVANTAFORMATNAME"));
        programName_ =
            reinterpret_cast<CorvantaNameFunction>(dlsym(handle_, "CORVANTAPROGRAMNAME"));
    }
    ~Viewer() { unload(); }
    // A copy would close the same library handle a second time.
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    bool loaded() const {
        return handle_ != nullptr && view_ != nullptr && done_ != nullptr &&
               formatName_ != nullptr && programName_ != nullptr;
    }
    void view(const Bytes& data) {
        data_ = data;
        block_ = CorvantaBlock{static_cast<std::uint32_t>(data_.size()), data_.data()};
        view_(&block_, "Riff Wave Format", "xclip");
    }
    void done() { done_(); }
    std::string formatName() const { return formatName_(); }
    std::string programName() const { return programName_(); }
    void unload() {
        if (handle_ != nullptr)
            dlclose(handle_);
        // Clearing the handle lets the destructor run after an explicit unload() without a second
        // dlclose, and makes loaded() false. The entry pointers keep their old addresses, so
        // nothing may be called through them from here on.
        handle_ = nullptr;
    }

private:
    void* handle_;
    CorvantaViewFunction view_ = nullptr;
    CorvantaDoneFunction done_ = nullptr;
    CorvantaNameFunction formatName_ = nullptr;
    CorvantaNameFunction programName_ = nullptr;
    // block_ points into this copy instead of owning bytes, so the two are set together in view().
    Bytes data_;
    CorvantaBlock block_{0, nullptr};
};

// A private ALSA configuration, read by the library at its first call, that makes the default
// device write what it is given into out.raw.
class CorvwaveTest : public ::testing::Test {
protected:
    // The suites derived from this fixture run this again, each with a new folder in the shared
    // dir_, after the suite before has removed its own.
    static void SetUpTestSuite() {
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char tmpl[] = "/tmp/corvwave-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // The stream is a temporary: the file is complete and closed at the end of the statement,
        // before the variable points ALSA to it.
        const std::string conf = dir_ + "/asound.conf";
        std::ofstream(conf) << "pcm.!default {\n  type file\n  slave.pcm { type null }\n"
                            << "  file \"" << dir_ << "/out.raw\"\n  format \"raw\"\n}\n";
        setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
    }
    static void TearDownTestSuite() {
        std::remove((dir_ + "/out.raw").c_str());
        std::remove((dir_ + "/asound.conf").c_str());
        // rmdir takes only an empty folder, so both files go first, and a test that puts another
        // file here must remove it itself.
        rmdir(dir_.c_str());
    }
    void SetUp() override {
        // Without this the output of the test before would count as this one's, and a size of -1
        // could not prove that the device stayed closed.
        std::remove(output().c_str());
        ASSERT_TRUE(viewer.loaded()) << dlerror();
    }

    static std::string output() { return dir_ + "/out.raw"; }
    // The size of the output file, -1 while there is none.
    static long long outputSize() {
        struct stat st {};
        return stat(output().c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    }

    Viewer viewer;
    static std::string dir_;
};

std::string CorvwaveTest::dir_;

// A 16-bit mono sound of the given length at 8000 frames a second.
Bytes sound16(std::chrono::milliseconds length, unsigned seed, Bytes* samples = nullptr) {
    // 8 frames a millisecond at 2 bytes each: 100 ms are 1600 bytes, 10 s are 160000.
    const Bytes s = pattern(static_cast<std::size_t>(length.count()) * 8 * 2, seed);
    if (samples != nullptr)
        *samples = s;
    return wave(1, 1, 8000, 16, s);
}

struct PlayCase {
    const char* name;
    unsigned tag, channels;
    std::uint32_t rate;
    unsigned bits;
    bool extensible;
};

class CorvwavePlays : public CorvwaveTest, public ::testing::WithParamInterface<PlayCase> {};

// Each encoding goes to the device as it is stored: the file holds exactly the data chunk.
TEST_P(CorvwavePlays, FileReceivesExactlyTheSamples) {
    const PlayCase& c = GetParam();
    const std::size_t frames = c.rate / 20;  // 50 ms
    // For the packed 24-bit stereo case: 48000 / 20 = 2400 frames, times 2 channels, times 3
    // bytes, is 14400 bytes.
    const Bytes samples = pattern(frames * c.channels * (c.bits / 8), c.bits + c.channels);
    viewer.view(wave(c.tag, c.channels, c.rate, c.bits, samples, c.extensible));
    // A sound shorter than the quick view ends by itself, before DONE.
    ASSERT_TRUE(waitFor([&] { return outputSize() == static_cast<long long>(samples.size()); }))
        << "the file holds " << outputSize() << " bytes of " << samples.size();
    viewer.done();
    // Compared again after DONE, so bytes added while the device closes would show. Comparing
    // inside EXPECT_TRUE keeps a failure from printing the binary data.
    EXPECT_TRUE(readAll(output()) == asString(samples));
}

// Tag 1 is integer PCM and tag 3 is IEEE float. The last argument turns the case name into the
// test name, so names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Encodings, CorvwavePlays,
                         ::testing::Values(PlayCase{"Unsigned8Mono", 1, 1, 11025, 8, false},
                                           PlayCase{"Signed16Stereo", 1, 2, 44100, 16, false},
                                           PlayCase{"Signed24Packed", 1, 2, 48000, 24, false},
                                           PlayCase{"Signed32", 1, 1, 22050, 32, false},
                                           PlayCase{"Float32", 3, 2, 44100, 32, false},
                                           PlayCase{"Float64", 3, 1, 8000, 64, false},
                                           PlayCase{"Extensible24In32", 1, 2, 48000, 32, true},
                                           PlayCase{"ExtensibleFloatEightChannels", 3, 8, 16000, 32,
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorvwaveTest, DoneInTheMiddleOfALongSoundStopsItAtOnce) {
    Bytes samples;
    viewer.view(sound16(10s, 1, &samples));
    // Waits for the first bytes so that DONE meets a sound that is really playing and not one
    // still starting.
    ASSERT_TRUE(waitFor([] { return outputSize() > 0; }));
    viewer.done();
    const long long stoppedAt = outputSize();
    // At 16000 bytes a second a sound still running would add about 4800 bytes in this time.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(outputSize(), stoppedAt) << "the sound went on after DONE";
    // Shows that DONE cut the sound short; the prefix check below would also pass if all of it had
    // been played.
    EXPECT_LT(stoppedAt, static_cast<long long>(samples.size()));
    const std::string played = readAll(output());
    EXPECT_TRUE(asString(samples).compare(0, played.size(), played) == 0)
        << "what was played is not the start of the sound";
}

TEST_F(CorvwaveTest, ViewWhilePlayingStopsTheOldSoundFirst) {
    viewer.view(sound16(10s, 1));
    ASSERT_TRUE(waitFor([] { return outputSize() > 0; }));
    Bytes second;
    // No DONE in between: VIEW itself has to end the first sound. The seeds differ, so bytes left
    // from the first sound cannot pass for the second.
    viewer.view(sound16(100ms, 2, &second));
    // The first sound's last frames reach the file as its device closes; the second sound's
    // device then starts the file anew.
    EXPECT_TRUE(waitFor([&] { return readAll(output()) == asString(second); }))
        << "the file holds " << outputSize() << " bytes, not the second sound alone";
    viewer.done();
    EXPECT_TRUE(readAll(output()) == asString(second));
}

TEST_F(CorvwaveTest, DoneWithoutViewAndDoneTwiceAreHarmless) {
    viewer.done();
    Bytes samples;
    viewer.view(sound16(50ms, 3, &samples));
    ASSERT_TRUE(waitFor([&] { return outputSize() == static_cast<long long>(samples.size()); }));
    viewer.done();
    viewer.done();
    EXPECT_TRUE(readAll(output()) == asString(samples));
}

TEST_F(CorvwaveTest, UnloadAfterDoneLeavesNoThreadAndLoadsAgain) {
    // dlopen counts its handles, so while the fixture's own is open the unload() in the loop would
    // leave the library in memory. The thread count is taken after this for the same reason.
    viewer.unload();
    const std::size_t before = threadCount();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Viewer again;
        ASSERT_TRUE(again.loaded());
        again.view(sound16(10s, 4));
        ASSERT_TRUE(waitFor([] { return outputSize() > 0; }));
        EXPECT_GT(threadCount(), before) << "the sound plays on a thread of its own";
        again.done();
        again.unload();
        EXPECT_EQ(threadCount(), before);
        // Otherwise the second round would find the first round's bytes and go on before its own
        // sound has started.
        std::remove(output().c_str());
    }
}

// ALSA reads its configuration again when the files it names change: a default device that
// cannot be opened (no such card) plays nothing, and VIEW and DONE go on as before.
TEST_F(CorvwaveTest, DeviceThatCannotOpenPlaysNothingAndDoesNotCrash) {
    const std::string conf = dir_ + "/nocard.conf";
    std::ofstream(conf) << "pcm.!default {\n  type hw\n  card 31\n}\n";
    // Copied into a string, because the setenv that follows may invalidate the pointer getenv
    // returned.
    const std::string routed = std::getenv("ALSA_CONFIG_PATH");
    setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
    viewer.view(sound16(10s, 6));
    std::this_thread::sleep_for(200ms);
    // DONE comes before the path is put back, so that this view is over when the working device
    // returns.
    viewer.done();
    setenv("ALSA_CONFIG_PATH", routed.c_str(), 1);
    // Also needed by the suite's teardown, whose rmdir would fail on a folder that still holds
    // this file.
    std::remove(conf.c_str());
    EXPECT_EQ(outputSize(), -1);

    // With the routed device back, the next quick view plays.
    Bytes samples;
    viewer.view(sound16(50ms, 7, &samples));
    ASSERT_TRUE(waitFor([&] { return outputSize() == static_cast<long long>(samples.size()); }));
    viewer.done();
    EXPECT_TRUE(readAll(output()) == asString(samples));
}

TEST_F(CorvwaveTest, NamesTheFormatAndEveryProgram) {
    EXPECT_EQ(viewer.formatName(), "Riff Wave Format");
    EXPECT_EQ(viewer.programName(), "Default");
}

TEST_F(CorvwaveTest, ExportsOnlyTheFourEntries) {
    // The library path is joined to the command at compile time, so the macro must be a string
    // literal. Undefined symbols are left out of the listing, so each line starts with an address.
    FILE* nm = popen("nm -D --defined-only " CORVWAVE_LIBRARY, "r");
    ASSERT_NE(nm, nullptr);
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, nm) != nullptr) {
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type >> name;
        if (type != "A")  // version nodes
            names.insert(name);
    }
    // popen succeeds even when the shell cannot find nm; the exit status is what reveals it.
    ASSERT_EQ(pclose(nm), 0);
    // Comparing whole sets makes an extra export fail the test as well as a missing one.
    EXPECT_EQ(names,
              (std::set<std::string>{"CORVANTAFORMATNAME", "CORVANTAPROGRAMNAME", "DONE", "VIEW"}));
}

struct DamagedCase {
    const char* name;
    // A function, so that the block is built when its test runs and not when the cases are listed.
    std::function<Bytes()> bytes;
};

class CorvwaveRejects : public CorvwaveTest, public ::testing::WithParamInterface<DamagedCase> {};

// A damaged or foreign block plays nothing (the device is never opened) and does not crash.
TEST_P(CorvwaveRejects, PlaysNothing) {
    viewer.view(GetParam().bytes());
    // There is no event to wait for when nothing should happen, so this gives a device opened by
    // mistake time to create the file.
    std::this_thread::sleep_for(200ms);
    viewer.done();
    EXPECT_EQ(outputSize(), -1) << "the device was opened";
}

// Shortens the block but leaves the sizes written in its headers. Cut to 44 + 800, the 100 ms
// sound still announces 1600 bytes of samples and holds 800.
Bytes cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

// The position is not checked, so it must lie inside the block.
Bytes withByte(Bytes b, std::size_t at, unsigned char value) {
    b[at] = value;
    return b;
}

// The ADPCM case changes the low byte of the format tag at offset 20 from 1 to 2. The nine-channel
// block is otherwise consistent: a frame is 18 bytes, so 1800 bytes are 100 whole frames, and just
// the channel count sets it apart from what plays above, where eight channels are accepted.
INSTANTIATE_TEST_SUITE_P(
    Blocks, CorvwaveRejects,
    ::testing::Values(
        DamagedCase{"Empty", [] { return Bytes{}; }},
        DamagedCase{"TextNotWave",
                    [] {
                        return Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'a',
                                     'v', 'e', ' ', 't', 'e', 'x', 't'};
                    }},
        DamagedCase{"DataLongerThanBlock", [] { return cut(sound16(100ms, 5), 44 + 800); }},
        DamagedCase{"DataSizeAtItsLargest",
                    [] {
                        // The data size becomes 0xFFFFFFFF. An end computed in 32 bits would wrap,
                        // 44 + 0xFFFFFFFF giving 43, and seem to fit in the block.
                        Bytes b = sound16(100ms, 5);
                        for (int i = 40; i < 44; ++i)
                            b[static_cast<std::size_t>(i)] = 0xFF;
                        return b;
                    }},
        DamagedCase{"AdpcmEncoding", [] { return withByte(sound16(100ms, 5), 20, 2); }},
        DamagedCase{"NineChannels", [] { return wave(1, 9, 8000, 16, pattern(1800, 5)); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
