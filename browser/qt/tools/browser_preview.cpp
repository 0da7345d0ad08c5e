// The browser's widgets on a plain main window over the sample store, for looking at them
// without the rest of the program: corvanta_browser_preview [page]
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include <cstdlib>

#include "browser/qt/browser_window.h"
#include "browser/qt/tools/sample_store_data.h"
#include "platform/posix/posix_file_system.h"
#include "platform/qt/qt_picture_io.h"
#include "tests/fakes/fake_env.h"

namespace {

// Shows a message in a plain information box. The type and the buttons asked for are ignored and
// the answer is Ok in every case, so a question counts as confirmed once the box is closed.
class BoxMessages : public corvanta::MessagePort {
public:
    corvanta::MessageAnswer show(const std::string& text, corvanta::MessageType,
                                 corvanta::MessageButtons) override {
        QMessageBox::information(nullptr, QStringLiteral("Corvanta"), QString::fromStdString(text));
        return corvanta::MessageAnswer::Ok;
    }
};

}  // namespace

// The application object has to exist before any widget or pixmap. The browser is declared after
// the store, environment, messages and window it is given, so it is destroyed before them.
int main(int argc, char** argv) {
    using namespace corvanta;
    QApplication app(argc, argv);
    testing::TempDir dir;
    PosixFileSystem files;
    testing::FixedClock clock(739600.6);
    testing::FixedLocale locale;
    QtPictureIo pictures(files);
    StoreEnv env(files, clock, locale, pictures);
    env.dataDir = dir.path();
    ClipStore store;
    sample::fillSampleStore(env, store);

    BoxMessages messages;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Corvanta V1.0"));
    BrowserUi ui(store, env, messages);
    ui.install(window);
    window.resize(448, 304);
    // atoi gives 0 for text that is not a number, which selects the first page.
    if (argc > 1)
        ui.MainNoteBook->setCurrentIndex(std::atoi(argv[1]));
    window.show();
    ui.focusItemView();
    return app.exec();
}
