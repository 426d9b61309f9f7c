/*
 * Checks that merging, single-file finishing and page picking give each output page the label it
 * had in its own file. labelledFiles writes three small NavigationPdf fixtures. merge runs
 * MergeOutputPDFFiles over a list of files and checks the result with qpdf. Each test then
 * compares test::pageLabels of the output with the labels expected. Pages from a file without
 * labels read as their position in the output.
 */
#include "finishing/FinishingEntryPoints.h"
#include "finishing/FinishingJob.h"
#include "finishing/NavigationPdf.h"
#include "finishing/NavigationReader.h"
#include "finishing/PdfTools.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using Labels = std::vector<std::string>;

// A manual labelled i, ii, 1, 2; a file without labels; an appendix labelled T-1, T-2.
struct LabelledFiles {
    QString manual;
    QString plain;
    QString appendix;
};

// The three fixtures are written into folder under fixed names, so a second call in the same
// folder overwrites them.
LabelledFiles labelledFiles(const QString& folder)
{
    const LabelledFiles files{QDir(folder).filePath("manual.pdf"),
                              QDir(folder).filePath("plain.pdf"),
                              QDir(folder).filePath("appendix.pdf")};
    test::NavigationPdf manual(4);
    // Each entry is start page index, style, prefix and first number: lower roman from index 0 and
    // decimal from index 2, both counting from 1, give i, ii, 1, 2.
    manual.setPageLabels({{0, 'r', {}, 1}, {2, 'D', {}, 1}});
    manual.write(files.manual);
    test::NavigationPdf(2).write(files.plain);
    test::NavigationPdf appendix(2);
    // One decimal range with prefix "T-" from the first page gives T-1, T-2.
    appendix.setPageLabels({{0, 'D', "T-", 1}});
    appendix.write(files.appendix);
    return files;
}

QString merge(const QStringList& files, const QString& output)
{
    QList<OutputItem> items;
    for (const QString& file : files)
        items.push_back({QUrl::fromLocalFile(file)});
    // Failures are recorded with EXPECT rather than ASSERT so the function can still return the
    // output path to its caller.
    const Result result = MergeOutputPDFFiles(items, QUrl::fromLocalFile(output), {}, std::nullopt,
                                              true, true, nullptr);
    EXPECT_TRUE(result) << result.message().toStdString();
    EXPECT_EQ(test::qpdfCheck(output), 0);
    return output;
}

TEST(PageLabels, EachMergedFileKeepsItsOwnLabels)
{
    QTemporaryDir dir;
    const LabelledFiles f = labelledFiles(dir.path());
    // The fixtures' own labels are checked first, so a later mismatch points at the finishing code
    // and not at the fixture writer.
    ASSERT_EQ(test::pageLabels(f.manual), (Labels{"i", "ii", "1", "2"}));
    ASSERT_EQ(test::pageLabels(f.appendix), (Labels{"T-1", "T-2"}));
    ASSERT_EQ(test::pageLabels(f.plain), Labels{});

    const struct {
        QStringList files;
        Labels labels; // empty: no /PageLabels at all
    } cases[] = {
        {{f.manual, f.plain, f.appendix}, {"i", "ii", "1", "2", "5", "6", "T-1", "T-2"}},
        {{f.appendix, f.manual}, {"T-1", "T-2", "i", "ii", "1", "2"}},
        // A first file without labels gets plain numbers, as a viewer would show them.
        {{f.plain, f.appendix}, {"1", "2", "T-1", "T-2"}},
        {{f.manual, f.manual}, {"i", "ii", "1", "2", "i", "ii", "1", "2"}},
        {{f.plain, f.plain}, {}},
        {{f.manual}, {"i", "ii", "1", "2"}},
    };
    // Every case writes the same out.pdf over the previous one; in the first case the plain file's
    // two pages are pages 5 and 6 of the output, so they read 5 and 6.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.join(", ").toStdString());
        const QString output = merge(c.files, dir.filePath("out.pdf"));
        EXPECT_EQ(test::pageLabels(output), c.labels);
    }
}

TEST(PageLabels, SingleFileKeepsItsLabelsAndSelectedPagesTheirOwn)
{
    QTemporaryDir dir;
    const LabelledFiles f = labelledFiles(dir.path());
    const QString single = dir.filePath("single.pdf");
    OutputItem item{QUrl::fromLocalFile(f.appendix), QUrl::fromLocalFile(single)};
    ASSERT_TRUE(ApplyOptionsToOutputPDFFile(item, {}, std::nullopt, nullptr));
    // Written alone, the appendix keeps its prefixed labels.
    EXPECT_EQ(test::pageLabels(single), (Labels{"T-1", "T-2"}));

    // Pages taken out of order carry the labels they had.
    FinishingJobOptions options;
    options.primaryPath = f.manual.toStdString();
    options.pageSources.push_back({f.manual.toStdString(), {}, std::nullopt, {3, 1, 2}, {}});
    options.pageSources.push_back({f.plain.toStdString(), {}, "1-z", {}, {}});
    options.outputPath = dir.filePath("picked.pdf").toStdString();
    ASSERT_EQ(runFinishingJob(options), 0) << options.errorMessage;
    const QString picked = QString::fromStdString(*options.outputPath);
    EXPECT_EQ(test::qpdfCheck(picked), 0);
    // The manual's pages 3, 1, 2 keep 1, i, ii, and the plain file's two pages land at output
    // pages 4 and 5, so they read 4 and 5.
    EXPECT_EQ(test::pageLabels(picked), (Labels{"1", "i", "ii", "4", "5"}));
}

TEST(PageLabels, RealLabelsKeepTheirPages)
{
    QTemporaryDir dir;
    const QString labelled = test::corpusPdf("qpdf-page-labels-and-outlines.pdf");
    const QString plain = dir.filePath("plain.pdf");
    test::NavigationPdf(3).write(plain);
    const Labels own = test::pageLabels(labelled);
    // The corpus file's 30 labels are read from the file itself; after three unlabelled pages that
    // read 1, 2, 3 they must follow unchanged.
    ASSERT_EQ(own.size(), 30u);
    Labels expected{"1", "2", "3"};
    expected.insert(expected.end(), own.begin(), own.end());
    EXPECT_EQ(test::pageLabels(merge({plain, labelled}, dir.filePath("out.pdf"))), expected);
}

} // namespace
} // namespace folivo
