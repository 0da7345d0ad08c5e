// Fakes of the clock, the locale and the picture object, and a temporary data folder with
// a StoreEnv over real files, for the core tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "store/store_env.h"

namespace corvanta::testing {

class FixedClock : public Clock {
public:
    explicit FixedClock(double t = 739000.5) : t_(t) {}
    double now() const override { return t_; }
    void set(double t) { t_ = t; }

private:
    double t_;
};

// Short date "dd/mm/yyyy", long time "hh:mm:ss", long date "Tuesday, 22 December 2026",
// short time "hh:mm", English day and month names ("Tue", "Tuesday", "Dec", "December").
class FixedLocale : public LocalePort {
public:
    std::string shortDate(const CivilDateTime& t) const override;
    std::string longTime(const CivilDateTime& t) const override;
    std::string longDate(const CivilDateTime& t) const override;
    std::string shortTime(const CivilDateTime& t) const override;
    std::string shortDayName(const CivilDateTime& t) const override;
    std::string longDayName(const CivilDateTime& t) const override;
    std::string shortMonthName(const CivilDateTime& t) const override;
    std::string longMonthName(const CivilDateTime& t) const override;
};

// A picture is its bytes. The clipboard's picture is the data of format 2 or 3; an empty or
// missing format fails. An item file loads when it exists and does not start with "BAD".
class BytesPicture : public Picture {
public:
    BytesPicture(PictureKind k, Bytes b) : kind_(k), bytes(std::move(b)) {}
    PictureKind kind() const override { return kind_; }

private:
    PictureKind kind_;

public:
    Bytes bytes;
};

class FakePictureIo : public PictureIo {
public:
    explicit FakePictureIo(FileSystem& fs) : fs_(fs) {}
    std::unique_ptr<Picture> fromClipboard(Clipboard& clipboard, PictureKind kind) override;
    std::unique_ptr<Picture> load(const std::string& path, PictureKind kind) override;
    // A picture whose bytes start with "NOENC" cannot be encoded.
    Bytes fileBytes(const Picture& picture) override;
    void save(const Picture& picture, const std::string& path) override;
    void toClipboard(const Picture& picture, Clipboard& clipboard) override;
    int loads = 0;

private:
    FileSystem& fs_;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Everything an item needs, over files of the given kind (real ones, or real ones that fail
// as told) in a temporary data folder.
template <class Files>
struct BasicTestEnv {
    TempDir dir;
    Files files;
    FixedClock clock;
    FixedLocale locale;
    FakePictureIo pictures{files};
    StoreEnv env{files, clock, locale, pictures};
    BasicTestEnv() { env.dataDir = dir.path(); }
};
using TestEnv = BasicTestEnv<PosixFileSystem>;

Bytes bytesOf(const std::string& s);
std::string stringOf(const Bytes& b);
// The whole content of a file; empty when it cannot be read.
std::string readText(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& dir);

}  // namespace corvanta::testing
