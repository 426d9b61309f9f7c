#pragma once

// Independent readers for the finishing tests: the qpdf and poppler command-line
// tools, and qpdf's document model for what the tools do not print.

#include "support/TestSupport.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <qpdf/QPDF.hh>

#include <memory>
#include <string>

namespace folivo::test {

QString corpusPdf(const QString& name);

// A document of the corpus or of a test, opened with password.
std::unique_ptr<QPDF> openPdf(const QString& path, const std::string& password = {});

// Exit code of qpdf --check: 0 clean, 2 errors, 3 warnings only.
int qpdfCheck(const QString& path, const QString& password = {});

// The "encrypt" object of qpdf --json.
QJsonObject qpdfEncryption(const QString& path, const QString& password = {});

// The "Key: value" lines of pdfinfo; empty with exitCode set when poppler
// refuses the file.
QMap<QString, QString> pdfinfo(const QString& path, const QString& userPassword = {},
                               int* exitCode = nullptr, const QStringList& extra = {});

// The /Rotate of every page as qpdf reads it (inherited values included), or
// 0 when a page has none.
std::vector<long long> pageRotations(QPDF& pdf);

// Names in folder, hidden ones included.
QStringList folderEntries(const QString& folder);

} // namespace folivo::test
