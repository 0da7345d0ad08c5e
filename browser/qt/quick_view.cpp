#include "browser/qt/quick_view.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include <utility>
#include <vector>

#include "browser/qt/item_rendering.h"
#include "browser/quick_view_geometry.h"
#include "help/qt/help_popup.h"
#include "store/hex_dump.h"
#include "store/picture_clip_item.h"
#include "store/text_clip_item.h"

namespace corvanta {
namespace {

// A picture drawn at the size it is shown at (its own, or smaller to fit the screen) from
// the top left corner.
class PictureControl : public QWidget {
public:
    PictureControl(const Picture& picture, Extent shown, QWidget* parent)
        : QWidget(parent), picture_(picture), extent_(shown) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().brush(QPalette::Base));
        drawPicture(painter, QRectF(0, 0, extent_.width, extent_.height), picture_);
    }

private:
    const Picture& picture_;
    Extent extent_;
};

QPlainTextEdit* readOnlyMemo(QWidget* parent, const QFont& font) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setReadOnly(true);
    memo->setFont(font);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setContextMenuPolicy(Qt::NoContextMenu);
    // A plain multi-line edit: no scroll bars, text two pixels from its edges.
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->document()->setDocumentMargin(2);
    return memo;
}

QString memoText(std::string_view text) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

}  // namespace

// The boxes the viewer host asks for during a quick view, kept until the popup hides.
class TfQuickView::HeldBoxes : public MessagePort {
public:
    struct Box {
        std::string text;
        MessageType type;
        MessageButtons buttons;
    };
    explicit HeldBoxes(MessagePort& target) : target(target) {}
    MessageAnswer show(const std::string& text, MessageType type, MessageButtons buttons) override {
        held.push_back({text, type, buttons});
        return MessageAnswer::Ok;
    }

    MessagePort& target;
    std::vector<Box> held;
};

QString hexDumpLineText(const std::string& line) {
    QString text;
    text.reserve(static_cast<qsizetype>(line.size()));
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        text += byte == 0x80 ? QChar(0x20AC) : QChar(byte);
    }
    return text;
}

TfQuickView::TfQuickView(PictureIo& pictures)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      Tablet(new QFrame(this)),
      pictures_(pictures) {
    setObjectName(QStringLiteral("fQuickView"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(quickViewFont());
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(silver);
    Tablet->setObjectName(QStringLiteral("Tablet"));
    Tablet->setAutoFillBackground(true);
    QPalette window = Tablet->palette();
    window.setColor(QPalette::Window, window.color(QPalette::Base));
    Tablet->setPalette(window);
    Tablet->setFrameShape(QFrame::NoFrame);
    Tablet->setGeometry(0, 0, 502, 288);
    resize(540, 332);
}

TfQuickView::~TfQuickView() {
    if (viewing_)
        hideView();
}

void TfQuickView::useViewers(std::unique_ptr<LibraryLoader> loader, FileSystem& files,
                             MessagePort& messages, std::function<ViewerPlaces()> places) {
    if (viewing_)
        hideView();
    viewers_.reset();
    loader_ = std::move(loader);
    heldBoxes_ = std::make_unique<HeldBoxes>(messages);
    viewers_ = std::make_unique<ViewerHost>(*loader_, files, *heldBoxes_, std::move(places));
    startViewer = [this](TGeneralClipItem& item) { return viewers_->start(item); };
    stopViewer = [this] { viewers_->stop(); };
}

void TfQuickView::showHeldBoxes() {
    if (!heldBoxes_)
        return;
    for (HeldBoxes::Box& box : std::exchange(heldBoxes_->held, {})) {
        QTimer::singleShot(0, this, [this, box] {
            if (heldBoxes_)
                heldBoxes_->target.show(box.text, box.type, box.buttons);
        });
    }
}

void TfQuickView::showAt(QPoint globalPointer) {
    if (viewing_)
        hideView();
    if (!QuickViewItem)
        return;
    resize(0, 0);
    pointer_ = globalPointer;
    viewerRunning_ = false;
    try {
        switch (QuickViewItem->kind()) {
            case ItemKind::Text:
                showText(*QuickViewItem);
                break;
            case ItemKind::Picture:
                showPicture(*QuickViewItem);
                break;
            case ItemKind::General:
                showGeneral(static_cast<TGeneralClipItem&>(*QuickViewItem));
                break;
        }
    } catch (...) {
        delete control_;
        control_ = nullptr;
        picture_.reset();
        showHeldBoxes();
        throw;
    }
    viewing_ = true;
    if (viewerRunning_)
        return;  // the viewer shows the item its own way; the popup stays 0 by 0
    if (control_)
        control_->setGeometry(Tablet->contentsRect());
    QScreen* screen = QGuiApplication::screenAt(globalPointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    beneath_ = QPixmap();
    if (screen) {
        const QPoint origin = screen->geometry().topLeft();
        beneath_ = screen->grabWindow(0, placement_.Left - origin.x(), placement_.Top - origin.y(),
                                      placement_.width(), placement_.height());
    }
    show();
    raise();
}

void TfQuickView::showText(TClipItem& item) {
    QString text;
    {
        const FetchedText fetched = static_cast<TTextClipItem&>(item).GetText();
        text = memoText(quickViewText(fetched.bytes()));
    }
    QPlainTextEdit* memo = readOnlyMemo(Tablet, browserFont());
    memo->setPlainText(text);
    control_ = memo;
    Tablet->setFrameShape(QFrame::NoFrame);
    place(kTextQuickViewPanel);
}

void TfQuickView::showPicture(TClipItem& item) {
    auto& picture = static_cast<TPictureClipItem&>(item);
    const std::optional<std::string> file = picture.FilePath();
    const std::string path = file.value_or(picture.FileName.value_or(std::string()));
    picture_ = file ? pictures_.load(*file, picture.Kind) : nullptr;
    if (!picture_)
        throw FileError("Cannot open file " + path, "");
    Tablet->setFrameShape(QFrame::Box);
    Tablet->setLineWidth(1);
    const Extent panel = pictureQuickViewPanel(pictureExtent(*picture_), screenExtent());
    control_ = new PictureControl(*picture_, panel, Tablet);
    place(panel);
}

void TfQuickView::showGeneral(TGeneralClipItem& item) {
    viewerRunning_ = false;
    if (startViewer && startViewer(item)) {
        viewerRunning_ = true;
        return;
    }
    const std::vector<std::string> lines = BuildHexDump(item);
    QStringList shown;
    for (const std::string& line : lines)
        shown.push_back(hexDumpLineText(line));
    QPlainTextEdit* dump = readOnlyMemo(Tablet, quickViewFont());
    dump->setLineWrapMode(QPlainTextEdit::NoWrap);
    dump->setPlainText(shown.join(QLatin1Char('\n')));
    control_ = dump;
    Tablet->setFrameShape(QFrame::NoFrame);
    const int firstLineWidth = shown.isEmpty() ? 0 : fontMetrics().horizontalAdvance(shown.first());
    place(hexDumpQuickViewPanel(firstLineWidth));
}

QRect TfQuickView::screenArea() const {
    QScreen* screen = QGuiApplication::screenAt(pointer_);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}

Extent TfQuickView::screenExtent() const {
    const QRect area = screenArea();
    return {area.width(), area.height()};
}

void TfQuickView::place(Extent panel) {
    const QPoint globalPointer = pointer_;
    const QRect area = screenArea();
    const Point pointer{globalPointer.x() - area.left(), globalPointer.y() - area.top()};
    Rect r = placeQuickView(pointer, panel, {area.width(), area.height()});
    r = {r.Left + area.left(), r.Top + area.top(), r.Right + area.left(), r.Bottom + area.top()};
    placement_ = r;
    Tablet->setGeometry(0, 0, panel.width, panel.height);
    setGeometry(toQRect(r));
}

void TfQuickView::hideView() {
    hide();
    if (viewerRunning_) {
        viewerRunning_ = false;
        if (stopViewer)
            stopViewer();
    }
    delete control_;
    control_ = nullptr;
    picture_.reset();
    beneath_ = QPixmap();
    viewing_ = false;
    showHeldBoxes();
}

void TfQuickView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The background is never erased: what lay beneath the popup stays visible around
    // Tablet and is darkened in the shadow.
    if (!beneath_.isNull())
        painter.drawPixmap(0, 0, beneath_);
    else
        painter.fillRect(rect(), palette().brush(QPalette::Window));
    painter.setBrushOrigin(0, 0);
    painter.fillRect(toQRect(quickViewShadowRect({width(), height()})), checkerboardShadowBrush());
}

}  // namespace corvanta
