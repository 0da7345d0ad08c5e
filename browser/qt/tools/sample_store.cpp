// Writes the sample store (index file and item files) into a program folder, so that the
// program started from there shows it: corvanta_sample_store <program folder>
#include <cstdio>
#include <string>

#include "browser/qt/tools/sample_store_data.h"
#include "platform/posix/posix_file_system.h"
#include "platform/qt/qt_picture_io.h"
#include "tests/fakes/fake_env.h"

int main(int argc, char** argv) {
    using namespace corvanta;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    PosixFileSystem files;
    testing::FixedClock clock(739600.6);
    testing::FixedLocale locale;
    QtPictureIo pictures(files);
    StoreEnv env(files, clock, locale, pictures);
    env.dataDir = dir + "/clipdata";
    files.makeDirectory(env.dataDir);
    ClipStore store;
    try {
        sample::fillSampleStore(env, store);
        files.writeFileDurably(env.dataDir + "/corvanta.dta", writeIndex(store));
    } catch (const FileError& e) {
        std::fprintf(stderr, "%s\n", describe(e).c_str());
        return 1;
    }
    std::printf("%s\n", (env.dataDir + "/corvanta.dta").c_str());
    return 0;
}
