#include "shell/ui/ExportSavePanel.h"

#include "base/OutputNaming.h"
#include "base/SameFile.h"
#include "shell/ui/MessageDialog.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace folivo {

ExportSavePanel::ExportSavePanel(QWidget* parent, const QStringList& sources, QWidget* accessory)
    : QFileDialog(parent, qtTrId("Export")), m_sources(sources)
{
    setObjectName(QStringLiteral("exportPanel"));
    // The widget-based panel carries the accessory and lets accept() check the choice before
    // the panel closes.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setWindowModality(Qt::WindowModal);
    setLabelText(QFileDialog::Accept, qtTrId("Export"));
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(qtTrId("PdfFileFilter"));
    setDefaultSuffix(QStringLiteral("pdf"));
    const QString proposed = proposedFile(sources);
    if (!proposed.isEmpty()) {
        const QFileInfo file(proposed);
        setDirectory(file.absolutePath());
        selectFile(file.fileName());
    }
    m_nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (m_nameField)
        connect(m_nameField, &QLineEdit::textChanged, this, &ExportSavePanel::followName);
    connect(this, &QFileDialog::fileSelected, this,
            [this](const QString& file) { m_chosen = file; });
    if (accessory) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
            grid->addWidget(accessory, grid->rowCount(), 0, 1, -1);
            accessory->show();
        }
    }
}

QString ExportSavePanel::proposedFile(const QStringList& sources)
{
    if (sources.isEmpty())
        return {};
    const QFileInfo first(sources.first());
    // Not an overwrite: an existing file is never proposed, a source least of all.
    const QUrl free = uniqueFileUrlForSource(QUrl::fromLocalFile(first.absolutePath()),
                                             QUrl::fromLocalFile(first.absoluteFilePath()),
                                             QStringLiteral("pdf"), false);
    return free.toLocalFile();
}

void ExportSavePanel::dropFilesNotNamed()
{
    auto* view = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    // The list and the detail view share this selection.
    QItemSelectionModel* selection = view ? view->selectionModel() : nullptr;
    if (!selection || !m_nameField)
        return;
    const QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty())
        return;
    const QString text = m_nameField->text();
    const QString named =
        text.isEmpty() ? QString() : QDir::cleanPath(directory().absoluteFilePath(text));
    for (const QModelIndex& row : rows) {
        const QString path = row.data(QFileSystemModel::FilePathRole).toString();
        if (QFileInfo(path).isDir())
            return;
        if (rows.size() == 1 && QDir::cleanPath(path) == named)
            return;
    }
    selection->clearSelection();
}

void ExportSavePanel::followName(const QString& name)
{
    // A name set without the field's focus (as a screen reader sets it): the standard panel
    // leaves the file selected before, adds a file so named to the selection and then writes
    // every selected name into the field. The name set is what stands.
    dropFilesNotNamed();
    if (m_nameField->text() != name)
        m_nameField->setText(name);
}

void ExportSavePanel::accept()
{
    dropFilesNotNamed();
    const QStringList chosen = selectedFiles();
    for (const QString& file : chosen) {
        const QString source = sourceNamedBy(file, m_sources);
        if (source.isEmpty())
            continue;
        // The merge would replace a file it reads; the panel stays open for another name.
        auto* dialog = new MessageDialog(
            this, qtTrId("MergedOutputIsSourceTitle").arg(QFileInfo(file).fileName()),
            qtTrId("MergedOutputIsSourceMsg").arg(QDir::toNativeSeparators(source)), {});
        connect(dialog, &MessageDialog::answered, dialog, &QObject::deleteLater);
        dialog->open();
        return;
    }
    QFileDialog::accept();
}

} // namespace folivo
