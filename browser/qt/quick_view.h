// fQuickView: the popup that shows an item at full size while the right mouse button is held
// on it. The item fills the panel Tablet (a text in a read-only memo, a picture at its own
// size, other formats as a hex dump or through a plug-in viewer); the popup is 16 pixels
// wider and higher than Tablet and shows the screen beneath it there, darkened on every
// other pixel: a drop shadow 16 pixels right and down.
#pragma once

#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

#include "browser/geometry.h"
#include "browser/library_loader.h"
#include "browser/viewer_host.h"
#include "store/clip_item.h"
#include "store/file_system.h"
#include "store/general_clip_item.h"
#include "store/picture_io.h"

namespace corvanta {

class TfQuickView : public QWidget {
    Q_OBJECT
public:
    explicit TfQuickView(PictureIo& pictures);
    ~TfQuickView() override;

    // The item shown, set by the window just before the popup is shown.
    TClipItem* QuickViewItem = nullptr;
    QFrame* Tablet;

    // A plug-in viewer for a general item: answers true when it took the item (the popup
    // then stays empty and 0 by 0 pixels); stopViewer ends it when the popup hides.
    std::function<bool(TGeneralClipItem&)> startViewer;
    std::function<void()> stopViewer;
    // Sets startViewer and stopViewer to a ViewerHost over loader (kept by the popup), files
    // and places. The boxes the host shows go to messages once the popup has hidden: while
    // the button is held the dump is shown, and a box then would take the button's release.
    void useViewers(std::unique_ptr<LibraryLoader> loader, FileSystem& files, MessagePort& messages,
                    std::function<ViewerPlaces()> places);

    // Builds the view of QuickViewItem for a pointer at that screen position, places the
    // popup and shows it. Throws FileError when the item's file cannot be read (nothing is
    // shown then).
    void showAt(QPoint globalPointer);
    // Hides the popup and frees what showAt built.
    void hideView();
    bool viewing() const { return viewing_; }
    // The popup's place and size on the screen as showAt set it.
    Rect placement() const { return placement_; }
    // The control showAt placed on Tablet, none for a viewer.
    QWidget* quickViewControl() const { return control_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showText(TClipItem& item);
    void showPicture(TClipItem& item);
    void showGeneral(TGeneralClipItem& item);
    void place(Extent panel);
    // The screen under the pointer (the primary one when none is).
    QRect screenArea() const;
    Extent screenExtent() const;
    // Shows the viewer host's boxes of this quick view, after the current event.
    void showHeldBoxes();

    class HeldBoxes;

    PictureIo& pictures_;
    QWidget* control_ = nullptr;
    std::unique_ptr<Picture> picture_;
    QPixmap beneath_;
    Rect placement_;
    QPoint pointer_;
    bool viewing_ = false;
    bool viewerRunning_ = false;
    // Declared so that the host goes first: ending a viewer still running needs the others.
    std::unique_ptr<LibraryLoader> loader_;
    std::unique_ptr<HeldBoxes> heldBoxes_;
    std::unique_ptr<ViewerHost> viewers_;
};

// The text of a hex dump line as the popup shows it: each byte as the character of that
// code in Windows-1252 (the bytes shown as themselves are 32 to 126 and 128).
QString hexDumpLineText(const std::string& line);

}  // namespace corvanta
