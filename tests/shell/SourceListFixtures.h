#pragma once

// Fixtures shared by the source list tests: small images written with libvips, PDFs
// written with qpdf (optionally locked), and a UserInteraction that answers from a script.

#include "engine/VipsRuntime.h"
#include "shell/AddJob.h"
#include "shell/UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>
#include <vips/vips8>

namespace folivo::listtest {

// A width x height picture, 72 dpi, its left half red and its right half blue (in stored
// pixels); with an EXIF orientation when orientation is not 1. The format follows the
// extension.
inline void writeImage(const QString& path, int width, int height, int orientation = 1)
{
    ASSERT_TRUE(startImageRuntime());
    QDir().mkpath(QFileInfo(path).absolutePath());
    const vips::VImage x = vips::VImage::xyz(width, height)[0];
    vips::VImage image =
        (x < width / 2)
            .ifthenelse(std::vector<double>{255, 0, 0}, std::vector<double>{0, 0, 255})
            .cast(VIPS_FORMAT_UCHAR)
            .copy(vips::VImage::option()
                      ->set("interpretation", VIPS_INTERPRETATION_sRGB)
                      ->set("xres", 72.0 / 25.4)
                      ->set("yres", 72.0 / 25.4));
    if (orientation != 1)
        image.set(VIPS_META_ORIENTATION, orientation);
    image.write_to_file(QFile::encodeName(path).constData());
}

struct PdfFixture {
    int pages = 1;
    std::string mediaBox = "[0 0 612 792]";
    // Set on the page tree's root, so every page inherits it.
    std::string inheritedCropBox{};
    int rotate = 0;
    // Content of every page.
    std::string content = "0 0 1 rg 0 0 306 792 re f";
    std::string userPassword{};
    std::string ownerPassword{};
};

// Writes a PDF; encrypted (AES-256) when either password is set.
inline void writePdf(const QString& path, const PdfFixture& fixture)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPDF pdf;
    pdf.emptyPDF();
    for (int i = 0; i < fixture.pages; ++i) {
        QPDFObjectHandle page = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Page /MediaBox " + fixture.mediaBox + " >>"));
        if (fixture.rotate != 0)
            page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(fixture.rotate));
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, fixture.content));
        page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        pdf.addPage(page, false);
    }
    if (!fixture.inheritedCropBox.empty())
        pdf.getRoot().getKey("/Pages").replaceKey(
            "/CropBox", QPDFObjectHandle::parse(fixture.inheritedCropBox));
    const std::string file = QFile::encodeName(path).toStdString();
    QPDFWriter writer(pdf, file.c_str());
    if (!fixture.userPassword.empty() || !fixture.ownerPassword.empty())
        writer.setR6EncryptionParameters(fixture.userPassword.c_str(),
                                         fixture.ownerPassword.c_str(), true, true, true, true,
                                         true, true, qpdf_r3p_full, true);
    writer.write();
}

// Answers password questions from a script and records everything the job says.
class ScriptedInteraction : public UserInteraction {
public:
    std::deque<PasswordAnswer> answers;
    QList<PasswordRequest> asked;
    QList<std::pair<QString, RefusalReason>> refused;
    QStringList refusalMessages;
    int started = 0;
    int finished = 0;
    QList<int> progress;

    static PasswordAnswer unlock(const QString& password, bool applyToAll = false)
    {
        return {PasswordAnswer::Choice::Unlock, password, applyToAll};
    }
    static PasswordAnswer skip(bool applyToAll = false)
    {
        return {PasswordAnswer::Choice::Skip, QString(), applyToAll};
    }
    static PasswordAnswer cancel() { return {PasswordAnswer::Choice::Cancel, QString(), false}; }

    PasswordAnswer askPassword(const PasswordRequest& request) override
    {
        asked.append(request);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected password question for " << request.fileName.toStdString();
            return cancel();
        }
        PasswordAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void reportRefused(const QUrl& file, RefusalReason reason, const QString& message) override
    {
        refused.append({QFileInfo(file.toLocalFile()).fileName(), reason});
        refusalMessages.append(message);
    }
    void addingStarted() override { ++started; }
    void addingProgress(int added) override { progress.append(added); }
    void addingFinished(const AddJobResult&) override { ++finished; }

    QStringList askedNames() const
    {
        QStringList names;
        for (const PasswordRequest& request : asked)
            names.append(request.fileName);
        return names;
    }
};

} // namespace folivo::listtest
