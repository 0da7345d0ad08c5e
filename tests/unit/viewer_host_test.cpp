// The plug-in viewer host: which registered value a quick view finds, where a bare library
// name is loaded from, and the order of its calls into a library (with a loader that only
// records them).
#include <gtest/gtest.h>

#include "browser/viewer_host.h"
#include "tests/fakes/case_names.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/fake_library_loader.h"
#include "tests/fakes/scripted_messages.h"

namespace corvanta {
namespace {

using testing::bytesOf;
using testing::FakeClipboard;
using testing::FakeLibraryLoader;
using testing::ScriptedMessages;
using testing::TestEnv;
using Calls = std::vector<std::string>;

struct LookupCase {
    const char* name;
    const char* settings;
    // Without a value the program is unknown, which is not the same as a program without a section
    // of its own.
    OptString program;
    // Empty when no viewer is registered.
    const char* expected;
};

class ViewerLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ViewerLookup, FindsTheRegisteredValue) {
    const LookupCase& c = GetParam();
    // The format name is the key, and the section is "Extensions " followed by the program name.
    // The settings are parsed from memory, so no file is needed.
    EXPECT_EQ(registeredViewer(IniFile::parse(c.settings), "Riff Wave Format", c.program),
              c.expected);
}

// The program's own section is asked first, then "Extensions Default". An empty value and the
// exact word "Default" in the program's section both pass on to the second; "default" in lower
// case does not. In the default section the word has no special meaning and comes back as a
// library name, so the lookup cannot loop.
const LookupCase kLookupCases[] = {
    {"default entry when the program section lacks the key",
     "[Extensions gimp]\nInk Format=ink.so\n[Extensions Default]\nRiff Wave Format=corvwave.so\n",
     "gimp", "corvwave.so"},
    {"program entry wins over the default entry",
     "[Extensions Default]\nRiff Wave Format=corvwave.so\n"
     "[Extensions gimp]\nRiff Wave Format=/opt/gimpwave.so\n",
     "gimp", "/opt/gimpwave.so"},
    {"program entry Default stands for the default entry",
     "[Extensions gimp]\nRiff Wave Format=Default\n[Extensions Default]\nRiff Wave Format=w.so\n",
     "gimp", "w.so"},
    {"lower case default is a library name",
     "[Extensions gimp]\nRiff Wave Format=default\n[Extensions Default]\nRiff Wave Format=w.so\n",
     "gimp", "default"},
    {"empty program entry falls back to the default entry",
     "[Extensions gimp]\nRiff Wave Format=\n[Extensions Default]\nRiff Wave Format=w.so\n", "gimp",
     "w.so"},
    {"another program's entry is not used", "[Extensions inkscape]\nRiff Wave Format=ink.so\n",
     "gimp", ""},
    {"nothing registered", "[General]\nTextLimit=32\n", "gimp", ""},
    {"no program name reads the section with nothing after the blank",
     "[Extensions ]\nRiff Wave Format=blank.so\n[Extensions Default]\nRiff Wave Format=w.so\n",
     std::nullopt, "blank.so"},
    {"no program name without that section uses the default entry",
     "[Extensions gimp]\nRiff Wave Format=g.so\n[Extensions Default]\nRiff Wave Format=w.so\n",
     std::nullopt, "w.so"},
    {"Default as the default entry's own value is a library name",
     "[Extensions Default]\nRiff Wave Format=Default\n", "gimp", "Default"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ViewerLookup, ::testing::ValuesIn(kLookupCases),
                         [](const ::testing::TestParamInfo<LookupCase>& info) {
                             return testing::caseName(info.index, info.param.name);
                         });

TEST(ViewerLibraryPath, ABareNameIsLookedForInProgramDirFirst) {
    TestEnv t;
    // The content is no real library. The function gives back a path, and nothing in this test
    // loads it.
    t.files.writeFile(t.dir.file("beside.so"), bytesOf("ELF"));
    const std::string programDir = t.dir.path() + "/";
    // What counts as bare is a name without a slash: "./beside.so" stays as it is although the
    // file exists. The first two rows expect the same path, so a missing slash after the program
    // directory has to be filled in.
    const struct Case {
        const char* name;
        std::string value;
        std::string programDir;
        std::string expected;
    } cases[] = {
        {"bare name beside the program", "beside.so", programDir, t.dir.file("beside.so")},
        {"program dir without its slash", "beside.so", t.dir.path(), t.dir.file("beside.so")},
        {"bare name not beside the program: the system's search", "elsewhere.so", programDir,
         "elsewhere.so"},
        {"absolute path as it is", "/usr/lib/viewer.so", programDir, "/usr/lib/viewer.so"},
        {"relative path as it is, even with the file beside the program", "./beside.so", programDir,
         "./beside.so"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(viewerLibraryPath(c.value, c.programDir, t.files), c.expected) << c.name;
    }
}

// A host over a settings file in a temporary ProgramDir, with a box that writes itself into
// the loader's calls so that its place among them shows.
class ViewerHostTest : public ::testing::Test {
protected:
    ViewerHostTest() {
        // The hook runs while a box is open and adds it to the loader's list, so one comparison
        // checks the order of boxes and library calls together.
        messages.whileOpen = [this](const ScriptedMessages::Shown& box) {
            loader.calls.push_back("box " + box.text);
        };
        // The id has to exist before item() offers data under it.
        format = clip.registerFormat("Ink Format");
    }

    // A later call replaces the whole file, which lets a test change the registered viewer between
    // two views.
    void settings(const std::string& text) {
        t.files.writeFile(t.dir.file("corvanta.ini"), bytesOf(text));
    }

    // Makes an item by way of the fake clipboard, as a copy would. Short data stays in the item,
    // while the 1000 bytes used below go to a file of its own. Pass std::nullopt for an item
    // without a program name.
    std::unique_ptr<TGeneralClipItem> item(const std::string& data, OptString program = "gimp") {
        clip.offer({{format, bytesOf(data)}});
        return TGeneralClipItem::CreateFromClipboard(t.env, clip, format, "Ink Format", "caption",
                                                     program, 1.0, 0);
    }

    TestEnv t;
    FakeClipboard clip;
    std::uint32_t format = 0;
    FakeLibraryLoader loader;
    ScriptedMessages messages;
    // Declared last because it refers to the loader, the files and the messages: it is destroyed
    // first, and its destructor may still call into a library through the loader.
    ViewerHost host{loader, t.files, messages, [this] {
                        return ViewerPlaces{t.dir.file("corvanta.ini"), t.dir.path() + "/"};
                    }};
};

TEST_F(ViewerHostTest, ViewsTheItemsBytesAndEndsInOrder) {
    settings("[Extensions Default]\nInk Format=viewer.so\n");
    // A default entry exports both VIEW and DONE.
    loader.libraries["viewer.so"] = {};
    // The length is given because the data starts with a zero byte, which would end a plain
    // literal. The literal is split so that "AB" is not read as part of the hex escape; the bytes
    // are 00 01 41 42.
    const auto ink =
        item(std::string("\x00\x01"
                         "AB",
                         4));
    ASSERT_TRUE(host.start(*ink));
    EXPECT_TRUE(host.running());
    // Both entries are looked up before VIEW is called. The recorded call shows the format, the
    // program and the bytes in hex.
    EXPECT_EQ(loader.calls, (Calls{"load viewer.so", "symbol VIEW", "symbol DONE",
                                   "VIEW Ink Format|gimp|00014142"}));
    loader.calls.clear();
    host.stop();
    EXPECT_FALSE(host.running());
    // DONE gets the same bytes as VIEW and has to come before the unload, since its code lives in
    // the library.
    EXPECT_EQ(loader.calls, (Calls{"DONE 00014142", "unload viewer.so"}));
    loader.calls.clear();
    host.stop();  // a second release does nothing
    EXPECT_EQ(loader.calls, Calls{});
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ViewerHostTest, AnItemInItsFileIsHandedExactlyItsSize) {
    settings("[Extensions gimp]\nInk Format=viewer.so\n");
    loader.libraries["viewer.so"] = {};
    std::string data(1000, 'x');
    // A different last byte shows that the end of the data arrives: 999 times 78 for "x", then 5A
    // for "Z", with nothing cut or added.
    data[999] = 'Z';
    const auto big = item(data);
    // Checks the premise of the test: data of this size is held in a file.
    ASSERT_TRUE(big->FileName);
    ASSERT_TRUE(host.start(*big));
    std::string hex;
    for (int i = 0; i < 999; ++i)
        hex += "78";
    // Stops the test before the fourth call is read from a shorter list.
    ASSERT_EQ(loader.calls.size(), 4u);
    EXPECT_EQ(loader.calls[3], "VIEW Ink Format|gimp|" + hex + "5A");
    host.stop();
}

TEST_F(ViewerHostTest, TheSettingsFileIsReadAtEveryQuickView) {
    loader.libraries["first.so"] = {};
    loader.libraries["second.so"] = {};
    // Without a program name the recorded call has nothing between its two bars.
    const auto ink = item("ink", std::nullopt);
    EXPECT_FALSE(host.start(*ink));  // no settings file yet: the dump, silently
    settings("[Extensions Default]\nInk Format=first.so\n");
    ASSERT_TRUE(host.start(*ink));
    host.stop();
    settings("[Extensions Default]\nInk Format=second.so\n");
    ASSERT_TRUE(host.start(*ink));
    host.stop();
    // The list begins with first.so, so the view without a settings file did not touch the loader.
    EXPECT_EQ(loader.calls,
              (Calls{"load first.so", "symbol VIEW", "symbol DONE", "VIEW Ink Format||696E6B",
                     "DONE 696E6B", "unload first.so", "load second.so", "symbol VIEW",
                     "symbol DONE", "VIEW Ink Format||696E6B", "DONE 696E6B", "unload second.so"}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ViewerHostTest, ALibraryBesideTheProgramIsLoadedFromThere) {
    t.files.writeFile(t.dir.file("viewer.so"), bytesOf("ELF"));
    settings("[Extensions Default]\nInk Format=viewer.so\n");
    // Both the full path and the bare name can be loaded, so start succeeds either way and the
    // first recorded call tells which one was chosen.
    loader.libraries[t.dir.file("viewer.so")] = {};
    loader.libraries["viewer.so"] = {};
    const auto ink = item("ink");
    ASSERT_TRUE(host.start(*ink));
    host.stop();
    ASSERT_FALSE(loader.calls.empty());
    EXPECT_EQ(loader.calls.front(), "load " + t.dir.file("viewer.so"));
}

TEST_F(ViewerHostTest, AFailedLoadSaysSoAndReleaseCallsNothing) {
    settings("[Extensions gimp]\nInk Format=missing.so\n");
    const auto ink = item("ink");
    EXPECT_FALSE(host.start(*ink));
    EXPECT_FALSE(host.running());
    // After a failed load there is no library to end, so this must add neither DONE nor an unload.
    host.stop();
    // The box comes after the load attempt and carries the loader's own reason on its second line.
    EXPECT_EQ(loader.calls,
              (Calls{"load missing.so",
                     "box Couldn't load extension DLL missing.so\n"
                     "missing.so: cannot open shared object file: No such file or directory"}));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].type, MessageType::Error);
}

TEST_F(ViewerHostTest, ALibraryLackingAnEntryIsNeverCalled) {
    const struct Case {
        const char* name;
        // The two flags say whether VIEW and DONE are exported, in that order.
        FakeLibraryLoader::Library exports;
        const char* lacks;
    } cases[] = {
        {"VIEW only", {true, false}, "DONE"},
        {"DONE only", {false, true}, "VIEW"},
        {"neither", {false, false}, "VIEW and DONE"},
    };
    settings("[Extensions Default]\nInk Format=half.so\n");
    const auto ink = item("ink");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one host and one loader, so each starts with an empty list.
        loader.calls.clear();
        loader.libraries["half.so"] = c.exports;
        EXPECT_FALSE(host.start(*ink));
        host.stop();
        // DONE is looked up even when VIEW is missing, so that the box can name both. The library
        // is already unloaded when the box opens, and the stop above adds nothing.
        EXPECT_EQ(loader.calls,
                  (Calls{"load half.so", "symbol VIEW", "symbol DONE", "unload half.so",
                         std::string("box half.so is not a Corvanta plug-in viewer: it lacks ") +
                             c.lacks}));
    }
}

TEST_F(ViewerHostTest, AnUnreadableItemFileEndsTheViewWithTheLibraryUnloaded) {
    settings("[Extensions Default]\nInk Format=viewer.so\n");
    loader.libraries["viewer.so"] = {};
    const auto big = item(std::string(1000, 'x'));
    ASSERT_TRUE(big->FileName);
    // The item still names its file, so the failure comes when the host reads the bytes and not
    // when the item is made.
    t.files.removeFile(*big->FileName);
    // The error reaches the caller, but the library is unloaded on the way out. Neither entry is
    // called, because the bytes are read after the lookup and before VIEW.
    EXPECT_THROW(host.start(*big), FileError);
    EXPECT_FALSE(host.running());
    host.stop();
    EXPECT_EQ(loader.calls,
              (Calls{"load viewer.so", "symbol VIEW", "symbol DONE", "unload viewer.so"}));
}

TEST_F(ViewerHostTest, AViewerStillRunningIsEndedByTheNextViewAndByTheHost) {
    settings("[Extensions Default]\nInk Format=viewer.so\n");
    loader.libraries["viewer.so"] = {};
    const auto ink = item("a");
    {
        // A host of its own, so that the closing brace runs its destructor before the calls are
        // compared. Its program directory is empty, and the bare name goes to the loader
        // unchanged.
        ViewerHost second{loader, t.files, messages, [this] {
                              return ViewerPlaces{t.dir.file("corvanta.ini"), ""};
                          }};
        ASSERT_TRUE(second.start(*ink));
        // The second start has to end the first view completely, DONE and then unload, before it
        // loads the library again.
        ASSERT_TRUE(second.start(*ink));
    }
    // The same six calls twice: the first DONE and unload come from the second start, the last
    // ones from the destructor.
    EXPECT_EQ(loader.calls,
              (Calls{"load viewer.so", "symbol VIEW", "symbol DONE", "VIEW Ink Format|gimp|61",
                     "DONE 61", "unload viewer.so", "load viewer.so", "symbol VIEW", "symbol DONE",
                     "VIEW Ink Format|gimp|61", "DONE 61", "unload viewer.so"}));
}

}  // namespace
}  // namespace corvanta
