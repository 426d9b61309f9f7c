#pragma once

#include <QFileDialog>
#include <QList>
#include <QUrl>

class QAbstractButton;

namespace folivo {

// The open dialog of the add command. Files and folders can be chosen together
// (the standard dialog picks either files or one folder), and the accessory
// widget is shown under the file list.
class AddFilesDialog : public QFileDialog {
    Q_OBJECT

public:
    AddFilesDialog(QWidget* parent, QWidget* accessory);

    // The button that accepts the dialog.
    QAbstractButton* acceptButton() const;

    // What accept() took: the selected entries of the list, files and folders.
    QList<QUrl> chosenUrls() const { return m_chosen; }

Q_SIGNALS:
    void urlsChosen(const QList<QUrl>& urls);

public Q_SLOTS:
    void accept() override;

private:
    QStringList selectedEntries() const;
    // The folder the file name field names, or empty when it names none.
    QString typedFolder() const;
    // Widens the dialog and its detail view so no column opens cut short.
    void fitColumns();

    QList<QUrl> m_chosen;
    bool m_widening = false;
};

} // namespace folivo
