// Merges PDFs into one file the way an export does (no options, no security),
// so that its wall time can be set against the qpdf command line's.
//
//   finishing-merge OUTPUT.pdf INPUT.pdf...

#include "finishing/FinishingEntryPoints.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: finishing-merge OUTPUT.pdf INPUT.pdf...\n", stderr);
        return 64;
    }
    QList<folivo::OutputItem> items;
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        folivo::OutputItem item;
        item.filePath = QUrl::fromLocalFile(QFileInfo(arguments[i]).absoluteFilePath());
        items.push_back(item);
    }
    const QUrl destination = QUrl::fromLocalFile(QFileInfo(arguments[1]).absoluteFilePath());
    const folivo::Result merged =
        folivo::MergeOutputPDFFiles(items, destination, {}, std::nullopt, false, false, nullptr);
    if (!merged) {
        std::fprintf(stderr, "finishing-merge: %s\n", qPrintable(merged.message()));
        return 1;
    }
    return 0;
}
