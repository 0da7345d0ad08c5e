// The forms' context help as the program carries it: compiled into resources at build time
// and read back by the loader.
#include <gtest/gtest.h>

#include <QApplication>

#include "help/qt/form_help.h"

namespace corvanta {
namespace {

TEST(FormHelpLoader, ReadsTheCompiledHelpOfAFormWithTheComponentDefaults) {
    const TVLMHelp help = loadFormHelp(QStringLiteral("fNewCat"));
    // Fatal, since the loop would otherwise pass without checking a single record.
    ASSERT_FALSE(help.HelpText.lines.empty());
    for (const auto& line : help.HelpText.lines) {
        SCOPED_TRACE(line.name);
        ASSERT_TRUE(line.record);
        EXPECT_EQ(line.record->Flag, 1);
        EXPECT_EQ(line.record->Reserved, 0);
    }
    EXPECT_EQ(help.Color, 15269887u);
    EXPECT_EQ(help.MaxWidth, 300);
    EXPECT_TRUE(help.ParentFont);
    EXPECT_EQ(help.MoreText, "Click here or press F1 for more...");
}

TEST(FormHelpLoader, FormWithoutHelpGivesAnEmptyList) {
    // The last two names contain that of a form which does have help, so the lookup must not
    // resolve them as paths to it.
    for (const char* name : {"fNoSuchForm", "", "../fNewCat", "forms/fNewCat"}) {
        SCOPED_TRACE(name);
        const TVLMHelp help = loadFormHelp(QString::fromUtf8(name));
        EXPECT_TRUE(help.HelpText.lines.empty());
        // The component defaults hold even when no help was loaded.
        EXPECT_EQ(help.MaxWidth, 300);
    }
}

}  // namespace
}  // namespace corvanta

int main(int argc, char** argv) {
    // Set before QApplication is constructed, which reads it; a platform chosen by the caller is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
