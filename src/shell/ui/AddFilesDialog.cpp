#include "shell/ui/AddFilesDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace folivo {

AddFilesDialog::AddFilesDialog(QWidget* parent, QWidget* accessory) : QFileDialog(parent)
{
    // Only the widget-based dialog lets folders and files be chosen together and
    // carries an accessory.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(qtTrId("OpenDialogTitle"));
    setLabelText(QFileDialog::Accept, qtTrId("OpenDialogButton"));
    if (accessory) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // The standard dialog calls its button "Open" while a folder is selected,
    // as it would enter the folder; here the folder is added.
    auto relabel = [this] {
        if (QAbstractButton* button = acceptButton())
            button->setText(qtTrId("OpenDialogButton"));
    };
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(edit, &QLineEdit::textChanged, this, relabel);
    connect(this, &QFileDialog::currentChanged, this, relabel);
    if (auto* view = findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
        if (QItemSelectionModel* selection = view->selectionModel())
            connect(selection, &QItemSelectionModel::selectionChanged, this, relabel);
    }
    connect(this, &QFileDialog::directoryEntered, this, relabel);

    // Names typed with quotes go through the standard acceptance.
    connect(this, &QFileDialog::filesSelected, this, [this](const QStringList& files) {
        m_chosen.clear();
        for (const QString& file : files)
            m_chosen.append(QUrl::fromLocalFile(file));
        Q_EMIT urlsChosen(m_chosen);
    });
}

QAbstractButton* AddFilesDialog::acceptButton() const
{
    auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!box)
        return nullptr;
    const auto buttons = box->buttons();
    for (QAbstractButton* button : buttons) {
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return button;
    }
    return nullptr;
}

QStringList AddFilesDialog::selectedEntries() const
{
    // The list and the detail view share one selection model; the side bar and
    // the folder combo box have views of their own that must not count.
    QStringList paths;
    for (const char* name : {"listView", "treeView"}) {
        auto* view = findChild<QAbstractItemView*>(QLatin1String(name));
        if (!view || !view->selectionModel())
            continue;
        const QModelIndexList rows = view->selectionModel()->selectedRows();
        for (const QModelIndex& row : rows) {
            const QString path = row.data(QFileSystemModel::FilePathRole).toString();
            if (!path.isEmpty() && !paths.contains(path))
                paths.append(path);
        }
        if (!paths.isEmpty())
            break;
    }
    return paths;
}

void AddFilesDialog::accept()
{
    QStringList paths = selectedEntries();
    // A name typed into the file name field wins over the list, as it does in the
    // standard dialog; a folder named there is added, not entered.
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        const QString typed = edit->text().trimmed();
        if (!typed.isEmpty() && !typed.contains(QLatin1Char('"'))) {
            const QFileInfo info(QDir(directory()).absoluteFilePath(typed));
            if (info.exists())
                paths = {info.absoluteFilePath()};
        }
    }
    if (paths.isEmpty()) {
        QFileDialog::accept();
        return;
    }
    m_chosen.clear();
    for (const QString& path : paths)
        m_chosen.append(QUrl::fromLocalFile(path));
    QDialog::accept();
    Q_EMIT urlsChosen(m_chosen);
}

} // namespace folivo
