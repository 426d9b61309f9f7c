/*
 * Builds and drives the security options page: the encryption level, the open and permissions
 * passwords and the permission controls. Choosing a level runs applyEncryptionLevel, which sets
 * both fields' encoding and, through setProtection, ticks or clears the boxes. Those boxes in turn
 * reset the permission controls through updatePermissions and applyAccessibilityRule. load replays
 * the same chain before restoring stored values, so the later steps overwrite the defaults. Before
 * an export, confirmPasswords asks for each ticked password again.
 */
#include "options/ui/SecurityPage.h"

#include "options/ui/PasswordConfirmDialog.h"
#include "options/ui/PasswordField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace folivo {

SecurityPage::SecurityPage(QWidget* parent, PanelAlert alert)
    : OptionsPage(parent), m_alert(std::move(alert))
{
    setObjectName(QStringLiteral("securityView"));
    auto* form = new QFormLayout(this);
    m_level = new QComboBox(this);
    // Each entry pairs an enum value, used as the item's tag, with a text id; level() reads the
    // tag back rather than the row index.
    addTagged(m_level, {{int(EncryptionLevel::None), "EncryptionNone"},
                        {int(EncryptionLevel::Rc4_128), "EncryptionRC4128"},
                        {int(EncryptionLevel::Aes128), "EncryptionAES128"},
                        {int(EncryptionLevel::Aes256R5), "EncryptionAES256R5"},
                        {int(EncryptionLevel::Aes256), "EncryptionAES256"}});
    m_levelLabel = fieldLabel("EncryptionLevelLabel", m_level, this);
    form->addRow(m_levelLabel, m_level);

    m_requireOpen = new QCheckBox(qtTrId("RequireOpenPassword"), this);
    form->addRow(m_requireOpen);
    m_openPassword = new PdfPasswordField(this);
    m_openPasswordLabel = fieldLabel("OpenPasswordLabel", m_openPassword, this);
    form->addRow(m_openPasswordLabel, m_openPassword);

    m_requirePermissions = new QCheckBox(qtTrId("RequirePermissionsPassword"), this);
    form->addRow(m_requirePermissions);
    m_permissionsPassword = new PdfPasswordField(this);
    m_permissionsPasswordLabel =
        fieldLabel("PermissionsPasswordLabel", m_permissionsPassword, this);
    form->addRow(m_permissionsPasswordLabel, m_permissionsPassword);
    m_passwordsNotKept = new QLabel(qtTrId("PasswordsNotKeptNote"), this);
    m_passwordsNotKept->setObjectName(QStringLiteral("passwordsNotKeptLabel"));
    m_passwordsNotKept->setWordWrap(true);
    m_passwordsNotKept->hide();
    form->addRow(m_passwordsNotKept);

    // The lambdas return early while isSettingControls reports true, which the code holding
    // settingControls() arranges. Controls set by load, setProtection or the constructor therefore
    // emit no passwordsWanted and do not re-run the rules.
    connect(m_level, &QComboBox::currentIndexChanged, this, [this] {
        if (isSettingControls())
            return;
        applyEncryptionLevel();
        if (level() != EncryptionLevel::None)
            Q_EMIT passwordsWanted();
    });
    connect(m_requireOpen, &QCheckBox::toggled, this, [this](bool on) {
        if (isSettingControls())
            return;
        updateOpenPassword();
        if (on)
            Q_EMIT passwordsWanted();
    });
    connect(m_requirePermissions, &QCheckBox::toggled, this, [this](bool on) {
        if (isSettingControls())
            return;
        updatePermissions();
        if (on)
            Q_EMIT passwordsWanted();
    });
    // No guard here: any non-empty text, typed or set by load, emits passwordsWanted, while
    // clearing a field emits nothing.
    for (PdfPasswordField* field : {m_openPassword, m_permissionsPassword})
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (!text.isEmpty())
                Q_EMIT passwordsWanted();
        });

    m_printing = new QComboBox(this);
    addTagged(m_printing, {{int(PrintLevel::None), "PrintingNone"},
                           {int(PrintLevel::LowResolution), "PrintingLow"},
                           {int(PrintLevel::Full), "PrintingHigh"}});
    m_printingLabel = fieldLabel("PrintingLabel", m_printing, this);
    form->addRow(m_printingLabel, m_printing);
    m_changes = new QComboBox(this);
    addTagged(m_changes, {{int(ChangeLevel::None), "ChangesNone"},
                          {int(ChangeLevel::FormFilling), "ChangesForms"},
                          {int(ChangeLevel::Annotating), "ChangesAnnotate"},
                          {int(ChangeLevel::PageAssembly), "ChangesAssembly"},
                          {int(ChangeLevel::Any), "ChangesAny"}});
    m_changesLabel = fieldLabel("ChangesLabel", m_changes, this);
    form->addRow(m_changesLabel, m_changes);
    m_extraction = new QCheckBox(qtTrId("AllowExtraction"), this);
    m_accessibility = new QCheckBox(qtTrId("AllowAccessibility"), this);
    m_encryptMetadata = new QCheckBox(qtTrId("MetadataReadable"), this);
    m_accessibilityNote = new QLabel(qtTrId("AccessibilityAlwaysAllowedNote"), this);
    m_accessibilityNote->setObjectName(QStringLiteral("accessibilityAlwaysAllowedLabel"));
    m_accessibilityNote->setWordWrap(true);
    m_accessibilityNote->hide();
    form->addRow(m_extraction);
    form->addRow(m_accessibility);
    form->addRow(m_accessibilityNote);
    form->addRow(m_encryptMetadata);

    m_bindings.bindTag(keys::EncryptLevel, m_level);
    m_bindings.bindCheck(keys::RequireOpenPassword, m_requireOpen);
    m_bindings.bindText(keys::OpenPass, m_openPassword);
    m_bindings.bindCheck(keys::RequirePermissionsPassword, m_requirePermissions);
    m_bindings.bindText(keys::PerPass, m_permissionsPassword);
    m_bindings.bindTag(keys::Printing, m_printing);
    m_bindings.bindTag(keys::Changes, m_changes);
    m_bindings.bindCheck(keys::Extraction, m_extraction);
    // The user's own choice, also while the level shows the box ticked: it counts again at a
    // level that honours it, and the settings keep it.
    m_bindings.bind(
        keys::Accessibility, m_accessibility,
        [this] {
            // While the box is forced on, the saved value is the kept choice, not the tick. For
            // example, a stored false at such a level stays false through a load and a save even
            // though the box shows ticked.
            return QVariant(m_accessibilityForced ? m_accessibilityChoice
                                                  : m_accessibility->isChecked());
        },
        [this](const QVariant& value) { setAccessibilityChoice(value.toBool()); });
    m_bindings.bindCheck(keys::EncryptMetadata, m_encryptMetadata);
    // Read only: the flag has no control in this edition, and the page never stores it.
    m_bindings.bind(keys::PDFA1A, this, nullptr, {},
                    [this](const QVariant& value) { m_pdfA = value.toBool(); });
    // The guard keeps the initial selection from reaching the level lambda. applyEncryptionLevel
    // then runs by hand at None, which unticks and greys every protection control.
    const auto setting = settingControls();
    selectTag(m_level, int(EncryptionLevel::None));
    applyEncryptionLevel();
}

QString SecurityPage::title() const
{
    return qtTrId("SecurityGroupTitle");
}

void SecurityPage::load(const ControlStateRecord& record)
{
    const auto setting = settingControls();
    // Only the level is read first, so applyEncryptionLevel can reset the boxes and permissions to
    // that level's defaults before any other stored value lands.
    m_bindings.load(record, m_level);
    applyEncryptionLevel();
    // Each step only for what was stored; the rest stays as the level's rule left it.
    if (level() != EncryptionLevel::None) {
        m_bindings.loadIfStored(record, m_encryptMetadata);
        // loadIfStored reports whether the record held the value; only then is the field enabled
        // or cleared to match the restored tick.
        if (m_bindings.loadIfStored(record, m_requireOpen))
            updateOpenPassword();
        // The open password is restored only while its box is ticked, since updateOpenPassword
        // clears the field otherwise.
        if (m_requireOpen->isChecked())
            m_bindings.loadIfStored(record, m_openPassword);
        if (m_bindings.loadIfStored(record, m_requirePermissions))
            updatePermissions();
        // The permission controls are restored only with the permissions box ticked; unticked,
        // they keep the defaults updatePermissions chose. Accessibility goes through its custom
        // setter, so a forced box stays ticked.
        if (m_requirePermissions->isChecked()) {
            for (const QObject* control :
                 {static_cast<QObject*>(m_permissionsPassword), static_cast<QObject*>(m_printing),
                  static_cast<QObject*>(m_changes), static_cast<QObject*>(m_extraction),
                  static_cast<QObject*>(m_accessibility)})
                m_bindings.loadIfStored(record, control);
        }
        // Loaded text arrives without textEdited, so the PDFDocEncoding filter is applied here by
        // hand.
        for (PdfPasswordField* field : {m_openPassword, m_permissionsPassword}) {
            if (!field->isUTF8())
                field->convertToPDFDocEncoding();
        }
    }
    // The whole-page load comes last and reads the PDF/A flag. A set flag then greys the page and,
    // through setProtection(false), clears both passwords.
    m_bindings.load(record, this);
    if (m_pdfA)
        setPageEnabled(false);
}

void SecurityPage::applyEncryptionLevel()
{
    // A level with no password encoding takes the last branch and switches protection off.
    const std::optional<PasswordEncoding> encoding = passwordEncoding(level());
    PdfPasswordField* fields[] = {m_openPassword, m_permissionsPassword};
    // Fields in UTF-8 mode are filtered before their flag drops. The second loop filters both
    // again, so text from any earlier level ends as at most 32 PDFDocEncoding characters or empty.
    if (encoding == PasswordEncoding::PDFDocEncoding) {
        for (PdfPasswordField* field : fields) {
            if (field->isUTF8())
                field->convertToPDFDocEncoding();
            field->setIsUTF8(false);
        }
        // Both fields hold only what the level can carry, whatever they held before.
        for (PdfPasswordField* field : fields)
            field->convertToPDFDocEncoding();
        setProtection(true);
    } else if (encoding == PasswordEncoding::Utf8) {
        // UTF-8 levels only lift the filter; text already in the fields is left as it is.
        for (PdfPasswordField* field : fields)
            field->setIsUTF8(true);
        setProtection(true);
    } else {
        setProtection(false);
    }
}

EncryptionLevel SecurityPage::level() const
{
    // The combobox tag is cast back to the enum, as set up by addTagged in the constructor.
    return EncryptionLevel(tagOf(m_level));
}

void SecurityPage::showPasswordsNotKept()
{
    // Nothing in the class hides the note again once it is shown.
    m_passwordsNotKept->show();
}

void SecurityPage::setProtection(bool on)
{
    // Choosing a level asks for both passwords and keeps the metadata readable, the usual
    // protection; the user unticks what is not wanted.
    const auto setting = settingControls();
    // Under the guard, these setChecked calls do not reach the toggled lambdas, so the update
    // functions are called directly.
    m_requireOpen->setChecked(on);
    m_requireOpen->setEnabled(on);
    updateOpenPassword();
    m_requirePermissions->setChecked(on);
    m_requirePermissions->setEnabled(on);
    updatePermissions();
    m_encryptMetadata->setChecked(on);
    m_encryptMetadata->setEnabled(on);
    m_levelLabel->setEnabled(true);
}

void SecurityPage::updateOpenPassword()
{
    const bool on = m_requireOpen->isChecked();
    m_openPasswordLabel->setEnabled(on);
    m_openPassword->setEnabled(on);
    // Unticking drops the typed password, so an unused password is not kept in the field.
    if (!on)
        m_openPassword->clear();
}

void SecurityPage::updatePermissions()
{
    const bool on = m_requirePermissions->isChecked();
    // Accessibility is enabled here along with the rest; applyAccessibilityRule below may grey it
    // again.
    for (QWidget* control :
         {static_cast<QWidget*>(m_permissionsPassword),
          static_cast<QWidget*>(m_permissionsPasswordLabel), static_cast<QWidget*>(m_printingLabel),
          static_cast<QWidget*>(m_printing), static_cast<QWidget*>(m_changes),
          static_cast<QWidget*>(m_changesLabel), static_cast<QWidget*>(m_extraction),
          static_cast<QWidget*>(m_accessibility)})
        control->setEnabled(on);
    if (!on)
        m_permissionsPassword->clear();
    // Every call resets the permission controls to initialPermissions for the current tick. A
    // change of level or tick therefore discards the user's earlier permission choices.
    const Permissions initial = initialPermissions(on);
    selectTag(m_printing, int(initial.printing));
    selectTag(m_changes, int(initial.changes));
    m_extraction->setChecked(initial.extraction);
    // Goes through setAccessibilityChoice so that, while the box is forced, the default becomes
    // the kept choice rather than the tick.
    setAccessibilityChoice(initial.accessibility);
    applyAccessibilityRule();
}

void SecurityPage::setAccessibilityChoice(bool allowed)
{
    if (m_accessibilityForced)
        m_accessibilityChoice = allowed;
    else
        m_accessibility->setChecked(allowed);
}

void SecurityPage::applyAccessibilityRule()
{
    // Only while the page encrypts: at no level, or with the page disabled, there is
    // nothing to withdraw and the box already shows every right allowed.
    const bool forced = m_requirePermissions->isEnabled() && accessibilityAlwaysAllowed(level());
    // Entering the forced state saves the current tick as the choice, and leaving it puts the
    // choice back on the box. Example: with the box unticked, forcing sets the choice to false and
    // shows the box ticked; unforcing shows it unticked again.
    if (forced && !m_accessibilityForced)
        m_accessibilityChoice = m_accessibility->isChecked();
    else if (!forced && m_accessibilityForced)
        m_accessibility->setChecked(m_accessibilityChoice);
    m_accessibilityForced = forced;
    if (forced) {
        m_accessibility->setChecked(true);
        m_accessibility->setEnabled(false);
    }
    m_accessibilityNote->setVisible(forced);
    // The note's text also becomes the box's accessible description, so assistive tools give the
    // same reason the visible note does.
    m_accessibility->setAccessibleDescription(forced ? m_accessibilityNote->text() : QString());
}

void SecurityPage::setPageEnabled(bool on)
{
    // Switching off clears both password ticks and fields through setProtection(false). Switching
    // on restores the default ticks only when a level other than None is chosen.
    setProtection(on && level() != EncryptionLevel::None);
    m_level->setEnabled(on);
}

bool SecurityPage::confirmPasswords()
{
    // PDF/A and the no-encryption level need no confirmation, so the export may go ahead.
    if (m_pdfA || level() == EncryptionLevel::None)
        return true;
    // The open password is confirmed first; cancelling that dialog returns false without asking
    // for the permissions password.
    if (m_requireOpen->isChecked() &&
        !PasswordConfirmDialog::confirm(window(), m_openPassword->text(), true, m_alert))
        return false;
    return !m_requirePermissions->isChecked() ||
           PasswordConfirmDialog::confirm(window(), m_permissionsPassword->text(), false, m_alert);
}

} // namespace folivo
