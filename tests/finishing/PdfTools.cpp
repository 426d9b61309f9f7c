/*
 * Lets the finishing tests read a PDF without going through the code under test. It resolves
 * corpus paths and opens files in qpdf's document model with warnings muted. It also runs the qpdf
 * and pdfinfo command-line tools through runTool and parses their exit code and output.
 */
#include "finishing/PdfTools.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace folivo::test {

QString corpusPdf(const QString& name)
{
    return corpusPath(QStringLiteral("pdfs/") + name);
}

std::unique_ptr<QPDF> openPdf(const QString& path, const std::string& password)
{
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    // QFile::encodeName gives the path in the file system's local 8-bit encoding, the form qpdf
    // takes as a C string.
    pdf->processFile(QFile::encodeName(path).constData(), password.c_str());
    return pdf;
}

int qpdfCheck(const QString& path, const QString& password)
{
    QStringList arguments{QStringLiteral("--check")};
    if (!password.isEmpty())
        arguments << QStringLiteral("--password=") + password;
    // The path goes last, after any password option, as the tool reads its options before the
    // file.
    return runTool(QStringLiteral("qpdf"), arguments << path).exitCode;
}

QJsonObject qpdfEncryption(const QString& path, const QString& password)
{
    // --json-key=encrypt limits qpdf's JSON to its "encrypt" part; output that does not parse
    // gives an empty object, and so empty values below.
    QStringList arguments{QStringLiteral("--json"), QStringLiteral("--json-key=encrypt")};
    if (!password.isEmpty())
        arguments << QStringLiteral("--password=") + password;
    const ProcessRun result = runTool(QStringLiteral("qpdf"), arguments << path);
    return QJsonDocument::fromJson(result.out).object().value("encrypt").toObject();
}

QMap<QString, QString> pdfinfo(const QString& path, const QString& userPassword, int* exitCode,
                               const QStringList& extra)
{
    QStringList arguments = extra;
    if (!userPassword.isEmpty())
        arguments << QStringLiteral("-upw") << userPassword;
    const ProcessRun result = runTool(QStringLiteral("pdfinfo"), arguments << path);
    if (exitCode)
        *exitCode = result.exitCode;
    QMap<QString, QString> fields;
    if (result.exitCode != 0)
        return fields;
    // Each line splits at its first colon, so "Pages: 3" becomes key "Pages" and value "3"; lines
    // with no colon or starting with one are skipped.
    for (const QString& line : result.outText().split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            fields.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return fields;
}

std::vector<long long> pageRotations(QPDF& pdf)
{
    std::vector<long long> rotations;
    for (QPDFObjectHandle page : pdf.getAllPages()) {
        QPDFObjectHandle rotate = QPDFPageObjectHelper(page).getAttribute("/Rotate", false);
        // A /Rotate that is missing or not an integer counts as 0.
        rotations.push_back(rotate.isInteger() ? rotate.getIntValue() : 0);
    }
    return rotations;
}

QStringList folderEntries(const QString& folder)
{
    // Hidden and system entries are listed too, and "." and ".." are left out, so an empty folder
    // gives an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace folivo::test
