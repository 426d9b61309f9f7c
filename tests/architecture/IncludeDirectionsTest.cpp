// The parts of src/ include each other only in the directions src/ARCHITECTURE.md allows.

#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

namespace folivo {
namespace {

// One part's permissions: the part names its quoted includes may point into, and whether it may
// include Qt Widgets headers.
struct Rule {
    QSet<QString> mayInclude;
    bool widgets = false;
};

// The rules block of the architecture note: "part -> parts [widgets]".
std::map<QString, Rule> readRules(const QString& note)
{
    std::map<QString, Rule> rules;
    // The search for the closing fence starts 3 characters after the opening one, so the opening
    // backticks are not found again.
    const qsizetype start = note.indexOf(QStringLiteral("```rules"));
    const qsizetype end = note.indexOf(QStringLiteral("```"), start + 3);
    if (start < 0 || end < 0)
        return rules;
    // The 8 characters of the opening marker are skipped; the block ends just before the closing
    // fence.
    const QString block = note.mid(start + 8, end - start - 8);
    for (const QString& line : block.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A line without an arrow is skipped, so blank or prose lines inside the block do no harm.
        const qsizetype arrow = line.indexOf(QStringLiteral("->"));
        if (arrow < 0)
            continue;
        Rule rule;
        // A line such as "shell -> base options widgets" gives mayInclude {base, options} and
        // widgets set to true.
        for (const QString& word :
             line.mid(arrow + 2).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (word == QLatin1String("widgets"))
                rule.widgets = true;
            else
                rule.mayInclude.insert(word);
        }
        // If a part name appears twice, the later line replaces the earlier one.
        rules[line.left(arrow).trimmed()] = rule;
    }
    return rules;
}

// The part a path below src/ belongs to: the longest rule name it starts with.
QString partOf(const QString& path, const std::map<QString, Rule>& rules)
{
    QString best;
    for (const auto& [part, rule] : rules) {
        // The slash stops "base" from matching "baseline/x". Taking the longest match makes
        // "shell/ui/W.cpp" belong to "shell/ui" rather than "shell" when both are parts.
        if (path.startsWith(part + QLatin1Char('/')) && part.size() > best.size())
            best = part;
    }
    // Empty when no part matches.
    return best;
}

// The headers of Qt Widgets, by the names a file includes them with.
QSet<QString> widgetHeaders()
{
    QSet<QString> names;
    const QString folder =
        QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets");
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        // Each header is entered both bare and with its module prefix, so <QWidget> and
        // <QtWidgets/QWidget> are both recognised.
        names.insert(name);
        names.insert(QStringLiteral("QtWidgets/") + name);
    }
    names.insert(QStringLiteral("QtWidgets"));
    return names;
}

// Every include of the files below root that the rules do not allow, as "file: include".
QStringList includeViolations(const QString& root, const std::map<QString, Rule>& rules,
                              const QSet<QString>& widgets)
{
    // Group 1 holds the opening delimiter and group 2 the path. MultilineOption makes ^ match at
    // every line start.
    static const QRegularExpression include(
        QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"),
        QRegularExpression::MultilineOption);
    QStringList violations;
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        const QString part = partOf(relative, rules);
        // A file that belongs to no part is reported and its includes are not checked.
        if (part.isEmpty()) {
            violations.append(relative + QStringLiteral(": in no part of the architecture note"));
            continue;
        }
        const Rule& rule = rules.at(part);
        QFile file(path);
        // A file that cannot be opened is skipped without a report.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& match : include.globalMatch(text)) {
            const QString header = match.captured(2);
            // Angle-bracket includes are checked only against the widgets rule, never against part
            // directions.
            if (match.captured(1) == QLatin1String("<")) {
                if (!rule.widgets && widgets.contains(header))
                    violations.append(relative + QStringLiteral(": <") + header +
                                      QStringLiteral("> (widgets)"));
                continue;
            }
            // BuildInfo.h may be included from any part.
            if (header == QLatin1String("BuildInfo.h"))
                continue;
            // A quoted header outside every part gives an empty target. No rule lists an empty
            // name, so that include is reported.
            const QString target = partOf(header, rules);
            if (target == part || rule.mayInclude.contains(target))
                continue;
            violations.append(relative + QStringLiteral(": \"") + header + QLatin1Char('"'));
        }
    }
    // Sorting gives a fixed order, so the expected list below can be compared directly.
    violations.sort();
    return violations;
}

std::map<QString, Rule> projectRules()
{
    return readRules(QString::fromUtf8(
        test::readFile(QStringLiteral(FOLIVO_SOURCE_DIR "/src/ARCHITECTURE.md"))));
}

TEST(IncludeDirections, EveryIncludeOfSrcGoesDownwards)
{
    const std::map<QString, Rule> rules = projectRules();
    // readRules returns an empty map when the block is missing, which would make every file a
    // violation, so this checks first that the rules were read at all.
    ASSERT_GE(rules.size(), 8u) << "the rules block of src/ARCHITECTURE.md was not found";
    const QSet<QString> widgets = widgetHeaders();
    ASSERT_TRUE(widgets.contains(QStringLiteral("QWidget"))) << "no Qt Widgets headers found";
    const QStringList violations =
        includeViolations(QStringLiteral(FOLIVO_SOURCE_DIR "/src"), rules, widgets);
    EXPECT_TRUE(violations.isEmpty()) << violations.join(QLatin1Char('\n')).toStdString();
}

// The same check on a small tree of its own, so a broken reader cannot pass in silence.
TEST(IncludeDirections, ReportsIncludesUpwardsSidewaysAndWidgetsWhereNotAllowed)
{
    const QString root = test::privateRoot() + QStringLiteral("/architecture-src");
    // This clears leftovers from an earlier run, because the expected list depends on exactly
    // these files.
    QDir(root).removeRecursively();
    // Only finishing/Job.h is expected to be reported here: the file's own part, base and a
    // non-widgets Qt header all pass.
    test::writeFile(root + "/engine/Page.cpp",
                    "#include \"engine/Page.h\"\n#include \"base/Result.h\"\n"
                    "#include \"finishing/Job.h\"\n#include <QString>\n");
    test::writeFile(root + "/base/Util.h", "#pragma once\n#include \"shell/ExportDriver.h\"\n");
    // QCheckBox is a widgets header, while BuildInfo.h is exempt.
    test::writeFile(root + "/options/Table.cpp",
                    "#include <QCheckBox>\n#include \"BuildInfo.h\"\n");
    // Nothing from this file is expected: shell/ui may use widgets and may include options.
    test::writeFile(root + "/shell/ui/Window.cpp",
                    "#include <QtWidgets/QWidget>\n#include \"options/Table.h\"\n");
    test::writeFile(root + "/stray/Thing.h", "#pragma once\n");
    const QStringList violations = includeViolations(root, projectRules(), widgetHeaders());
    EXPECT_EQ(violations, (QStringList{"base/Util.h: \"shell/ExportDriver.h\"",
                                       "engine/Page.cpp: \"finishing/Job.h\"",
                                       "options/Table.cpp: <QCheckBox> (widgets)",
                                       "stray/Thing.h: in no part of the architecture note"}));
}

} // namespace
} // namespace folivo
