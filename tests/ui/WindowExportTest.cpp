// Exports run from the window: each destination mode with its files, the progress steps and
// the alert's texts; Cancel; a failing source in the failure log; the icon's bar.

#include "shell/ui/WindowExport.h"

#include "engine/PdfChecks.h"
#include "options/OptionKeys.h"
#include "options/ui/DestinationPage.h"
#include "options/ui/OptionPanels.h"
#include "shell/SourceListFixtures.h"
#include "shell/SourceListModel.h"
#include "shell/ui/ExportFlow.h"
#include "shell/ui/ExportProgressDialog.h"
#include "shell/ui/IconProgressBar.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MainWindowController.h"
#include "shell/ui/MessageDialog.h"
#include "shell/ui/SourceListCommands.h"
#include "support/TestSupport.h"
#include "ui/PanelControls.h"
#include "ui/QuietController.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace folivo {

// Stands in for the desktop's notification server and for a dock that shows progress.
// Hears what this process sends: other tests on the shared bus tell of their exports too.
class BusWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList notifications; // summary and body
    QList<QVariantMap> launcherUpdates;

public Q_SLOTS:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int)
    {
        if (message().service() == QDBusConnection::sessionBus().baseService())
            notifications << summary << body;
        return 1;
    }
    void launcherUpdate(const QString& uri, const QVariantMap& properties)
    {
        if (uri == QStringLiteral("application://com.velturn.folivo.desktop"))
            launcherUpdates.append(properties);
    }
};

namespace {

using uitest::QuietController;
using uitest::waitUntil;

// Answers the next dialog of type T that comes up.
template <class T> void whenShown(std::function<void(T*)> answer)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            QList<T*> found = top->findChildren<T*>();
            if (T* self = qobject_cast<T*>(top))
                found.prepend(self);
            for (T* dialog : found) {
                if (!dialog->isVisible())
                    continue;
                poll->stop();
                poll->deleteLater();
                answer(dialog);
                return;
            }
        }
    });
    poll->start(10);
}

// Records and answers every alert while it lives.
struct Told {
    explicit Told(int answer = MessageDialog::DefaultAnswer)
    {
        QObject::connect(&poll, &QTimer::timeout, [this, answer] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                for (MessageDialog* sheet : top->findChildren<MessageDialog*>()) {
                    if (!sheet->isVisible() || sheet->answer())
                        continue;
                    ++alerts;
                    title = sheet->findChild<QLabel*>(QStringLiteral("alertTitle"))->text();
                    if (auto* text = sheet->findChild<QLabel*>(QStringLiteral("alertMessage")))
                        message = text->text();
                    if (auto* list =
                            sheet->findChild<QPlainTextEdit*>(QStringLiteral("failureLog")))
                        log = list->toPlainText();
                    sheet->button(answer)->click();
                }
            }
        });
        poll.start(10);
    }
    QTimer poll;
    int alerts = 0;
    QString title;
    QString message;
    QString log;
};

// A message the file dialog puts up itself (a folder it cannot find, a file to replace) waits
// for an answer inside the dialog's accept; this one answers it and closes the dialog, so the
// test fails on what it said instead of waiting forever.
struct FileDialogMessages {
    FileDialogMessages()
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(top);
                if (!box || !box->isVisible())
                    continue;
                ADD_FAILURE() << "the file dialog said: " << box->text().toStdString();
                box->reject();
                for (QWidget* other : QApplication::topLevelWidgets()) {
                    if (auto* panel = qobject_cast<QFileDialog*>(other);
                        panel && panel->isVisible())
                        QMetaObject::invokeMethod(panel, &QDialog::reject, Qt::QueuedConnection);
                }
            }
        });
        poll.start(10);
    }
    QTimer poll;
};

struct Window {
    explicit Window(const QStringList& files)
    {
        controller.startUp();
        controller.window()->show();
        EXPECT_TRUE(uitest::addAndWait(controller, files));
    }
    void destination(int option)
    {
        controller.panels()->destination()->choices()->button(option)->click();
    }
    // Convert All, then waits for the export and its alert.
    void exportAll() { run(controller.window()->exportAllButton); }
    // Convert, of the selected rows.
    void exportSelected() { run(controller.window()->exportButton); }
    void run(QPushButton* button)
    {
        finished = false;
        QObject::connect(
            controller.exportFlow(), &ExportFlow::exportFinished, &controller,
            [this] { finished = true; }, Qt::SingleShotConnection);
        button->click();
        EXPECT_TRUE(waitUntil([this] { return finished; }));
    }
    QuietController controller;
    bool finished = false;
};

QLineEdit* nameField(QFileDialog* panel)
{
    return panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QList<int> countedSteps(const QList<int>& statuses)
{
    QList<int> steps;
    for (int status : statuses)
        if (status == 1 || status == 2 || status == 4 || status == 5)
            steps.append(status);
    return steps;
}

QStringList pdfsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

TEST(WindowExport, EachDestinationModeWritesItsFilesWithTheProgressAndAlertOfAnExport)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("in/a.png"));
    const QString b = dir.filePath(QStringLiteral("in/b.jpg"));
    listtest::writeImage(a, 40, 30);
    listtest::writeImage(b, 20, 30);
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);

    // A fixed folder: one PDF per source, the bars through all 2n + 2 steps.
    {
        Window w({a, b});
        w.controller.panels()->destination()->setFolder(out);
        w.destination(1);
        Told told;
        w.exportAll();
        EXPECT_EQ(pdfsIn(out), (QStringList{"a.pdf", "b.pdf"}));
        const WindowExport* run = w.controller.exportFlow()->exportRun();
        EXPECT_EQ(countedSteps(run->statuses()), (QList<int>{1, 2, 4, 2, 4, 5}));
        EXPECT_EQ(run->counters().mainValue(), 6);
        EXPECT_EQ(told.title, qtTrId("SuccessfullConvertMsgTitle"));
        EXPECT_FALSE(w.controller.exportFlow()->progressIndicator()->isShown());
        EXPECT_EQ(run->progressDialog(), nullptr);
    }
    // Beside each source.
    {
        Window w({a, b});
        w.destination(2);
        Told told;
        w.exportAll();
        EXPECT_EQ(pdfsIn(dir.filePath(QStringLiteral("in"))), (QStringList{"a.pdf", "b.pdf"}));
        EXPECT_EQ(told.alerts, 1);
    }
    // Asked at the export: the folder chosen in the panel.
    {
        const QString asked = dir.filePath(QStringLiteral("asked"));
        QDir().mkpath(asked);
        Window w({a});
        w.destination(0);
        FileDialogMessages messages;
        whenShown<QFileDialog>([asked](QFileDialog* panel) {
            EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
            panel->setDirectory(QFileInfo(asked).absolutePath());
            nameField(panel)->setText(asked);
            static_cast<QDialog*>(panel)->accept();
        });
        Told told;
        w.exportAll();
        EXPECT_EQ(pdfsIn(asked), QStringList{"a.pdf"});
    }
    // Merged: the save panel proposes the first source's name, numbered as b.pdf, written
    // beside it above, is taken; the pages come in list order.
    {
        Window w({b, a});
        w.controller.window()->mergeFilesToSinglePDF->setChecked(true);
        FileDialogMessages messages;
        const QString merged = dir.filePath(QStringLiteral("out/all.pdf"));
        QString proposed;
        whenShown<QFileDialog>([&](QFileDialog* panel) {
            EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
            proposed = panel->selectedFiles().value(0);
            EXPECT_TRUE(w.controller.exportFlow()->mergeBookmarksBox()->isVisible());
            nameField(panel)->setText(merged);
            static_cast<QDialog*>(panel)->accept();
        });
        Told told;
        w.exportAll();
        EXPECT_EQ(proposed, dir.filePath(QStringLiteral("in/b 1.pdf")));
        const std::vector<enginetest::PageFacts> pages = enginetest::readPages(merged);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_NEAR(pages[0].mediaWidth, 20, 1e-6);
        EXPECT_NEAR(pages[1].mediaWidth, 40, 1e-6);
        EXPECT_TRUE(w.controller.exportFlow()->exportRun()->statuses().contains(8)); // merging
        EXPECT_EQ(told.title, qtTrId("SuccessfullConvertMsgTitle"));
    }
}

TEST(WindowExport, KeepingTheColourModelWritesWhatTheCommandLineKeeps)
{
    QTemporaryDir dir;
    const QString cmyk = enginetest::saveImage(
        enginetest::flatImage(30, 20, {255, 0, 0, 0}, VIPS_INTERPRETATION_CMYK),
        dir.filePath(QStringLiteral("in/cmyk.jpg")));
    const QString grey =
        enginetest::saveImage(enginetest::flatImage(30, 20, {90}, VIPS_INTERPRETATION_B_W),
                              dir.filePath(QStringLiteral("in/grey.png")));
    const std::vector<std::string> kept{"/DeviceCMYK", "/DeviceGray"};

    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    Window w({cmyk, grey});
    auto* model = uitest::control<QComboBox>(w.controller.panels(), keys::ColorSpaceModel);
    ASSERT_NE(model, nullptr);
    const int keep = model->findData(kKeepColorModelTag);
    ASSERT_GE(keep, 0) << "no Keep item in the colour model pop-up";
    model->setCurrentIndex(keep);
    w.controller.panels()->destination()->setFolder(out);
    w.destination(1);
    Told told;
    w.exportAll();
    ASSERT_EQ(pdfsIn(out), (QStringList{"cmyk.pdf", "grey.pdf"}));
    std::vector<std::string> window;
    for (const QString& name : pdfsIn(out)) {
        const auto pages = enginetest::readPages(QDir(out).filePath(name));
        ASSERT_EQ(pages.size(), 1u) << name.toStdString();
        window.push_back(pages[0].colourSpace);
    }
    EXPECT_EQ(window, kept);

    const QString merged = dir.filePath(QStringLiteral("cli.pdf"));
    const test::ProcessRun cli = test::runCli({"--color", "keep", "-o", merged, cmyk, grey});
    ASSERT_EQ(cli.exitCode, 0) << cli.err.toStdString();
    std::vector<std::string> commandLine;
    for (const enginetest::PageFacts& page : enginetest::readPages(merged))
        commandLine.push_back(page.colourSpace);
    EXPECT_EQ(commandLine, window);
}

TEST(WindowExport, CancelStopsWithoutAnAlertOrScratchFiles)
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 6; ++i) {
        files.append(dir.filePath(QStringLiteral("in/%1.png").arg(i)));
        listtest::writeImage(files.last(), 600, 400);
    }
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    Window w(files);
    w.controller.panels()->destination()->setFolder(out);
    w.destination(1);
    Told told;
    // Cancel as soon as the first file is under way.
    whenShown<ExportProgressDialog>(
        [](ExportProgressDialog* sheet) { sheet->cancelButton->click(); });
    w.exportAll();
    EXPECT_EQ(told.alerts, 0);
    EXPECT_LT(pdfsIn(out).size(), 6);
    // Nothing but finished PDFs is left: no scratch folder, no half-written file.
    for (const QFileInfo& entry :
         QDir(out).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_EQ(entry.suffix(), QStringLiteral("pdf")) << entry.fileName().toStdString();
    EXPECT_FALSE(w.controller.exportFlow()->progressIndicator()->isShown());
}

TEST(WindowExport, ASourceThatFailsIsNamedInTheAlertsLog)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("in/good.png"));
    const QString gone = dir.filePath(QStringLiteral("in/gone.png"));
    listtest::writeImage(good, 20, 20);
    listtest::writeImage(gone, 20, 20);
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    Window w({good, gone});
    QFile::remove(gone);
    w.controller.panels()->destination()->setFolder(out);
    w.destination(1);
    Told told;
    w.exportAll();
    EXPECT_EQ(pdfsIn(out), QStringList{"good.pdf"});
    EXPECT_EQ(told.title, qtTrId("ConvertMsgTitle"));
    EXPECT_EQ(told.log, QStringLiteral("gone.png"));
}

// The merged file written over a PDF of the list that was not converted: that row now shows
// the new file.
TEST(WindowExport, AListedPdfReplacedByTheMergeIsRefreshed)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("in/report.pdf"));
    const QString image = dir.filePath(QStringLiteral("in/photo.png"));
    const QString second = dir.filePath(QStringLiteral("in/second.png"));
    listtest::writePdf(pdf, {.pages = 3});
    listtest::writeImage(image, 30, 20);
    listtest::writeImage(second, 20, 30);
    Window w({pdf, image, second});
    w.controller.sourceList()->rotateRight({0});
    w.controller.window()->mergeFilesToSinglePDF->setChecked(true);
    w.controller.listCommands()->applySelection({.rows = {1, 2}});
    whenShown<QFileDialog>([pdf](QFileDialog* panel) {
        nameField(panel)->setText(pdf);
        // The panel asks before replacing; the answer is yes.
        whenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        static_cast<QDialog*>(panel)->accept();
    });
    Told told;
    w.exportSelected();
    EXPECT_EQ(told.title, qtTrId("SuccessfullConvertMsgTitle"));
    EXPECT_EQ(enginetest::readPages(pdf).size(), 2u);
    EXPECT_EQ(w.controller.sourceList()->index(0, PageCountColumn).data().toString(),
              QStringLiteral("2"));
    EXPECT_EQ(w.controller.sourceList()->item(0).value(QLatin1String(item::Angle)).toInt(), 0);
}

// The visible dialog a file dialog put up over itself and nobody answered yet.
MessageDialog* openDialogOver(QFileDialog* panel)
{
    const QList<MessageDialog*> sheets = panel->findChildren<MessageDialog*>();
    for (MessageDialog* sheet : sheets) {
        if (sheet->isVisible() && !sheet->answer())
            return sheet;
    }
    return nullptr;
}

// A merge reads its sources while it writes: the panel proposes a free name, refuses every
// name of a source with a dialog naming it and stays open, and takes another name after.
TEST(WindowExport, TheMergeIsNeverSavedOverOneOfItsSources)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("in/report.pdf"));
    const QString rose = dir.filePath(QStringLiteral("in/rose.jpg"));
    listtest::writePdf(report, {.pages = 2});
    listtest::writeImage(rose, 30, 20);
    listtest::writePdf(dir.filePath(QStringLiteral("in/report 1.pdf")), {});
    ASSERT_TRUE(QFile::link(report, dir.filePath(QStringLiteral("in/link.pdf"))));
    const QByteArray before = test::readFile(report);
    Window w({report, rose});
    w.controller.window()->mergeFilesToSinglePDF->setChecked(true);
    FileDialogMessages messages;
    QString proposed;
    QStringList titles;
    whenShown<QFileDialog>([&](QFileDialog* panel) {
        proposed = panel->selectedFiles().value(0);
        // "report" is report.pdf: a name without an extension gets ".pdf".
        for (const char* name : {"report.pdf", "./report.pdf", "link.pdf", "report"}) {
            nameField(panel)->setText(QString::fromLatin1(name));
            static_cast<QDialog*>(panel)->accept();
            EXPECT_TRUE(panel->isVisible()) << name;
            MessageDialog* sheet = openDialogOver(panel);
            if (!sheet) {
                ADD_FAILURE() << name << " was not refused";
                continue;
            }
            titles << sheet->findChild<QLabel*>(QStringLiteral("alertTitle"))->text();
            EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("alertMessage"))->text(),
                      qtTrId("MergedOutputIsSourceMsg").arg(report));
            sheet->button(MessageDialog::DefaultAnswer)->click();
        }
        nameField(panel)->setText(QStringLiteral("merged"));
        static_cast<QDialog*>(panel)->accept();
    });
    Told told;
    w.exportAll();
    EXPECT_EQ(proposed, dir.filePath(QStringLiteral("in/report 2.pdf")));
    const QString refused = qtTrId("MergedOutputIsSourceTitle");
    EXPECT_EQ(titles, (QStringList{refused.arg("report.pdf"), refused.arg("report.pdf"),
                                   refused.arg("link.pdf"), refused.arg("report.pdf")}));
    EXPECT_EQ(told.title, qtTrId("SuccessfullConvertMsgTitle"));
    EXPECT_EQ(test::readFile(report), before);
    EXPECT_EQ(enginetest::readPages(dir.filePath(QStringLiteral("in/merged.pdf"))).size(), 3u);
}

// What the name field says is saved, though a file stays selected in the list: because the
// name was set without the field's focus (as a screen reader sets it), or because the file was
// selected while the field had it.
TEST(WindowExport, TheMergeIsSavedUnderTheNameInTheFieldThoughAFileIsSelected)
{
    QTemporaryDir dir;
    const QString rose = dir.filePath(QStringLiteral("in/rose.png"));
    const QString other = dir.filePath(QStringLiteral("in/other.pdf"));
    listtest::writeImage(rose, 30, 20);
    listtest::writePdf(other, {.pages = 2});
    const QByteArray before = test::readFile(other);
    for (const bool fieldHasFocus : {false, true}) {
        SCOPED_TRACE(fieldHasFocus ? "selected while the field has the focus"
                                   : "named from outside the field");
        const QString fresh = dir.filePath(fieldHasFocus ? QStringLiteral("in/typed.pdf")
                                                         : QStringLiteral("in/set.pdf"));
        Window w({rose});
        w.controller.window()->mergeFilesToSinglePDF->setChecked(true);
        FileDialogMessages messages;
        whenShown<QFileDialog>([&](QFileDialog* panel) {
            // The list or the detail view, whichever is shown; they share one selection.
            QAbstractItemView* list = nullptr;
            for (const char* name : {"listView", "treeView"}) {
                auto* view = panel->findChild<QAbstractItemView*>(QLatin1String(name));
                if (view && view->isVisible())
                    list = view;
            }
            ASSERT_NE(list, nullptr);
            auto* model = qobject_cast<QFileSystemModel*>(list->model());
            ASSERT_NE(model, nullptr);
            panel->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(panel));
            QLineEdit* field = nameField(panel);
            const QString typed = QFileInfo(fresh).completeBaseName();
            if (fieldHasFocus) {
                field->setFocus();
                EXPECT_TRUE(field->hasFocus());
                field->setText(typed);
                list->selectionModel()->select(model->index(other),
                                               QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
            } else {
                list->setFocus();
                EXPECT_TRUE(list->hasFocus());
                list->selectionModel()->select(model->index(other),
                                               QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
                // The list fills the field in; then the field gets another name.
                EXPECT_EQ(field->text(), QStringLiteral("other.pdf"));
                field->setText(typed);
            }
            EXPECT_EQ(field->text(), typed);
            static_cast<QDialog*>(panel)->accept();
        });
        Told told;
        w.exportAll();
        EXPECT_EQ(told.title, qtTrId("SuccessfullConvertMsgTitle"));
        EXPECT_EQ(test::readFile(other), before);
        EXPECT_EQ(enginetest::readPages(fresh).size(), 1u);
    }
}

TEST(IconProgressBar, TheBarGrowsAlongTheIconsBottomEdge)
{
    QIcon plain;
    QImage white(128, 128, QImage::Format_ARGB32);
    white.fill(Qt::white);
    plain.addPixmap(QPixmap::fromImage(white));
    QList<double> fractions;
    IconProgressBar bar(plain, {}, [&](double f) { fractions.append(f); });
    bar.color = Qt::blue;
    bar.maxValue = 8;
    bar.setDoubleValue(4);
    const QImage half = bar.render();
    // Bar colour inside the first half of the track, the track's white beyond it.
    EXPECT_GT(qBlue(half.pixel(30, 122)), 150);
    EXPECT_LT(qRed(half.pixel(30, 122)), 100);
    EXPECT_GT(qRed(half.pixel(100, 122)), 200);
    EXPECT_GT(qRed(half.pixel(64, 60)), 200); // the icon above stays
    if (const QByteArray folder = qgetenv("FOLIVO_SCREENSHOT_DIR"); !folder.isEmpty()) {
        // The application's own icon with the bar, for a look at it.
        IconProgressBar real(QIcon(QStringLiteral(":/icons/folivo.svg")), {}, {});
        real.color = QColor::fromRgbF(43 / 255.0, 163 / 255.0, 1.0, 0.75);
        real.maxValue = 8;
        real.setDoubleValue(5);
        real.render().save(QString::fromLocal8Bit(folder) + QStringLiteral("/icon-progress.png"));
    }
    bar.incrementBy(4); // at the maximum the bar goes
    EXPECT_FALSE(bar.isShown());
    EXPECT_EQ(fractions, (QList<double>{0.5, -1}));
}

// The offscreen platform has no program to open anything with, as a desktop without a file
// manager: Open Folder has to say so, and Copy Path puts the folder on the clipboard.
TEST(WindowExport, OpenFolderWithoutAFileManagerOffersThePath)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("in/a.png"));
    listtest::writeImage(a, 30, 30);
    const QString out = dir.filePath(QStringLiteral("out folder"));
    QDir().mkpath(out);
    QGuiApplication::clipboard()->clear();
    Window w({a});
    w.controller.panels()->destination()->setFolder(out);
    w.destination(1);
    Told told(MessageDialog::AlternateAnswer);
    w.exportAll();
    ASSERT_TRUE(waitUntil([&] { return told.alerts == 2; }));
    EXPECT_EQ(told.title, QStringLiteral("No program could open “out folder”."));
    EXPECT_TRUE(told.message.contains(QDir::toNativeSeparators(out))) << told.message.toStdString();
    ASSERT_TRUE(waitUntil(
        [&] { return QGuiApplication::clipboard()->text() == QDir::toNativeSeparators(out); }));
}

TEST(WindowExport, DocksAndTheNotificationServerHearOfAnExport)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (run the tests under dbus-run-session)";
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                        QStringLiteral("folivo-watcher"));
    BusWatcher watcher;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &watcher,
                                   QDBusConnection::ExportAllSlots));
    if (!bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
        GTEST_SKIP() << "another notification server owns the name on this bus";
    ASSERT_TRUE(bus.connect(QDBusConnection::sessionBus().baseService(), QString(),
                            QStringLiteral("com.canonical.Unity.LauncherEntry"),
                            QStringLiteral("Update"), &watcher,
                            SLOT(launcherUpdate(QString, QVariantMap))));
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("in/a.png"));
        listtest::writeImage(a, 30, 30);
        Window w({a});
        w.destination(2);
        Told told;
        w.exportAll();
        ASSERT_TRUE(waitUntil([&] { return watcher.notifications.size() == 2; }));
        // The summary names the program's news; the body says what the alert says.
        ASSERT_FALSE(told.title.isEmpty());
        EXPECT_EQ(
            watcher.notifications,
            (QStringList{QStringLiteral("Folivo export complete"),
                         told.message.isEmpty() ? told.title : told.title + u'\n' + told.message}));
        // Shown while it ran, taken away at the end.
        ASSERT_TRUE(waitUntil([&] {
            return !watcher.launcherUpdates.isEmpty() &&
                   !watcher.launcherUpdates.last()
                        .value(QStringLiteral("progress-visible"))
                        .toBool();
        }));
        QList<double> shown;
        for (const QVariantMap& update : std::as_const(watcher.launcherUpdates))
            if (update.value(QStringLiteral("progress-visible")).toBool())
                shown.append(update.value(QStringLiteral("progress")).toDouble());
        // One item: 4 steps, shown growing at the first three.
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
        EXPECT_GT(shown.last(), 0.0);
        EXPECT_LT(shown.last(), 1.0);
    }
    bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("folivo-watcher"));
}

} // namespace
} // namespace folivo

#include "WindowExportTest.moc"
