// The nickname dialog's shortcut list: a letter another program holds is shown as used and
// cannot be chosen; every other offered letter can.
#include <QComboBox>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include "browser/nickname.h"
#include "browser/qt/nickname_form.h"
#include "store/text_clip_item.h"
#include "tests/fakes/fake_env.h"
#include "tests/forms/browser_form_tests.h"

namespace corvanta::forms {
namespace {

class NicknameFormTest : public QObject {
    Q_OBJECT

private slots:
    void aLetterHeldElsewhereIsShownAsUsedAndCannotBeChosen() {
        testing::TestEnv t;
        ClipStore store;
        store.makeDefault();
        store.activeList(TextPage).append(
            "Text", TTextClipItem::CreateFromBlock(t.env, std::string("x\0", 2), "c", "p", 1.0, 0));
        TClipItem& item = store.activeList(TextPage).item(0);
        ShellState state;
        NicknameDialog dialog(store, state);
        TakenLetters taken{};
        taken['Q' - 'A'] = true;
        dialog.open(item, taken);

        TfNickname form;
        QStringList texts;
        QList<bool> enabled;
        QTimer::singleShot(0, &form, [&] {
            auto* model = qobject_cast<QStandardItemModel*>(form.kbCombo->model());
            for (int i = 0; model && i < form.kbCombo->count(); ++i) {
                texts << form.kbCombo->itemText(i);
                enabled << model->item(i)->isEnabled();
            }
            form.reject();
        });
        QVERIFY(!form.execute(dialog));

        QCOMPARE(texts.size(), 27);
        for (int i = 0; i < texts.size(); ++i) {
            const bool q = i == 'Q' - 'A' + 1;  // after "<None>"
            QCOMPARE(enabled[i], !q);
            if (q)
                QCOMPARE(texts[i], QStringLiteral("Ctrl+Shift+Q is used by another program"));
        }
        QCOMPARE(texts[1], QStringLiteral("Ctrl+Shift+A"));
    }
};

const bool registered = registerTest<NicknameFormTest>();

}  // namespace
}  // namespace corvanta::forms

#include "browser_nickname_form_test.moc"
