#include "shell/ui/AddFilesDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace folivo {

AddFilesDialog::AddFilesDialog(QWidget* parent, QWidget* accessory) : QFileDialog(parent)
{
    // Only the widget-based dialog lets folders and files be chosen together and
    // carries an accessory.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFiles);
    // Sizes and dates tell apart the scans of one name.
    setViewMode(QFileDialog::Detail);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(qtTrId("OpenDialogTitle"));
    setLabelText(QFileDialog::Accept, qtTrId("OpenDialogButton"));
    if (accessory) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // The standard dialog calls its button "Open" while a folder is selected, as it
    // would enter the folder; here a folder selected in the list is added. Only a typed
    // folder is opened, and then the button says so.
    auto relabel = [this] {
        if (QAbstractButton* button = acceptButton())
            button->setText(typedFolder().isEmpty()
                                ? qtTrId("OpenDialogButton")
                                : QCoreApplication::translate("QFileDialog", "&Open"));
    };
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(edit, &QLineEdit::textChanged, this, relabel);
    connect(this, &QFileDialog::currentChanged, this, relabel);
    if (auto* view = findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
        if (QItemSelectionModel* selection = view->selectionModel())
            connect(selection, &QItemSelectionModel::selectionChanged, this, relabel);
    }
    connect(this, &QFileDialog::directoryEntered, this, relabel);

    fitColumns();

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

void AddFilesDialog::fitColumns()
{
    // The standard dialog opens small, with a date column cut short in most locales: the
    // columns get room for their widest usual text and the name column the rest.
    auto* view = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView* header = view->header();
    const QFontMetrics metrics(view->font());
    const int padding = 3 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
                        style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    // The model writes sizes and dates in the system's locale.
    const QLocale locale = QLocale::system();
    const QString samples[] = {
        QString(),
        locale.formattedDataSize(1023LL * 1024 * 1024 + 1023LL * 1024 * 1023) + QLatin1String("W"),
        QStringLiteral("JPEG image W"),
        locale.toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat) +
            QLatin1String("W"),
    };
    int columns = 0;
    for (int section = 1; section < header->count() && section < 4; ++section) {
        const int width = std::max(header->sectionSizeHint(section),
                                   metrics.horizontalAdvance(samples[section]) + padding);
        header->resizeSection(section, width);
        columns += width;
    }
    // Kinds are described in words ("PDF document") and some run long: those columns also
    // widen to what a folder lists.
    if (QAbstractItemModel* model = view->model()) {
        connect(model, &QAbstractItemModel::rowsInserted, this, [this, view] {
            if (m_widening)
                return;
            m_widening = true;
            QTimer::singleShot(0, this, [this, view] {
                m_widening = false;
                QHeaderView* header = view->header();
                for (int section = 1; section < header->count() && section < 4; ++section) {
                    const int wanted =
                        static_cast<QAbstractItemView*>(view)->sizeHintForColumn(section);
                    if (header->sectionSize(section) < wanted)
                        header->resizeSection(section, wanted);
                }
            });
        });
    }
    const int nameWidth = metrics.averageCharWidth() * 40;
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setMinimumSectionSize(std::min(header->minimumSectionSize(), nameWidth));

    // The side bar keeps its width; the list beside it gets the columns.
    int sideBar = 0;
    if (auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"))) {
        if (splitter->count() > 1)
            sideBar = splitter->sizes().value(0);
    }
    if (sideBar <= 0)
        sideBar = metrics.averageCharWidth() * 22;
    const int frame = view->frameWidth() * 2 + view->verticalScrollBar()->sizeHint().width();
    QSize wanted(sideBar + nameWidth + columns + frame + 4 * metrics.averageCharWidth(),
                 metrics.height() * 30);
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen()) {
        const QSize room = screen->availableGeometry().size() * 9 / 10;
        wanted = wanted.boundedTo(room);
    }
    resize(wanted.expandedTo(size()));
}

QString AddFilesDialog::typedFolder() const
{
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit)
        return {};
    QString typed = edit->text().trimmed();
    if (typed.isEmpty() || typed.contains(QLatin1Char('"')))
        return {};
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
        typed.replace(0, 1, QDir::homePath());
    const QFileInfo info(QDir(directory().absolutePath()).absoluteFilePath(typed));
    return info.isDir() ? info.absoluteFilePath() : QString();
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
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // A typed folder is opened, as any file dialog does on Enter; a folder is added by
    // selecting it in the list.
    if (const QString folder = typedFolder(); !folder.isEmpty()) {
        setDirectory(folder);
        if (edit)
            edit->clear();
        return;
    }
    QStringList paths = selectedEntries();
    // A name typed into the file name field wins over the list, as it does in the
    // standard dialog.
    if (edit) {
        const QString typed = edit->text().trimmed();
        if (!typed.isEmpty() && !typed.contains(QLatin1Char('"'))) {
            const QFileInfo info(QDir(directory().absolutePath()).absoluteFilePath(typed));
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
