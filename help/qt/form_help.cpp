/*
 * Builds the resource path from a form's object name and reads the help found there into a fresh
 * component, so that a parse failure surfaces with the form's name in front of it.
 */
#include "help/qt/form_help.h"

#include <QFile>

#include "help/form_help_file.h"

namespace corvanta {

QString formHelpResourcePath(const QString& formObjectName) {
    return QStringLiteral(":/help/forms/") + formObjectName + QStringLiteral(".hdat");
}

TVLMHelp loadFormHelp(const QString& formObjectName) {
    TVLMHelp help;
    // A slash would make the name point into another folder, so such a name, like an empty one,
    // counts as a form without help.
    if (formObjectName.isEmpty() || formObjectName.contains(QLatin1Char('/')))
        return help;
    QFile file(formHelpResourcePath(formObjectName));
    if (!file.exists())
        return help;
    if (!file.open(QIODevice::ReadOnly))
        throw HelpDataError("cannot open the help of form " + formObjectName.toStdString());
    const QByteArray bytes = file.readAll();
    try {
        help.HelpText = ReadFormHelpFile(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                         static_cast<std::size_t>(bytes.size()));
    } catch (const HelpDataError& error) {
        throw HelpDataError("the help of form " + formObjectName.toStdString() +
                            " is damaged: " + error.what());
    }
    return help;
}

}  // namespace corvanta
