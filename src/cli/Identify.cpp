/*
 * Reports, for each named file, whether an export would take it, running the add job's checks in
 * the same order: existence and links, folder, file type, readability, size, kind, then a probe of
 * the image or PDF. identify fills one FileReport and hands images to describeImage and every
 * other convertible kind to describePdf, which set accepted and refusal. runIdentify asks
 * stopped() before each file. It prints each report as text at once, or gathers JSON objects into
 * one array written after the loop, and derives the exit code from the count accepted.
 */
#include "cli/Identify.h"

#include "cli/CliText.h"
#include "engine/ImageSupport.h"
#include "finishing/PdfSource.h"
#include "shell/InputKinds.h"
#include "shell/UserInteraction.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <qpdf/QPDF.hh>

#include <algorithm>
#include <optional>
#include <vector>

namespace folivo::cli {
namespace {

using RepresentationReport = ImageIdentity::Representation;

// What an export would make of one file: the same checks the add job runs.
struct FileReport {
    QString file;
    QString path;
    // False by default, so every early return in identify leaves the file refused without setting
    // it.
    bool accepted = false;
    int kindCode = InputKindNotConvertible;
    QString kind;
    QString mimeType; // the file's format as the desktop names it, for kinds the tables
    QString format;   // only call "Image"
    QString refusal;  // why an export leaves the file out; empty when accepted

    // Images.
    QString reader;
    std::vector<RepresentationReport> representations;

    // PDF and Illustrator documents.
    int pages = 0;
    std::optional<QSizeF> firstPageSize;
    bool encrypted = false;
    bool needsPassword = false; // the empty password does not open it
};

QString readerDescription(const ImageIdentity& identity)
{
    const QString& name = identity.readerName;
    if (identity.webPFallback)
        return qtTrId("IdentifyWebPFallback");
    if (name == QLatin1String("libraw") || name == QLatin1String("libicns"))
        return name;
    return qtTrId("IdentifyLibvipsLoader").arg(name);
}

// Used where a shared RefusalReason exists; the folder and unreadable cases in identify set their
// own text instead and leave accepted at its default.
void refuse(FileReport& report, RefusalReason reason)
{
    report.accepted = false;
    report.refusal = refusalMessage(reason, QUrl::fromLocalFile(report.path));
}

void describeImage(FileReport& report)
{
    const Expected<const ImageSupport*> images = imageSupport();
    // Without image support no identity is tried, and the refusal carries the message the failure
    // came with.
    if (!images) {
        report.accepted = false;
        report.refusal = qtTrId("ImageSupportUnavailable").arg(images.message());
        return;
    }
    ImageIdentity identity = (*images)->identify(QUrl::fromLocalFile(report.path));
    if (!identity.opened) {
        // tooLarge only chooses between the two reasons; either way no representations are
        // recorded, so writeText prints the one-line form.
        refuse(report,
               identity.tooLarge ? RefusalReason::ImageTooLarge : RefusalReason::UnreadableImage);
        return;
    }
    report.reader = readerDescription(identity);
    report.representations = std::move(identity.representations);
    const auto& all = report.representations;
    const bool anyDecodes =
        std::any_of(all.cbegin(), all.cend(), [](const auto& r) { return r.decodes; });
    const bool anyEndsEarly =
        std::any_of(all.cbegin(), all.cend(), [](const auto& r) { return r.dataEndsEarly; });
    // Needs at least one representation that decodes and none whose data ends early: one decoding
    // out of three is accepted, but one ending early refuses the file whatever the others do, and
    // that message wins. An empty list decodes nothing and is refused.
    report.accepted = anyDecodes && !anyEndsEarly;
    if (anyEndsEarly)
        report.refusal = qtTrId("IdentifyDataEndsEarly");
    else if (!anyDecodes)
        report.refusal = qtTrId("IdentifyDoesNotDecode");
}

// As the add job opens a PDF: the empty password first, then the given ones in order.
void describePdf(FileReport& report, const QStringList& passwords)
{
    PdfSource pdf(report.path);
    PdfSource::Status status = pdf.open(QString());
    // Records only the empty password's result, before any listed password is tried, so a file
    // that a listed password opens still reports needsPassword.
    report.needsPassword = status == PdfSource::Status::WrongPassword;
    // Stops at the first status other than WrongPassword, so later passwords are not tried, and an
    // open that fails for another reason ends the loop too.
    for (qsizetype i = 0; status == PdfSource::Status::WrongPassword && i < passwords.size(); ++i)
        status = pdf.open(passwords.at(i));
    if (status == PdfSource::Status::WrongPassword) {
        // Every password failed, so the file is marked encrypted without the document being read.
        report.encrypted = true;
        refuse(report, RefusalReason::NoPassword);
        return;
    }
    const std::optional<PdfSource::Pages> pages =
        status == PdfSource::Status::Opened ? pdf.pages() : std::nullopt;
    if (!pages) {
        refuse(report, RefusalReason::UnreadablePDF);
        return;
    }
    // Read from the opened document, so a file that the empty password opened can still show as
    // encrypted.
    report.encrypted = pdf.document()->isEncrypted();
    report.pages = pages->count;
    report.firstPageSize = pages->firstPageSize;
    // Page count and size are kept even though the file is refused.
    if (report.pages == 0) {
        refuse(report, RefusalReason::PDFWithoutPages);
        return;
    }
    report.accepted = true;
}

FileReport identify(const QString& file, const QStringList& passwords)
{
    FileReport report;
    report.file = file;
    const QFileInfo info(file);
    report.path = info.absoluteFilePath();
    // QFileInfo::exists follows links, so a dangling link reads as missing; checking isSymLink
    // tells a missing path apart from a broken link.
    if (!info.exists() && !info.isSymLink()) {
        refuse(report, RefusalReason::NotFound);
        return report;
    }
    if (info.isSymLink() && !info.exists()) {
        refuse(report, RefusalReason::BrokenLink);
        return report;
    }
    // Folders are not expanded here; accepted stays false and refuse is not used.
    if (info.isDir()) {
        report.refusal = qtTrId("IdentifyFolder");
        return report;
    }
    if (!info.isFile()) {
        refuse(report, RefusalReason::NotAFile);
        return report;
    }
    if (!info.isReadable()) {
        report.refusal = qtTrId("IdentifyUnreadable");
        return report;
    }
    if (info.size() == 0) {
        refuse(report, RefusalReason::EmptyFile);
        return report;
    }
    const Expected<InputKind> kind = classifyInputFile(QUrl::fromLocalFile(report.path));
    // A failed classification keeps the code as not convertible and leaves kind empty, which
    // writeText takes as the sign to use the one-line form.
    report.kindCode = kind ? kind->code : InputKindNotConvertible;
    if (!kind) {
        refuse(report, RefusalReason::NotConvertible);
        return report;
    }
    report.kind = kind->name;
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(report.path);
    report.mimeType = mime.name();
    report.format = mime.comment();
    // Any convertible kind other than an image goes through the PDF path.
    if (kind->code == InputKindImage)
        describeImage(report);
    else
        describePdf(report, passwords);
    return report;
}

QString number(double value)
{
    return QLocale::c()
        .toString(value, 'f', 2)
        .remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

void writeText(const FileReport& report, QTextStream& out)
{
    // One line only when classification never succeeded, or when a non-PDF was refused with no
    // representations, such as an image that did not open; refused PDFs still get their full
    // block.
    if (report.kind.isEmpty() ||
        (!report.accepted && report.representations.empty() && report.kindCode != InputKindPDF)) {
        out << printable(qtTrId("IdentifyRefusedFile").arg(report.file, report.refusal)) << '\n';
        return;
    }
    out << printable(report.file) << '\n';
    out << "  " << qtTrId("IdentifyKind").arg(report.kind) << '\n';
    if (!report.format.isEmpty())
        out << "  " << qtTrId("IdentifyFormat").arg(report.format, report.mimeType) << '\n';
    if (report.kindCode == InputKindPDF) {
        // Pages and first page size appear only when known, so a refused locked PDF shows just its
        // encryption line.
        if (report.pages > 0)
            out << "  " << qtTrId("IdentifyPages").arg(report.pages) << '\n';
        if (report.firstPageSize)
            out << "  "
                << qtTrId("IdentifyFirstPage")
                       .arg(number(report.firstPageSize->width()),
                            number(report.firstPageSize->height()))
                << '\n';
        // Not encrypted, locked (the empty password failed), or encrypted yet opened by the empty
        // password.
        out << "  "
            << qtTrId(!report.encrypted      ? "IdentifyNotEncrypted"
                      : report.needsPassword ? "IdentifyLockedByPassword"
                                             : "IdentifyEncryptedOpenToAll")
            << '\n';
    } else if (!report.reader.isEmpty()) {
        out << "  " << qtTrId("IdentifyReadBy").arg(report.reader) << '\n';
        out << "  " << qtTrId("IdentifyRepresentations").arg(report.representations.size()) << '\n';
    }
    int index = 0;
    for (const RepresentationReport& r : report.representations) {
        out << "    " << ++index << ": ";
        if (!r.facts) {
            out << qtTrId("IdentifyNoHeader") << '\n';
            continue;
        }
        const QSizeF points = r.facts->pointSize();
        out << qtTrId("IdentifySizes")
                   .arg(r.facts->pixelWidth)
                   .arg(r.facts->pixelHeight)
                   .arg(number(points.width()), number(points.height()),
                        number(r.facts->horizontalResolution), number(r.facts->verticalResolution));
        // Orientation is printed only when it is not 1.
        if (r.facts->orientation != 1)
            out << qtTrId("IdentifyOrientation").arg(r.facts->orientation);
        if (r.dataEndsEarly)
            out << qtTrId("IdentifyCannotDecodeEndsEarly");
        else if (!r.decodes)
            out << qtTrId("IdentifyCannotDecode");
        out << '\n';
    }
    out << "  "
        << printable(report.accepted ? qtTrId("IdentifyAccepted")
                                     : qtTrId("IdentifyRefused").arg(report.refusal))
        << '\n';
}

QJsonObject toJson(const FileReport& report)
{
    // accepted and convertible always carry the same value, and an empty kind becomes JSON null.
    QJsonObject object{
        {QStringLiteral("file"), report.file},
        {QStringLiteral("path"), report.path},
        {QStringLiteral("accepted"), report.accepted},
        {QStringLiteral("convertible"), report.accepted},
        {QStringLiteral("kindCode"), report.kindCode},
        {QStringLiteral("kind"), report.kind.isEmpty() ? QJsonValue() : QJsonValue(report.kind)},
    };
    if (!report.refusal.isEmpty())
        object.insert(QStringLiteral("problem"), report.refusal);
    if (!report.mimeType.isEmpty()) {
        object.insert(QStringLiteral("mimeType"), report.mimeType);
        object.insert(QStringLiteral("format"), report.format);
    }
    // PDF fields appear for every PDF-kind report, refused ones included, with pages 0 when
    // unknown.
    if (report.kindCode == InputKindPDF) {
        object.insert(QStringLiteral("pages"), report.pages);
        object.insert(QStringLiteral("encrypted"), report.encrypted);
        object.insert(QStringLiteral("needsPassword"), report.needsPassword);
        if (report.firstPageSize) {
            object.insert(QStringLiteral("pageWidth"), report.firstPageSize->width());
            object.insert(QStringLiteral("pageHeight"), report.firstPageSize->height());
        }
    }
    // An empty reader means the image never opened, so no representation data is written.
    if (report.kindCode == InputKindImage && !report.reader.isEmpty()) {
        object.insert(QStringLiteral("reader"), report.reader);
        object.insert(QStringLiteral("representationCount"), int(report.representations.size()));
        QJsonArray representations;
        for (const RepresentationReport& r : report.representations) {
            QJsonObject item{{QStringLiteral("decodes"), r.decodes}};
            if (r.dataEndsEarly)
                item.insert(QStringLiteral("dataEndsEarly"), true);
            if (r.facts) {
                const QSizeF points = r.facts->pointSize();
                item.insert(QStringLiteral("pixelWidth"), r.facts->pixelWidth);
                item.insert(QStringLiteral("pixelHeight"), r.facts->pixelHeight);
                item.insert(QStringLiteral("pointWidth"), points.width());
                item.insert(QStringLiteral("pointHeight"), points.height());
                item.insert(QStringLiteral("horizontalResolution"), r.facts->horizontalResolution);
                item.insert(QStringLiteral("verticalResolution"), r.facts->verticalResolution);
                item.insert(QStringLiteral("orientation"), r.facts->orientation);
            }
            representations.append(item);
        }
        object.insert(QStringLiteral("representations"), representations);
    }
    return object;
}

} // namespace

int runIdentify(const QStringList& files, const QStringList& passwords, bool json, QTextStream& out,
                QTextStream& err, const std::function<bool()>& stopped)
{
    // A usage error, reported before any file is read.
    if (files.isEmpty()) {
        tell(err, qtTrId("IdentifyNeedsFile"));
        err.flush();
        return 64;
    }
    int accepted = 0;
    QJsonArray array;
    qsizetype looked = 0;
    for (const QString& file : files) {
        // Checked only before each file, so the file in progress when a stop comes is finished;
        // looked counts every file reached.
        if (stopped && stopped())
            break;
        ++looked;
        const FileReport report = identify(file, passwords);
        if (report.accepted)
            ++accepted;
        if (json)
            array.append(toJson(report));
        else
            writeText(report, out);
    }
    // Written once after the loop, so standard output holds a single array even after a stop.
    if (json)
        out << QJsonDocument(array).toJson(QJsonDocument::Indented);
    out.flush();
    // Asked again after the loop, so a stop during the last file still ends with 130. A stop
    // during the third of five files breaks before the fourth and reports 3 against 5.
    if (stopped && stopped()) {
        tell(err, qtTrId("CliInterruptedAfter").arg(looked).arg(files.size()));
        err.flush();
        return 130;
    }
    if (accepted == files.size())
        return 0;
    return accepted == 0 ? 2 : 1;
}

} // namespace folivo::cli
