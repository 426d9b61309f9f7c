#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QLineEdit;

namespace folivo {

// The save panel of a merged export. It opens in the first source's folder with a name that is
// neither a source nor any other existing file, saves under the name in its name field (a file
// selected in its list only fills that field in), and refuses a file that is one of the sources
// with a dialog naming it, staying open for another choice.
class ExportSavePanel : public QFileDialog {
    Q_OBJECT

public:
    // sources: the local paths of the export's sources, in list order; the accessory is shown
    // under the file list.
    ExportSavePanel(QWidget* parent, const QStringList& sources, QWidget* accessory = nullptr);

    // The file first proposed for these sources: the first one's name with ".pdf" in its
    // folder, numbered ("name 1.pdf", ...) when that is taken.
    static QString proposedFile(const QStringList& sources);

    // The file the panel was accepted with; empty before.
    QString chosenFile() const { return m_chosen; }

public Q_SLOTS:
    void accept() override;

private:
    // Drops a selected file from the list's selection unless it is the file the name field
    // names: the standard panel would save over a selected file whatever the field says.
    // A selected folder stays, as accepting opens it.
    void dropFilesNotNamed();
    // The name field changed to name.
    void followName(const QString& name);

    QStringList m_sources;
    QLineEdit* m_nameField = nullptr;
    QString m_chosen;
};

} // namespace folivo
