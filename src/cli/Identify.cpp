#include "cli/Identify.h"

#include "engine/ImageSource.h"
#include "shell/InputKinds.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <optional>
#include <vector>

namespace folivo::cli {
namespace {

struct RepresentationReport {
    std::optional<ImageRepresentation> facts;
    bool decodes = false;
    bool dataEndsEarly = false;
};

struct FileReport {
    QString file;
    QString path;
    bool convertible = false;
    int kindCode = InputKindNotConvertible;
    QString kind;
    QString reader;
    std::vector<RepresentationReport> representations;
    QString problem;
};

QString readerDescription(const ImageSource& source)
{
    const QString name = source.readerName();
    if (source.deletesOnClose())
        return qtTrId("IdentifyWebPFallback");
    if (name == QLatin1String("libraw") || name == QLatin1String("libicns"))
        return name;
    return qtTrId("IdentifyLibvipsLoader").arg(name);
}

void describeImage(FileReport& report)
{
    ImageSource source;
    if (!OpenImageSource(source, QUrl::fromLocalFile(report.path))) {
        report.problem = qtTrId("IdentifyNamedButUnreadable").arg(report.kind);
        return;
    }
    report.reader = readerDescription(source);
    bool anyDecodes = false;
    bool anyEndsEarly = false;
    for (int i = 0; i < source.representationCount(); ++i) {
        RepresentationReport r;
        r.facts = source.representation(i);
        if (r.facts) {
            // As the conversion reads it: data that ends early fails, damaged data that is
            // all there is read with its damage.
            std::optional<vips::VImage> image = source.drawableImage(i, PixelAccess::Sequential);
            r.decodes = image && decodesCompletely(*image);
            const std::optional<JpegScanData> scan =
                r.decodes ? std::nullopt : source.checkJpegScanData(i);
            r.dataEndsEarly = scan == JpegScanData::EndsEarly;
            if (scan == JpegScanData::Damaged) {
                image = source.drawableImage(i, PixelAccess::Sequential, DataDamage::Tolerated);
                r.decodes = image && decodesCompletely(*image);
            }
        }
        anyDecodes = anyDecodes || r.decodes;
        anyEndsEarly = anyEndsEarly || r.dataEndsEarly;
        report.representations.push_back(r);
    }
    report.convertible = anyDecodes && !anyEndsEarly;
    if (anyEndsEarly)
        report.problem = qtTrId("IdentifyDataEndsEarly");
    else if (!anyDecodes)
        report.problem = qtTrId("IdentifyDoesNotDecode");
}

FileReport identify(const QString& file)
{
    FileReport report;
    report.file = file;
    const QFileInfo info(file);
    report.path = info.absoluteFilePath();
    if (!info.exists()) {
        report.problem = qtTrId("IdentifyNoSuchFile");
        return report;
    }
    if (info.isDir()) {
        report.problem = qtTrId("IdentifyFolder");
        return report;
    }
    if (!info.isFile()) {
        report.problem = qtTrId("IdentifyNotRegular");
        return report;
    }
    if (!info.isReadable()) {
        report.problem = qtTrId("IdentifyUnreadable");
        return report;
    }
    if (info.size() == 0) {
        report.problem = qtTrId("IdentifyEmpty");
        return report;
    }
    int code = InputKindNotConvertible;
    const std::optional<QString> kind = CanConvertFile(QUrl::fromLocalFile(report.path), code);
    report.kindCode = code;
    if (!kind) {
        report.problem = qtTrId("IdentifyNotConvertible");
        return report;
    }
    report.kind = *kind;
    if (code == InputKindImage)
        describeImage(report);
    else
        report.convertible = true;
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
    if (report.kind.isEmpty()) {
        out << qtTrId("IdentifyCannotConvertFile").arg(report.file, report.problem) << '\n';
        return;
    }
    out << report.file << '\n';
    out << "  " << qtTrId("IdentifyKind").arg(report.kind).arg(report.kindCode) << '\n';
    if (report.kindCode == InputKindPDF) {
        out << "  " << qtTrId("IdentifyPdfAsItIs") << '\n';
        return;
    }
    if (!report.reader.isEmpty()) {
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
        if (r.facts->orientation != 1)
            out << qtTrId("IdentifyOrientation").arg(r.facts->orientation);
        if (r.dataEndsEarly)
            out << qtTrId("IdentifyCannotDecodeEndsEarly");
        else if (!r.decodes)
            out << qtTrId("IdentifyCannotDecode");
        out << '\n';
    }
    if (!report.convertible)
        out << "  " << qtTrId("IdentifyCannotConvert").arg(report.problem) << '\n';
}

QJsonObject toJson(const FileReport& report)
{
    QJsonObject object{
        {QStringLiteral("file"), report.file},
        {QStringLiteral("path"), report.path},
        {QStringLiteral("convertible"), report.convertible},
        {QStringLiteral("kindCode"), report.kindCode},
        {QStringLiteral("kind"), report.kind.isEmpty() ? QJsonValue() : QJsonValue(report.kind)},
    };
    if (!report.problem.isEmpty())
        object.insert(QStringLiteral("problem"), report.problem);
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

int runIdentify(const QStringList& files, bool json, QTextStream& out, QTextStream& err)
{
    if (files.isEmpty()) {
        err << "folivo-cli: " << qtTrId("IdentifyNeedsFile") << "\n";
        err.flush();
        return 64;
    }
    int convertible = 0;
    QJsonArray array;
    for (const QString& file : files) {
        const FileReport report = identify(file);
        if (report.convertible)
            ++convertible;
        if (json)
            array.append(toJson(report));
        else
            writeText(report, out);
    }
    if (json)
        out << QJsonDocument(array).toJson(QJsonDocument::Indented);
    out.flush();
    if (convertible == files.size())
        return 0;
    return convertible == 0 ? 2 : 1;
}

} // namespace folivo::cli
