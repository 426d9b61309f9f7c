// The window and folivo-cli --settings, given the same saved settings and sources, write the
// same PDFs: the window's export is run offscreen from settings written as it keeps them,
// folivo-cli is run on them as a program, and the files are compared object by object.

#include "base/Preferences.h"
#include "finishing/OptionValues.h"
#include "options/OptionKeys.h"
#include "options/OptionSettings.h"
#include "options/PageSizePresets.h"
#include "options/ui/OptionPanels.h"
#include "options/ui/PasswordConfirmDialog.h"
#include "shell/SourceListFixtures.h"
#include "shell/ui/ExportFlow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MainWindowController.h"
#include "shell/ui/MessageDialog.h"
#include "shell/ui/SourceListCommands.h"
#include "support/TestSupport.h"
#include "ui/QuietController.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace folivo {
namespace {

using uitest::waitUntil;

using test::key;

// Answers whatever the window asks while it lives: each password confirmation with the
// password it confirms, the save panel with the merged file's name, every alert with its
// default button.
struct Answers {
    Answers(QStringList passwords, QString mergedFile)
        : passwords(std::move(passwords)), mergedFile(std::move(mergedFile))
    {
        QObject::connect(&poll, &QTimer::timeout, [this] { answer(); });
        poll.start(10);
    }
    void answer()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            QList<QWidget*> shown = top->findChildren<QWidget*>();
            shown.prepend(top);
            for (QWidget* widget : shown) {
                if (!widget->isVisible())
                    continue;
                if (auto* confirm = qobject_cast<PasswordConfirmDialog*>(widget)) {
                    auto* field =
                        confirm->findChild<QLineEdit*>(QStringLiteral("confirmPasswordField"));
                    field->setText(passwords.value(confirmed++));
                    confirm->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                    return;
                }
                if (auto* panel = qobject_cast<QFileDialog*>(widget)) {
                    panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                        ->setText(mergedFile);
                    static_cast<QDialog*>(panel)->accept();
                    return;
                }
                if (auto* sheet = qobject_cast<MessageDialog*>(widget); sheet && !sheet->answer()) {
                    sheet->button(MessageDialog::DefaultAnswer)->click();
                    return;
                }
            }
        }
    }
    QTimer poll;
    QStringList passwords;
    QString mergedFile;
    int confirmed = 0;
};

// The window started on the saved settings, its list holding files, exporting everything.
void exportFromWindow(const QStringList& files, const QStringList& passwords,
                      const QString& mergedFile = {})
{
    uitest::MemoryStoreController controller;
    controller.startUp();
    controller.window()->show();
    ASSERT_TRUE(uitest::addAndWait(controller, files));
    Answers answers(passwords, mergedFile);
    bool finished = false;
    QObject::connect(controller.exportFlow(), &ExportFlow::exportFinished, &controller,
                     [&] { finished = true; });
    controller.window()->exportAllButton->click();
    ASSERT_TRUE(waitUntil([&] { return finished; }));
}

// Every object a walk from the trailer reaches, a line each, indirect objects named by the
// order the walk meets them: two files written from the same options read the same, line for
// line. Left aside are what differs between any two runs: the file ID, the dates, the
// encryption's salted hashes and keys, the stream lengths (the encrypted ones grow by a random
// start) and the dates and IDs in the XMP packet.
class PdfDescription {
public:
    explicit PdfDescription(const QString& path, const std::string& password)
    {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(path).constData(), password.c_str());
        if (pdf.isEncrypted())
            lines.append(pdf.ownerPasswordMatched() ? QStringLiteral("opened as owner")
                                                    : QStringLiteral("opened as user"));
        lines.append(QStringLiteral("trailer ") + body(pdf.getTrailer()));
        for (size_t i = 0; i < m_queue.size(); ++i) {
            QPDFObjectHandle object = m_queue[i];
            QString line = QStringLiteral("@%1 ").arg(i) + body(object);
            if (object.isStream())
                line += QStringLiteral(" data ") + streamData(object);
            lines.append(line);
        }
    }

    QStringList lines;

private:
    QString value(QPDFObjectHandle object)
    {
        if (!object.isIndirect())
            return body(object);
        const auto [at, added] = m_numbers.try_emplace(object.getObjGen(), int(m_queue.size()));
        if (added)
            m_queue.push_back(object);
        return QStringLiteral("@%1").arg(at->second);
    }

    QString body(QPDFObjectHandle object)
    {
        if (object.isStream())
            return body(object.getDict());
        if (object.isArray()) {
            QStringList items;
            for (QPDFObjectHandle item : object.getArrayAsVector())
                items.append(value(item));
            return QStringLiteral("[") + items.join(u' ') + QStringLiteral("]");
        }
        if (object.isDictionary()) {
            static const std::set<std::string> aside = {
                "/ID", "/CreationDate", "/ModDate", "/Length", "/O", "/U", "/OE", "/UE", "/Perms"};
            QStringList entries;
            for (const std::string& name : object.getKeys()) {
                if (!aside.contains(name))
                    entries.append(QString::fromStdString(name) + u' ' +
                                   value(object.getKey(name)));
            }
            return QStringLiteral("<<") + entries.join(u' ') + QStringLiteral(">>");
        }
        return QString::fromStdString(object.unparse());
    }

    static QString streamData(QPDFObjectHandle stream)
    {
        std::shared_ptr<Buffer> data;
        try {
            data = stream.getStreamData(qpdf_dl_generalized);
        } catch (const std::exception&) {
            data = stream.getRawStreamData();
        }
        QByteArray bytes(reinterpret_cast<const char*>(data->getBuffer()),
                         qsizetype(data->getSize()));
        if (stream.getDict().getKey("/Type").isNameAndEquals("/Metadata")) {
            QString text = QString::fromUtf8(bytes);
            text.replace(
                QRegularExpression(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT[0-9:.]+(Z|[+-][0-9:]+)?")),
                QStringLiteral("DATE"));
            text.replace(QRegularExpression(QStringLiteral("uuid:[0-9a-fA-F-]+")),
                         QStringLiteral("uuid"));
            return text.simplified();
        }
        return QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16));
    }

    std::map<QPDFObjGen, int> m_numbers;
    std::vector<QPDFObjectHandle> m_queue;
};

// The first line where the two files differ, with the line of each, or nothing.
void expectSameObjects(const QString& window, const QString& cli, const std::string& password)
{
    SCOPED_TRACE(QFileInfo(window).fileName().toStdString());
    ASSERT_TRUE(QFileInfo::exists(window));
    ASSERT_TRUE(QFileInfo::exists(cli));
    const QStringList fromWindow = PdfDescription(window, password).lines;
    const QStringList fromCli = PdfDescription(cli, password).lines;
    for (qsizetype i = 0; i < std::max(fromWindow.size(), fromCli.size()); ++i) {
        if (fromWindow.value(i) != fromCli.value(i)) {
            ADD_FAILURE() << "line " << i
                          << " differs:\n window: " << fromWindow.value(i).left(600).toStdString()
                          << "\n folivo-cli: " << fromCli.value(i).left(600).toStdString();
            return;
        }
    }
}

void writeSettings(const QVariantMap& values)
{
    QFile::remove(preferenceFilePath());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        WritePreference(it.value(), it.key());
}

// Two images and two PDFs with bookmarks, the first an image so that only merging brings the
// PDFs' bookmarks in.
QStringList sources(const QString& folder)
{
    const QString a = folder + QStringLiteral("/a.png");
    const QString b = folder + QStringLiteral("/b.jpg");
    listtest::writeImage(a, 300, 200);
    listtest::writeImage(b, 120, 240);
    const QStringList pdfs = {QStringLiteral("pdfjs-nested_outline.pdf"),
                              QStringLiteral("pypdf-pdflatex-outline.pdf")};
    for (const QString& pdf : pdfs)
        QFile::copy(test::corpusPath(QStringLiteral("pdfs/") + pdf), folder + u'/' + pdf);
    return {a, folder + u'/' + pdfs[0], b, folder + u'/' + pdfs[1]};
}

TEST(SettingsParity, TheMergedFileOfTheWindowAndOfTheCommandLineAreTheSame)
{
    const QString folder = test::freshFolder(QStringLiteral("settings-parity/merged"));
    const QStringList files = sources(folder);
    // A5 in landscape for the images, the save panel's boxes as the user left them,
    // a listed zoom and a permissions password, which the plain settings hold: no key store
    // answers here, and folivo-cli takes it from there as its manual says.
    writeSettings({{key(keys::MergeFlag), true},
                   {key(keys::MergeBookmarks), true},
                   {key(keys::GroupBookmarks), false},
                   {key(keys::PresetIndex), 4},
                   {key(keys::PageSetupOrientationOption), 1},
                   {key(keys::ImagePageSizeOption), 1},
                   {key(keys::PageSetupCenterAlignHorizontally), true},
                   {key(keys::MetadataTitle), QStringLiteral("Parity")},
                   {key(keys::MetadataAuthor), QStringLiteral("Folivo tests")},
                   {key(keys::OverrideMetadataForDocuments), true},
                   {key(keys::InitialView), 1},
                   {key(keys::PageLayout), 2},
                   {key(keys::Magnification), 8},
                   {key(keys::InitialPage), 3},
                   {key(keys::CenterWindow), true},
                   {key(keys::HideViewerToolbar), true},
                   {key(keys::EncryptLevel), int(EncryptionLevel::Aes128)},
                   {key(keys::RequireOpenPassword), false},
                   {key(keys::RequirePermissionsPassword), true},
                   {key(keys::PerPass), QStringLiteral("parity-owner")},
                   {key(keys::Printing), int(PrintLevel::LowResolution)},
                   {key(keys::Changes), int(ChangeLevel::Annotating)},
                   {key(keys::Extraction), false},
                   {key(keys::Accessibility), true}});

    // folivo-cli first: the window moves the password out of the plain settings.
    const QString cli = folder + QStringLiteral("/cli.pdf");
    const test::ProcessRun run = test::runCli(
        QStringList{QStringLiteral("-q"), QStringLiteral("--settings"), QStringLiteral("-o"), cli} +
        files);
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    const QString window = folder + QStringLiteral("/window.pdf");
    exportFromWindow(files, {QStringLiteral("parity-owner")}, window);

    expectSameObjects(window, cli, "parity-owner");
    // What the user saw: A5 landscape image pages, and the PDFs' bookmarks merged.
    QPDF pdf;
    pdf.processFile(QFile::encodeName(cli).constData(), "parity-owner");
    const QPDFObjectHandle::Rectangle box =
        QPDFObjectHandle(pdf.getAllPages().front()).getKey("/MediaBox").getArrayAsRectangle();
    EXPECT_NEAR(box.urx - box.llx, 595.28, 0.01);
    EXPECT_NEAR(box.ury - box.lly, 419.53, 0.01);
    EXPECT_TRUE(pdf.getRoot().getKey("/Outlines").isDictionary());
}

TEST(SettingsParity, ThePerFileOutputsOfTheWindowAndOfTheCommandLineAreTheSame)
{
    const QString folder = test::freshFolder(QStringLiteral("settings-parity/separate"));
    const QStringList files = sources(folder);
    const QString windowFolder = folder + QStringLiteral("/window");
    const QString cliFolder = folder + QStringLiteral("/cli");
    QDir().mkpath(windowFolder);
    // A preset of the user's, in inches, as the page size; both passwords.
    // One left by an earlier run, if any; there is none the first time.
    static_cast<void>(PageSizePresetFile().remove(QStringLiteral("Postcard")));
    ASSERT_TRUE(PageSizePresetFile().save(
        QStringLiteral("Postcard"),
        {UnitInches,
         {QStringLiteral("6"), QStringLiteral("4"), QStringLiteral("0.25"), QStringLiteral("0.5"),
          QStringLiteral("0.25"), QStringLiteral("0.5")}}));
    writeSettings({{key(keys::MergeFlag), false},
                   {key(keys::DestinationPathOption), int(DestinationChoice::FixedFolder)},
                   {key(keys::DestinationURL), windowFolder},
                   {key(keys::PresetIndex), kFirstPresetItem},
                   {key(keys::ImagePageSizeOption), 1},
                   {key(keys::PageSetupCenterAlignVertically), true},
                   {key(keys::JPEGQuality), 0.6},
                   {key(keys::MetadataSubject), QStringLiteral("Per file")},
                   {key(keys::OverrideMetadataForDocuments), false},
                   {key(keys::InitialView), 2},
                   {key(keys::Magnification), -1},
                   {key(keys::Zoom), 150},
                   {key(keys::DisplayPDFDocumentTitle), true},
                   {key(keys::EncryptLevel), int(EncryptionLevel::Aes256)},
                   {key(keys::RequireOpenPassword), true},
                   {key(keys::OpenPass), QStringLiteral("parity-open")},
                   {key(keys::RequirePermissionsPassword), true},
                   {key(keys::PerPass), QStringLiteral("parity-owner")},
                   {key(keys::Printing), int(PrintLevel::Full)},
                   {key(keys::Changes), int(ChangeLevel::None)},
                   {key(keys::Extraction), true},
                   {key(keys::Accessibility), true},
                   {key(keys::EncryptMetadata), false}});

    const test::ProcessRun run =
        test::runCli(QStringList{QStringLiteral("-q"), QStringLiteral("--settings"),
                                 QStringLiteral("-d"), cliFolder} +
                     files);
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    exportFromWindow(files, {QStringLiteral("parity-open"), QStringLiteral("parity-owner")});

    const QStringList written =
        QDir(windowFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    EXPECT_EQ(written,
              QDir(cliFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name));
    EXPECT_EQ(written.size(), 4);
    for (const QString& name : written)
        expectSameObjects(windowFolder + u'/' + name, cliFolder + u'/' + name, "parity-owner");
    // The preset's paper for the images: 6 by 4 inches.
    QPDF pdf;
    pdf.processFile(QFile::encodeName(cliFolder + QStringLiteral("/a.pdf")).constData(),
                    "parity-owner");
    const QPDFObjectHandle::Rectangle box =
        QPDFObjectHandle(pdf.getAllPages().front()).getKey("/MediaBox").getArrayAsRectangle();
    EXPECT_NEAR(box.urx - box.llx, 432, 0.01);
    EXPECT_NEAR(box.ury - box.lly, 288, 0.01);
}

} // namespace
} // namespace folivo
