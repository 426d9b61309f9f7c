/*
 * Runs an export from the window, from the button press to the final alert. exportSelected and
 * exportAll defer to start(), which gathers the sources, checks the options, settles the
 * destination and hands an ExportRequest to the WindowExport run. The run's finished signal comes
 * back to ended(), which refreshes the list, alerts and notifies, opens the output on request and
 * emits exportFinished. Before any export, setOptionPanels must supply the panels and
 * setUpProgress must build the run; without a run, start() does nothing. Every export overwrites
 * the shared control record, and the merge accessory is lent to each save panel and taken back.
 */
#include "shell/ui/ExportFlow.h"

#include "BuildInfo.h"
#include "options/ExportOptionCheck.h"
#include "options/SecurityOptions.h"
#include "options/ui/DestinationPage.h"
#include "options/ui/OptionPanels.h"
#include "options/ui/OptionsOutline.h"
#include "options/ui/PageSetupPage.h"
#include "options/ui/SecurityPage.h"
#include "platform/FileManager.h"
#include "platform/LauncherEntry.h"
#include "platform/Notifications.h"
#include "shell/ExportDriver.h"
#include "shell/SourceListModel.h"
#include "shell/ui/ExportSavePanel.h"
#include "shell/ui/IconProgressBar.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MessageDialog.h"
#include "shell/ui/Prompts.h"
#include "shell/ui/SourceListCommands.h"
#include "shell/ui/WindowExport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace folivo {

ExportFlow::ExportFlow(MainWindow* window, SourceListModel* list, SourceListCommands* commands,
                       Prompts* prompts, ControlStateRecord* controls, QObject* parent)
    : QObject(parent), m_window(window), m_list(list), m_commands(commands), m_prompts(prompts),
      m_controls(controls)
{
    // Parented to the window, the accessory outlives each save panel; chooseMergedFile lends it to
    // the panel and reclaims it, and it stays hidden in between.
    m_mergeAccessory = new QWidget(m_window);
    m_mergeAccessory->setObjectName(QStringLiteral("mergeFilesAccessoryView"));
    auto* mergeLayout = new QVBoxLayout(m_mergeAccessory);
    mergeLayout->setContentsMargins(0, 0, 0, 0);
    m_mergeBookmarksBox = new QCheckBox(qtTrId("MergeBookmarksCheckBox"), m_mergeAccessory);
    m_mergeBookmarksBox->setChecked(true);
    m_groupBookmarksBox = new QCheckBox(qtTrId("GroupBookmarksCheckBox"), m_mergeAccessory);
    mergeLayout->addWidget(m_mergeBookmarksBox);
    mergeLayout->addWidget(m_groupBookmarksBox);
    m_mergeAccessory->hide();
}

ExportFlow::~ExportFlow() = default;

void ExportFlow::setOptionPanels(OptionPanels* panels, OptionsOutline* outline)
{
    m_panels = panels;
    m_outline = outline;
}

void ExportFlow::setUpProgress()
{
    // The window's icon at this moment becomes the plain icon the bar restores whenever it hides.
    const QIcon plain = m_window->windowIcon();
    m_progress = std::make_unique<IconProgressBar>(
        plain, [this](const QIcon& icon) { m_window->setWindowIcon(icon); },
        [](double fraction) {
            // A negative fraction means there is no progress and goes out as an empty optional, so
            // the launcher's progress is cleared rather than set to a value.
            sendLauncherProgress(QDBusConnection::sessionBus(),
                                 QStringLiteral(FOLIVO_BUNDLE_IDENTIFIER),
                                 fraction < 0 ? std::nullopt : std::optional<double>(fraction));
        });
    // Assigned straight to the field, the colour shows only from the next redraw; setProgressColor
    // would redraw at once.
    m_progress->color = QColor::fromRgbF(43 / 255.0, 163 / 255.0, 1.0, 0.75);
    m_run = std::make_unique<WindowExport>(m_window, m_list, m_progress.get());
    // Every run's end reaches ended() through this connection, on the main thread.
    connect(m_run.get(), &WindowExport::finished, this, &ExportFlow::ended);
}

void ExportFlow::stop()
{
    // Before setUpProgress there is no run, so there is nothing to stop.
    if (m_run)
        m_run->stopAndWait();
}

void ExportFlow::showWindow()
{
    m_window->raise();
    m_window->activateWindow();
}

bool ExportFlow::validateOptions()
{
    // Writing the panels' current values into the shared record first means the check and the
    // request that copies the record see the same values.
    m_panels->store(*m_controls);
    const std::optional<OptionCheckFailure> failure =
        checkExportOptions(*m_controls, m_panels->pageSetup()->fieldTexts());
    // Only when the values pass are the passwords confirmed; that step reports its own failures.
    if (!failure)
        return m_panels->security()->confirmPasswords();
    // value(0) and value(1) give an empty text when the failure offers fewer buttons, so a
    // one-button failure passes an empty alternate.
    const int answer = m_prompts->ask(failure->title, failure->text, failure->buttons.value(0),
                                      failure->buttons.value(1));
    QWidget* field = m_panels->controlFor(failure->fieldKey);
    // "Discard Value" empties the one page value that was wrong.
    if (answer == MessageDialog::AlternateAnswer && failure->buttons.size() > 1) {
        if (auto* edit = qobject_cast<QLineEdit*>(field)) {
            edit->clear();
            Q_EMIT edit->textEdited(QString());
        }
    }
    // The outline group holding the wrong value is opened, so the field that gets the focus below
    // can be seen.
    if (QWidget* view = m_panels->pageFor(failure->panel))
        m_outline->ExpandOutlineItem(view);
    showWindow();
    if (field)
        field->setFocus(Qt::OtherFocusReason);
    // Every failure path returns false, whatever the user answered, so the export stops and the
    // user can start it again.
    return false;
}

void ExportFlow::chooseDestinationFolder()
{
    // The dialog is window-modal and deletes itself on close; open() returns at once, and a chosen
    // folder reaches the Destination page only through fileSelected, so cancelling changes
    // nothing.
    auto* dialog = new QFileDialog(m_window, qtTrId("OpenDestinationDialogTitle"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, qtTrId("SetFolderDialogButton"));
    // The dialog starts in the panel's current folder when one is set, otherwise in Qt's default.
    if (!m_panels->destinationFolder().isEmpty())
        dialog->setDirectory(m_panels->destinationFolder());
    connect(dialog, &QFileDialog::fileSelected, m_panels->destination(),
            &DestinationPage::setFolder);
    dialog->open();
}

// The export asks through dialogs that wait for their answer; started from the event loop
// rather than inside the button's press, the press itself returns at once (a screen reader
// that pressed it waits for that).
void ExportFlow::exportSelected()
{
    QTimer::singleShot(0, this, [this] { start(false); });
}

void ExportFlow::exportAll()
{
    QTimer::singleShot(0, this, [this] { start(true); });
}

void ExportFlow::start(bool everything)
{
    // The timer may fire after the window closed or while a run is going; such a request is
    // dropped, as is one arriving before setUpProgress.
    if (!m_run || m_run->isRunning() || m_prompts->windowClosed())
        return;
    const std::optional<QList<SourceItem>> items =
        everything ? m_list->allItems() : m_list->selectedItems(m_commands->selectedRows());
    // An empty optional ends the export here, with no message from this method.
    if (!items)
        return;
    if (!validateOptions())
        return;
    ExportRequest request;
    request.sourceURLs = *items;
    // PDF/A output turns merging off even when the merge box is checked.
    request.merged =
        m_window->mergeFilesToSinglePDF->isChecked() && !m_panels->security()->isPdfA();
    request.controls = *m_controls;
    // The destination is asked for only after the options passed, so the user never picks a place
    // for an export that then fails its check.
    if (!resolveDestination(request))
        return;
    if (request.merged) {
        // The bookmark choices count only with two or more sources: merging one source with both
        // boxes checked still sends both as false.
        request.mergeBookmarks = request.sourceURLs.size() > 1 && m_mergeBookmarksBox->isChecked();
        request.groupBookmarks = request.sourceURLs.size() > 1 && m_groupBookmarksBox->isChecked();
    }
    m_run->start(request);
}

bool ExportFlow::resolveDestination(ExportRequest& request)
{
    // The stored option number is converted directly to a DestinationChoice.
    const auto choice =
        DestinationChoice(m_controls->intValue(QString::fromLatin1(keys::DestinationPathOption)));
    // A fixed folder applies only to separate files and only when the folder is set; an empty one
    // falls through to the folder dialog below.
    if (!request.merged && choice == DestinationChoice::FixedFolder &&
        !m_panels->destinationFolder().isEmpty()) {
        request.destinationURL = QUrl::fromLocalFile(m_panels->destinationFolder());
        return true;
    }
    if (!request.merged && choice == DestinationChoice::BesideSource) {
        // Beside the source a file without an extension would be replaced by its own PDF.
        if (!isSelectedFilesHasExtension(request.sourceURLs)) {
            m_prompts->ask(qtTrId("InvalidDestinationPathOption"),
                           qtTrId("FileDoesNotHaveExtension"), {});
            m_outline->ExpandOutlineItem(m_panels->destination());
            showWindow();
            return false;
        }
        // An empty destination URL is what marks output beside each source.
        request.destinationURL.clear();
        return true;
    }
    // A merge always asks for a file, whatever the destination option says.
    if (request.merged)
        return chooseMergedFile(request);
    // The folder dialog handles the remaining cases: the destination option that asks each time,
    // or a fixed folder left empty. Its exec() blocks in its own event loop until it is answered.
    QFileDialog dialog(m_window, qtTrId("Export"));
    dialog.setObjectName(QStringLiteral("exportPanel"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setLabelText(QFileDialog::Accept, qtTrId("Export"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Cancelling, or accepting with nothing selected, ends the export.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.destinationURL = QUrl::fromLocalFile(dialog.selectedFiles().first());
    return true;
}

bool ExportFlow::chooseMergedFile(ExportRequest& request)
{
    QStringList sources;
    // Each source's local path comes from its FilePath value; the panel uses these to propose a
    // name and to refuse a source as the output.
    for (const SourceItem& item : std::as_const(request.sourceURLs))
        sources.append(item.value(QString::fromLatin1(item::FilePath)).toUrl().toLocalFile());
    // Passing the accessory lends it: the panel adds it to its own layout, which reparents it.
    ExportSavePanel panel(m_window, sources, m_mergeAccessory);
    // The choice is read while the panel still exists; its chosen file is empty unless it was
    // accepted.
    const bool chosen = panel.exec() == QDialog::Accepted && !panel.chosenFile().isEmpty();
    // The accessory is taken back before the panel is destroyed at the end of this scope, so it is
    // not deleted as the panel's child and is ready for the next merge.
    m_mergeAccessory->hide();
    m_mergeAccessory->setParent(m_window);
    if (!chosen)
        return false;
    request.destinationURL = QUrl::fromLocalFile(panel.chosenFile());
    return true;
}

void ExportFlow::ended(const ExportRequest& request, const ExportResult& result)
{
    // A refused permission ends the export with its own message, skipping the list refresh and the
    // result alert.
    if (result.permissionRefused) {
        m_prompts->ask(permissionRefusedTitle(), permissionRefusedMessage(), {});
        Q_EMIT exportFinished();
        return;
    }
    // A merged file written over a listed PDF: that item now shows the new file.
    if (request.merged && (result.outcome & ExportSomethingWritten))
        resetPDFFileDataForDestURL(*m_list, request.destinationURL, SourceItem(),
                                   getExportSecurityOptions(request.controls));
    // AlertOnSuccessConversion decides whether an alert is shown and with which title, message,
    // button and log.
    const FinalAlert alert = AlertOnSuccessConversion(result.outcome, request, result);
    if (!alert.shown) {
        Q_EMIT exportFinished();
        return;
    }
    // When the window is in the background, QApplication::alert asks the desktop to draw attention
    // to it.
    if (!m_window->isActiveWindow())
        QApplication::alert(m_window);
    // The alert's own words go in the body, under a summary that says which program finished.
    const QString body =
        alert.message.isEmpty() ? alert.title : alert.title + QLatin1Char('\n') + alert.message;
    postDesktopNotification(
        {QStringLiteral(FOLIVO_BUNDLE_NAME), qtTrId("ExportCompleteMessage"), body});
    // The log has no parent; it is deleted here once ask has returned its answer.
    QPlainTextEdit* log = nullptr;
    if (alert.showFailureLog) {
        log = new QPlainTextEdit;
        log->setObjectName(QStringLiteral("failureLog"));
        log->setReadOnly(true);
        log->setPlainText(result.failureLog.trimmed());
        log->setAccessibleName(qtTrId("FailureLogAccessibleName"));
        log->setMinimumSize(380, 100);
    }
    const int answer =
        m_prompts->ask(alert.title, alert.message, {}, alert.alternateButton, {}, log);
    delete log;
    // The alternate answer counts only when the alert offered that button.
    if (answer == MessageDialog::AlternateAnswer && !alert.alternateButton.isEmpty()) {
        // The merged file in the default viewer, or the folder of the separate files.
        if (!QDesktopServices::openUrl(request.destinationURL))
            tellNothingOpened(request.destinationURL.toLocalFile(), request.merged);
    }
    Q_EMIT exportFinished();
}

void ExportFlow::tellNothingOpened(const QString& path, bool isFile)
{
    // Qt finds no program to hand the file to (no xdg-open or desktop launcher): the user
    // still gets to the output, through the file manager's bus service when there is one,
    // or by pasting its path.
    const QString shownPath = QDir::toNativeSeparators(path);
    // A path with no file name, such as one ending in a separator, is named by its whole native
    // path.
    const QString name =
        QFileInfo(path).fileName().isEmpty() ? shownPath : QFileInfo(path).fileName();
    // When no file manager is available, showButton stays empty.
    const bool canShow = fileManagerAvailable();
    const QString showButton =
        !canShow ? QString() : qtTrId(isFile ? "ShowInFolderButton" : "ShowInFileManagerButton");
    // The callback captures the paths by value, so they remain valid when the answer arrives after
    // this method has returned.
    m_prompts->tell(qtTrId("NothingOpenedTitle").arg(name),
                    qtTrId(isFile ? "NoPdfViewerMsg" : "NoFolderOpenerMsg").arg(shownPath), {},
                    qtTrId("CopyPathButton"), showButton, [path, shownPath, isFile](int answer) {
                        // Copy puts the native-separator path on the clipboard; the other button
                        // reveals a file or opens a folder, depending on isFile.
                        if (answer == MessageDialog::AlternateAnswer)
                            QGuiApplication::clipboard()->setText(shownPath);
                        else if (answer == MessageDialog::OtherAnswer && isFile)
                            revealInFileManager(path);
                        else if (answer == MessageDialog::OtherAnswer)
                            showFolderInFileManager(path);
                    });
}

} // namespace folivo
