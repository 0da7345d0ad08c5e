/*
 * Builds the main window's button bar, menu and four pages, and keeps the widgets, the state in
 * views_ and the enabled commands in step. User input changes views_ first; list rows are changed
 * between beginRefill and endRefill, and apply then puts the resulting CommandStates on the
 * controls. Buttons and menu items hold the addresses of hook slots, so a command can be connected
 * after its control exists. install builds the controls, and many functions ask live() before they
 * touch them. The object is also the printer port that PrintCommand calls back.
 */
#include "browser/qt/browser_window.h"

#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "browser/qt/drag_drop.h"
#include "browser/qt/find_dialog.h"
#include "browser/qt/item_printing.h"
#include "browser/qt/new_category_form.h"
#include "browser/qt/toolbar_glyphs.h"
#include "help/qt/context_help.h"

namespace corvanta {
namespace {

// The drop-down rows of OtherFormatCombo: 16 pixels high.
class ComboRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the height is replaced; the width still comes from the style, so that it fits the name.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kListRowHeight};
    }
};

}  // namespace

// The order of the rows is a contract: buildButtonBar pairs them by index with its tables of
// buttons and hooks, and setShowToolTips with one more. A row added or moved here must be added or
// moved in all of them. The number is the button's left edge in pixels.
const std::array<SpeedButtonSpec, 16> kSpeedButtons{{
    {"bbApps", 4,
     "Configure Application Profiles (copy an item of interest to the clipboard first to "
     "configure Corvanta for the supplying application) |"},
    {"bbHide", 32, "Hide Corvanta (Corvanta also disappears if you click on something else) |"},
    {"bbFind", 64, "Find |"},
    {"bbFindNext", 88, "Find Again |"},
    {"bbDelete", 120, "Delete Item |"},
    {"bbSaveItem", 144, "Save selected item to a file |"},
    {"bbPrint", 168, "Print Item |"},
    {"bbNickname", 192, "Assign Nickname and/or Keyboard Shortcut for item |"},
    {"bbZoom", 216, "Edit Item (quickview with right mouse button) |"},
    {"bbViewClipBoard", 240, "View Using Clipboard Viewer |"},
    {"bbInfo", 264, "Information about the selected Clip Item |"},
    {"bbManCapture", 298, "Manual Capture|"},
    {"bbMultiCapture", 322, "Enable MultiCapture Mode |"},
    {"bbPasteOnly", 352, "Paste only this format into application|"},
    {"bbPasteAllToApp", 376, "Paste all formats into application|"},
    {"bHelp", 408,
     "Context Sensitive Help. Note that if you wish to see several items of Context "
     "Sensitive Help in sequence you should click on the Help Popup itself after each one to "
     "clear it, or Corvanta will vanish. |"},
}};

// The tooltip is the part before the first bar: "Find |" gives "Find " with its blank and "Manual
// Capture|" gives "Manual Capture". A hint without a bar is used whole.
QString shortHint(const char* hint) {
    const QString text = QString::fromUtf8(hint);
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    return bar < 0 ? text : text.left(bar);
}

// Only hooks are filled here; the window's controls are built by install, so until then the widget
// pointers must not be used.
BrowserUi::BrowserUi(ClipStore& store, StoreEnv& env, MessagePort& messages)
    : store_(store), env_(env), messages_(messages), views_(store) {
    hooks.bbPrintClick = [this] { Print(); };
    hooks.mPrinterSetupClick = [this] { PrinterSetup(); };
    connectOperations();
}

BrowserUi::~BrowserUi() {
    if (quickView_ && quickView_->viewing())
        quickView_->hideView();
    // The views draw from this object's state: they go with it, and so does the menu.
    if (mainform_) {
        // The window belongs to someone else and may live on, so the event filter and the menu,
        // whose actions lead back here, are taken off it.
        mainform_->removeEventFilter(this);
        mainform_->menuBar()->clear();
        // Takes the button bar and all pages along. Qt removes a deleted child from its parent, so
        // the window does not free it a second time.
        delete central_;
    }
}

// Takes the slot's address and looks into it at the time of the click: a slot filled after the
// control was built works, and an empty one is ignored.
void BrowserUi::run(std::function<void()>* hook) {
    if (*hook)
        (*hook)();
}

void BrowserUi::install(QMainWindow& mainform) {
    // A second call is ignored, so the controls and connections are not made twice.
    if (installed_)
        return;
    installed_ = true;
    mainform_ = &mainform;

    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("BrowserClient"));
    central->setFont(browserFont());
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ButtonBar = new QFrame(central);
    buildButtonBar();
    layout->addWidget(ButtonBar);
    MainNoteBook = new QTabWidget(central);
    buildPages();
    layout->addWidget(MainNoteBook, 1);
    mainform.setCentralWidget(central);
    central_ = central;
    buildMenu(mainform);

    // The filters go on only after the pages are built, because eventFilter works with the grids
    // and the format panel.
    mainform.installEventFilter(this);
    FormatPanel->installEventFilter(this);
    dragDrop_ = std::make_unique<BrowserDragHandler>(*this);
    for (ThumbnailGridView* g : {BitMapGrid, MetaFileGrid})
        g->viewport()->installEventFilter(this);
    // The signal comes from the application and reports focus moves in other windows too. Passing
    // this object as the context ends the connection when it is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Only focus moves inside the window change what the category commands see.
        if (now && live() && mainform_->isAncestorOf(now))
            UpdateCommands();
    });

    MainNoteBook->setCurrentIndex(TextPage);
    // Set by hand because setCurrentIndex sends no signal when the page is already the current
    // one, and the handler for currentChanged would then not run.
    views_.currentPage = TextPage;
    storeLoaded();
}

void BrowserUi::buildButtonBar() {
    ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
    ButtonBar->setFixedHeight(kButtonBarHeight);
    ButtonBar->setFrameShape(QFrame::StyledPanel);
    ButtonBar->setFrameShadow(QFrame::Raised);
    // This table and the next run parallel to kSpeedButtons, row for row: the loop takes name,
    // position and hint from one, the member to set from the second and the hook from the third by
    // the same index.
    QToolButton** targets[] = {&bbApps,         &bbHide,          &bbFind,          &bbFindNext,
                               &bbDelete,       &bbSaveItem,      &bbPrint,         &bbNickname,
                               &bbZoom,         &bbViewClipBoard, &bbInfo,          &bbManCapture,
                               &bbMultiCapture, &bbPasteOnly,     &bbPasteAllToApp, &bHelp};
    std::function<void()>* handlers[] = {&hooks.bbAppsClick,          &hooks.bbHideClick,
                                         &hooks.bbFindClick,          &hooks.bbFindNextClick,
                                         &hooks.bbDeleteClick,        &hooks.bbSaveItemClick,
                                         &hooks.bbPrintClick,         &hooks.bbNicknameClick,
                                         &hooks.bbZoomClick,          &hooks.bbViewClipBoardClick,
                                         &hooks.bbInfoClick,          &hooks.bbManCaptureClick,
                                         &hooks.mMultiCaptureClick,   &hooks.bbPasteOnlyClick,
                                         &hooks.bbPasteAllToAppClick, &hooks.bHelpClick};
    for (std::size_t i = 0; i < kSpeedButtons.size(); ++i) {
        const SpeedButtonSpec& spec = kSpeedButtons[i];
        auto* button = new QToolButton(ButtonBar);
        button->setObjectName(QString::fromLatin1(spec.name));
        // Half of the height left over goes above the button, which centres it in the bar: with 6
        // pixels to spare it starts at 3.
        button->setGeometry(spec.left, (kButtonBarHeight - kSpeedButtonSize) / 2, kSpeedButtonSize,
                            kSpeedButtonSize);
        button->setIcon(speedButtonIcon(button->objectName()));
        button->setIconSize(QSize(kGlyphSize, kGlyphSize));
        // A click must not move the focus: the commands ask focusedControl() where the user was,
        // and a focused button would make the answer Other.
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(showToolTips_ ? shortHint(spec.hint) : QString());
        // The address of the slot is captured, not the function in it, which may still be empty at
        // this point.
        std::function<void()>* hook = handlers[i];
        connect(button, &QToolButton::clicked, this, [this, hook] { run(hook); });
        // Remembered for apply, which enables a button without a rule of its own by whether this
        // slot is filled.
        buttonHooks_.emplace_back(button, hook);
        *targets[i] = button;
    }
}

// Makes one menu item and ties it to a hook slot, as buildButtonBar does for the buttons. An empty
// shortcut means the item has none, and the action is returned so that apply can reach it through
// its member.
QAction* BrowserUi::addAction(QMenu* menu, const char* name, const char* caption,
                              const QKeySequence& shortcut, std::function<void()>* hook) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, hook] { run(hook); });
    actionHooks_.emplace_back(action, hook);
    return action;
}

void BrowserUi::buildMenu(QMainWindow& mainform) {
    QMenuBar* bar = mainform.menuBar();
    // Whatever the window's menu bar held before is removed, so the browser's menus are the only
    // ones.
    bar->clear();
    auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };
    auto& h = hooks;

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    mPrinterSetup = addAction(file, "mPrinterSetup", "Printer &Setup", {}, &h.mPrinterSetupClick);
    separator(file, "N5");
    // Shares its slot with the bbManCapture button, so connecting the hook once serves both. Other
    // items with a button of the same purpose do likewise.
    ManualCapture1 = addAction(file, "ManualCapture1", "&Manual Capture", QKeySequence(Qt::Key_F12),
                               &h.bbManCaptureClick);
    mMultiCapture =
        addAction(file, "mMultiCapture", "&Enable MultiCapture Mode", {}, &h.mMultiCaptureClick);
    separator(file, "N6");
    mHide = addAction(file, "mHide", "&Hide Corvanta", {}, &h.bbHideClick);
    TerminateCorvanta1 = addAction(file, "TerminateCorvanta1", "&Terminate Corvanta", {},
                                   &h.TerminateCorvanta1Click);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    // Qt does not fire the shortcut of a disabled action, so the states set by apply also decide
    // when the Delete key works.
    mDelete = addAction(edit, "mDelete", "Delete &All Formats of this Clip Item",
                        QKeySequence(Qt::Key_Delete), &h.bbDeleteClick);
    mDelThis = addAction(edit, "mDelThis", "Delete Only &This Format of this Clip Item",
                         QKeySequence(Qt::CTRL | Qt::Key_T), &h.mDelThisClick);
    mDelOther = addAction(edit, "mDelOther", "Delete All &Other Formats of this Clip Item",
                          QKeySequence(Qt::CTRL | Qt::Key_O), &h.mDelOtherClick);
    separator(edit, "N2");
    mFind = addAction(edit, "mFind", "&Find Item...", QKeySequence(Qt::CTRL | Qt::Key_F),
                      &h.bbFindClick);
    mFindNext =
        addAction(edit, "mFindNext", "Find &Next", QKeySequence(Qt::Key_F3), &h.bbFindNextClick);

    QMenu* categories = bar->addMenu(QStringLiteral("&Categories"));
    mAddCategory = addAction(categories, "mAddCategory", "&Add Category", {}, &h.mAddCategoryClick);
    mAddSubCategory =
        addAction(categories, "mAddSubCategory", "Add &SubCategory", {}, &h.mAddSubCategoryClick);
    separator(categories, "N7");
    mDeleteCategory =
        addAction(categories, "mDeleteCategory", "&Delete Category", {}, &h.mDeleteCategoryClick);
    separator(categories, "N8");
    mClearCategoryThis =
        addAction(categories, "mClearCategoryThis", "&Clear Category - This Format Only", {},
                  &h.mClearCategoryThisClick);
    mClearCategoryAll = addAction(categories, "mClearCategoryAll", "Clear Category - All &Formats",
                                  {}, &h.mClearCategoryAllClick);

    QMenu* items = bar->addMenu(QStringLiteral("&Items"));
    // Its shortcut, Enter, is given at start-up.
    mPasteAllToApp = addAction(items, "mPasteAllToApp", "&Paste All Formats Into Application", {},
                               &h.bbPasteAllToAppClick);
    mPasteOnly = addAction(items, "mPasteOnly", "Paste &Only This Format Into Application",
                           QKeySequence(Qt::CTRL | Qt::Key_P), &h.bbPasteOnlyClick);
    mSaveItem = addAction(items, "mSaveItem", "&Save To File...",
                          QKeySequence(Qt::CTRL | Qt::Key_S), &h.bbSaveItemClick);
    mPrint = addAction(items, "mPrint", "&Print Item", QKeySequence(Qt::CTRL | Qt::Key_R),
                       &h.bbPrintClick);
    separator(items, "N4");
    mNickname = addAction(items, "mNickname", "&Nickname...", QKeySequence(Qt::CTRL | Qt::Key_N),
                          &h.bbNicknameClick);
    mInfo = addAction(items, "mInfo", "&Information", QKeySequence(Qt::CTRL | Qt::Key_I),
                      &h.bbInfoClick);
    separator(items, "N1");
    mEditItem = addAction(items, "mEditItem", "&Edit Item", QKeySequence(Qt::CTRL | Qt::Key_E),
                          &h.bbZoomClick);
    mViewClipboard = addAction(items, "mViewClipboard", "View Using &Clipboard Viewer",
                               QKeySequence(Qt::CTRL | Qt::Key_U), &h.bbViewClipBoardClick);

    QMenu* configure = bar->addMenu(QStringLiteral("Confi&gure"));
    Preferences1 = addAction(configure, "Preferences1", "&Preferences...",
                             QKeySequence(Qt::CTRL | Qt::Key_G), &h.Preferences1Click);
    mApps = addAction(configure, "mApps", "&Applications...", QKeySequence(Qt::CTRL | Qt::Key_L),
                      &h.bbAppsClick);
    separator(configure, "N9");
    InstallPlugInViewer1 =
        addAction(configure, "InstallPlugInViewer1", "&Install Plug-In Viewer",
                  QKeySequence(Qt::CTRL | Qt::Key_W), &h.InstallPlugInViewer1Click);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    HelpContents1 = addAction(help, "HelpContents1", "Help &Contents", {}, &h.HelpContents1Click);
    mTopicSearch = addAction(help, "mTopicSearch", "&Topic Search", {}, &h.mTopicSearchClick);
    ContextHelp1 = addAction(help, "ContextHelp1", "Conte&xt Help", {}, &h.bHelpClick);
    HowtoUseHelp1 = addAction(help, "HowtoUseHelp1", "How to &Use Help", {}, &h.HowtoUseHelp1Click);
    mTips = addAction(help, "mTips", "&Review \"Tips of the Day\"", {}, &h.mTipsClick);
    separator(help, "N3");
    GettingSupport1 =
        addAction(help, "GettingSupport1", "Getting &Support", {}, &h.GettingSupport1Click);
    separator(help, "N10");
    mAbout = addAction(help, "mAbout", "&About Corvanta", {}, &h.mAboutClick);
}

// Sets the caller's splitter and outline members through the references and returns the splitter.
// It is made without a parent: the tab widget or layout it is added to takes it over, and it in
// turn takes the outline and the view.
QWidget* BrowserUi::buildPage(int page, QSplitter*& splitter, CategoryOutline*& outline,
                              QWidget* view) {
    splitter = new QSplitter(Qt::Horizontal);
    // Pages count from 0 and the names from 1, so page 0 gets EPSplitter1.
    splitter->setObjectName(QStringLiteral("EPSplitter%1").arg(page + 1));
    splitter->setHandleWidth(kSplitterHandle);
    splitter->setChildrenCollapsible(false);
    outline = new CategoryOutline(splitter);
    splitter->addWidget(outline);
    splitter->addWidget(view);
    // Only the item view has a stretch factor, so a wider window gives its extra space to the
    // items and the outline keeps its width.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The two starting widths add up to 448 pixels, the outline taking kSplitterDivider of them.
    splitter->setSizes({kSplitterDivider, 448 - kSplitterDivider});
    connect(outline, &CategoryOutline::nodeClicked, this,
            [this, page](int node) { OutLineClick(page, node); });
    return splitter;
}

void BrowserUi::buildPages() {
    MainNoteBook->setObjectName(QStringLiteral("MainNoteBook"));
    MainNoteBook->setDocumentMode(false);
    MainNoteBook->setUsesScrollButtons(false);

    TextList = new ClipListView;
    TextList->setObjectName(QStringLiteral("TextList"));
    TextList->setModel(new ViewRowModel(views_.TextList, TextList));
    TextList->setItemDelegate(new TextRowDelegate(TextList));
    MainNoteBook->addTab(buildPage(TextPage, EPSplitter1, TextOutLine, TextList),
                         QStringLiteral("&Text"));
    // The outline is made by buildPage inside the call above, so it can be named only now; the
    // pages that follow do the same.
    TextOutLine->setObjectName(QStringLiteral("TextOutLine"));

    BitMapGrid = new ThumbnailGridView(cache_);
    BitMapGrid->setObjectName(QStringLiteral("BitMapGrid"));
    MainNoteBook->addTab(buildPage(BitmapsPage, EPSplitter2, BitMapOutLine, BitMapGrid),
                         QStringLiteral("&Bitmaps"));
    BitMapOutLine->setObjectName(QStringLiteral("BitMapOutLine"));

    MetaFileGrid = new ThumbnailGridView(cache_);
    MetaFileGrid->setObjectName(QStringLiteral("MetaFileGrid"));
    MainNoteBook->addTab(buildPage(MetafilesPage, EPSplitter3, MetaFileOutLine, MetaFileGrid),
                         QStringLiteral("&Metafiles"));
    MetaFileOutLine->setObjectName(QStringLiteral("MetaFileOutLine"));

    // Others: the format filter above the splitter, the header above the list.
    auto* others = new QWidget;
    auto* othersLayout = new QVBoxLayout(others);
    othersLayout->setContentsMargins(0, 0, 0, 0);
    othersLayout->setSpacing(0);
    FormatPanel = new QFrame(others);
    FormatPanel->setObjectName(QStringLiteral("FormatPanel"));
    FormatPanel->setFixedHeight(kFormatPanelHeight);
    FormatLabel = new QLabel(QStringLiteral("Format Name:-"), FormatPanel);
    FormatLabel->setObjectName(QStringLiteral("Label1"));
    FormatLabel->move(8, 8);
    FormatLabel->adjustSize();
    OtherFormatCombo = new QComboBox(FormatPanel);
    OtherFormatCombo->setObjectName(QStringLiteral("OtherFormatCombo"));
    OtherFormatCombo->setEditable(false);
    OtherFormatCombo->setItemDelegate(new ComboRowDelegate(OtherFormatCombo));
    OtherFormatCombo->move(kOtherFormatComboLeft, 4);
    OtherFormatCombo->resize(200, OtherFormatCombo->sizeHint().height());
    othersLayout->addWidget(FormatPanel);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    FormatListHeader = new QHeaderView(Qt::Horizontal, right);
    FormatListHeader->setObjectName(QStringLiteral("FormatListHeader"));
    // A header view draws no sections without a model. This one has no rows, just the two columns
    // that give the captions.
    auto* sections = new QStandardItemModel(0, 2, FormatListHeader);
    sections->setHorizontalHeaderLabels({QStringLiteral("Detail"), QStringLiteral("Format")});
    FormatListHeader->setModel(sections);
    FormatListHeader->setSectionResizeMode(QHeaderView::Interactive);
    FormatListHeader->setStretchLastSection(false);
    FormatListHeader->setSectionsClickable(false);
    FormatListHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FormatListHeader->setMinimumSectionSize(1);
    FormatListHeader->resizeSection(0, kDetailSectionWidth);
    FormatListHeader->resizeSection(1, kFormatSectionWidth);
    FormatListHeader->setFixedHeight(kFormatListHeaderHeight);
    rightLayout->addWidget(FormatListHeader);
    OthersList = new ClipListView(right);
    OthersList->setObjectName(QStringLiteral("OthersList"));
    OthersList->setModel(new ViewRowModel(views_.OthersList, OthersList));
    // The delegate is given the header because the list itself has no columns; the two section
    // widths are found there.
    OthersList->setItemDelegate(new OthersRowDelegate(*FormatListHeader, OthersList));
    rightLayout->addWidget(OthersList, 1);
    othersLayout->addWidget(buildPage(OthersPage, EPSplitter4, OthersOutline, right), 1);
    OthersOutline->setObjectName(QStringLiteral("OthersOutline"));
    MainNoteBook->addTab(others, QStringLiteral("&Others"));

    // The views are connected once all four pages exist, since a handler may work with controls of
    // other pages.
    for (int page = 0; page < kPageCount; ++page)
        connectView(page);
    // Connected after the tabs are in: adding the first tab makes it current and sends this
    // signal, which would have reached a window still half built.
    connect(MainNoteBook, &QTabWidget::currentChanged, this, [this](int page) {
        endFilter();
        views_.PageChanged(page);
        UpdatePageCommands(page);
    });
    // fillCombo blocks the combo's signals while it rewrites the entries, so its passing index
    // changes do not come here.
    connect(OtherFormatCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (OtherFormatCombo->signalsBlocked())
            return;
        views_.OtherFormatComboIndex = index;
        FillOthersList();
    });
    // The header and the list are separate widgets, so the list does not notice a moved section
    // and has to be told to draw again.
    connect(FormatListHeader, &QHeaderView::sectionResized, this,
            [this] { OthersList->viewport()->update(); });
    // Dragging these two splitters changes the width of a grid, and the cell size depends on that
    // width.
    for (QSplitter* s : {EPSplitter2, EPSplitter3})
        connect(s, &QSplitter::splitterMoved, this, [this] { ResizeThumbnailGrids(); });
}

// Ties the signals of a page's item view to views_. The two list pages and the two grid pages go
// separate ways, since lists report rows and have a typed filter while grids report cells.
void BrowserUi::connectView(int page) {
    if (page == TextPage || page == OthersPage) {
        ClipListView* list = page == TextPage ? TextList : OthersList;
        connect(list, &ClipListView::rowSelected, this, [this, page](int row) {
            if (page == TextPage)
                views_.TextListSelectedRow = row;
            else
                views_.OthersListSelectedRow = row;
            UpdatePageCommands(page);
        });
        connect(list, &ClipListView::rightButtonDown, this,
                [this, page, list](int row, QPoint pos) {
                    TClipItem* item = views_.SelectRowForQuickView(page, row);
                    // Selects the row that views_ now holds, not the one clicked, so the list
                    // shows what SelectRowForQuickView decided.
                    list->selectRow(page == TextPage ? views_.TextListSelectedRow
                                                     : views_.OthersListSelectedRow);
                    if (item)
                        beginQuickView(item, pos, page);
                });
        connect(list, &ClipListView::rightButtonUp, this, [this] { endQuickView(); });
        // The answer tells the list whether the typed text was taken. The text is captured by
        // reference, which holds because changeFilter runs the function before it returns.
        list->onTyped = [this, page](const std::string& typed) {
            if (!views_.FilterTakes(page, typed))
                return false;
            return changeFilter(page,
                                [this, page, &typed] { return views_.FilterType(page, typed); });
        };
        list->onBackspace = [this, page] {
            // Backspace counts only on the page that has the filter; elsewhere the list is told
            // that it was not used.
            if (views_.FilterPage() != page)
                return false;
            return changeFilter(page, [this, page] { return views_.FilterBackspace(page); });
        };
        // From here on the page is Bitmaps or Metafiles, for which grid(page) is not null.
        return;
    }
    ThumbnailGridView* g = grid(page);
    g->itemInCell = [this, page](GridCell cell) { return views_.GridItem(page, cell); };
    // The focused cell is stored before the commands are updated, because their states depend on
    // the item in that cell.
    connect(g, &ThumbnailGridView::cellFocused, this, [this, page](GridCell cell) {
        (page == BitmapsPage ? views_.BitMapGridFocus : views_.MetaFileGridFocus) = cell;
        UpdatePageCommands(page);
    });
    connect(g, &ThumbnailGridView::rightButtonDown, this,
            [this, page](GridCell cell, bool onCell, QPoint pos) {
                // A press beside the cells opens nothing. Its release still arrives below, where
                // endQuickView does nothing if no view is open.
                if (!onCell)
                    return;
                if (TClipItem* item = views_.GridItem(page, cell))
                    beginQuickView(item, pos, page);
            });
    connect(g, &ThumbnailGridView::rightButtonUp, this, [this] { endQuickView(); });
}

// Null for a page number outside the four, so the result needs a test unless the page is known to
// be valid.
CategoryOutline* BrowserUi::outline(int page) const {
    switch (page) {
        case TextPage:
            return TextOutLine;
        case BitmapsPage:
            return BitMapOutLine;
        case MetafilesPage:
            return MetaFileOutLine;
        case OthersPage:
            return OthersOutline;
        default:
            return nullptr;
    }
}

// Null for the Text and Others pages, which callers use as the test for whether a page shows a
// grid.
ThumbnailGridView* BrowserUi::grid(int page) const {
    if (page == BitmapsPage)
        return BitMapGrid;
    if (page == MetafilesPage)
        return MetaFileGrid;
    return nullptr;
}

QWidget* BrowserUi::itemView(int page) const {
    switch (page) {
        case TextPage:
            return TextList;
        case BitmapsPage:
            return BitMapGrid;
        case MetafilesPage:
            return MetaFileGrid;
        case OthersPage:
            return OthersList;
        default:
            return nullptr;
    }
}

// Tells the core which of the eight outlines and views has the focus. Everything else gives Other:
// a control not in the table, no focus at all, or a window that is not live.
FocusedControl BrowserUi::focusedControl() const {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !live())
        return FocusedControl::Other;
    const std::pair<const QWidget*, FocusedControl> controls[] = {
        {TextOutLine, FocusedControl::TextOutLine},
        {BitMapOutLine, FocusedControl::BitMapOutLine},
        {MetaFileOutLine, FocusedControl::MetaFileOutLine},
        {OthersOutline, FocusedControl::OthersOutline},
        {TextList, FocusedControl::TextList},
        {BitMapGrid, FocusedControl::BitMapGrid},
        {MetaFileGrid, FocusedControl::MetaFileGrid},
        {OthersList, FocusedControl::OthersList},
    };
    for (const auto& [widget, control] : controls) {
        // The focus may be on a widget inside the view, so being an ancestor of the focused widget
        // counts as well.
        if (widget == focus || widget->isAncestorOf(focus))
            return control;
    }
    return FocusedControl::Other;
}

void BrowserUi::storeLoaded() {
    if (!live())
        return;
    // First of all, since it brings a selected node that the loaded store does not have back into
    // range before the lists are filled.
    rebuildOutlines();
    // The user's categories start folded on the Text page, so its outline shows the top level.
    outline(TextPage)->collapseTopLevel();
    // This refills the Others rows as well, which is why there is no FillOthersList call here.
    RebuildFormatCombo();
    FillTextList();
    RepaintGrids();
    ResizeThumbnailGrids();
    UpdateCommands();
}

void BrowserUi::rebuildOutlines() {
    if (!live())
        return;
    for (int page = 0; page < kPageCount; ++page) {
        const CategoryTree& tree = store_.page(page);
        int& selected = views_.selectedNode[static_cast<std::size_t>(page)];
        // Nodes run from 1 to count() and 0 means none: with 5 categories a selection of 7 goes
        // back to 1, and with an empty tree it becomes 0.
        if (selected < 1 || selected > tree.count())
            selected = tree.count() > 0 ? 1 : 0;
        outline(page)->fill(tree, selected);
    }
}

void BrowserUi::OutLineClick(int page, int node) {
    // The filter is ended while the old category is still selected; ending it later would refill
    // the list in the middle of the change.
    endFilter();
    views_.selectedNode[static_cast<std::size_t>(page)] = node;
    ClipListView* list = page == TextPage ? TextList : page == OthersPage ? OthersList : nullptr;
    // On a list page the rows change inside views_.OutLineClick, so the model is told before and
    // after. A grid page has no such list and is repainted below.
    if (list)
        list->rows()->beginRefill();
    const CommandStates states = views_.OutLineClick(page, focusedControl());
    if (list)
        list->rows()->endRefill();
    if (grid(page))
        repaintGrid(page);
    apply(states);
}

// Before install it does nothing. With the pages built but the window not live, only the rows in
// views_ are renewed; otherwise the model and the status line follow too. FillOthersList and
// RebuildFormatCombo make the same three distinctions.
void BrowserUi::FillTextList() {
    if (!installed_)
        return;  // the pages are filled when they are built
    if (!live())
        return views_.FillTextList();
    TextList->rows()->beginRefill();
    views_.FillTextList();
    TextList->rows()->endRefill();
    updateStatusLine();
}

void BrowserUi::FillOthersList() {
    if (!installed_)
        return;  // the pages are filled when they are built
    if (!live())
        return views_.FillOthersList();
    OthersList->rows()->beginRefill();
    views_.FillOthersList();
    OthersList->rows()->endRefill();
    updateStatusLine();
}

void BrowserUi::RebuildFormatCombo() {
    if (!installed_)
        return;  // the pages are filled when they are built
    if (!live())
        return views_.RebuildFormatCombo();
    // Rebuilding the formats also changes the rows of the Others list, so the call is enclosed
    // like a refill.
    OthersList->rows()->beginRefill();
    views_.RebuildFormatCombo();
    OthersList->rows()->endRefill();
    // Copies the names and the chosen index from views_, so it has to wait until they are rebuilt.
    fillCombo();
    updateStatusLine();
}

void BrowserUi::fillCombo() {
    // Clearing and adding entries moves the current index. Without the blocker the handler would
    // write those passing values into OtherFormatComboIndex before the last line reads it.
    const QSignalBlocker quiet(OtherFormatCombo);
    OtherFormatCombo->clear();
    for (const std::string& name : views_.OtherFormatCombo)
        OtherFormatCombo->addItem(QString::fromStdString(name));
    OtherFormatCombo->setCurrentIndex(views_.OtherFormatComboIndex);
}

void BrowserUi::RepaintGrids() {
    repaintGrid(BitmapsPage);
    repaintGrid(MetafilesPage);
}

void BrowserUi::repaintGrid(int page) {
    if (ThumbnailGridView* g = live() ? grid(page) : nullptr) {
        // The grid may have to settle on another cell when the number of rows changes, so its
        // focused cell is copied back into views_ afterwards.
        g->repaintWithRows(views_.GridRowCount(page));
        (page == BitmapsPage ? views_.BitMapGridFocus : views_.MetaFileGridFocus) =
            g->focusedCell();
    }
}

// Renews all four item views but not the commands, which callers update afterwards, as
// categoryDone does.
void BrowserUi::RefreshLists() {
    FillTextList();
    RepaintGrids();
    FillOthersList();
}

void BrowserUi::UpdatePageCommands(int page) {
    apply(views_.UpdatePageCommands(page, focusedControl()));
}

void BrowserUi::apply(const CommandStates& s) {
    // Kept even when the window is not live, so the latest states are known without any controls.
    states_ = s;
    if (!live())
        return;
    const std::pair<QToolButton*, bool> buttons[] = {
        {bbZoom, s.bbZoom},
        {bbPrint, s.bbPrint},
        {bbInfo, s.bbInfo},
        {bbNickname, s.bbNickname},
        {bbViewClipBoard, s.bbViewClipBoard},
        {bbPasteAllToApp, s.bbPasteAllToApp},
        {bbPasteOnly, s.bbPasteOnly},
        {bbSaveItem, s.bbSaveItem},
        {bbDelete, s.bbDelete},
        {bbFind, s.bbFind},
        {bbFindNext, s.bbFindNext},
    };
    for (const auto& [button, on] : buttons)
        button->setEnabled(on);
    const std::pair<QAction*, bool> actions[] = {
        {mNickname, s.mNickname},
        {mEditItem, s.mEditItem},
        {mViewClipboard, s.mViewClipboard},
        {mPasteAllToApp, s.mPasteAllToApp},
        {mPasteOnly, s.mPasteOnly},
        {mDelete, s.mDelete},
        {mDelThis, s.mDelThis},
        {mDelOther, s.mDelOther},
        {mSaveItem, s.mSaveItem},
        {mPrint, s.mPrint},
        {mInfo, s.mInfo},
        {mFind, s.mFind},
        {mFindNext, s.mFindNext},
        {mClearCategoryThis, s.mClearCategoryThis},
        {mClearCategoryAll, s.mClearCategoryAll},
        {mDeleteCategory, s.mDeleteCategory},
    };
    for (const auto& [action, on] : actions)
        action->setEnabled(on);
    // The commands the enabling rules leave on are on when their work is connected.
    auto governed = [](const auto& list, const auto* control) {
        // Looks for the control in one of the tables above. Adding a control there is therefore
        // enough to take it out of the rule that goes by the hook.
        return std::any_of(std::begin(list), std::end(list),
                           [control](const auto& entry) { return entry.first == control; });
    };
    // bbHide, for one, has no row above, so it is grey while its hook is empty. A hook filled
    // later shows only at the next apply.
    for (const auto& [button, hook] : buttonHooks_) {
        if (!governed(buttons, button))
            button->setEnabled(static_cast<bool>(*hook));
    }
    for (const auto& [action, hook] : actionHooks_) {
        if (!governed(actions, action))
            action->setEnabled(static_cast<bool>(*hook));
    }
}

void BrowserUi::ResizeThumbnailGrids() {
    if (!live())
        return;
    for (ThumbnailGridView* g : {BitMapGrid, MetaFileGrid}) {
        // The viewport's width counts, not the grid's, because the frame and a scroll bar take
        // space from the cells.
        const GridCellSize size = corvanta::ResizeThumbnailGrids(g->viewport()->width());
        // A new cell size can change the viewport, which would lead back here through eventFilter;
        // the comparison ends that round once the size is stable.
        if (size != g->cellSize())
            g->setCellSize(size);
    }
}

// Uses the controls without asking live(), so the caller must have done that, as eventFilter does.
void BrowserUi::FormResize() {
    ResizeThumbnailGrids();
    // The combo follows the panel's width and leaves 5 pixels free at the right. The maximum with
    // 0 keeps the width from going negative when the panel is narrower than the combo's left edge.
    OtherFormatCombo->resize(std::max(FormatPanel->width() - kOtherFormatComboLeft - 5, 0),
                             OtherFormatCombo->height());
}

bool BrowserUi::eventFilter(QObject* watched, QEvent* event) {
    // A hidden window drops its typed filter, so it shows the full list when it comes back.
    if (event->type() == QEvent::Hide && watched == mainform_)
        endFilter();
    if (event->type() == QEvent::Resize && live()) {
        if (watched == mainform_ || watched == FormatPanel)
            FormResize();
        else if (watched == BitMapGrid->viewport() || watched == MetaFileGrid->viewport())
            ResizeThumbnailGrids();
    }
    // Events are only observed here: the base class's answer is passed on, so the watched widgets
    // still get them.
    return QObject::eventFilter(watched, event);
}

void BrowserUi::focusItemView() {
    if (!live())
        return;
    const int page = views_.currentPage;
    if (QWidget* view = itemView(page)) {
        // The focus comes before the marking, since a list that gains it may mark a row by itself.
        view->setFocus(Qt::ActiveWindowFocusReason);
        // The newest clip is marked, so that Enter pastes it and Down moves to the next one.
        if (auto* list = qobject_cast<ClipListView*>(view)) {
            // The list reports the chosen row through its signal, so views_ is not written here;
            // the grid branch stores its cell itself.
            list->selectNewestRow();
        } else if (ThumbnailGridView* g = grid(page); g && views_.GridItem(page, GridCell{0, 0})) {
            g->focusCell(GridCell{0, 0});
            (page == BitmapsPage ? views_.BitMapGridFocus : views_.MetaFileGridFocus) =
                GridCell{0, 0};
        }
    }
    // Last, because the states depend on both the focus and the marked item, which have just
    // changed.
    UpdateCommands();
}

// Builds the view at its first use, registers it and then lets setUpQuickView_ finish it. Either
// function may still be missing; the one given later then catches up with the existing view.
TfQuickView& BrowserUi::fQuickView() {
    if (!quickView_) {
        quickView_ = std::make_unique<TfQuickView>(env_.pictures);
        if (addSecondary_)
            addSecondary_(SecondaryWindow::fQuickView, quickView_.get());
        if (setUpQuickView_)
            setUpQuickView_(*quickView_);
    }
    return *quickView_;
}

void BrowserUi::setUpQuickView(std::function<void(TfQuickView&)> setUp) {
    setUpQuickView_ = std::move(setUp);
    // A view that is already built is set up at once; otherwise the stored function waits for
    // fQuickView.
    if (quickView_ && setUpQuickView_)
        setUpQuickView_(*quickView_);
}

void BrowserUi::useSecondaryWindows(std::function<void(SecondaryWindow, QWidget*)> add) {
    addSecondary_ = std::move(add);
    if (!addSecondary_)
        return;
    // Windows built before this call are registered now, and those built later register themselves
    // through addSecondary_, so the order of building and calling does not matter.
    if (quickView_)
        addSecondary_(SecondaryWindow::fQuickView, quickView_.get());
    if (newCat_)
        addSecondary_(SecondaryWindow::fNewCat, newCat_.get());
    if (findDialog_)
        addSecondary_(SecondaryWindow::FindDialog, findDialog_.get());
}

void BrowserUi::beginQuickView(TClipItem* item, QPoint globalPos, int page) {
    TfQuickView& view = fQuickView();
    // The item must be in place before showAt, which is given nothing but the position.
    view.QuickViewItem = item;
    try {
        view.showAt(globalPos);
    } catch (const FileError& error) {
        reportFileError(error);
    }
    // Reached after a file error too, because the press may have changed the selection even though
    // nothing could be shown.
    UpdatePageCommands(page);
}

void BrowserUi::endQuickView() {
    // quickView_ is tested directly: calling fQuickView() would build a view just to find that
    // there is nothing to hide.
    if (quickView_ && quickView_->viewing())
        quickView_->hideView();
}

void BrowserUi::reportFileError(const FileError& error) {
    // After the mouse event that led here: the box must not take the button's release.
    const std::string text = describe(error);
    // A timer of 0 fires when control is back in the event loop. The text is copied into the
    // function because the error object is gone by then, and with this object as context the call
    // is dropped if it is destroyed first.
    QTimer::singleShot(
        0, this, [this, text] { messages_.show(text, MessageType::Error, MessageButtons::Ok); });
}

void BrowserUi::setShowToolTips(bool on) {
    // Stored before the test, so that a choice made before install is used when buildButtonBar
    // creates the buttons.
    showToolTips_ = on;
    if (!live())
        return;
    QToolButton* buttons[] = {bbApps,         bbHide,          bbFind,          bbFindNext,
                              bbDelete,       bbSaveItem,      bbPrint,         bbNickname,
                              bbZoom,         bbViewClipBoard, bbInfo,          bbManCapture,
                              bbMultiCapture, bbPasteOnly,     bbPasteAllToApp, bHelp};
    // Pairs the buttons with their hints by index, so the table above must keep the order of
    // kSpeedButtons. An empty text turns a tooltip off.
    for (std::size_t i = 0; i < kSpeedButtons.size(); ++i)
        buttons[i]->setToolTip(on ? shortHint(kSpeedButtons[i].hint) : QString());
}

void BrowserUi::bHelpClick() {
    if (!live())
        return;
    ContextHelp& help = ContextHelp::instance();
    // A second click while help waits must stop here: it would save the tooltips as off, which the
    // first click made them, and they would stay off when help ends.
    if (help.state() == HelpModeState::Waiting)
        return;
    SavedShowHint = showToolTips_;
    setShowToolTips(false);
    // Set before help mode starts, so that the tooltips come back whenever the mode ends.
    help.component(*mainform_).OnHelpDone = [this](const void*) {
        setShowToolTips(SavedShowHint);  // VLMHelpHelpDone
    };
    help.helpMode(*mainform_);
}

void BrowserUi::showCaptureStatus(const std::string& line) {
    // The capture text is kept because the status line is put together anew whenever the filter or
    // a list changes.
    captureLine_ = line;
    updateStatusLine();
}

// Runs one change of the typed filter with the list's refill around it, then shows the selected
// row, the status line and the commands again. Without a live window or on a grid page only the
// change itself runs. The change's own answer is returned.
bool BrowserUi::changeFilter(int page, const std::function<bool()>& change) {
    ClipListView* list = page == TextPage ? TextList : page == OthersPage ? OthersList : nullptr;
    if (!live() || !list)
        return change();
    list->rows()->beginRefill();
    const bool changed = change();
    // Read before the list's reset, which marks the first row of a focused list.
    const int row = page == TextPage ? views_.TextListSelectedRow : views_.OthersListSelectedRow;
    list->rows()->endRefill();
    list->showRow(row);
    updateStatusLine();
    UpdatePageCommands(page);
    return changed;
}

void BrowserUi::endFilter() {
    // The filter may be on a page other than the current one, so its own page is refilled; a
    // negative number means there is no filter.
    const int page = views_.FilterPage();
    if (page >= 0)
        changeFilter(page, [this] { return views_.ClearFilter() >= 0; });
}

void BrowserUi::updateStatusLine() {
    if (!live())
        return;
    const std::string line = views_.StatusLine(captureLine_);
    // The line exists only while captures fail or a filter is typed: the designed layout
    // has no status bar.
    if (line.empty() && !mainform_->findChild<QStatusBar*>(QStringLiteral("StatusLine")))
        return;
    // statusBar() creates a bar when the window has none, which is why its presence is tested by
    // name above rather than through this call.
    QStatusBar* bar = mainform_->statusBar();
    bar->setObjectName(QStringLiteral("StatusLine"));
    bar->showMessage(QString::fromStdString(line));
    // A bar that was once made stays and is merely hidden when there is nothing to say.
    bar->setVisible(!line.empty());
}

// Made at the first use and then kept, so what the set-up dialog changes in it still holds for
// later printing.
QPrinter& BrowserUi::printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void BrowserUi::PrinterSetup() {
    // The object passes itself as the printer port, so the command's calls come back to ready,
    // runSetupDialog and print below.
    PrinterSetupCommand(*this, *holds_);
}

void BrowserUi::Print() {
    PrintCommand(SelectedItem(), *this, messages_, *holds_);
}

bool BrowserUi::ready() {
    // Without a printer of the system and before any set-up there is nowhere to print.
    const QPrinter& p = printer();
    // A PDF file counts as a place to print only when it has a name.
    const bool toFile = p.outputFormat() == QPrinter::PdfFormat && !p.outputFileName().isEmpty();
    return printerChosen_ || toFile || !QPrinterInfo::defaultPrinter().isNull();
}

bool BrowserUi::runSetupDialog() {
    // The dialog works on the shared printer itself, so an accepted choice needs no copying before
    // print uses it.
    QPrintDialog dialog(&printer(), mainform_);
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Not taken back here, so once a printer has been chosen, ready() stays true and later prints
    // do not ask again.
    printerChosen_ = true;
    return true;
}

// A FileError is not caught here; it passes up to PrintCommand, which shows it in a box.
PrintOutcome BrowserUi::print(TClipItem& item) {
    return printItem(item, printer(), env_.pictures);
}

}  // namespace corvanta
