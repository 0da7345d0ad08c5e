// The POSIX file adapter's new-file, prefix-read and listing operations on real files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/posix_file_system.h"
#include "tests/fakes/fake_env.h"

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::readText;
using testing::stringOf;

struct TakenCase {
    const char* name;
    void (*plant)(const std::string& path, const std::string& elsewhere);
};

const TakenCase kTaken[] = {
    {"File", [](const std::string& p, const std::string&) { std::ofstream(p) << "old"; }},
    {"LinkToAFile", [](const std::string& p,
                       const std::string& e) { ASSERT_EQ(::symlink(e.c_str(), p.c_str()), 0); }},
    {"DanglingLink",
     [](const std::string& p, const std::string& e) {
         ASSERT_EQ(::symlink((e + ".missing").c_str(), p.c_str()), 0);
     }},
    {"Folder", [](const std::string& p, const std::string&) { fs::create_directory(p); }},
};

class CreateNewFileOverATakenName : public ::testing::TestWithParam<TakenCase> {};

TEST_P(CreateNewFileOverATakenName, AnswersFalseAndTouchesNothing) {
    testing::TempDir dir;
    const std::string target = dir.file("target");
    std::ofstream(target) << "precious";
    const std::string path = dir.file("00000001.txt");
    GetParam().plant(path, target);
    const bool wasLink = fs::is_symlink(path);

    PosixFileSystem files;
    EXPECT_FALSE(files.createNewFile(path, bytesOf("new")));
    EXPECT_EQ(readText(target), "precious");
    EXPECT_FALSE(fs::exists(target + ".missing"));
    EXPECT_EQ(fs::is_symlink(path), wasLink);
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateNewFileOverATakenName, ::testing::ValuesIn(kTaken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PosixCreateNewFile, NewFileIsOwnerOnly) {
    testing::TempDir dir;
    PosixFileSystem files;
    const std::string path = dir.file("00000001.txt");
    const mode_t old = ::umask(0);
    const bool created = files.createNewFile(path, bytesOf("text"));
    ::umask(old);
    ASSERT_TRUE(created);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(readText(path), "text");
}

// A write that stops part way (here at the file size limit, as on a full disk) leaves no
// partial file behind.
TEST(PosixCreateNewFile, FailedWriteRemovesThePartialFile) {
    testing::TempDir dir;
    PosixFileSystem files;
    const std::string path = dir.file("00000001.oth");
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    std::string message;
    try {
        files.createNewFile(path, Bytes(100000, 'x'));
    } catch (const FileError& e) {
        message = e.message();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(message, "Cannot create file " + path);
    EXPECT_FALSE(fs::exists(path));
}

TEST(PosixDurableWrite, LinkUnderTheTemporaryNameIsNotFollowed) {
    testing::TempDir dir;
    const std::string target = dir.file("target");
    std::ofstream(target) << "precious";
    const std::string path = dir.file("corvanta.dta");
    ASSERT_EQ(::symlink(target.c_str(), (path + ".new").c_str()), 0);

    PosixFileSystem files;
    files.writeFileDurably(path, bytesOf("index"));
    EXPECT_EQ(readText(target), "precious");
    EXPECT_EQ(readText(path), "index");
    EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".new")));
}

TEST(PosixReadFilePrefix, ReadsAtMostWhatIsAsked) {
    testing::TempDir dir;
    PosixFileSystem files;
    const std::string path = dir.file("data");
    std::ofstream(path) << "0123456789";
    EXPECT_EQ(stringOf(files.readFilePrefix(path, 4)), "0123");
    EXPECT_EQ(stringOf(files.readFilePrefix(path, 100)), "0123456789");
    EXPECT_EQ(stringOf(files.readFilePrefix(path, 0)), "");
    EXPECT_THROW(files.readFilePrefix(dir.file("missing"), 4), FileError);
}

TEST(PosixListDirectory, ListsAndExaminesWithoutFollowingLinks) {
    testing::TempDir dir;
    PosixFileSystem files;
    std::ofstream(dir.file("00000001.txt")) << "12345";
    ASSERT_EQ(::symlink(dir.file("00000001.txt").c_str(), dir.file("link").c_str()), 0);
    fs::create_directory(dir.file("sub"));
    const std::time_t when = 1700000000;
    fs::last_write_time(
        dir.file("00000001.txt"),
        fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(when))));

    std::vector<std::string> names = files.listDirectory(dir.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"00000001.txt", "link", "sub"}));
    EXPECT_TRUE(files.listDirectory(dir.file("missing")).empty());

    std::optional<FileFacts> file = files.examine(dir.file("00000001.txt"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->regularFile);
    EXPECT_EQ(file->size, 5);
    std::tm parts{};
    ::localtime_r(&when, &parts);
    EXPECT_EQ(file->modified.year, parts.tm_year + 1900);
    EXPECT_EQ(file->modified.day, parts.tm_mday);
    EXPECT_EQ(file->modified.hour, parts.tm_hour);
    EXPECT_EQ(file->modified.second, parts.tm_sec);
    std::optional<FileFacts> link = files.examine(dir.file("link"));
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->regularFile);
    std::optional<FileFacts> sub = files.examine(dir.file("sub"));
    ASSERT_TRUE(sub);
    EXPECT_FALSE(sub->regularFile);
    EXPECT_FALSE(files.examine(dir.file("missing")));
}

class PosixReadWholeFile : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PosixReadWholeFile, GivesTheFileAsReadFileDoesMappedOrNot) {
    testing::TempDir dir;
    const std::string path = dir.file("index");
    Bytes content(GetParam());
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<std::uint8_t>(i * 131 + i / 4096);
    PosixFileSystem files;
    files.writeFile(path, content);
    const std::unique_ptr<FileContent> whole = files.readWholeFile(path);
    ASSERT_EQ(whole->size(), content.size());
    EXPECT_TRUE(std::equal(content.begin(), content.end(), whole->data()));
    // The file may be replaced under the same name while the content is held.
    files.writeFileDurably(path, Bytes(10, 0x55));
    EXPECT_TRUE(std::equal(content.begin(), content.end(), whole->data()));
}

INSTANTIATE_TEST_SUITE_P(, PosixReadWholeFile,
                         ::testing::Values(0, 1, 256 * 1024 - 1, 256 * 1024, 3 * 1024 * 1024 + 5),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return "Bytes" + std::to_string(info.param);
                         });

TEST(PosixReadWholeFileOfNothing, AMissingFileCannotBeOpened) {
    testing::TempDir dir;
    PosixFileSystem files;
    try {
        files.readWholeFile(dir.file("missing"));
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.message(), "Cannot open file " + dir.file("missing"));
        EXPECT_FALSE(e.systemText().empty());
    }
}

}  // namespace
}  // namespace corvanta
