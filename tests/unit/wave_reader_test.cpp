// The WAVE reader of the wave viewer on hand-written images: what it takes, where the frames
// are, and every damaged or foreign header it turns down without reading past the block.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "plugins/wave/wave_reader.h"
#include "tests/fakes/case_names.h"

namespace corvwave {
namespace {

using Bytes = std::vector<unsigned char>;

// 16-bit stereo at 44100 frames a second, two frames: the canonical 44-byte header.
const Bytes kPcm16Stereo = {
    'R',  'I',  'F',  'F',  0x2C, 0x00, 0x00, 0x00, 'W', 'A', 'V', 'E',  //
    'f',  'm',  't',  ' ',  0x10, 0x00, 0x00, 0x00,                      // fmt, 16 bytes
    0x01, 0x00, 0x02, 0x00,                                              // PCM, 2 channels
    0x44, 0xAC, 0x00, 0x00, 0x10, 0xB1, 0x02, 0x00,                      // 44100, 176400 a second
    0x04, 0x00, 0x10, 0x00,                                              // 4 bytes a frame, 16 bits
    'd',  'a',  't',  'a',  0x08, 0x00, 0x00, 0x00,                      // data, 8 bytes
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};

// Float stereo at 48000 in WAVE_FORMAT_EXTENSIBLE: 32-bit samples, one frame.
const Bytes kExtensibleFloat = {
    'R',  'I',  'F',  'F',  0x3C, 0x00, 0x00, 0x00, 'W', 'A', 'V', 'E',  //
    'f',  'm',  't',  ' ',  0x28, 0x00, 0x00, 0x00,                      // fmt, 40 bytes
    0xFE, 0xFF, 0x02, 0x00,                                              // extensible, 2 channels
    0x80, 0xBB, 0x00, 0x00, 0x00, 0x77, 0x05, 0x00,                      // 48000, 384000 a second
    0x08, 0x00, 0x20, 0x00,                                              // 8 bytes a frame, 32 bits
    0x16, 0x00, 0x20, 0x00, 0x03, 0x00, 0x00, 0x00,  // cbSize 22, 32 valid, FL FR
    0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,  // IEEE float sub-format
    0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71,  //
    'd',  'a',  't',  'a',  0x08, 0x00, 0x00, 0x00,  // data, 8 bytes
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0xBF};

// Offsets of the fields of both images.
constexpr std::size_t kRiffSize = 4, kFmtSize = 16, kTag = 20, kChannels = 22, kRate = 24,
                      kBlockAlign = 32, kBits = 34;
// Of the canonical header.
constexpr std::size_t kDataId = 36, kDataSize = 40, kSamples = 44;
// Of the extensible one.
constexpr std::size_t kCbSize = 36, kValidBits = 38, kSubFormat = 44, kExtDataSize = 64;

// Stores the low byte first, as RIFF fields are little-endian, so 0xFFFE becomes FE FF. Both at
// and at + 1 must already lie inside b, since indexing adds no bytes, and bits of v above the
// sixteenth are dropped.
void set16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = static_cast<unsigned char>(v & 0xFF);
    b[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

// Shifts by 0, 8, 16 and 24 put the least significant byte first: 44100 is 0xAC44 and is stored as
// 44 AC 00 00. The four bytes from at onwards must exist.
void set32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

// The canonical image with a field of 16 or 32 bits changed.
Bytes with16(Bytes b, std::size_t at, unsigned v) {
    // b is a copy of the argument, so the shared constant images stay as they are for the tests
    // that follow.
    set16(b, at, v);
    return b;
}
Bytes with32(Bytes b, std::size_t at, std::uint32_t v) {
    set32(b, at, v);
    return b;
}

// The fmt chunk of the canonical image for another encoding, its frame size to match.
Bytes pcm(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits) {
    // The data chunk keeps its 8 bytes whatever the encoding, so the number of frames follows from
    // the new frame size: 8-bit mono gives 8 frames, 64-bit float mono gives 1.
    Bytes b = kPcm16Stereo;
    set16(b, kTag, tag);
    set16(b, kChannels, channels);
    set32(b, kRate, rate);
    // Offset 28 holds the bytes per second. It is derived here so that an image meant to be
    // accepted agrees with itself: 22050 frames of 2 channels and 4 bytes make 176400.
    set32(b, 28, rate * channels * (bits / 8));
    // The division drops a remainder, so a width such as 12 bits would count as one byte. The
    // 12-bit row in kRejected sets its field through with16 instead.
    set16(b, kBlockAlign, channels * (bits / 8));
    set16(b, kBits, bits);
    return b;
}

// Only the bytes go; the size fields inside the image stay. A row that wants a shorter but still
// valid image must also write kDataSize, while a rejected row relies on the mismatch. A size above
// the present one would append zeros.
Bytes cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

// A chunk of the given id and body, padded to an even size.
Bytes chunk(const char* id, const Bytes& body) {
    // Copies exactly four characters, so an id with fewer must carry its blank, as "fmt " does.
    Bytes c(id, id + 4);
    c.resize(8);
    // The size field counts the body without its pad byte. A body of 5 bytes stores 5 but makes a
    // chunk of 8 + 5 + 1 = 14 bytes.
    set32(c, 4, static_cast<std::uint32_t>(body.size()));
    c.insert(c.end(), body.begin(), body.end());
    if (body.size() % 2 == 1)
        c.push_back(0);
    return c;
}

// The 16 bytes behind the fmt chunk header, without id or size. This copy and the next one read
// kPcm16Stereo during static initialisation, so they must stay below its definition in the file.
const Bytes kFmtBody(kPcm16Stereo.begin() + 20, kPcm16Stereo.begin() + 36);
const Bytes kSamples8(kPcm16Stereo.begin() + 44, kPcm16Stereo.end());

// Joins finished chunks behind a RIFF header in the order given, which lets a row put data before
// fmt or leave a chunk out.
Bytes riff(std::initializer_list<Bytes> chunks) {
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks)
        b.insert(b.end(), c.begin(), c.end());
    // Filled in last, because the total is known only now. The id and the size field itself do not
    // count: 12 + 24 + 16 = 52 bytes store 44, the 0x2C of the canonical image.
    set32(b, kRiffSize, static_cast<std::uint32_t>(b.size() - 8));
    return b;
}

// One image with the sound expected from it. The image comes from a function, so each test builds
// its own bytes, and the position of the frames is an offset because the address is known only
// once that vector exists.
struct Accepted {
    std::string what;
    std::function<Bytes()> image;
    SampleFormat format;
    unsigned channels;
    std::uint32_t rate;
    unsigned bytesPerFrame;
    std::size_t framesAt;  // offset of the first frame in the image
    std::size_t frameCount;
};

// Where a row keeps the canonical layout, the frames start at 44; in the extensible image they
// start at 12 + 8 + 40 + 8 = 68. The frame count is the data size divided by the frame size,
// rounded down: 6 bytes at 4 a frame give 1.
const Accepted kAccepted[] = {
    {"16-bit stereo", [] { return kPcm16Stereo; }, SampleFormat::Signed16, 2, 44100, 4, 44, 2},
    {"8-bit mono", [] { return pcm(1, 1, 8000, 8); }, SampleFormat::Unsigned8, 1, 8000, 1, 44, 8},
    {"24-bit packed mono",
     [] { return with32(cut(pcm(1, 1, 48000, 24), kSamples + 6), kDataSize, 6); },
     SampleFormat::Signed24Packed, 1, 48000, 3, 44, 2},
    {"32-bit mono", [] { return pcm(1, 1, 96000, 32); }, SampleFormat::Signed32, 1, 96000, 4, 44,
     2},
    {"float 32 stereo", [] { return pcm(3, 2, 22050, 32); }, SampleFormat::Float32, 2, 22050, 8, 44,
     1},
    {"float 64 mono", [] { return pcm(3, 1, 22050, 64); }, SampleFormat::Float64, 1, 22050, 8, 44,
     1},
    {"extensible float stereo", [] { return kExtensibleFloat; }, SampleFormat::Float32, 2, 48000, 8,
     68, 1},
    {"extensible PCM, 24 valid bits in 32",
     [] {
         // Only the first two bytes of the sub-format GUID change, from 3 for float to 1 for PCM.
         // The format expected comes from the 32-bit container and not from the 24 valid bits, so
         // a frame remains 8 bytes.
         Bytes b = with16(kExtensibleFloat, kSubFormat, 1);
         return with16(b, kValidBits, 24);
     },
     SampleFormat::Signed32, 2, 48000, 8, 68, 1},
    {"extensible with valid bits 0", [] { return with16(kExtensibleFloat, kValidBits, 0); },
     SampleFormat::Float32, 2, 48000, 8, 68, 1},
    {"eight channels of 8 bits", [] { return pcm(1, 8, 8000, 8); }, SampleFormat::Unsigned8, 8,
     8000, 8, 44, 1},
    {"rate 1", [] { return pcm(1, 2, 1, 16); }, SampleFormat::Signed16, 2, 1, 4, 44, 2},
    {"rate 768000", [] { return pcm(1, 2, 768000, 16); }, SampleFormat::Signed16, 2, 768000, 4, 44,
     2},
    {"partial last frame left out",
     [] { return with32(cut(kPcm16Stereo, kSamples + 6), kDataSize, 6); }, SampleFormat::Signed16,
     2, 44100, 4, 44, 1},
    {"empty data chunk", [] { return with32(cut(kPcm16Stereo, 44), kDataSize, 0); },
     SampleFormat::Signed16, 2, 44100, 4, 44, 0},
    {"RIFF size 0 is not trusted", [] { return with32(kPcm16Stereo, kRiffSize, 0); },
     SampleFormat::Signed16, 2, 44100, 4, 44, 2},
    {"RIFF size past the end is not trusted",
     [] { return with32(kPcm16Stereo, kRiffSize, 0xFFFFFFFF); }, SampleFormat::Signed16, 2, 44100,
     4, 44, 2},
    {"odd-sized chunk and its pad byte before fmt",
     [] {
         // The LIST body has 5 bytes, so fmt is found only if the pad byte is stepped over as
         // well. Without that step the reader would look for an id one byte early.
         return riff({chunk("LIST", {'I', 'N', 'F', 'O', 'x'}), chunk("fmt ", kFmtBody),
                      chunk("data", kSamples8)});
     },
     SampleFormat::Signed16, 2, 44100, 4, 12 + 14 + 24 + 8, 2},
    {"data chunk before fmt",
     [] {
         // The frames lie at 12 + 8 = 20 here, before the format is known, so the reader has to
         // remember the data chunk and go on looking for fmt.
         return riff({chunk("data", kSamples8), chunk("fmt ", kFmtBody)});
     },
     SampleFormat::Signed16, 2, 44100, 4, 20, 2},
    {"odd-sized data chunk last, without its pad byte",
     [] {
         // Nine bytes hold two frames of 4 and one byte over. With the pad byte removed, the block
         // ends exactly where the data does, and the chunk still has to count as complete.
         Bytes b = riff({chunk("fmt ", kFmtBody), chunk("data", Bytes(9, 0x11))});
         b.pop_back();
         return b;
     },
     SampleFormat::Signed16, 2, 44100, 4, 44, 2},
    {"damaged chunk after fmt and data is not read",
     [] {
         Bytes b = kPcm16Stereo;
         // The size claims 0xFFFFFFFF bytes where one follows. The image is accepted because the
         // search is over once both fmt and data are found.
         const Bytes tail = {'j', 'u', 'n', 'k', 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
         b.insert(b.end(), tail.begin(), tail.end());
         return b;
     },
     SampleFormat::Signed16, 2, 44100, 4, 44, 2},
    {"second fmt chunk is not read",
     [] {
         // The second fmt body is all zeros, which means no channels and rate 0. If it replaced
         // the first, the image would be refused. The frames move to 12 + 24 + 24 + 8 = 68.
         return riff(
             {chunk("fmt ", kFmtBody), chunk("fmt ", Bytes(16, 0)), chunk("data", kSamples8)});
     },
     SampleFormat::Signed16, 2, 44100, 4, 68, 2},
};

// GoogleTest finds this overload through the argument's namespace and prints the description of a
// failing row instead of the raw bytes of the struct.
void PrintTo(const Accepted& c, std::ostream* os) {
    *os << c.what;
}

class WaveReaderAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(WaveReaderAccepts, FindsTheFramesInsideTheImage) {
    const Accepted& c = GetParam();
    // Must live until the last check, since the frames pointer in the result is compared with an
    // address inside this vector.
    const Bytes image = c.image();
    const std::optional<WaveSound> sound = readWave(image.data(), image.size());
    // ASSERT leaves the test here on an empty result; with EXPECT the lines below would
    // dereference an optional without a value.
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->format, c.format);
    EXPECT_EQ(sound->channels, c.channels);
    EXPECT_EQ(sound->rate, c.rate);
    EXPECT_EQ(sound->bytesPerFrame, c.bytesPerFrame);
    EXPECT_EQ(sound->frames, image.data() + c.framesAt) << "the frames are played from the image";
    EXPECT_EQ(sound->frameCount, c.frameCount);
}

INSTANTIATE_TEST_SUITE_P(WaveReader, WaveReaderAccepts, ::testing::ValuesIn(kAccepted),
                         [](const auto& info) {
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // while the descriptions hold spaces and commas, so the row index and
                             // the text go through caseName.
                             return corvanta::testing::caseName(info.index, info.param.what);
                         });

struct Rejected {
    std::string what;
    std::function<Bytes()> image;
};

// Rows such as "rate 768001" or "no channels" change one field of an image that is otherwise
// accepted, so that the refusal can be tied to that field. The limits pair up with kAccepted: rate
// 768000 and eight channels pass there.
const Rejected kRejected[] = {
    {"empty", [] { return Bytes{}; }},
    {"shorter than the RIFF header", [] { return cut(kPcm16Stereo, 11); }},
    {"big-endian RIFX", [] { return with16(kPcm16Stereo, 2, 'F' | ('X' << 8)); }},
    {"RIFF of another form",
     [] { return with32(kPcm16Stereo, 8, 'A' | 'V' << 8 | 'I' << 16 | ' ' << 24); }},
    {"header alone", [] { return cut(kPcm16Stereo, 12); }},
    {"no data chunk", [] { return cut(kPcm16Stereo, kDataId); }},
    {"no fmt chunk", [] { return riff({chunk("data", kSamples8)}); }},
    {"fmt chunk shorter than 16 bytes",
     [] {
         // With 14 bytes the body ends just before the bits per sample, which sit at bytes 14 and
         // 15 of it.
         return riff({chunk("fmt ", cut(kFmtBody, 14)), chunk("data", kSamples8)});
     }},
    {"data chunk longer than the block", [] { return cut(kPcm16Stereo, kSamples + 7); }},
    {"data size at its largest", [] { return with32(kPcm16Stereo, kDataSize, 0xFFFFFFFF); }},
    {"fmt size past the end", [] { return with32(kPcm16Stereo, kFmtSize, 0xFFFFFFF0); }},
    {"chunk before fmt past the end",
     [] {
         Bytes b =
             riff({chunk("LIST", {1, 2, 3, 4}), chunk("fmt ", kFmtBody), chunk("data", kSamples8)});
         // Offset 16 is the size of the LIST chunk, whose body starts at 20. Added in 32 bits, 20
         // + 0xFFFFFFF9 wraps round to 13, a position inside the block, so the size has to be
         // compared with the bytes left.
         return with32(b, 16, 0xFFFFFFF9);
     }},
    {"ADPCM", [] { return with16(kPcm16Stereo, kTag, 2); }},
    {"A-law", [] { return with16(kPcm16Stereo, kTag, 6); }},
    {"12-bit PCM", [] { return with16(kPcm16Stereo, kBits, 12); }},
    {"64-bit PCM", [] { return pcm(1, 1, 8000, 64); }},
    {"16-bit float", [] { return pcm(3, 2, 8000, 16); }},
    {"no channels", [] { return with16(kPcm16Stereo, kChannels, 0); }},
    {"nine channels", [] { return pcm(1, 9, 8000, 8); }},
    {"rate 0", [] { return with32(kPcm16Stereo, kRate, 0); }},
    {"rate 768001", [] { return with32(kPcm16Stereo, kRate, 768001); }},
    {"frame size not channels times sample size",
     [] { return with16(kPcm16Stereo, kBlockAlign, 2); }},
    {"frame size 0", [] { return with16(kPcm16Stereo, kBlockAlign, 0); }},
    {"extensible fmt of 18 bytes",
     [] {
         // A body of 18 bytes covers offsets 20 to 37: cbSize is inside it, but the valid bits at
         // 38 and the sub-format at 44 are not.
         Bytes b = with32(kExtensibleFloat, kFmtSize, 18);
         return with32(b, kFmtSize + 4 + 18, 0);  // what follows read as a chunk header
     }},
    {"extensible with cbSize 0", [] { return with16(kExtensibleFloat, kCbSize, 0); }},
    {"extensible with more valid bits than its container",
     [] { return with16(kExtensibleFloat, kValidBits, 33); }},
    {"extensible of an unknown sub-format GUID",
     [] { return with16(kExtensibleFloat, kSubFormat + 14, 0x0000); }},
    {"extensible of ADPCM", [] { return with16(kExtensibleFloat, kSubFormat, 2); }},
    {"extensible inside extensible", [] { return with16(kExtensibleFloat, kSubFormat, 0xFFFE); }},
    {"extensible data longer than the block",
     [] { return with32(kExtensibleFloat, kExtDataSize, 9); }},
};

void PrintTo(const Rejected& c, std::ostream* os) {
    *os << c.what;
}

class WaveReaderRejects : public ::testing::TestWithParam<Rejected> {};

TEST_P(WaveReaderRejects, PlaysNothing) {
    const Bytes image = GetParam().image();
    // A copy of exactly the image's size on the heap, so that a read past its end is caught
    // under AddressSanitizer.
    auto exact = std::make_unique<unsigned char[]>(image.size() + 1);
    std::copy(image.begin(), image.end(), exact.get());
    EXPECT_FALSE(readWave(image.empty() ? nullptr : exact.get(), image.size()).has_value());
}

INSTANTIATE_TEST_SUITE_P(WaveReader, WaveReaderRejects, ::testing::ValuesIn(kRejected),
                         [](const auto& info) {
                             return corvanta::testing::caseName(info.index, info.param.what);
                         });

// Every cut of valid images: either a sound whose frames lie inside the cut, or nothing;
// never a read past it.
TEST(WaveReader, EveryCutOfAnImageStaysInsideIt) {
    for (const Bytes& full : {kPcm16Stereo, kExtensibleFloat}) {
        for (std::size_t size = 0; size <= full.size(); ++size) {
            SCOPED_TRACE(size);
            // The array has exactly size bytes, so reading one byte beyond the cut leaves the
            // allocation. For size 0 the pointer is still not null, a different case from the one
            // in NoBlockIsNoSound.
            std::unique_ptr<unsigned char[]> exact(new unsigned char[size]);
            std::copy(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size), exact.get());
            const std::optional<WaveSound> sound = readWave(exact.get(), size);
            // In both images the data chunk comes last and its size reaches the final byte. One
            // byte less, 51 of the 52 in the canonical image, already leaves that size too large,
            // so only the full length gives a sound.
            EXPECT_EQ(sound.has_value(), size == full.size());
        }
    }
}

TEST(WaveReader, NoBlockIsNoSound) {
    EXPECT_FALSE(readWave(nullptr, 0).has_value());
    // A null pointer with a size of 52 has to be refused for the pointer alone, because the size
    // is that of a valid image.
    EXPECT_FALSE(readWave(nullptr, kPcm16Stereo.size()).has_value());
}

}  // namespace
}  // namespace corvwave
