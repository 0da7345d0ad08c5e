#include "browser/qt/save_file_dialog.h"

#include <QFileDialog>
#include <QProcess>
#include <QTimer>

namespace corvanta {

QStringList saveDialogFilters() {
    QStringList filters;
    for (const SaveFilter& f : kSaveFilters) {
        // Names without a dot are files too: "All Files" matches every name.
        if (QString::fromLatin1(f.pattern) == QStringLiteral("*.*"))
            filters << QStringLiteral("All Files (*)");
        else
            filters << QString::fromLatin1(f.description);
    }
    return filters;
}

std::optional<std::string> QtSaveDialog::run(int filterIndex) {
    QFileDialog dialog(parent_, QStringLiteral("Save As"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = saveDialogFilters();
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
    // The name is used as typed: no extension is added.
    dialog.setDefaultSuffix(QString());
    dialog.selectFile(QString());
    if (whileOpen)
        QTimer::singleShot(0, &dialog, [this, &dialog] { whileOpen(dialog); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

bool DetachedProgramStarter::start(const std::string& program) {
    return QProcess::startDetached(QString::fromStdString(program), {});
}

}  // namespace corvanta
