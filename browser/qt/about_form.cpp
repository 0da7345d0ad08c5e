/*
 * Builds the about box's controls once and fills in its facts at each execute. machineFacts
 * collects them from /proc, from Qt and from the caller's server name, aboutLines turns them into
 * lines, and the Facts label shows those lines from the second on.
 */
#include "browser/qt/about_form.h"

#include <QFile>
#include <QSysInfo>

#include "browser/qt/dialog_form.h"

namespace corvanta {
namespace {

std::string readProcFile(const char* path) {
    QFile file(QString::fromLatin1(path));
    // A file that cannot be opened gives empty text instead of an error, and the functions that
    // pick out the facts receive that empty text.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The files of /proc report no size: read up to a limit.
    return file.read(1 << 20).toStdString();
}

}  // namespace

TfAbout::TfAbout(QWidget* parent) : QDialog(parent) {
    makeFixedDialog(*this, "fAbout", QString::fromLatin1(kAboutCaption), 320, 190, 10);
    ProductName = new QLabel(QString::fromLatin1(kProductLine), this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont bold = font();
    bold.setBold(true);
    ProductName->setFont(bold);
    ProductName->setGeometry(16, 14, 288, 20);
    Facts = new QLabel(this);
    Facts->setObjectName(QStringLiteral("Facts"));
    Facts->setGeometry(16, 44, 288, 96);
    Facts->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Facts->setWordWrap(true);
    // Without this the label guesses the format, and a processor or server name with angle
    // brackets could be taken for markup.
    Facts->setTextFormat(Qt::PlainText);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(118, 152, 85, 26);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

AboutFacts TfAbout::machineFacts(const std::string& xServer) {
    AboutFacts facts;
    facts.processor = processorModel(readProcFile("/proc/cpuinfo"));
    const std::string arch = QSysInfo::currentCpuArchitecture().toStdString();
    // The architecture stands alone when no model was found; otherwise it follows in brackets, as
    // in "Model (x86_64)".
    facts.processor = facts.processor.empty() ? arch : facts.processor + " (" + arch + ")";
    facts.memoryKiB = availableMemoryKiB(readProcFile("/proc/meminfo"));
    // qVersion() answers for the Qt library that is running, which can differ from the one the
    // program was built with.
    facts.toolkit = qVersion();
    facts.xServer = xServer;
    return facts;
}

void TfAbout::execute(const std::string& xServer) {
    const std::vector<std::string> lines = aboutLines(machineFacts(xServer));
    QStringList facts;
    // Starts at 1 because the first line is not repeated here: ProductName above already has its
    // fixed text from the constructor.
    for (std::size_t i = 1; i < lines.size(); ++i)
        facts << QString::fromStdString(lines[i]);
    Facts->setText(facts.join(QLatin1Char('\n')));
    centreOnScreen(*this);
    exec();
}

}  // namespace corvanta
