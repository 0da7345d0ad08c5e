// The program's own help window, "Corvanta Help": shows the topics of the help folder
// corvanta.hlp (see help/help_file.h) with Contents, Search, Back and How to Use Help.
// Links between topics are followed; links that leave the help folder are not. A topic that
// is missing, or a help folder that cannot be read, shows a message in the window.
#pragma once

#include <QDialog>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "platform/posix/posix_file_system.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QUrl;

namespace corvanta {

class HelpWindow : public QDialog {
public:
    static constexpr const char* kFolderName = "corvanta.hlp";

    // helpFolder empty: corvanta.hlp beside the executable, else in an installation's
    // share/corvanta/.
    explicit HelpWindow(QWidget* parent = nullptr, const QString& helpFolder = {});

    // Reads the help file again from folder at the next request.
    void setHelpFolder(const QString& folder);
    const QString& helpFolder() const { return folder_; }

    // The requests of the program's help commands; each shows and raises the window.
    void showContents();
    // The keyword list filtered by partialKey (empty: every keyword).
    void showSearch(const std::string& partialKey);
    void showHelpOnHelp();
    void showContext(int context);

    // The title of the topic or message shown (empty before anything was shown).
    QString currentTitle() const;
    // The shown topic's text without markup.
    QString currentText() const;
    // The file of the shown topic, or empty when a message is shown.
    QString currentFile() const;
    bool searchShown() const;

protected:
    // The arrow and page keys typed into the search line move through the keyword list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One entry of the Back history: a topic, or a message shown in its place.
    struct Page {
        std::optional<std::size_t> topic;
        QString fragment;
        QString title;
        QString message;  // HTML of a message page
    };

    bool ensureLoaded();
    void present();
    void display(const Page& page, bool remember);
    void showTopic(std::size_t topic, const QString& fragment = {});
    void showMessage(const QString& title, const QString& text);
    void showUnavailable();
    void followLink(const QUrl& url);
    void goBack();
    void fillKeywords(const QString& key);
    void fillSearchTopics();
    void showKeywordTopic();
    void showChosenSearchTopic();
    void showTopicPage();
    void updateButtons();

    QString folder_;
    PosixFileSystem files_;
    std::optional<HelpFile> help_;
    QString loadError_;

    std::optional<Page> current_;
    QString currentTitle_;  // the page's title, or the message shown in its place
    std::vector<Page> history_;
    std::vector<HelpKeyword> keywords_;

    QPushButton* contentsButton_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* helpOnHelpButton_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QTextBrowser* browser_ = nullptr;
    QLabel* linkNote_ = nullptr;
    QLineEdit* searchEdit_ = nullptr;
    QListWidget* keywordList_ = nullptr;
    QListWidget* topicList_ = nullptr;
    QPushButton* showTopicButton_ = nullptr;
};

}  // namespace corvanta
