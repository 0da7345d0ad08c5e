/*
 * Shows topics of the help file in a browser page and a keyword search on a second page, with a
 * history for going back. Each show method first brings the window up, then loads the help file if
 * needed, and ends in display or, for the search, in fillKeywords. display is the one place that
 * changes current_ and adds to history_. Topics are passed around as indexes into help_->topics(),
 * in pages, list items and links alike, so they hold only as long as the loaded help file does.
 */
#include "help/qt/help_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace corvanta {
namespace {

// A text browser that loads nothing by itself: topics are handed to it as HTML, and any
// image or style sheet a topic names is left out rather than read from wherever it points.
class TopicBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// corvanta.hlp beside the program (a build or a portable installation), else where an
// installation puts it: share/corvanta/ beside the program's bin/.
QString defaultHelpFolder() {
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = dir + "/" + QLatin1String(HelpWindow::kFolderName);
    const QString installed = dir + "/../share/corvanta/" + QLatin1String(HelpWindow::kFolderName);
    // The folder beside the program wins when it exists, and also when neither exists, so a load
    // error then names that place.
    return QFileInfo(beside).isDir() || !QFileInfo(installed).isDir() ? beside : installed;
}

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString messageHtml(const QString& title, const QString& text) {
    // The title is escaped here, but the text goes in as HTML, so callers escape whatever they put
    // into it. Passing both to one arg call keeps a "%2" inside the title from being replaced.
    return QStringLiteral("<h1>%1</h1><p>%2</p>").arg(title.toHtmlEscaped(), text);
}

// The item data role under which the lists keep an index; in the topic list it is the topic's
// index in the help file.
constexpr int kIndexRole = Qt::UserRole;

}  // namespace

HelpWindow::HelpWindow(QWidget* parent, const QString& helpFolder)
    : QDialog(parent), folder_(helpFolder.isEmpty() ? defaultHelpFolder() : helpFolder) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Corvanta Help"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    resize(640, 520);

    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the search
        // field would then press one of them as well as show the keyword's topic.
        b->setAutoDefault(false);
        return b;
    };
    contentsButton_ = button(QStringLiteral("&Contents"), "contentsButton");
    searchButton_ = button(QStringLiteral("&Search"), "searchButton");
    backButton_ = button(QStringLiteral("&Back"), "backButton");
    helpOnHelpButton_ = button(QStringLiteral("How to &Use Help"), "helpOnHelpButton");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contentsButton_);
    buttons->addWidget(searchButton_);
    buttons->addWidget(backButton_);
    buttons->addWidget(helpOnHelpButton_);
    buttons->addStretch();

    // Page 0: the topic.
    auto* topicPage = new QWidget(this);
    browser_ = new TopicBrowser(topicPage);
    browser_->setObjectName(QStringLiteral("topicBrowser"));
    // A click then just emits anchorClicked, and followLink decides what happens; the browser
    // would otherwise try to navigate by itself.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    linkNote_ = new QLabel(topicPage);
    linkNote_->setObjectName(QStringLiteral("linkNote"));
    linkNote_->setWordWrap(true);
    // The note quotes link targets as they stand in the topic; as plain text, any markup in them
    // is shown and not interpreted.
    linkNote_->setTextFormat(Qt::PlainText);
    linkNote_->hide();
    auto* topicLayout = new QVBoxLayout(topicPage);
    topicLayout->setContentsMargins(0, 0, 0, 0);
    topicLayout->addWidget(browser_);
    topicLayout->addWidget(linkNote_);

    // Page 1: the keyword search.
    auto* searchPage = new QWidget(this);
    auto* keyLabel =
        new QLabel(QStringLiteral("&Type a word, or the first letters of it:"), searchPage);
    searchEdit_ = new QLineEdit(searchPage);
    searchEdit_->setObjectName(QStringLiteral("searchEdit"));
    // The filter lets the arrow and page keys move through the keyword list while the typing focus
    // stays in the field.
    searchEdit_->installEventFilter(this);
    keyLabel->setBuddy(searchEdit_);
    keywordList_ = new QListWidget(searchPage);
    keywordList_->setObjectName(QStringLiteral("keywordList"));
    auto* topicsLabel = new QLabel(QStringLiteral("T&opics found:"), searchPage);
    topicList_ = new QListWidget(searchPage);
    topicList_->setObjectName(QStringLiteral("topicList"));
    topicsLabel->setBuddy(topicList_);
    showTopicButton_ = new QPushButton(QStringLiteral("Show &Topic"), searchPage);
    showTopicButton_->setObjectName(QStringLiteral("showTopicButton"));
    showTopicButton_->setAutoDefault(false);
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(keyLabel);
    searchLayout->addWidget(searchEdit_);
    searchLayout->addWidget(keywordList_, 3);
    searchLayout->addWidget(topicsLabel);
    searchLayout->addWidget(topicList_, 1);
    auto* showRow = new QHBoxLayout;
    showRow->addStretch();
    showRow->addWidget(showTopicButton_);
    searchLayout->addLayout(showRow);

    stack_ = new QStackedWidget(this);
    stack_->addWidget(topicPage);
    stack_->addWidget(searchPage);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(stack_);

    connect(contentsButton_, &QPushButton::clicked, this, [this] { showContents(); });
    connect(searchButton_, &QPushButton::clicked, this,
            [this] { showSearch(searchEdit_->text().toStdString()); });
    connect(backButton_, &QPushButton::clicked, this, [this] { goBack(); });
    connect(helpOnHelpButton_, &QPushButton::clicked, this, [this] { showHelpOnHelp(); });
    connect(browser_, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { followLink(url); });
    connect(searchEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { fillKeywords(text); });
    connect(searchEdit_, &QLineEdit::returnPressed, this, [this] { showKeywordTopic(); });
    connect(keywordList_, &QListWidget::currentRowChanged, this, [this] { fillSearchTopics(); });
    connect(keywordList_, &QListWidget::itemActivated, this, [this] { showKeywordTopic(); });
    connect(topicList_, &QListWidget::itemActivated, this, [this] { showChosenSearchTopic(); });
    connect(showTopicButton_, &QPushButton::clicked, this, [this] { showChosenSearchTopic(); });
    // Reads the page stack and the Back button, so it has to come after both are created.
    updateButtons();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchEdit_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                // The list handles the key as if it had the focus. Its row change then refills the
                // topics through currentRowChanged. Returning true keeps the field from handling
                // the key too.
                QCoreApplication::sendEvent(keywordList_, event);
                return true;
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Nothing is loaded here; the next show method does that through ensureLoaded.
void HelpWindow::setHelpFolder(const QString& folder) {
    folder_ = folder;
    // Reset before the lists are cleared: if clearing the keyword list changes its current row,
    // fillSearchTopics runs, finds no help file and just empties the topics and disables the
    // button.
    help_.reset();
    // Topic numbers belong to the old list.
    current_.reset();
    currentTitle_.clear();
    history_.clear();
    keywords_.clear();
    topicList_->clear();
    keywordList_->clear();
    updateButtons();
}

bool HelpWindow::ensureLoaded() {
    // A loaded file is kept until setHelpFolder drops it. After a failure help_ stays empty, so
    // each later call tries again, and a folder that has since appeared is picked up.
    if (help_)
        return true;
    try {
        help_ = HelpFile::load(files_, folder_.toStdString());
        loadError_.clear();
        keywords_.clear();
        return true;
    } catch (const FileError& e) {
        loadError_ = fromUtf8(describe(e));
        return false;
    }
}

void HelpWindow::present() {
    show();
    raise();
    activateWindow();
}

void HelpWindow::showUnavailable() {
    // The closing and opening paragraph tags inside the text split the one paragraph that
    // messageHtml wraps around it. The error is escaped before its line breaks become tags, or
    // those tags would be escaped as well.
    showMessage(QStringLiteral("Help Unavailable"),
                QStringLiteral("The help file could not be opened. It is the folder %1 beside "
                               "the program.</p><p>%2")
                    .arg(QLatin1String(kFolderName),
                         loadError_.toHtmlEscaped().replace('\n', QStringLiteral("<br>"))));
}

void HelpWindow::showContents() {
    // Brought up before loading, so that a message about a missing help file also appears in a
    // visible window.
    present();
    if (!ensureLoaded())
        return showUnavailable();
    if (const auto topic = help_->contentsTopic())
        return showTopic(*topic);
    showMessage(QStringLiteral("Topic Not Found"),
                QStringLiteral("The help file has no contents topic."));
}

void HelpWindow::showHelpOnHelp() {
    present();
    if (!ensureLoaded())
        return showUnavailable();
    if (const auto topic = help_->helpOnHelpTopic())
        return showTopic(*topic);
    showMessage(QStringLiteral("Topic Not Found"),
                QStringLiteral("The help file has no topic on how to use help."));
}

void HelpWindow::showContext(int context) {
    present();
    if (!ensureLoaded())
        return showUnavailable();
    if (const auto topic = help_->topicForContext(context))
        return showTopic(*topic);
    showMessage(QStringLiteral("Topic Not Found"),
                QStringLiteral("There is no help topic for context number %1.").arg(context));
}

void HelpWindow::showSearch(const std::string& partialKey) {
    present();
    if (!ensureLoaded())
        return showUnavailable();
    stack_->setCurrentIndex(1);
    const QString key = fromUtf8(partialKey);
    {
        // With the signal blocked, the list is filled once by the call below. Relying on
        // textChanged would not do: it is not emitted when the field already holds this text.
        const QSignalBlocker block(searchEdit_);
        searchEdit_->setText(key);
    }
    fillKeywords(key);
    searchEdit_->setFocus();
    searchEdit_->selectAll();
    updateButtons();
}

void HelpWindow::fillKeywords(const QString& key) {
    if (!help_)
        return;
    keywords_ = help_->search(key.toStdString());
    // Without the blocker, clearing the list and choosing row 0 could each run fillSearchTopics,
    // the first time with rows that no longer match keywords_. It runs once at the end instead.
    const QSignalBlocker block(keywordList_);
    keywordList_->clear();
    for (std::size_t i = 0; i < keywords_.size(); ++i) {
        auto* item = new QListWidgetItem(fromUtf8(keywords_[i].keyword), keywordList_);
        item->setData(kIndexRole, qulonglong(i));
    }
    if (!keywords_.empty())
        keywordList_->setCurrentRow(0);
    fillSearchTopics();
}

void HelpWindow::fillSearchTopics() {
    topicList_->clear();
    const int row = keywordList_->currentRow();
    // Row numbers double as indexes into keywords_, since fillKeywords adds the items in that
    // order. A row of -1 means that no keyword is current.
    if (!help_ || row < 0 || std::size_t(row) >= keywords_.size()) {
        showTopicButton_->setEnabled(false);
        return;
    }
    for (std::size_t topic : keywords_[std::size_t(row)].topics) {
        auto* item = new QListWidgetItem(fromUtf8(help_->topics()[topic].title), topicList_);
        item->setData(kIndexRole, qulonglong(topic));
    }
    topicList_->setCurrentRow(0);
    showTopicButton_->setEnabled(topicList_->count() > 0);
}

void HelpWindow::showKeywordTopic() {
    // Enter and a double click on a keyword go to its first topic, whichever one is selected
    // below; an empty list makes them do nothing.
    if (topicList_->count() == 0)
        return;
    showTopic(std::size_t(topicList_->item(0)->data(kIndexRole).toULongLong()));
}

void HelpWindow::showChosenSearchTopic() {
    const QListWidgetItem* item = topicList_->currentItem();
    if (!item)
        return;
    showTopic(std::size_t(item->data(kIndexRole).toULongLong()));
}

void HelpWindow::showTopic(std::size_t topic, const QString& fragment) {
    // Needs a loaded help file. An index past the end throws std::out_of_range from at().
    const HelpTopic& t = help_->topics().at(topic);
    display(Page{topic, fragment, fromUtf8(t.title), {}}, true);
}

void HelpWindow::showMessage(const QString& title, const QString& text) {
    // A message is a page without a topic number that carries its HTML along, so going back can
    // show it again.
    display(Page{std::nullopt, {}, title, messageHtml(title, text)}, true);
}

void HelpWindow::display(const Page& page, bool remember) {
    QString html = page.message;
    QString title = page.title;
    // Topic text is not kept in the history but read anew each time. If reading fails, just the
    // shown title and text change: the page keeps its own title and topic, so returning to it
    // tries the file again.
    if (page.topic && help_) {
        try {
            html = fromUtf8(help_->readTopic(files_, *page.topic));
        } catch (const FileError& e) {
            title = QStringLiteral("Topic Unavailable");
            html = messageHtml(
                title, QStringLiteral("The topic \"%1\" could not be opened.</p>"
                                      "<p>%2")
                           .arg(page.title.toHtmlEscaped(), fromUtf8(describe(e)).toHtmlEscaped()));
        }
    }
    // The page being left is pushed before current_ is overwritten. goBack passes false, or the
    // page just left would land on the history and Back would swing between two pages.
    if (remember && current_)
        history_.push_back(*current_);
    current_ = page;
    currentTitle_ = title;

    linkNote_->hide();
    browser_->setHtml(html);
    // Scrolling has to follow setHtml, because the anchor is looked up in the document now loaded.
    if (!page.fragment.isEmpty())
        browser_->scrollToAnchor(page.fragment);
    showTopicPage();
}

void HelpWindow::showTopicPage() {
    stack_->setCurrentIndex(0);
    browser_->setFocus();
    updateButtons();
}

void HelpWindow::followLink(const QUrl& url) {
    const QString href = url.toString();
    const HelpLink link = help_ ? help_->resolveLink(href.toStdString()) : HelpLink{};
    switch (link.kind) {
        case HelpLink::Kind::Topic:
            showTopic(link.topic, fromUtf8(link.fragment));
            return;
        case HelpLink::Kind::Anchor:
            linkNote_->hide();
            // A jump within the topic adds no history entry, so Back afterwards leaves the topic
            // and does not undo the jump.
            browser_->scrollToAnchor(fromUtf8(link.fragment));
            return;
        case HelpLink::Kind::External:
            linkNote_->setText(
                QStringLiteral("Links outside the help are not opened from here: %1").arg(href));
            break;
        case HelpLink::Kind::Invalid:
            linkNote_->setText(
                QStringLiteral("This link leads to no topic of the help file: %1").arg(href));
            break;
    }
    // Reached for external and invalid links alone; the topic stays as it was, and the note
    // remains until a page is displayed or an anchor followed.
    linkNote_->show();
}

void HelpWindow::goBack() {
    // From the search page, Back uncovers the page shown before and takes nothing from the
    // history. With A in the history and B current, the first Back shows B and the second shows A.
    if (stack_->currentIndex() != 0) {
        if (current_)
            showTopicPage();
        return;
    }
    if (history_.empty())
        return;
    // A copy, because display takes a reference and the entry is gone after pop_back.
    Page previous = history_.back();
    history_.pop_back();
    display(previous, false);
}

void HelpWindow::updateButtons() {
    const bool onSearch = stack_->currentIndex() != 0;
    // Mirrors the two cases of goBack: the search page needs a page to return to, the topic page
    // an entry in the history.
    backButton_->setEnabled(onSearch ? current_.has_value() : !history_.empty());
}

QString HelpWindow::currentTitle() const {
    return currentTitle_;
}

QString HelpWindow::currentText() const {
    return browser_->toPlainText();
}

QString HelpWindow::currentFile() const {
    // A message page has no topic and so no file; the result is then empty.
    if (!current_ || !current_->topic || !help_)
        return {};
    return fromUtf8(help_->topics().at(*current_->topic).file);
}

bool HelpWindow::searchShown() const {
    return stack_->currentIndex() == 1;
}

}  // namespace corvanta
