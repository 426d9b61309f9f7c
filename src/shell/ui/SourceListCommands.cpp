/*
 * Runs the source list's commands. Each add runs on its own QThread: addUrls creates an AddJob and
 * a WindowInteraction through which the job reports back, and keeps both in m_addJobs until the
 * thread finishes. Commands that move or remove rows go through whenAddsEnd. They run at once when
 * no add is running, and otherwise wait in m_afterAdds until the last job has ended, keeping their
 * selection in persistent indexes. Removals, moves, drops and finished adds select their resulting
 * rows through applySelection, which emits commandsChanged.
 */
#include "shell/ui/SourceListCommands.h"

#include "shell/AddJob.h"
#include "shell/SourceListModel.h"
#include "shell/ui/AddDialogs.h"
#include "shell/ui/AddFilesDialog.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/Prompts.h"
#include "shell/ui/SourceTableView.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace folivo {

SourceListCommands::SourceListCommands(MainWindow* window, SourceListModel* list, Prompts* prompts,
                                       QObject* parent)
    : QObject(parent), m_window(window), m_list(list), m_prompts(prompts),
      m_addLock(std::make_unique<QMutex>())
{
    // This accessory carries the recursive check box into the Add Files dialog. It is checked by
    // default and stays hidden until addFiles shows it.
    m_addAccessory = new QWidget(m_window);
    m_addAccessory->setObjectName(QStringLiteral("mMaintainDirAccessoryView"));
    auto* accessoryLayout = new QVBoxLayout(m_addAccessory);
    accessoryLayout->setContentsMargins(0, 0, 0, 0);
    m_addRecursivelyBox = new QCheckBox(qtTrId("AddRecursiveCheckBoxTitle"), m_addAccessory);
    m_addRecursivelyBox->setChecked(true);
    accessoryLayout->addWidget(m_addRecursivelyBox);
    m_addAccessory->hide();
}

SourceListCommands::~SourceListCommands() = default;

void SourceListCommands::cancelAdding()
{
    // Jobs are only asked to stop; they stay in m_addJobs until their threads finish.
    for (const RunningAddJob& running : std::as_const(m_addJobs)) {
        running.job->cancel();
        running.interaction->cancelQuestions();
    }
}

void SourceListCommands::whenAddsEnd(std::function<void()> command)
{
    // With no add running, the command runs now on the current selection.
    if (m_addJobs.isEmpty()) {
        command();
        return;
    }
    // Persistent indexes follow their rows through the insertions meanwhile.
    QList<QPersistentModelIndex> selected;
    for (int row : selectedRows())
        selected.append(QPersistentModelIndex(m_list->index(row, 0)));
    // Example: rows 2 and 5 are selected and a job inserts three rows at the top, so the selection
    // is restored as rows 5 and 8 before the command reads selectedRows. Rows removed in the
    // meantime are left out.
    m_afterAdds.append([this, selected, command = std::move(command)] {
        QList<int> rows;
        for (const QPersistentModelIndex& index : selected) {
            if (index.isValid())
                rows.append(index.row());
        }
        std::sort(rows.begin(), rows.end());
        applySelection({rows, -1});
        command();
    });
}

void SourceListCommands::cancelAddJobs()
{
    for (const RunningAddJob& running : std::as_const(m_addJobs)) {
        running.job->cancel();
        // Unlike cancelAdding, this tells the interaction the window has closed, not just that its
        // questions are cancelled.
        running.interaction->windowClosed();
    }
}

void SourceListCommands::stopAddJobs()
{
    cancelAddJobs();
    // Nobody is left to see what they would do.
    m_afterAdds.clear();
    // A job may be waiting for this thread to insert its current file; it ends after that.
    while (!m_addJobs.isEmpty()) {
        // Events run for up to 20 ms so a job waiting on the main thread can go on. Then the first
        // thread gets 10 ms to end, and objects queued with deleteLater are freed.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        m_addJobs.first().thread->wait(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Scanning from the back keeps the remaining indices valid while finished entries are
        // taken out.
        for (qsizetype i = m_addJobs.size() - 1; i >= 0; --i) {
            if (m_addJobs.at(i).thread->isFinished()) {
                const RunningAddJob done = m_addJobs.takeAt(i);
                delete done.thread;
                delete done.interaction;
            }
        }
    }
}

QItemSelectionModel* SourceListCommands::selectionModel() const
{
    return m_window->imageListView->selectionModel();
}

QList<int> SourceListCommands::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // Rows are returned in ascending order, whatever order the user selected them in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void SourceListCommands::applySelection(const ListSelection& selection)
{
    QItemSelection rows;
    for (int row : selection.rows)
        rows.select(m_list->index(row, 0), m_list->index(row, SourceColumnCount - 1));
    QItemSelectionModel* model = selectionModel();
    model->select(rows, QItemSelectionModel::ClearAndSelect);
    // The first row becomes the current index without changing the selection.
    if (!selection.rows.isEmpty())
        model->setCurrentIndex(m_list->index(selection.rows.first(), 0),
                               QItemSelectionModel::NoUpdate);
    // A scrollTo of -1 means no scrolling.
    if (selection.scrollTo >= 0)
        m_window->imageListView->scrollTo(m_list->index(selection.scrollTo, 0));
    Q_EMIT commandsChanged();
}

void SourceListCommands::updateCountLabel()
{
    m_window->imageCountLabel->setText(qtTrId("TotalImageString", m_list->rowCount()));
}

// ---- Adding ----

void SourceListCommands::openFiles(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    if (urls.isEmpty())
        return;
    // An Index of -1 means the files are appended at the end.
    addOpenedUrls(
        {{QStringLiteral("FileURLs"), QVariant::fromValue(urls)}, {QStringLiteral("Index"), -1}});
    m_window->raise();
    m_window->activateWindow();
}

void SourceListCommands::addOpenedUrls(const QVariantMap& request)
{
    const auto urls = request.constFind(QStringLiteral("FileURLs"));
    if (urls == request.constEnd())
        return;
    const auto index = request.constFind(QStringLiteral("Index"));
    // A request without Index also appends at the end.
    const int from = index == request.constEnd() ? -1 : index->toInt();
    addUrls(urls->value<QList<QUrl>>(), true, from);
}

void SourceListCommands::addChosenUrls(const QList<QUrl>& urls)
{
    // Only files chosen in the dialog follow the check box; opened files are always read
    // recursively.
    addUrls(urls, m_addRecursivelyBox->isChecked(), -1);
}

void SourceListCommands::addUrls(const QList<QUrl>& urls, bool recursive, int fromIndex)
{
    // Nothing is added after the window has closed or for an empty list of URLs.
    if (m_prompts->windowClosed() || urls.isEmpty())
        return;
    auto* interaction = new WindowInteraction(
        m_window, [this](const AddJobResult& result) { addJobDone(result); },
        [this](const QStringList& refused) {
            // Told once the job has let go of the list, so it never waits on the user here.
            QTimer::singleShot(0, this, [this, refused] { reportRefusedFiles(refused); });
        });
    // The job is shared by the thread's lambda and the cancel connection. One lock is shared by
    // every job on this list.
    auto job = std::make_shared<AddJob>(*m_addLock, *m_list, *interaction);
    // The job also stops once the window has closed.
    job->setCancelCheck([prompts = m_prompts] { return prompts->windowClosed(); });
    // The adding dialog's Cancel: the job stops at its next file and keeps what it added.
    connect(interaction, &WindowInteraction::cancelRequested, this, [job] { job->cancel(); });
    // A job that waits behind another finds the list changed: it appends at the end.
    const int from = m_addJobs.isEmpty() ? fromIndex : -1;
    QThread* thread = QThread::create(
        [job, urls, recursive, from] { job->AddUrlsIntoImageListView(urls, recursive, from); });
    thread->setObjectName(QStringLiteral("folivo-add"));
    m_addJobs.append({thread, job, interaction});
    // finished arrives on this object's thread, where addJobEnded edits m_addJobs.
    connect(thread, &QThread::finished, this, [this, thread] { addJobEnded(thread); });
    thread->start();
}

void SourceListCommands::addJobEnded(QThread* thread)
{
    for (qsizetype i = 0; i < m_addJobs.size(); ++i) {
        if (m_addJobs.at(i).thread == thread) {
            const RunningAddJob done = m_addJobs.takeAt(i);
            // Thread and interaction are freed through the event loop, since this runs from the
            // thread's own finished signal.
            done.thread->deleteLater();
            done.interaction->deleteLater();
            break;
        }
    }
    // In the order they were given; one of them may start an add, and what comes after it
    // waits for that one in turn.
    while (m_addJobs.isEmpty() && !m_afterAdds.isEmpty()) {
        const std::function<void()> command = m_afterAdds.takeFirst();
        command();
    }
}

WindowInteraction* SourceListCommands::currentAddInteraction() const
{
    // This is the first job still running, or nullptr when none is.
    return m_addJobs.isEmpty() ? nullptr : m_addJobs.first().interaction;
}

void SourceListCommands::addJobDone(const AddJobResult& result)
{
    // The inserted rows are selected only when the job inserted any.
    if (result.insertedCount > 0)
        applySelection(
            SelectRowStartingAtRow(result.firstRow, result.insertedCount, m_list->rowCount()));
    Q_EMIT commandsChanged();
    updateCountLabel();
    Q_EMIT addJobFinished();
}

void SourceListCommands::reportRefusedFiles(const QStringList& messages)
{
    // The list has no parent: the dialog borrows it and hands it back to no parent, and it is
    // deleted once ask returns.
    auto* list = new QPlainTextEdit;
    list->setObjectName(QStringLiteral("refusedFilesList"));
    list->setReadOnly(true);
    list->setPlainText(messages.join(QLatin1Char('\n')));
    list->setAccessibleName(qtTrId("RefusedFilesListAccessibleName"));
    list->setMinimumSize(420, 120);
    // The timer fires while ask pumps events, so refusedFilesShown goes out with the dialog
    // already open.
    QTimer::singleShot(0, this, &SourceListCommands::refusedFilesShown);
    m_prompts->ask(qtTrId("RefusedFilesTitle", int(messages.size())),
                   qtTrId("RefusedFilesMsg", int(messages.size())), QString(), {}, {}, list);
    delete list;
}

void SourceListCommands::filesDropped(const QList<QUrl>& urls, int gap)
{
    // Dropped folders are always read with everything below them.
    addUrls(urls, true, gap);
}

void SourceListCommands::rowsDropped(const QList<int>& rows, int gap)
{
    // With no add running, the rows move now.
    if (m_addJobs.isEmpty()) {
        applySelection(m_list->moveRowsTo(rows, gap));
        return;
    }
    // The dragged rows and the row under the gap, wherever the insertions move them.
    QList<QPersistentModelIndex> dragged;
    for (int row : rows)
        dragged.append(QPersistentModelIndex(m_list->index(row, 0)));
    const QPersistentModelIndex below(m_list->index(gap, 0));
    // Example: rows 1 and 2 are dragged to gap 5 in ten rows, and a job inserts four rows at the
    // top. The dragged rows are now 5 and 6, and the gap follows the old row 5 to 9. A gap past
    // the end stays at the end.
    const bool atEnd = gap >= m_list->rowCount();
    whenAddsEnd([this, dragged, below, atEnd] {
        QList<int> now;
        for (const QPersistentModelIndex& index : dragged) {
            if (index.isValid())
                now.append(index.row());
        }
        const int gapNow = atEnd ? m_list->rowCount() : below.isValid() ? below.row() : -1;
        // If the row under the gap was removed, gapNow is -1 and nothing moves.
        if (!now.isEmpty() && gapNow >= 0)
            applySelection(m_list->moveRowsTo(now, gapNow));
    });
}

void SourceListCommands::addFiles()
{
    // Only one Add Files dialog exists at a time; a second request brings the open one forward.
    if (m_addDialog) {
        m_addDialog->raise();
        m_addDialog->activateWindow();
        return;
    }
    auto* dialog = new AddFilesDialog(m_window, m_addAccessory);
    dialog->setWindowModality(Qt::WindowModal);
    // The remembered folder is used only if it is still a directory.
    if (!m_addDialogFolder.isEmpty() && QFileInfo(m_addDialogFolder).isDir())
        dialog->setDirectory(m_addDialogFolder);
    m_addDialog = dialog;
    m_addAccessory->show();
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // The accessory outlives the dialog: it belongs to the window again.
        m_addAccessory->hide();
        // The accessory goes back to the window, so it survives the dialog's deletion.
        m_addAccessory->setParent(m_window);
        dialog->deleteLater();
    });
    connect(dialog, &AddFilesDialog::urlsChosen, this, [this, dialog](const QList<QUrl>& urls) {
        m_addDialogFolder = dialog->directory().absolutePath();
        addChosenUrls(urls);
    });
    dialog->open();
}

// ---- Editing ----

void SourceListCommands::remove()
{
    whenAddsEnd([this] {
        // On an empty list, remove does nothing.
        if (m_list->rowCount() == 0)
            return;
        applySelection(m_list->remove(selectedRows()));
        updateCountLabel();
    });
}

void SourceListCommands::removeAll()
{
    // Adds are cancelled first. Rows they inserted before stopping are still there and are cleared
    // with the rest once the jobs have ended.
    cancelAdding();
    whenAddsEnd([this] {
        m_list->removeAll();
        Q_EMIT commandsChanged();
        updateCountLabel();
    });
}

void SourceListCommands::selectAll()
{
    m_window->imageListView->selectAll();
    Q_EMIT commandsChanged();
}

void SourceListCommands::move(int segment)
{
    // Segments 0 to 3 are top, up, down and bottom; any other value is ignored.
    switch (segment) {
    case 0:
        moveTop();
        break;
    case 1:
        moveUp();
        break;
    case 2:
        moveDown();
        break;
    case 3:
        moveBottom();
        break;
    default:
        break;
    }
}

void SourceListCommands::moveTop()
{
    whenAddsEnd([this] { applySelection(m_list->moveTop(selectedRows())); });
}

void SourceListCommands::moveUp()
{
    whenAddsEnd([this] { applySelection(m_list->moveUp(selectedRows())); });
}

void SourceListCommands::moveDown()
{
    whenAddsEnd([this] { applySelection(m_list->moveDown(selectedRows())); });
}

void SourceListCommands::moveBottom()
{
    whenAddsEnd([this] { applySelection(m_list->moveBottom(selectedRows())); });
}

void SourceListCommands::rotate(int segment)
{
    // Segment 0 rotates left and 1 rotates right; any other value is ignored.
    if (segment == 0)
        rotateLeft();
    else if (segment == 1)
        rotateRight();
}

void SourceListCommands::rotateLeft()
{
    // Rotation does not wait for running adds; it uses the rows selected now.
    m_list->rotateLeft(selectedRows());
}

void SourceListCommands::rotateRight()
{
    m_list->rotateRight(selectedRows());
}

} // namespace folivo
