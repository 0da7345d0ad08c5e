/*
 * Gives the core tests fixed date texts, pictures that are plain bytes, and real temporary
 * folders. The date methods build on weekday and monthName, so the result never depends on the
 * system's locale. Pictures travel between clipboard, memory and files unchanged, and marker bytes
 * at their start make loading or encoding fail on demand.
 */
#include "tests/fakes/fake_env.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace corvanta::testing {

std::string FixedLocale::shortDate(const CivilDateTime& t) const {
    char b[32];
    std::snprintf(b, sizeof b, "%02d/%02d/%04d", t.day, t.month, t.year);
    return b;
}

std::string FixedLocale::longTime(const CivilDateTime& t) const {
    char b[32];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return b;
}

namespace {

const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

// 0 = Sunday (Sakamoto's method).
int weekday(const CivilDateTime& t) {
    // January and February count with the year before, so a leap day only shifts the dates from
    // March on. For 22 December 2026: 2026 + 506 - 20 + 5 + 4 + 22 = 2543, and 2543 % 7 = 2,
    // Tuesday.
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = t.year - (t.month < 3 ? 1 : 0);
    return (y + y / 4 - y / 100 + y / 400 + offsets[(t.month - 1) % 12] + t.day) % 7;
}

const char* monthName(const CivilDateTime& t) {
    // Adding 12 keeps the index from going negative: month 0 gives 11, December.
    return kMonths[(t.month - 1 + 12) % 12];
}

}  // namespace

std::string FixedLocale::longDate(const CivilDateTime& t) const {
    return std::string(kDays[weekday(t)]) + ", " + std::to_string(t.day) + " " + monthName(t) +
           " " + std::to_string(t.year);
}

std::string FixedLocale::shortTime(const CivilDateTime& t) const {
    char b[32];
    std::snprintf(b, sizeof b, "%02d:%02d", t.hour, t.minute);
    return b;
}

std::string FixedLocale::shortDayName(const CivilDateTime& t) const {
    return std::string(kDays[weekday(t)]).substr(0, 3);
}

std::string FixedLocale::longDayName(const CivilDateTime& t) const {
    return kDays[weekday(t)];
}

std::string FixedLocale::shortMonthName(const CivilDateTime& t) const {
    return std::string(monthName(t)).substr(0, 3);
}

std::string FixedLocale::longMonthName(const CivilDateTime& t) const {
    return monthName(t);
}

std::unique_ptr<Picture> FakePictureIo::fromClipboard(Clipboard& clipboard, PictureKind kind) {
    auto data = clipboard.data(kind == PictureKind::Bitmap ? kFormatBitmap : kFormatMetafile);
    if (!data || data->empty())
        throw std::runtime_error("no picture on the clipboard");
    return std::make_unique<BytesPicture>(kind, std::move(*data));
}

// Counts every attempt, failed ones too. A "BAD" file and a FileError both end as a null pointer,
// while other exceptions pass through.
std::unique_ptr<Picture> FakePictureIo::load(const std::string& path, PictureKind kind) {
    ++loads;
    try {
        Bytes b = fs_.readFile(path);
        if (b.size() >= 3 && b[0] == 'B' && b[1] == 'A' && b[2] == 'D')
            return nullptr;
        return std::make_unique<BytesPicture>(kind, std::move(b));
    } catch (const FileError&) {
        return nullptr;
    }
}

Bytes FakePictureIo::fileBytes(const Picture& picture) {
    // The cast is unchecked, so the picture must be a BytesPicture; toClipboard relies on the
    // same.
    const Bytes& b = static_cast<const BytesPicture&>(picture).bytes;
    if (b.size() >= 5 && std::equal(b.begin(), b.begin() + 5, "NOENC"))
        throw std::runtime_error("the image cannot be encoded");
    return b;
}

void FakePictureIo::save(const Picture& picture, const std::string& path) {
    // fileBytes runs before writeFile is entered, so a picture that cannot be encoded throws with
    // nothing written.
    fs_.writeFile(path, fileBytes(picture));
}

void FakePictureIo::toClipboard(const Picture& picture, Clipboard& clipboard) {
    const auto& p = static_cast<const BytesPicture&>(picture);
    // Takes the bytes directly instead of through fileBytes, so a "NOENC" picture can still be
    // copied.
    clipboard.setData(p.kind() == PictureKind::Bitmap ? kFormatBitmap : kFormatMetafile, p.bytes);
}

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto p = std::filesystem::temp_directory_path() /
                 ("corvanta-test-" + std::to_string(rd()) + std::to_string(attempt));
        // create_directory returns false when the folder already exists; the loop then tries
        // another name, so two TempDirs never share a folder. Other errors throw at once.
        if (std::filesystem::create_directory(p)) {
            path_ = p.string();
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which would end the
    // program if it left a destructor.
    std::filesystem::remove_all(path_, ec);
}

Bytes bytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
std::string stringOf(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that did not open yields an iterator already at its end, hence the empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // directory_iterator promises no order, so tests could not compare the list unsorted.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace corvanta::testing
