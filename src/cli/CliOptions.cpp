#include "cli/CliOptions.h"

#include "base/PDFDocEncoding.h"
#include "base/Preferences.h"
#include "engine/AllToPDFConversionOptions.h"
#include "options/ExportOptionCheck.h"
#include "options/PageSetup.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <vector>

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

Apply choiceFlag(const char* flag, const char* controlKey, std::initializer_list<const char*> words,
                 const char* expected, int first = 0)
{
    const std::vector<const char*> list(words);
    return [=](CliJob& job, const QString& value, QString& error) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (value.compare(QLatin1String(list[i]), Qt::CaseInsensitive) == 0) {
                job.controls.setValue(key(controlKey), first + int(i));
                return true;
            }
        }
        return badValue(error, flag, value, expected);
    };
}

Apply switchFlag(const char* controlKey, bool state)
{
    return [=](CliJob& job, const QString&, QString&) {
        job.controls.setValue(key(controlKey), state);
        return true;
    };
}

Apply fileFlag(QString CliJob::*field)
{
    return [=](CliJob& job, const QString& value, QString&) {
        job.*field = value;
        return true;
    };
}

// Permission flags only mean something with a permissions password, which is checked
// once the whole line is known.
Apply permissionFlag(Apply inner)
{
    return [inner = std::move(inner)](CliJob& job, const QString& value, QString& error) {
        job.permissionFlagGiven = true;
        return inner(job, value, error);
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
        valueFlag("dest", 'd', "DIR",
                  "write one PDF per SOURCE into the folder DIR (made when missing), named "
                  "after the source; an existing file is kept unless --overwrite",
                  [](CliJob& job, const QString& value, QString& error) {
                      if (value.isEmpty()) {
                          error = QStringLiteral("--dest needs a folder name");
                          return false;
                      }
                      job.dest = value;
                      return true;
                  }),
        flag("beside", {},
             "write one PDF per SOURCE into the source's own folder, replacing a PDF of the "
             "same name there",
             [](CliJob& job, const QString&, QString&) { return job.beside = true; }),
        flag("keep-tree", {}, "with -d, keep the subfolders of a folder SOURCE below DIR",
             [](CliJob& job, const QString&, QString&) {
                 job.treeOrExtensionGiven = true;
                 return job.controls.setValue(key(keys::DestinationPathMaintainDir), true);
             }),
        flag("overwrite", {},
             "with -d, replace an existing PDF of the same name (once the new one is complete)",
             switchFlag(keys::DestinationPathOverwriteExistingFile, true)),
        flag("keep-extension", {}, "name each PDF after the whole source name: a.jpg.pdf",
             [](CliJob& job, const QString&, QString&) {
                 job.treeOrExtensionGiven = true;
                 return job.controls.setValue(key(keys::DestinationPathKeepExtensionInFileName),
                                              true);
             }),
        flag("preserve-dates", {},
             "give each PDF of -d or --beside the modification and access times of its source",
             [](CliJob& job, const QString&, QString&) {
                 job.controls.setValue(key(keys::PrsereveCreationDate), true);
                 return job.controls.setValue(key(keys::PrsereveModificaionDate), true);
             }),
        flag("recursive", 'r', "take the files of the subfolders of a folder SOURCE too",
             [](CliJob& job, const QString&, QString&) { return job.recursive = true; }),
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
        valueFlag("page-mode", {}, "MODE",
                  "what the viewer shows beside the pages: none (the default), outlines, "
                  "thumbs, attachments, layers or fullscreen",
                  choiceFlag("page-mode", keys::InitialView,
                             {"none", "outlines", "thumbs", "attachments", "layers", "fullscreen"},
                             "none, outlines, thumbs, attachments, layers or fullscreen")),
        valueFlag("layout", {}, "LAYOUT",
                  "page layout: single (the default), one-column, two-page-left, "
                  "two-column-left, two-page-right or two-column-right",
                  choiceFlag("layout", keys::PageLayout,
                             {"single", "one-column", "two-page-left", "two-column-left",
                              "two-page-right", "two-column-right"},
                             "single, one-column, two-page-left, two-column-left, "
                             "two-page-right or two-column-right",
                             1)),
        valueFlag("magnification", {}, "ZOOM",
                  "opening magnification: default, actual, fit, fit-width, fit-height, "
                  "fit-visible or a percentage from 1 to 6400",
                  [](CliJob& job, const QString& value, QString& error) {
                      const std::optional<int> kind =
                          choice(value, {"default", "actual", "fit", "fit-width", "fit-height",
                                         "fit-visible"});
                      if (kind) {
                          job.controls.setValue(key(keys::Magnification), *kind);
                          return true;
                      }
                      QString digits = value.trimmed();
                      if (digits.endsWith(QLatin1Char('%')))
                          digits.chop(1);
                      bool ok = false;
                      const int percent = digits.toInt(&ok);
                      if (!ok || percent < 1 || percent > 6400)
                          return badValue(error, "magnification", value,
                                          "default, actual, fit, fit-width, fit-height, "
                                          "fit-visible or a percentage from 1 to 6400");
                      job.controls.setValue(key(keys::Magnification), -1);
                      job.controls.setValue(key(keys::Zoom), percent);
                      return true;
                  }),
        valueFlag("open-page", {}, "N", "open the PDF at page N (default 1)",
                  [](CliJob& job, const QString& value, QString& error) {
                      bool ok = false;
                      const int page = value.trimmed().toInt(&ok);
                      if (!ok || page < 1)
                          return badValue(error, "open-page", value,
                                          "a whole number of at least 1");
                      job.controls.setValue(key(keys::InitialPage), page);
                      return true;
                  }),
        flag("fit-window", {}, "fit the viewer's window to the first page",
             switchFlag(keys::ResizeWindowToInitialPage, true)),
        flag("center-window", {}, "centre the viewer's window on the screen",
             switchFlag(keys::CenterWindow, true)),
        flag("full-screen", {}, "open in full screen",
             switchFlag(keys::OpenInFullScreenMode, true)),
        flag("show-title", {}, "show the document title instead of the file name",
             switchFlag(keys::DisplayPDFDocumentTitle, true)),
        flag("hide-menubar", {}, "hide the viewer's menu bar",
             switchFlag(keys::HideViewerMenubar, true)),
        flag("hide-toolbar", {}, "hide the viewer's toolbar",
             switchFlag(keys::HideViewerToolbar, true)),
        flag("hide-window-ui", {}, "hide the viewer's window controls",
             switchFlag(keys::HideViewerWindowControls, true)),
        flag("merge-bookmarks", {}, "keep the bookmarks of the merged sources",
             [](CliJob& job, const QString&, QString&) { return job.mergeBookmarks = true; }),
        flag("group-bookmarks", {}, "add a bookmark per source, holding its own bookmarks",
             [](CliJob& job, const QString&, QString&) { return job.groupBookmarks = true; }),
        valueFlag("encrypt", {}, "LEVEL",
                  "encrypt the PDF: none (the default), rc4-128, aes-128, aes-256-r5 or aes-256; "
                  "needs a password file below",
                  choiceFlag("encrypt", keys::EncryptLevel,
                             {"none", "rc4-128", "aes-128", "aes-256-r5", "aes-256"},
                             "none, rc4-128, aes-128, aes-256-r5 or aes-256", -1)),
        valueFlag("open-password-file", {}, "F",
                  "require the password on the first line of F to open the PDF",
                  fileFlag(&CliJob::openPasswordFile)),
        valueFlag("permissions-password-file", {}, "F",
                  "require the password on the first line of F to change the permissions",
                  fileFlag(&CliJob::permissionsPasswordFile)),
        valueFlag("print", {}, "LEVEL", "printing allowed: none, low or full (the default)",
                  permissionFlag(choiceFlag("print", keys::Printing, {"none", "low", "full"},
                                            "none, low or full"))),
        valueFlag("changes", {}, "LEVEL",
                  "changes allowed: none, form, annotate, assembly or any (the default)",
                  permissionFlag(choiceFlag("changes", keys::Changes,
                                            {"none", "form", "annotate", "assembly", "any"},
                                            "none, form, annotate, assembly or any"))),
        flag("no-extract", {}, "forbid copying text and images",
             permissionFlag(switchFlag(keys::Extraction, false))),
        flag("no-accessibility", {}, "forbid text extraction for accessibility",
             permissionFlag([](CliJob& job, const QString&, QString&) {
                 job.accessibilityWithdrawn = true;
                 job.controls.setValue(key(keys::Acceessibility), false);
                 return true;
             })),
        flag("encrypt-metadata", {}, "encrypt the document metadata too",
             switchFlag(keys::EncryptMetadata, false)),
        valueFlag("password-file", {}, "F", "passwords to try on locked source PDFs, one a line",
                  [](CliJob& job, const QString& value, QString& error) {
                      QFile file(value);
                      if (!file.open(QIODevice::ReadOnly)) {
                          error = QStringLiteral("cannot read the password file '%1': %2")
                                      .arg(value, file.errorString());
                          return false;
                      }
                      const QString text = QString::fromUtf8(file.readAll());
                      for (QString line : text.split(QLatin1Char('\n'))) {
                          if (line.endsWith(QLatin1Char('\r')))
                              line.chop(1);
                          if (!line.isEmpty() && !job.sourcePasswords.contains(line))
                              job.sourcePasswords.append(line);
                      }
                      return true;
                  }),
        flag("identify", {}, "show what Folivo makes of each FILE instead of converting",
             [](CliJob& job, const QString&, QString&) { return job.identify = true; }),
        flag("settings", {},
             "start from the options the desktop application saved, then apply the flags",
             [](CliJob& job, const QString&, QString&) { return job.useSettings = true; }),
        valueFlag("progress", {}, "WHEN",
                  "progress bar on standard error: auto (on a terminal, the default), bar or "
                  "none",
                  [](CliJob& job, const QString& value, QString& error) {
                      const std::optional<int> index = choice(value, {"auto", "bar", "none"});
                      if (!index)
                          return badValue(error, "progress", value, "auto, bar or none");
                      job.progress = CliJob::Progress(*index);
                      return true;
                  }),
        flag("json", {}, "print one JSON document on standard output",
             [](CliJob& job, const QString&, QString&) { return job.json = true; }),
        flag("quiet", 'q', "show no progress (warnings and errors still go to standard error)",
             [](CliJob& job, const QString&, QString&) { return job.quiet = true; }),
        flag("verbose", 'v', "name every file written on standard error",
             [](CliJob& job, const QString&, QString&) { return job.verbose = true; }),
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

ControlStateRecord savedControls()
{
    ControlStateRecord controls;
    for (const OptionSpec& option : optionTable()) {
        if (option.storage != OptionStorage::Preferences)
            continue;
        const QString name = QString::fromLatin1(option.key.data(), qsizetype(option.key.size()));
        QVariant stored = ReadPreference(name);
        // The preference file keeps numbers and flags as text.
        if (!stored.isValid() || !stored.convert(option.initial.metaType()))
            continue;
        controls.setValue(name, stored);
    }
    return controls;
}

bool parseCommandLine(const QStringList& arguments, CliJob& job, QString& error)
{
    // The saved options come first, wherever --settings stands, so every flag overrides them.
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    if (arguments.mid(0, end < 0 ? arguments.size() : end).contains(QStringLiteral("--settings")))
        job.controls = savedControls();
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
    if (job.treeOrExtensionGiven && job.dest.isEmpty()) {
        error = QStringLiteral("--keep-tree and --keep-extension name the files of -d DIR; "
                               "they do not apply to -o or --beside");
        return false;
    }
    if (!applyPageSetup(job, error) || !applySecurity(job, error))
        return false;
    if (const std::optional<OptionCheckFailure> failure = ISExportOptionValid(job.controls)) {
        error = failure->text.isEmpty() ? failure->title
                                        : failure->title + QLatin1Char(' ') + failure->text;
        return false;
    }
    return true;
}

namespace {

// The first line of a password file, without its line end.
std::optional<QString> firstLine(const QString& path, const char* flag, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the file of --%1 '%2': %3")
                    .arg(QLatin1String(flag), path, file.errorString());
        return std::nullopt;
    }
    QString line = QString::fromUtf8(file.readLine());
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (line.isEmpty()) {
        error = QStringLiteral("the file of --%1 '%2' holds no password on its first line")
                    .arg(QLatin1String(flag), path);
        return std::nullopt;
    }
    return line;
}

// The 128-bit levels keep a password as at most 32 PDFDocEncoding bytes.
bool fitsLevel(const QString& password, int level)
{
    if (level != 0 && level != 1)
        return true;
    const std::string bytes = toPDFDocEncodingBytes(password);
    return !bytes.empty() && bytes.size() <= 32;
}

} // namespace

bool applySecurity(CliJob& job, QString& error)
{
    ControlStateRecord& c = job.controls;
    const int level = c.intValue(key(keys::EncryptLevel));
    const bool open = !job.openPasswordFile.isEmpty();
    const bool permissions = !job.permissionsPasswordFile.isEmpty();
    if (level == -1 && (open || permissions)) {
        error = QStringLiteral("a password file needs --encrypt LEVEL: without it the PDF "
                               "would not be encrypted");
        return false;
    }
    if (level != -1 && !open && !permissions) {
        error = QStringLiteral("--encrypt needs --open-password-file or "
                               "--permissions-password-file");
        return false;
    }
    if (job.permissionFlagGiven && !permissions) {
        error = QStringLiteral("--print, --changes, --no-extract and --no-accessibility need "
                               "--permissions-password-file");
        return false;
    }
    if (level == -1 && c.isSet(key(keys::EncryptMetadata))) {
        error = QStringLiteral("--encrypt-metadata needs --encrypt LEVEL");
        return false;
    }
    std::optional<QString> openPassword;
    std::optional<QString> permissionsPassword;
    if (open && !(openPassword = firstLine(job.openPasswordFile, "open-password-file", error)))
        return false;
    if (permissions && !(permissionsPassword = firstLine(job.permissionsPasswordFile,
                                                         "permissions-password-file", error)))
        return false;
    if (openPassword && permissionsPassword && *openPassword == *permissionsPassword) {
        error = QStringLiteral("the open password and the permissions password must differ");
        return false;
    }
    for (const std::optional<QString>& password : {openPassword, permissionsPassword}) {
        if (password && !fitsLevel(*password, level)) {
            error = QStringLiteral("a password for --encrypt rc4-128 or aes-128 must be at "
                                   "most 32 characters of the PDF character set (no tabs or "
                                   "line breaks)");
            return false;
        }
    }
    if (openPassword) {
        c.setValue(key(keys::ReqdDocLOpenPass), true);
        c.setValue(key(keys::OpenPass), *openPassword);
    }
    if (permissionsPassword) {
        c.setValue(key(keys::ReqdPerPass), true);
        c.setValue(key(keys::PerPass), *permissionsPassword);
    }
    return true;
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
