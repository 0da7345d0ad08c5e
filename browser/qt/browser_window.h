// The clip browser as the main window shows it: the toolbar ButtonBar, the menu, the tabbed
// notebook MainNoteBook with the Text, Bitmaps, Metafiles and Others pages, each page's
// category outline and item view, the quick view popup and printing. BrowserUi creates
// these on a QMainWindow and connects their events to the core's views (BrowserViews);
// the commands whose operations live elsewhere reach them through the hooks.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <array>

#include <functional>
#include <memory>
#include <vector>

#include "browser/category_operations.h"
#include "browser/find.h"
#include "browser/item_export.h"
#include "browser/print_command.h"
#include "browser/qt/category_outline.h"
#include "browser/qt/item_lists.h"
#include "browser/qt/item_rendering.h"
#include "browser/qt/quick_view.h"
#include "browser/qt/thumbnail_grid_view.h"
#include "browser/store_changes.h"
#include "browser/views.h"
#include "shell/activation.h"
#include "shell/capture_views.h"
#include "shell/message_port.h"
#include "shell/shell_state.h"
#include "store/clip_store.h"
#include "store/store_env.h"

class QPrinter;

namespace corvanta {

class BrowserDragHandler;

class TfNewCat;
class TFindDialog;

// The handlers of the commands. A toolbar button and the menu item of the same command share
// one hook (named after the button, or after the menu item when there is no button). An
// empty hook makes its command do nothing.
struct BrowserHooks {
    // Toolbar, with the menu items that share them.
    std::function<void()> bbAppsClick;           // bbApps, mApps
    std::function<void()> bbHideClick;           // bbHide, mHide
    std::function<void()> bbFindClick;           // bbFind, mFind
    std::function<void()> bbFindNextClick;       // bbFindNext, mFindNext
    std::function<void()> bbDeleteClick;         // bbDelete, mDelete
    std::function<void()> bbSaveItemClick;       // bbSaveItem, mSaveItem
    std::function<void()> bbPrintClick;          // bbPrint, mPrint (set: prints the item)
    std::function<void()> bbNicknameClick;       // bbNickname, mNickname
    std::function<void()> bbZoomClick;           // bbZoom, mEditItem
    std::function<void()> bbViewClipBoardClick;  // bbViewClipBoard, mViewClipboard
    std::function<void()> bbInfoClick;           // bbInfo, mInfo
    std::function<void()> bbManCaptureClick;     // bbManCapture, ManualCapture1
    std::function<void()> mMultiCaptureClick;    // bbMultiCapture, mMultiCapture
    std::function<void()> bbPasteOnlyClick;      // bbPasteOnly, mPasteOnly
    std::function<void()> bbPasteAllToAppClick;  // bbPasteAllToApp, mPasteAllToApp
    std::function<void()> bHelpClick;            // bHelp, ContextHelp1
    // Menu items only.
    std::function<void()> mPrinterSetupClick;  // set: the printer set-up dialog
    std::function<void()> TerminateCorvanta1Click;
    std::function<void()> mDelThisClick;
    std::function<void()> mDelOtherClick;
    std::function<void()> mAddCategoryClick;
    std::function<void()> mAddSubCategoryClick;
    std::function<void()> mDeleteCategoryClick;
    std::function<void()> mClearCategoryThisClick;
    std::function<void()> mClearCategoryAllClick;
    std::function<void()> Preferences1Click;
    std::function<void()> InstallPlugInViewer1Click;
    std::function<void()> HelpContents1Click;
    std::function<void()> mTopicSearchClick;
    std::function<void()> HowtoUseHelp1Click;
    std::function<void()> mTipsClick;
    std::function<void()> GettingSupport1Click;
    std::function<void()> mAboutClick;
};

// The toolbar's buttons, left to right: name, left edge, hint (the tooltip is the part
// before "|").
struct SpeedButtonSpec {
    const char* name;
    int left;
    const char* hint;
};
extern const std::array<SpeedButtonSpec, 16> kSpeedButtons;
// The tooltip of a hint: the part before "|" (all of it when there is none).
QString shortHint(const char* hint);

inline constexpr int kButtonBarHeight = 34;
inline constexpr int kSpeedButtonSize = 25;
inline constexpr int kSplitterDivider = 116;
inline constexpr int kSplitterHandle = 3;
inline constexpr int kFormatPanelHeight = 29;
inline constexpr int kFormatListHeaderHeight = 21;
inline constexpr int kDetailSectionWidth = 217;
inline constexpr int kFormatSectionWidth = 85;
inline constexpr int kOtherFormatComboLeft = 120;

class BrowserUi : public QObject, public CaptureViews, public ItemPrinter {
    Q_OBJECT
public:
    // The store the pages show, the surroundings of its items (pictures for the quick view
    // and printing) and the message boxes for file errors and the print refusal.
    BrowserUi(ClipStore& store, StoreEnv& env, MessagePort& messages);
    ~BrowserUi() override;

    // The holds that the print and set-up dialogs take; the program's, so that captures made
    // while they are open do not free the item (without a call: holds of the browser's own).
    void useItemHolds(ItemHolds& holds) { holds_ = &holds; }

    // The store changes and the clipboard that the delete, category, find, save and viewer
    // commands work with (browser_operations.cpp); before this call they do nothing.
    // A journal given here is kept by the browser and becomes the changes' journal.
    void useOperations(StoreChanges changes, OwnClipboard clipboard,
                       std::unique_ptr<StoreJournal> journal = {});
    StoreChanges* storeChanges() { return changes_.get(); }
    // The save dialog and the starter of the clipboard viewer (tests put their own; by
    // default the platform's file dialog and a detached process).
    void useSaveDialog(SaveDialog& dialog) { saveDialog_ = &dialog; }
    void useProgramStarter(ProgramStarter& starter) { starter_ = &starter; }
    // bbZoom and mEditItem on a picture: its item file opens with the program the desktop
    // associates with it (a box when that fails). False when the selected item is no
    // picture (a text goes to the editor).
    bool openSelectedPicture();
    // Opens a file with its associated program; tests record the path instead.
    std::function<bool(const std::string& path)> openWithAssociatedProgram;

    // Creates the toolbar, the menu (replacing any menu the window had) and the notebook
    // with its pages on the window; the window keeps them. Call once.
    void install(QMainWindow& mainform);

    // The store was loaded (start-up) or its category tree changed: the outlines show the
    // tree again with each page's selection kept where it still exists (else node 1),
    // then the format combo, the text list and the grids are refreshed.
    void storeLoaded();
    // The outlines show the tree again (after a category command), keeping the selections.
    void rebuildOutlines();

    // The window's operations over the core's views.
    TClipItem* SelectedItem() const { return views_.SelectedItem(); }
    void FillTextList();
    void FillOthersList();
    void RebuildFormatCombo();
    void RepaintGrids();
    void RefreshLists();
    void UpdatePageCommands(int page);
    void UpdateCommands() { UpdatePageCommands(views_.currentPage); }
    void ResizeThumbnailGrids();
    // Sets the row count of the grid of page 1 or 2 and repaints it.
    void repaintGrid(int page);
    // The activation gives the focus to the current page's item view (and updates the
    // commands).
    void focusItemView();

    // CaptureViews: what a capture refreshes.
    void repaintMetafileGrid() override { repaintGrid(MetafilesPage); }
    void repaintBitmapGrid() override { repaintGrid(BitmapsPage); }
    void fillTextList() override { FillTextList(); }
    void rebuildFormatCombo() override { RebuildFormatCombo(); }
    void showCaptureStatus(const std::string& line) override;

    // Tooltips on the toolbar follow the setting ShowToolTips.
    void setShowToolTips(bool on);
    bool showToolTips() const { return showToolTips_; }
    // bHelp and ContextHelp1: context help on the main window, with the tooltips off until
    // help mode ends (VLMHelpHelpDone puts them back as they were).
    void bHelpClick();

    // Prints the selected item on the current printer (the print command).
    void Print();
    // The printer that Print uses and the set-up dialog sets up.
    QPrinter& printer();
    // The platform's printer set-up dialog for that printer.
    void PrinterSetup();

    // ItemPrinter: the printer above as the print command uses it.
    bool ready() override;
    bool runSetupDialog() override;
    PrintOutcome print(TClipItem& item) override;

    BrowserViews& views() { return views_; }
    const BrowserViews& views() const { return views_; }
    // The control that has the focus, as the commands see it.
    FocusedControl focusedControl() const;
    ThumbnailCache& thumbnailCache() { return cache_; }
    // The commands' states as last applied.
    const CommandStates& commandStates() const { return states_; }
    CategoryOutline* outline(int page) const;
    ThumbnailGridView* grid(int page) const;
    // The item view of a page (TextList, BitMapGrid, MetaFileGrid, OthersList).
    QWidget* itemView(int page) const;

    BrowserHooks hooks;

    // The controls, named as the rest of the program knows them.
    QFrame* ButtonBar = nullptr;
    QToolButton* bbApps = nullptr;
    QToolButton* bbHide = nullptr;
    QToolButton* bbFind = nullptr;
    QToolButton* bbFindNext = nullptr;
    QToolButton* bbDelete = nullptr;
    QToolButton* bbSaveItem = nullptr;
    QToolButton* bbPrint = nullptr;
    QToolButton* bbNickname = nullptr;
    QToolButton* bbZoom = nullptr;
    QToolButton* bbViewClipBoard = nullptr;
    QToolButton* bbInfo = nullptr;
    QToolButton* bbManCapture = nullptr;
    QToolButton* bbMultiCapture = nullptr;
    QToolButton* bbPasteOnly = nullptr;
    QToolButton* bbPasteAllToApp = nullptr;
    QToolButton* bHelp = nullptr;

    QAction* mPrinterSetup = nullptr;
    QAction* ManualCapture1 = nullptr;
    QAction* mMultiCapture = nullptr;
    QAction* mHide = nullptr;
    QAction* TerminateCorvanta1 = nullptr;
    QAction* mDelete = nullptr;
    QAction* mDelThis = nullptr;
    QAction* mDelOther = nullptr;
    QAction* mFind = nullptr;
    QAction* mFindNext = nullptr;
    QAction* mAddCategory = nullptr;
    QAction* mAddSubCategory = nullptr;
    QAction* mDeleteCategory = nullptr;
    QAction* mClearCategoryThis = nullptr;
    QAction* mClearCategoryAll = nullptr;
    QAction* mPasteAllToApp = nullptr;
    QAction* mPasteOnly = nullptr;
    QAction* mSaveItem = nullptr;
    QAction* mPrint = nullptr;
    QAction* mNickname = nullptr;
    QAction* mInfo = nullptr;
    QAction* mEditItem = nullptr;
    QAction* mViewClipboard = nullptr;
    QAction* Preferences1 = nullptr;
    QAction* mApps = nullptr;
    QAction* InstallPlugInViewer1 = nullptr;
    QAction* HelpContents1 = nullptr;
    QAction* mTopicSearch = nullptr;
    QAction* ContextHelp1 = nullptr;
    QAction* HowtoUseHelp1 = nullptr;
    QAction* mTips = nullptr;
    QAction* GettingSupport1 = nullptr;
    QAction* mAbout = nullptr;

    QTabWidget* MainNoteBook = nullptr;
    CategoryOutline* TextOutLine = nullptr;
    CategoryOutline* BitMapOutLine = nullptr;
    CategoryOutline* MetaFileOutLine = nullptr;
    CategoryOutline* OthersOutline = nullptr;
    QSplitter* EPSplitter1 = nullptr;  // Text
    QSplitter* EPSplitter2 = nullptr;  // Bitmaps
    QSplitter* EPSplitter3 = nullptr;  // Metafiles
    QSplitter* EPSplitter4 = nullptr;  // Others
    ClipListView* TextList = nullptr;
    ThumbnailGridView* BitMapGrid = nullptr;
    ThumbnailGridView* MetaFileGrid = nullptr;
    QFrame* FormatPanel = nullptr;
    QLabel* FormatLabel = nullptr;
    QComboBox* OtherFormatCombo = nullptr;
    QHeaderView* FormatListHeader = nullptr;
    ClipListView* OthersList = nullptr;
    // The quick view popup, fNewCat and the find dialog: each is built at the first call (its
    // command, or the right button held on an item) and reused after that.
    TfQuickView& fQuickView();
    TfNewCat& fNewCat();
    TFindDialog& FindDialog();
    // Each of those windows is handed to add as it is built, before it can show (the ones
    // already built at once): a loss of activation closes them.
    void useSecondaryWindows(std::function<void(SecondaryWindow, QWidget*)> add);
    // Runs on the quick view once it is built (at once when it already is), e.g. to give it
    // its plug-in viewers.
    void setUpQuickView(std::function<void(TfQuickView&)> setUp);

    // Drag and drop in the item views (drag_drop.cpp).
    BrowserDragHandler& dragDrop() { return *dragDrop_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class BrowserDragHandler;
    void buildButtonBar();
    void buildMenu(QMainWindow& mainform);
    void buildPages();
    QWidget* buildPage(int page, QSplitter*& splitter, CategoryOutline*& outline, QWidget* view);
    QAction* addAction(QMenu* menu, const char* name, const char* caption,
                       const QKeySequence& shortcut, std::function<void()>* hook);
    void connectView(int page);
    void apply(const CommandStates& states);
    void fillCombo();
    void FormResize();
    void OutLineClick(int page, int node);
    void beginQuickView(TClipItem* item, QPoint globalPos, int page);
    void endQuickView();
    void reportFileError(const FileError& error);
    void run(std::function<void()>* hook);
    // Type to filter: a change of the filter of a page's list (change returns whether it
    // took the key), with the list refilled, the selection shown and the status line set.
    bool changeFilter(int page, const std::function<bool()>& change);
    // Ends the filter (page change, category click, the window hiding).
    void endFilter();
    // The status line: the filter while one is typed, else the capture's line.
    void updateStatusLine();

    // The item and category commands (browser_operations.cpp).
    void connectOperations();
    void bbDeleteItemClick(DeleteMode mode);
    void categoryDone(const CategoryOutcome& outcome);
    void mAddCategoryClick();
    void mAddSubCategoryClick();
    void mDeleteCategoryClick();
    void mClearCategoryClick(bool allFormats);
    void bbFindClick();
    void FindDialogFind(const std::string& text, const SearchOptions& options);
    void bbFindNextClick();
    void showFound(const FindOutcome& outcome);
    void bbSaveItemClick();
    void bbViewClipBoardClick();
    // The views' rows of TextList and OthersList were changed by an operation: the lists
    // show them afresh.
    void listRowsChanged();

    ClipStore& store_;
    StoreEnv& env_;
    MessagePort& messages_;
    BrowserViews views_;
    ThumbnailCache cache_;
    CommandStates states_;
    // Every command with the hook that does its work: a command whose work is not connected
    // (not built yet) is disabled, never an enabled control that does nothing.
    std::vector<std::pair<QAction*, std::function<void()>*>> actionHooks_;
    std::vector<std::pair<QToolButton*, std::function<void()>*>> buttonHooks_;
    // Installed, and the window and its views still exist.
    bool live() const { return installed_ && mainform_ && central_; }

    QPointer<QMainWindow> mainform_;
    QPointer<QWidget> central_;
    std::unique_ptr<QPrinter> printer_;
    bool printerChosen_ = false;
    std::unique_ptr<TfQuickView> quickView_;
    std::unique_ptr<TfNewCat> newCat_;
    std::unique_ptr<TFindDialog> findDialog_;
    std::function<void(SecondaryWindow, QWidget*)> addSecondary_;
    std::function<void(TfQuickView&)> setUpQuickView_;
    ItemHolds ownHolds_;
    ItemHolds* holds_ = &ownHolds_;
    std::unique_ptr<StoreJournal> journal_;
    std::unique_ptr<StoreChanges> changes_;
    std::unique_ptr<OwnClipboard> clipboard_;
    std::unique_ptr<SaveDialog> platformSaveDialog_;
    std::unique_ptr<ProgramStarter> platformStarter_;
    SaveDialog* saveDialog_ = nullptr;
    ProgramStarter* starter_ = nullptr;
    bool showToolTips_ = true;
    bool SavedShowHint = true;
    bool installed_ = false;
    // The line the capture last reported, empty while captures succeed.
    std::string captureLine_;
    std::unique_ptr<BrowserDragHandler> dragDrop_;
};

}  // namespace corvanta
