// The main window's status line: it appears with the reason a capture could not store an
// item and goes again once an item file was written.
#include <QStatusBar>
#include <QTest>

#include "tests/forms/browser_fixture.h"
#include "tests/forms/browser_form_tests.h"

namespace corvanta::forms {
namespace {

class StatusLineTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        f = std::make_unique<BrowserFixture>();
        f->show();
    }
    void cleanup() { f.reset(); }

    void noLineUntilACaptureFails() {
        f->ui->showCaptureStatus(std::string());
        QVERIFY(!f->window.findChild<QStatusBar*>(QStringLiteral("StatusLine")));
    }

    void lineShowsTheReasonAndGoesWhenCleared() {
        const std::string reason = "Cannot create file /data/00000007.txt: No space left on device";
        f->ui->showCaptureStatus(reason);
        auto* bar = f->window.findChild<QStatusBar*>(QStringLiteral("StatusLine"));
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->currentMessage(), QString::fromStdString(reason));

        f->ui->showCaptureStatus(std::string());
        QVERIFY(!bar->isVisible());
        QCOMPARE(bar->currentMessage(), QString());
    }

private:
    std::unique_ptr<BrowserFixture> f;
};

const bool registered = registerTest<StatusLineTest>();

}  // namespace
}  // namespace corvanta::forms

#include "browser_status_line_test.moc"
