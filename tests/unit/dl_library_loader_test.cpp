// The dynamic-linker adapter against the real test viewer libraries built beside the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/posix/dl_library_loader.h"
#include "plugins/corvanta_viewer.h"

namespace corvanta {
namespace {

// A file that cannot be opened gives an empty string, so a log that was never written shows up as
// a failed comparison and not as an exception.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DlLibraryLoader, FindsTheExportsOfAViewerAndUnloadsItWhenReleased) {
    const std::filesystem::path log =
        std::filesystem::path(::testing::TempDir()) / "dl_library_loader_test.log";
    // Clears the log of an earlier run, so the lines compared at the end can only come from this
    // one.
    std::filesystem::remove(log);
    // Must be set before the load, because the first line expected in the log is the one for the
    // load itself.
    ASSERT_EQ(setenv("CORVANTA_TEST_VIEWER_LOG", log.c_str(), 1), 0);
    DlLibraryLoader loader;
    // Starts non-empty so that the check for "" proves a successful load clears the text.
    std::string error = "left over";
    {
        // The library lives only in this inner scope: its release at the closing brace has to come
        // before the log is read, or the "unload" line would be missing.
        std::unique_ptr<LoadedLibrary> library = loader.load(CORVANTA_TEST_VIEWER, error);
        ASSERT_NE(library, nullptr) << error;
        EXPECT_EQ(error, "");
        auto view = reinterpret_cast<CorvantaViewFunction>(library->symbol("VIEW"));
        auto done = reinterpret_cast<CorvantaDoneFunction>(library->symbol("DONE"));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(library->symbol("view"), nullptr);  // exports are matched with their case
        EXPECT_EQ(library->symbol("NO_SUCH_EXPORT"), nullptr);
        // The zero byte comes first, so a block handled as a C string would log no data instead of
        // 007FFF.
        const unsigned char bytes[] = {0x00, 0x7F, 0xFF};
        const CorvantaBlock block{sizeof bytes, bytes};
        view(&block, "Ink Format", "gimp");
        // Takes no argument, yet its log line repeats the block's size and data, so block and
        // bytes are kept in scope until after this call.
        done();
    }
    unsetenv("CORVANTA_TEST_VIEWER_LOG");
    EXPECT_EQ(readAll(log),
              "load\n"
              "VIEW format=Ink Format program=gimp size=3 data=007FFF\n"
              "DONE size=3 data=007FFF\n"
              "unload\n");
}

// A missing export does not fail the load; it shows only as a null from symbol, asked for each
// name.
TEST(DlLibraryLoader, ALibraryWithOneExportAnswersNoneForTheOther) {
    DlLibraryLoader loader;
    std::string error;
    std::unique_ptr<LoadedLibrary> library = loader.load(CORVANTA_TEST_VIEWER_VIEW_ONLY, error);
    ASSERT_NE(library, nullptr) << error;
    EXPECT_NE(library->symbol("VIEW"), nullptr);
    EXPECT_EQ(library->symbol("DONE"), nullptr);
}

TEST(DlLibraryLoader, AFailedLoadGivesTheLinkersReason) {
    // This file exists and can be read, so its load has to fail on the content, unlike the two
    // missing files.
    const std::filesystem::path notALibrary =
        std::filesystem::path(::testing::TempDir()) / "dl_library_loader_test_text.so";
    std::ofstream(notALibrary) << "plain text, no ELF header\n";
    const struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing file by path", "/nonexistent/corvanta_no_viewer.so"},
        {"missing bare name", "corvanta_no_such_viewer_library.so"},
        {"not a shared object", notALibrary.string()},
    };
    DlLibraryLoader loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(loader.load(c.path, error), nullptr);
        // The linker's wording is left open; only the path that was asked for must appear in it.
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace corvanta
