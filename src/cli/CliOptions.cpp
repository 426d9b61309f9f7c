#include "cli/CliOptions.h"

#include "engine/AllToPDFConversionOptions.h"
#include "options/PageSetup.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace folivo::cli {

namespace {

using Apply = std::function<bool(CliJob&, const QString&, QString&)>;

CliFlag flag(const char* longName, QChar shortName, const char* description, Apply apply)
{
    return {QString::fromLatin1(longName),  shortName,       false, {},
            QString::fromUtf8(description), std::move(apply)};
}

CliFlag valueFlag(const char* longName, QChar shortName, const char* valueName,
                  const char* description, Apply apply)
{
    return {QString::fromLatin1(longName),  shortName,       true, QString::fromLatin1(valueName),
            QString::fromUtf8(description), std::move(apply)};
}

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

std::optional<double> parseNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// One word of a fixed list, ignoring case; the index of the word, or none.
std::optional<int> choice(const QString& value, std::initializer_list<const char*> words)
{
    int index = 0;
    for (const char* word : words) {
        if (value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return index;
        ++index;
    }
    return std::nullopt;
}

bool badValue(QString& error, const char* flag, const QString& value, const char* expected)
{
    error = QStringLiteral("invalid value '%1' for --%2: %3")
                .arg(value, QLatin1String(flag), QLatin1String(expected));
    return false;
}

Apply metadataField(const char* field)
{
    return [field](CliJob& job, const QString& value, QString&) {
        job.controls.setValue(key(field), value);
        job.controls.setValue(key(keys::OverrideMetadaForDocuments), true);
        return true;
    };
}

QList<CliFlag> buildFlags()
{
    return {
        valueFlag("output", 'o', "FILE.pdf",
                  "write every page of every SOURCE, in order, into FILE.pdf",
                  [](CliJob& job, const QString& value, QString& error) {
                      if (value.isEmpty()) {
                          error = QStringLiteral("--output needs a file name");
                          return false;
                      }
                      job.output = value;
                      return true;
                  }),
        valueFlag("rotate", {}, "ANGLE",
                  "turn the sources after it clockwise by ANGLE degrees (a multiple of 90), "
                  "until the next --rotate",
                  [](CliJob& job, const QString& value, QString& error) {
                      bool ok = false;
                      const int angle = value.trimmed().toInt(&ok);
                      if (!ok || angle % 90 != 0)
                          return badValue(error, "rotate", value, "a multiple of 90 degrees");
                      job.currentAngle = angle % 360;
                      return true;
                  }),
        valueFlag("color", {}, "MODEL",
                  "colour model of page images: keep, rgb (the default), cmyk or gray",
                  [](CliJob& job, const QString& value, QString& error) {
                      const std::optional<int> model =
                          choice(value, {"keep", "rgb", "cmyk", "gray", "grey"});
                      if (!model)
                          return badValue(error, "color", value, "keep, rgb, cmyk or gray");
                      job.controls.setValue(key(keys::ColorSpaceModel), std::min(*model, 3));
                      return true;
                  }),
        valueFlag("quality", {}, "Q", "JPEG quality of page images, 0 to 1 (default 0.85)",
                  [](CliJob& job, const QString& value, QString& error) {
                      const std::optional<double> q = parseNumber(value);
                      if (!q || *q < 0 || *q > 1)
                          return badValue(error, "quality", value, "a number from 0 to 1");
                      job.controls.setValue(key(keys::JPEGQuality), *q);
                      return true;
                  }),
        valueFlag("downsample", {}, "DPI",
                  "reduce page images to at most DPI dots per inch (never enlarged)",
                  [](CliJob& job, const QString& value, QString& error) {
                      bool ok = false;
                      const int dpi = value.trimmed().toInt(&ok);
                      if (!ok || dpi < 1)
                          return badValue(error, "downsample", value,
                                          "a whole number of at "
                                          "least 1");
                      job.controls.setValue(key(keys::DownSampleState), 1);
                      job.controls.setValue(key(keys::DownSampleValue), dpi);
                      return true;
                  }),
        valueFlag("page", {}, "KIND",
                  "image: each page takes its image's size (the default); setup: pages of "
                  "the paper size with margins",
                  [](CliJob& job, const QString& value, QString& error) {
                      const std::optional<int> kind = choice(value, {"image", "setup"});
                      if (!kind)
                          return badValue(error, "page", value, "image or setup");
                      job.controls.setValue(key(keys::ImagePageSizeOption), *kind);
                      return true;
                  }),
        valueFlag("paper", {}, "NAME|WxH",
                  "paper of setup pages: a name listed below (default A4) or width x height "
                  "in --unit",
                  [](CliJob& job, const QString& value, QString&) {
                      job.paper = value;
                      return true;
                  }),
        valueFlag("unit", {}, "UNIT",
                  "unit of --paper WxH and --margins: mm (the default), cm, in or pt",
                  [](CliJob& job, const QString& value, QString& error) {
                      if (!choice(value, {"mm", "cm", "in", "pt"}))
                          return badValue(error, "unit", value, "mm, cm, in or pt");
                      job.unit = value.toLower();
                      return true;
                  }),
        valueFlag("margins", {}, "L,T,R,B",
                  "left, top, right and bottom margin in --unit (one number: all four); "
                  "default: those of the paper",
                  [](CliJob& job, const QString& value, QString&) {
                      job.margins = value;
                      return true;
                  }),
        flag("landscape", {}, "turn the paper a quarter: a W x H paper becomes H wide",
             [](CliJob& job, const QString&, QString&) {
                 job.controls.setValue(key(keys::PageSetupOrientationOption), 1);
                 return true;
             }),
        valueFlag("center", {}, "AXES", "centre pictures on setup pages: h, v or both",
                  [](CliJob& job, const QString& value, QString& error) {
                      const std::optional<int> axes = choice(value, {"h", "v", "both"});
                      if (!axes)
                          return badValue(error, "center", value, "h, v or both");
                      job.controls.setValue(key(keys::PageSetupCenterAlignHorizontally),
                                            *axes != 1);
                      job.controls.setValue(key(keys::PageSetupCenterAlignVertically), *axes != 0);
                      return true;
                  }),
        valueFlag("title", {}, "TEXT", "title of the PDF", metadataField(keys::MetadataTitle)),
        valueFlag("author", {}, "TEXT", "author of the PDF", metadataField(keys::MetadataAuthor)),
        valueFlag("subject", {}, "TEXT", "subject of the PDF",
                  metadataField(keys::MetadataSubject)),
        valueFlag("keywords", {}, "TEXT", "keywords of the PDF",
                  metadataField(keys::MetadataKeywords)),
        flag("identify", {}, "show what Folivo makes of each FILE instead of converting",
             [](CliJob& job, const QString&, QString&) { return job.identify = true; }),
        flag("json", {}, "print one JSON document on standard output",
             [](CliJob& job, const QString&, QString&) { return job.json = true; }),
        flag("help", 'h', "show this help and exit",
             [](CliJob& job, const QString&, QString&) { return job.showHelp = true; }),
        flag("version", {}, "show the version and exit",
             [](CliJob& job, const QString&, QString&) { return job.showVersion = true; }),
    };
}

const CliFlag* findLong(const QString& name)
{
    for (const CliFlag& f : cliFlags()) {
        if (f.longName == name)
            return &f;
    }
    return nullptr;
}

const CliFlag* findShort(QChar name)
{
    for (const CliFlag& f : cliFlags()) {
        if (!f.shortName.isNull() && f.shortName == name)
            return &f;
    }
    return nullptr;
}

} // namespace

const QList<CliFlag>& cliFlags()
{
    static const QList<CliFlag> flags = buildFlags();
    return flags;
}

bool parseCommandLine(const QStringList& arguments, CliJob& job, QString& error)
{
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const bool looksLikeOption =
            !optionsEnded && argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
        if (!looksLikeOption) {
            job.sources.append({argument, job.currentAngle});
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        const CliFlag* f = nullptr;
        QString shown = argument;
        std::optional<QString> inlineValue;
        if (argument.startsWith(QLatin1String("--"))) {
            QString name = argument.mid(2);
            const qsizetype equals = name.indexOf(QLatin1Char('='));
            if (equals >= 0) {
                inlineValue = name.mid(equals + 1);
                name.truncate(equals);
                shown = QStringLiteral("--") + name;
            }
            f = findLong(name);
        } else if (argument.size() == 2) {
            f = findShort(argument.at(1));
        }
        if (!f) {
            error = QStringLiteral("unknown option '%1'").arg(shown);
            return false;
        }
        QString value;
        if (f->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < arguments.size()) {
                value = arguments.at(++i);
            } else {
                error = QStringLiteral("option '%1' needs a value (%2)").arg(shown, f->valueName);
                return false;
            }
        } else if (inlineValue) {
            error = QStringLiteral("option '%1' takes no value").arg(shown);
            return false;
        }
        if (!f->apply(job, value, error))
            return false;
    }
    return applyPageSetup(job, error);
}

bool applyPageSetup(CliJob& job, QString& error)
{
    const std::optional<int> unitIndex = choice(job.unit, {"in", "cm", "mm", "pt"});
    if (!unitIndex) {
        error = QStringLiteral("invalid value '%1' for --unit: mm, cm, in or pt").arg(job.unit);
        return false;
    }
    const int unitTag = UnitInches + *unitIndex;
    const double factor = GetSizeTypeFactor(unitTag);
    // Built-in sizes are in millimetres; in another unit they are the same paper.
    const double fromMillimetres = GetSizeTypeFactor(UnitMillimetres) / factor;

    double width = 0;
    double height = 0;
    BuiltInPageSize marginSource = *builtInPageSizeForItem(kDefaultPageSizeItem);
    int presetIndex = 0;
    if (const std::optional<BuiltInPageSize> named = findBuiltInPageSize(job.paper)) {
        width = named->width * fromMillimetres;
        height = named->height * fromMillimetres;
        marginSource = *named;
        presetIndex = named->item;
    } else {
        static const QRegularExpression size(
            QStringLiteral("^\\s*([^xX\\x{00d7}]+)[xX\\x{00d7}]([^xX\\x{00d7}]+)$"));
        const QRegularExpressionMatch match = size.match(job.paper);
        std::optional<double> w;
        std::optional<double> h;
        if (match.hasMatch()) {
            w = parseNumber(match.captured(1));
            h = parseNumber(match.captured(2));
        }
        if (!w || !h) {
            error = QStringLiteral("unknown paper '%1': give one of the names that "
                                   "'folivo-cli --help' lists, or WIDTHxHEIGHT in --unit")
                        .arg(job.paper);
            return false;
        }
        if (*w <= 0 || *h <= 0) {
            error = QStringLiteral("invalid paper '%1': width and height must be greater "
                                   "than 0")
                        .arg(job.paper);
            return false;
        }
        width = w.value();
        height = h.value();
    }

    double left = marginSource.left * fromMillimetres;
    double top = marginSource.top * fromMillimetres;
    double right = marginSource.right * fromMillimetres;
    double bottom = marginSource.bottom * fromMillimetres;
    if (!job.margins.isEmpty()) {
        const QStringList parts = job.margins.split(QLatin1Char(','));
        std::vector<double> values;
        for (const QString& part : parts) {
            const std::optional<double> v = parseNumber(part);
            if (!v || *v < 0) {
                values.clear();
                break;
            }
            values.push_back(*v);
        }
        if (values.size() == 1)
            values.assign(4, values.front());
        if (values.size() != 4) {
            error = QStringLiteral("invalid value '%1' for --margins: four numbers "
                                   "L,T,R,B (or one for all), none negative")
                        .arg(job.margins);
            return false;
        }
        left = values[0];
        top = values[1];
        right = values[2];
        bottom = values[3];
    }

    // A landscape page setup shows the turned paper: its width field holds the height.
    const bool landscape = job.controls.intValue(key(keys::PageSetupOrientationOption)) == 1;
    if (landscape)
        std::swap(width, height);
    if (left + right >= width || top + bottom >= height) {
        error = QStringLiteral("the margins leave nothing to print on: left + right must be "
                               "less than the page width (%1) and top + bottom less than "
                               "its height (%2), in %3")
                    .arg(width)
                    .arg(height)
                    .arg(job.unit);
        return false;
    }
    ControlStateRecord& c = job.controls;
    c.setValue(key(keys::PresetIndex), presetIndex);
    c.setValue(key(keys::PageSizeUnit), unitTag);
    c.setValue(key(keys::PageWidth), width);
    c.setValue(key(keys::PageHeight), height);
    c.setValue(key(keys::LeftMargin), left);
    c.setValue(key(keys::TopMargin), top);
    c.setValue(key(keys::RightMargin), right);
    c.setValue(key(keys::BottomMargin), bottom);
    return true;
}

} // namespace folivo::cli
