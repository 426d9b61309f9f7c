/*
 * Builds the Destination Path panel: three radio buttons choosing where PDFs go, the fixed
 * folder's label, buttons and drop box, and the naming and date check boxes, each bound to an
 * option key through m_bindings. applyChoice is the hub: a change of choice, each load and the
 * constructor run it to enable the folder controls and, for Beside each source, to force three
 * boxes while their own states wait in the caller's forcedStates map. setFolder keeps m_folder an
 * absolute existing directory or empty, and updateFolderLabel shows it, as a link only while the
 * fixed folder is chosen.
 */
#include "options/ui/DestinationPage.h"

#include "options/ui/PanelWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace folivo {

namespace {

// Under the choice it belongs to.
QHBoxLayout* indentedRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(24, 0, 0, 0);
    return row;
}

} // namespace

DestinationPage::DestinationPage(QWidget* parent, QVariantMap* forcedStates, PanelAlert alert)
    : OptionsPage(parent), m_forcedStates(forcedStates), m_alert(std::move(alert))
{
    setObjectName(QStringLiteral("destinationPathView"));
    auto* layout = new QVBoxLayout(this);
    m_choice = new QButtonGroup(this);
    const std::pair<DestinationChoice, const char*> choices[] = {
        {DestinationChoice::AskEachTime, "DestinationAsk"},
        {DestinationChoice::FixedFolder, "DestinationFixedFolder"},
        {DestinationChoice::BesideSource, "DestinationBeside"}};
    for (const auto& [choice, textKey] : choices) {
        auto* radio = new QRadioButton(qtTrId(textKey), this);
        // Each radio's id is its DestinationChoice value, so choice() can cast checkedId straight
        // back.
        m_choice->addButton(radio, int(choice));
        layout->addWidget(radio);
        // Only the fixed-folder choice gets the folder row and drop box; the connects after the
        // loop use those widgets, so that entry must stay in the table.
        if (choice != DestinationChoice::FixedFolder)
            continue;
        QHBoxLayout* folderRow = indentedRow();
        m_folderLabel = new QLabel(this);
        m_folderLabel->setObjectName(QStringLiteral("destinationPathLabel"));
        m_folderLabel->setTextFormat(Qt::RichText);
        // Qt does not open the link itself; linkActivated goes to openFolder, which opens m_folder
        // rather than the link's text.
        m_folderLabel->setOpenExternalLinks(false);
        m_folderLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                               Qt::LinksAccessibleByKeyboard);
        m_chooseFolder = new QPushButton(qtTrId("SetDestinationButton"), this);
        m_openFolder = new QPushButton(qtTrId("OpenDestinationButton"), this);
        folderRow->addWidget(m_folderLabel, 1);
        folderRow->addWidget(m_chooseFolder);
        folderRow->addWidget(m_openFolder);
        layout->addLayout(folderRow);
        m_dropBox = new FolderDropBox(this);
        m_dropBox->setText(qtTrId("DropFolderHere"));
        m_dropBox->setAccessibleName(qtTrId("DropFolderHere"));
        QHBoxLayout* dropRow = indentedRow();
        dropRow->addWidget(m_dropBox);
        layout->addLayout(dropRow);
    }
    // Acts only for the button being checked, not the one being unchecked, so one change of choice
    // runs applyChoice once.
    connect(m_choice, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && !isSettingControls())
            applyChoice();
    });
    connect(m_chooseFolder, &QPushButton::clicked, this, &DestinationPage::folderRequested);
    connect(m_openFolder, &QPushButton::clicked, this, &DestinationPage::openFolder);
    connect(m_folderLabel, &QLabel::linkActivated, this, &DestinationPage::openFolder);
    connect(m_dropBox, &FolderDropBox::folderDropped, this, &DestinationPage::setFolder);

    auto* keepTree = new QCheckBox(qtTrId("MaintainDirCheckBox"), this);
    auto* overwrite = new QCheckBox(qtTrId("OverwriteExistingCheckBox"), this);
    auto* keepExtension = new QCheckBox(qtTrId("KeepExtensionCheckBox"), this);
    // Order matters: applyChoice and confirmOverwrite reach these as m_forced[0] for the tree, [1]
    // for overwrite and [2] for the extension.
    m_forced = {keepTree, overwrite, keepExtension};
    m_noSuccessAlert = new QCheckBox(qtTrId("DoNotShowSuccessAlertCheckBox"), this);
    // Linux keeps no creation date a program could set: the first box copies the date the
    // source was last read, the second its modification date.
    m_keepAccessDate = new QCheckBox(qtTrId("PreserveAccessDateCheckBox"), this);
    m_keepModificationDate = new QCheckBox(qtTrId("PreserveModificationDateCheckBox"), this);
    for (QCheckBox* box : {keepTree, overwrite, keepExtension, m_noSuccessAlert, m_keepAccessDate})
        layout->addWidget(box);
    // The modification date box sits indented under the access date box, which enables it.
    QHBoxLayout* modified = indentedRow();
    modified->addWidget(m_keepModificationDate);
    layout->addLayout(modified);
    // Asked only when the user turns it on, not when a load or Beside each source does;
    // and once the change is over, so a screen reader's action returns at once.
    connect(overwrite, &QCheckBox::toggled, this, [this](bool on) {
        if (on && !isSettingControls())
            QMetaObject::invokeMethod(this, &DestinationPage::confirmOverwrite,
                                      Qt::QueuedConnection);
    });
    connect(m_keepAccessDate, &QCheckBox::toggled, this,
            &DestinationPage::updateModificationDateBox);

    m_bindings.bindId(keys::DestinationPathOption, m_choice);
    // The folder has no widget holding a value, so it rides on the choose button with m_folder as
    // its value and setFolder as its loader; a stored folder that no longer exists loads as empty.
    m_bindings.bind(
        keys::DestinationURL, m_chooseFolder, [this] { return QVariant(m_folder); },
        [this](const QVariant& value) { setFolder(value.toString()); });
    m_bindings.bindCheck(keys::DestinationPathMaintainDir, keepTree);
    m_bindings.bindCheck(keys::DestinationPathOverwriteExistingFile, overwrite);
    m_bindings.bindCheck(keys::DestinationPathKeepExtensionInFileName, keepExtension);
    m_bindings.bindCheck(keys::DoNotShowSuccessAlert, m_noSuccessAlert);
    m_bindings.bindCheck(keys::PreserveCreationDate, m_keepAccessDate);
    m_bindings.bindCheck(keys::PreserveModificationDate, m_keepModificationDate);
    // The guard lasts to the end of the constructor, so checking the first radio does not run
    // applyChoice through the toggle handler; it is called explicitly at the end instead.
    const auto setting = settingControls();
    m_choice->button(0)->setChecked(true);
    updateModificationDateBox();
    applyChoice();
}

QString DestinationPage::title() const
{
    return qtTrId("DestinationPathGroupTitle");
}

void DestinationPage::load(const ControlStateRecord& record)
{
    const auto setting = settingControls();
    m_bindings.load(record, m_chooseFolder);
    for (const QCheckBox* box : m_forced)
        m_bindings.load(record, box);
    for (const QCheckBox* box : {m_noSuccessAlert, m_keepAccessDate, m_keepModificationDate})
        m_bindings.load(record, box);
    updateModificationDateBox();
    // Radios and the three forced boxes are enabled before the choice loads: applyChoice then
    // finds enabled boxes, so under Beside it saves the loaded states to the forced map, and under
    // the other choices it restores nothing and keeps the loaded values over older waiting ones.
    for (QAbstractButton* radio : m_choice->buttons())
        radio->setEnabled(true);
    for (QCheckBox* box : m_forced)
        box->setEnabled(true);
    m_bindings.load(record, m_choice);
    applyChoice();
}

void DestinationPage::openFolder()
{
    // Nothing happens without a folder; otherwise the folder's file URL is handed to the desktop
    // to open.
    if (!m_folder.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_folder));
}

void DestinationPage::updateFolderLabel()
{
    const bool enabled = choice() == DestinationChoice::FixedFolder;
    // An empty folder shows the translated placeholder whatever the choice, with no tooltip.
    if (m_folder.isEmpty()) {
        m_folderLabel->setText(qtTrId("NoDestinationFolder"));
        m_folderLabel->setToolTip(QString());
    } else if (enabled) {
        // Both the href and the visible path are HTML-escaped, so a folder whose name holds & or <
        // shows literally in the rich-text label.
        m_folderLabel->setText(
            QStringLiteral("<a href=\"%1\">%2</a>")
                .arg(QUrl::fromLocalFile(m_folder).toString(QUrl::FullyEncoded).toHtmlEscaped(),
                     m_folder.toHtmlEscaped()));
        m_folderLabel->setToolTip(m_folder);
    } else {
        // Under the other choices the path shows as plain escaped text, without a link to click.
        m_folderLabel->setText(m_folder.toHtmlEscaped());
        m_folderLabel->setToolTip(m_folder);
    }
    m_folderLabel->setAccessibleName(m_folder.isEmpty() ? qtTrId("NoDestinationFolder") : m_folder);
    m_folderLabel->setEnabled(enabled);
}

void DestinationPage::setFolder(const QString& folder)
{
    const QFileInfo info(folder);
    // A path that is not an existing directory, such as a dropped file or an empty string, clears
    // the folder: setFolder("/tmp/a.txt") leaves m_folder empty and the label shows the
    // placeholder.
    m_folder = info.isDir() ? info.absoluteFilePath() : QString();
    updateFolderLabel();
    // Open needs both the fixed choice and a folder; the choose button's state is left to
    // applyChoice.
    m_openFolder->setEnabled(choice() == DestinationChoice::FixedFolder && !m_folder.isEmpty());
}

void DestinationPage::applyChoice()
{
    // Forcing the boxes ticks overwrite; under this guard the overwrite handler does not ask for
    // confirmation.
    const auto setting = settingControls();
    const auto enabled = [](const QCheckBox* box) { return box->isEnabled(); };
    if (choice() == DestinationChoice::BesideSource) {
        // Beside the source a file always replaces its own PDF and never keeps the extension
        // or a tree; the user's own choices wait in the forced states.
        if (std::any_of(m_forced.begin(), m_forced.end(), enabled)) {
            for (QCheckBox* box : m_forced)
                m_forcedStates->insert(m_bindings.keyOf(box), box->isChecked());
        }
        m_forced[0]->setChecked(false);
        m_forced[1]->setChecked(true);
        m_forced[2]->setChecked(false);
        for (QCheckBox* box : m_forced)
            box->setEnabled(false);
        m_chooseFolder->setEnabled(false);
        m_openFolder->setEnabled(false);
        m_dropBox->setAllowDragAndDrop(false);
        m_dropBox->setEnabled(false);
        updateFolderLabel();
        return;
    }
    const bool fixed = choice() == DestinationChoice::FixedFolder;
    m_chooseFolder->setEnabled(fixed);
    m_openFolder->setEnabled(fixed && !m_folder.isEmpty());
    m_dropBox->setAllowDragAndDrop(fixed);
    m_dropBox->setEnabled(fixed);
    updateFolderLabel();
    // Coming back from Beside the boxes are still disabled: take restores each waiting value and
    // removes it, so in the example tree on, overwrite off, extension on return and the map loses
    // those three keys. Boxes already enabled keep their state.
    if (!std::all_of(m_forced.begin(), m_forced.end(), enabled)) {
        for (QCheckBox* box : m_forced) {
            const QString key = m_bindings.keyOf(box);
            if (m_forcedStates->contains(key))
                box->setChecked(m_forcedStates->take(key).toBool());
        }
    }
    for (QCheckBox* box : m_forced)
        box->setEnabled(true);
}

DestinationChoice DestinationPage::choice() const
{
    return DestinationChoice(m_choice->checkedId());
}

void DestinationPage::confirmOverwrite()
{
    // Queued, so it runs after the toggle; by then the box may be unticked again or the panel may
    // have no alert callback, and nothing is asked.
    if (!m_forced[1]->isChecked() || !m_alert)
        return;
    const int answer = m_alert(qtTrId("overwriteExistinFileConfirmTitle"),
                               qtTrId("overwriteExistinFileConfirmMsg"),
                               {qtTrId("DiscardButtonTitle1"), qtTrId("OkButtonString")});
    // An answer of 1 unticks overwrite again; any other answer keeps it ticked.
    if (answer == 1)
        m_forced[1]->setChecked(false);
}

void DestinationPage::updateModificationDateBox()
{
    // Only enables or disables: a ticked modification box keeps its tick while disabled.
    m_keepModificationDate->setEnabled(m_keepAccessDate->isChecked());
}

} // namespace folivo
