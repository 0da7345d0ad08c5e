// The help window on the offscreen platform: topics by context number, the keyword search,
// links between topics, Back, and the messages for what cannot be shown.
#include "help/qt/help_window.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "platform/posix/posix_file_system.h"

// Argument-dependent lookup searches the namespace of QString, so PrintTo has to stand there. The
// macros open that namespace when Qt is built inside one and expand to nothing otherwise.
QT_BEGIN_NAMESPACE
// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace corvanta {
namespace {

// Finds a descendant by both type and object name. A miss is recorded as a failure but does not
// stop the test, so the caller then holds a null pointer.
template <typename W>
W* child(const HelpWindow& w, const char* name) {
    W* found = w.findChild<W*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Gives the texts from top to bottom, so comparing the result checks the order as well as the
// contents.
QStringList rows(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The help folder copied beside the test program, as it is beside the program.
TEST(HelpWindowShipped, ContextNumberShowsItsTopic) {
    // Built without a folder, the window uses the one beside the program, which the next check
    // confirms.
    HelpWindow w;
    EXPECT_EQ(w.helpFolder(), QCoreApplication::applicationDirPath() + "/corvanta.hlp");
    w.showContext(777);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Corvanta Help");
    EXPECT_EQ(w.currentTitle(), "Getting Support");
    EXPECT_EQ(w.currentFile(), "getting_support.html");
    EXPECT_EQ(child<QTextBrowser>(w, "topicBrowser")->documentTitle(), "Getting Support");
    EXPECT_TRUE(w.currentText().contains("no log"));
}

TEST(HelpWindowShipped, EmptySearchKeyListsEveryKeyword) {
    HelpWindow w;
    w.showSearch("");
    EXPECT_TRUE(w.searchShown());

    // The expected keywords are read from the same folder through HelpFile, so the test keeps up
    // with changes to the help text and needs no list of its own.
    PosixFileSystem files;
    const HelpFile help = HelpFile::load(files, w.helpFolder().toStdString());
    QStringList expected;
    for (const HelpKeyword& k : help.search(""))
        expected << QString::fromStdString(k.keyword);
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(rows(child<QListWidget>(w, "keywordList")), expected);
}

TEST(HelpWindowShipped, TypingFiltersByPrefixAndEnterShowsTheTopic) {
    HelpWindow w;
    w.showSearch("");
    auto* edit = child<QLineEdit>(w, "searchEdit");
    auto* keywords = child<QListWidget>(w, "keywordList");
    // Typed in capitals while the keyword is "pasting", so this also shows that case is ignored.
    QTest::keyClicks(edit, "PAST");
    const QStringList found = rows(keywords);
    // Keeps the loop below from passing on an empty list.
    ASSERT_FALSE(found.isEmpty());
    for (const QString& k : found)
        EXPECT_TRUE(k.startsWith("past", Qt::CaseInsensitive)) << k.toStdString();
    EXPECT_TRUE(found.contains("pasting"));

    // Enter is pressed in the search line without choosing a keyword first; the topic shown has to
    // follow from the typed prefix alone.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(w.searchShown());
    EXPECT_EQ(w.currentFile(), "pasting.html");
}

TEST(HelpWindowShipped, MissingContextShowsAMessage) {
    HelpWindow w;
    // The window must open even for an unknown number, with the message taking the place of the
    // topic.
    w.showContext(4242);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.currentTitle(), "Topic Not Found");
    EXPECT_TRUE(w.currentText().contains("There is no help topic for context number 4242."));
}

TEST(HelpWindowShipped, ButtonsShowTheirTopicsAndBackReturns) {
    HelpWindow w;
    w.showHelpOnHelp();
    EXPECT_EQ(w.currentTitle(), "How to Use Help");
    auto* back = child<QPushButton>(w, "backButton");
    // The first topic shown has nothing before it, so there is nowhere to go back to.
    EXPECT_FALSE(back->isEnabled());

    QTest::mouseClick(child<QPushButton>(w, "contentsButton"), Qt::LeftButton);
    EXPECT_EQ(w.currentTitle(), "Corvanta Help Contents");
    QTest::mouseClick(child<QPushButton>(w, "searchButton"), Qt::LeftButton);
    EXPECT_TRUE(w.searchShown());
    // Back from the search returns to the topic it covered, then through the history.
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_FALSE(w.searchShown());
    EXPECT_EQ(w.currentTitle(), "Corvanta Help Contents");
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(w.currentTitle(), "How to Use Help");
    // Both steps back have been used up: one closed the search, the other returned to the first
    // topic.
    EXPECT_FALSE(back->isEnabled());

    QTest::mouseClick(child<QPushButton>(w, "helpOnHelpButton"), Qt::LeftButton);
    EXPECT_EQ(w.currentTitle(), "How to Use Help");
}

// A small help folder of its own, beside a file that lies outside it.
class HelpWindowFolder : public ::testing::Test {
protected:
    // GoogleTest skips the test body if a fatal check fails here, so the tests can rely on the
    // folder being complete.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkdir("corvanta.hlp"));
        write("secret.html", "<h1>Outside</h1>");
        // The fields are separated by tabs: context number or the word contents, file, title, and
        // keywords divided by semicolons. Topic 6 names a file that is never written, and topic 7
        // one that exists but lies outside the folder.
        write("corvanta.hlp/topics.txt",
              "contents\tstart.html\tStart\tstart\n"
              "5\tnext.html\tNext Topic\tnext; numbers\n"
              "6\tgone.html\tGone\tnumbers\n"
              "7\t../secret.html\tOutside\toutside\n");
        write("corvanta.hlp/start.html",
              "<html><head><title>Start</title></head><body><h1>Start</h1>"
              "<a href=\"next.html#part\">next</a> <a href=\"../secret.html\">out</a>"
              " <a href=\"https://example.com/\">web</a></body></html>");
        write("corvanta.hlp/next.html",
              "<h1>Next Topic</h1><p>one</p><a name=\"part\"></a><p>two</p>");
    }
    // Returns void because the ASSERT macros need that. The file is flushed and closed when f goes
    // out of scope, before the window reads it.
    void write(const QString& name, const QByteArray& text) {
        QFile f(root.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString folder() const { return root.filePath("corvanta.hlp"); }

    // Removes the folder and its contents when the fixture is destroyed. Each test has a fixture
    // of its own, so files never carry over.
    QTemporaryDir root;
};

TEST_F(HelpWindowFolder, LinksBetweenTopicsAreFollowedOthersAreNot) {
    HelpWindow w(nullptr, folder());
    w.showContents();
    ASSERT_EQ(w.currentFile(), "start.html");
    auto* browser = child<QTextBrowser>(w, "topicBrowser");
    auto* note = child<QLabel>(w, "linkNote");

    // Emitting the signal runs the window's handler directly, with no need to find where the link
    // is drawn.
    emit browser->anchorClicked(QUrl("../secret.html"));
    EXPECT_EQ(w.currentFile(), "start.html");
    // isHidden looks at the label's own state; isVisible would also depend on the windows around
    // it.
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().contains("no topic"));
    EXPECT_FALSE(w.currentText().contains("Outside"));

    emit browser->anchorClicked(QUrl("https://example.com/"));
    EXPECT_EQ(w.currentFile(), "start.html");
    EXPECT_TRUE(note->text().contains("not opened"));

    emit browser->anchorClicked(QUrl("next.html#part"));
    // The anchor is not part of the file name: "next.html#part" gives "next.html".
    EXPECT_EQ(w.currentFile(), "next.html");
    EXPECT_EQ(w.currentTitle(), "Next Topic");
    // Following a link that works also clears the note left by the refused one.
    EXPECT_TRUE(note->isHidden());

    QTest::mouseClick(child<QPushButton>(w, "backButton"), Qt::LeftButton);
    EXPECT_EQ(w.currentFile(), "start.html");
}

TEST_F(HelpWindowFolder, AKeywordOfSeveralTopicsListsThemAndShowsTheChosenOne) {
    HelpWindow w(nullptr, folder());
    w.showSearch("num");
    auto* keywords = child<QListWidget>(w, "keywordList");
    auto* topics = child<QListWidget>(w, "topicList");
    EXPECT_EQ(rows(keywords), QStringList{"numbers"});
    // Topics 5 and 6 both carry "numbers" and are listed in the order of topics.txt.
    EXPECT_EQ(rows(topics), (QStringList{"Next Topic", "Gone"}));
    // The line that named a file outside the folder gave no topic and no keyword.
    w.showSearch("out");
    EXPECT_TRUE(rows(keywords).isEmpty());

    w.showSearch("n");
    EXPECT_EQ(rows(keywords), (QStringList{"next", "numbers"}));
    // The first keyword found is current at once, so the topics are those of "next" alone.
    EXPECT_EQ(rows(topics), QStringList{"Next Topic"});
    // Down in the search line moves to the next keyword and lists its topics.
    QTest::keyClick(child<QLineEdit>(w, "searchEdit"), Qt::Key_Down);
    EXPECT_EQ(keywords->currentRow(), 1);
    EXPECT_EQ(rows(topics), (QStringList{"Next Topic", "Gone"}));
    topics->setCurrentRow(1);
    QTest::mouseClick(child<QPushButton>(w, "showTopicButton"), Qt::LeftButton);
    EXPECT_EQ(w.currentTitle(), "Topic Unavailable");  // gone.html was never written
    EXPECT_TRUE(w.currentText().contains("Gone"));

    w.showSearch("next");
    // The list has to be shown and laid out before visualItemRect can tell where the row is; a
    // click at a stale position would miss it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    const QRect rect = keywords->visualItemRect(keywords->item(0));
    // A double click as the platform delivers it: press, release, double click, release.
    QTest::mousePress(keywords->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseRelease(keywords->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(keywords->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(w.currentFile(), "next.html");

    // Enter on a topic found shows that topic.
    w.showSearch("numbers");
    topics->setCurrentRow(1);
    QTest::keyClick(topics, Qt::Key_Return);
    // currentFile names the chosen topic's file even though that file does not exist and only a
    // message can be shown.
    EXPECT_EQ(w.currentFile(), "gone.html");
    EXPECT_FALSE(w.searchShown());
}

TEST_F(HelpWindowFolder, AMissingHelpFolderShowsAMessage) {
    HelpWindow w(nullptr, root.filePath("nowhere"));
    w.showContext(5);
    EXPECT_EQ(w.currentTitle(), "Help Unavailable");
    EXPECT_TRUE(w.currentText().contains("corvanta.hlp"));
    // The message gives the full path of the index that was tried, so a user can see where the
    // help was expected.
    EXPECT_TRUE(w.currentText().contains(root.filePath("nowhere/topics.txt")));

    // Once the folder is there, the next request reads it.
    w.setHelpFolder(folder());
    w.showContext(5);
    EXPECT_EQ(w.currentTitle(), "Next Topic");
}

}  // namespace
}  // namespace corvanta

int main(int argc, char** argv) {
    // Has to precede QApplication, which chooses the platform as it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives on the stack of main until RUN_ALL_TESTS has returned, so every window is created and
    // destroyed while it exists.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
