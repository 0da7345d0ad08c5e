// The application of the paste system tests: a window with one text field that pastes on
// Ctrl+V, and that appends to a record file every key it is given, every mouse press in it,
// the clipboard's formats at each paste and its text after each change.
//
//   corvanta_paste_test_window TITLE RECORD-FILE
//
// Record lines: "key SEQUENCE" (Qt's portable text, modifier keys alone are left out),
// "button N" (1 left, 2 middle, 3 right), "paste FORMAT,FORMAT,..." and "text TEXT" with
// the text percent-encoded. "ready" is written once the window is shown.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

class Recorder {
public:
    explicit Recorder(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            std::fprintf(stderr, "cannot open the record file\n");
            std::exit(2);
        }
    }
    void line(const QByteArray& kind, const QByteArray& payload = {}) {
        QByteArray l = kind;
        if (!payload.isEmpty())
            l += ' ' + payload;
        l += '\n';
        file_.write(l);
        file_.flush();
    }

private:
    QFile file_;
};

class RecordingEdit : public QPlainTextEdit {
public:
    explicit RecordingEdit(Recorder& recorder) : recorder_(recorder) {
        connect(this, &QPlainTextEdit::textChanged, this,
                [this] { recorder_.line("text", QUrl::toPercentEncoding(toPlainText())); });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        const bool modifierOnly = key == Qt::Key_Shift || key == Qt::Key_Control ||
                                  key == Qt::Key_Alt || key == Qt::Key_Meta ||
                                  key == Qt::Key_AltGr || key == Qt::Key_unknown;
        if (!modifierOnly) {
            const QKeySequence seq(event->keyCombination());
            recorder_.line("key", seq.toString(QKeySequence::PortableText).toUtf8());
        }
        if (event->matches(QKeySequence::Paste)) {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            recorder_.line("paste",
                           data ? data->formats().join(QLatin1Char(',')).toUtf8() : QByteArray());
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        int n = 0;
        switch (event->button()) {
            case Qt::LeftButton:
                n = 1;
                break;
            case Qt::MiddleButton:
                n = 2;
                break;
            case Qt::RightButton:
                n = 3;
                break;
            default:
                break;
        }
        recorder_.line("button", QByteArray::number(n));
        // No context menu: a right click only records.
        if (event->button() != Qt::RightButton)
            QPlainTextEdit::mousePressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent*) override {}

private:
    Recorder& recorder_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: corvanta_paste_test_window TITLE RECORD-FILE\n");
        return 2;
    }
    Recorder recorder(QString::fromLocal8Bit(argv[2]));
    RecordingEdit edit(recorder);
    edit.setWindowTitle(QString::fromLocal8Bit(argv[1]));
    edit.resize(400, 300);
    edit.move(100, 150);
    edit.show();
    QTimer::singleShot(0, &edit, [&] { recorder.line("ready"); });
    return QApplication::exec();
}
