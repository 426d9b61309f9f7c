// The option panels driven through their widgets: the numeric fields' repairs, page setup's
// units and orientation, the security rules with the password filter and the confirmation
// sheets, the destination panel's forced boxes, and the check Convert runs first.

#include "options/ui/OptionPanels.h"

#include "options/OptionKeys.h"
#include "options/OptionSettings.h"
#include "options/PageSizePresets.h"
#include "options/ui/NumberFields.h"
#include "options/ui/OptionsOutline.h"
#include "options/ui/PanelWidgets.h"
#include "options/ui/PasswordField.h"
#include "shell/ui/AlertSheet.h"
#include "shell/ui/ExportFlow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MainWindowController.h"
#include "support/TestSupport.h"
#include "ui/ListFixtures.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace folivo {
namespace {

// A key store in memory that always answers: what the panels do must not depend on the
// machine's own key store (without one, typing a password brings up an alert).
class MemoryStore : public SecretStore {
public:
    std::optional<QString> readSecret(const QString& name) override
    {
        const auto found = items.find(name);
        return found == items.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    bool writeSecret(const QString& name, const QString& value) override
    {
        items[name] = value;
        return true;
    }
    void removeSecret(const QString& name) override { items.erase(name); }

private:
    std::map<QString, QString> items;
};

class QuietController : public MainWindowController {
public:
    SecretStore* secretStore() override { return &m_store; }

protected:
    void terminate() override {}

private:
    MemoryStore m_store;
};

using test::key;

// Types text into a field as a user does, key by key.
void type(QWidget* field, const QString& text)
{
    field->setFocus();
    // Key events carrying each character, so letters beyond ASCII arrive as typed too.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

// Runs answer on the next sheet or dialog of the given class that comes up, once it is up.
template <class Sheet>
void whenShown(const std::function<void(Sheet*)>& answer, const char* objectName = nullptr)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, objectName] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (Sheet* sheet : top->findChildren<Sheet*>()) {
                if (!sheet->isVisible() ||
                    (objectName && sheet->objectName() != QLatin1String(objectName)))
                    continue;
                poll->deleteLater();
                poll->stop();
                answer(sheet);
                return;
            }
        }
    });
    poll->start(10);
}

void answerAlert(int answer, QString* title = nullptr)
{
    whenShown<AlertSheet>([answer, title](AlertSheet* sheet) {
        if (title)
            *title = sheet->findChild<QLabel*>(QStringLiteral("alertTitle"))->text();
        sheet->button(answer)->click();
    });
}

void confirmWith(const QString& text)
{
    whenShown<QDialog>(
        [text](QDialog* sheet) {
            sheet->findChild<QLineEdit*>(QStringLiteral("confirmPasswordSecureTextFieldOutlet"))
                ->setText(text);
            sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        },
        "confirmPasswordWindowOutlet");
}

struct Window {
    Window()
    {
        controller.startUp();
        controller.window()->show();
        p = controller.panels();
    }
    QuietController controller;
    OptionPanels* p = nullptr;
};

TEST(NumberFields, RepairWhatIsTypedAsTheirKindNeeds)
{
    NumberField width;
    type(&width, QStringLiteral("12a"));
    EXPECT_EQ(width.text(), QStringLiteral("12"));
    width.clear();
    type(&width, QStringLiteral("-3"));
    EXPECT_EQ(width.text(), QStringLiteral("-3")); // a complete number while typing
    Q_EMIT width.editingFinished();
    EXPECT_EQ(width.text(), QStringLiteral("0"));

    PageCountNumberField page;
    type(&page, QStringLiteral("0"));
    Q_EMIT page.editingFinished();
    EXPECT_EQ(page.text(), QStringLiteral("1"));

    const struct {
        const char* typed;
        const char* shown;
    } scales[] = {{"150%", "150%"}, {"9000", "6400"}, {"0%", "0%"}, {"0x", "1"}};
    for (const auto& c : scales) {
        ScaleComboBox scale;
        type(scale.lineEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(scale.currentText(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST(PageSetupPanel, UnitsConvertWithTheirRoundingAndLandscapeTurnsThePaper)
{
    Window w;
    OptionPanels* p = w.p;
    EXPECT_EQ(p->widthEditFieldOutlet->text(), QStringLiteral("210"));
    const auto unit = [p](int tag) {
        p->inSizeTypePopupOutlet->setCurrentIndex(p->inSizeTypePopupOutlet->findData(tag));
        Q_EMIT p->inSizeTypePopupOutlet->activated(p->inSizeTypePopupOutlet->currentIndex());
    };
    unit(3);
    EXPECT_EQ(p->widthEditFieldOutlet->text(), QStringLiteral("8.27"));
    unit(5);
    EXPECT_EQ(p->widthEditFieldOutlet->text(), QStringLiteral("210.06"));

    // Letter while landscape is chosen shows the long side as width.
    p->orientationRadioButtonOutlet->button(1)->click();
    const int letter = p->PageSizePopupOutlet->findText(QStringLiteral("Letter"));
    ASSERT_GE(letter, 0);
    p->PageSizePopupOutlet->setCurrentIndex(letter);
    Q_EMIT p->PageSizePopupOutlet->activated(letter);
    EXPECT_EQ(p->widthEditFieldOutlet->text(), QStringLiteral("279.4"));
    EXPECT_EQ(p->heightEditFieldOutlet->text(), QStringLiteral("215.9"));

    // Typing a value makes the size a custom one; beyond 32000 the stepper's value returns.
    p->widthEditFieldOutlet->clear();
    type(p->widthEditFieldOutlet, QStringLiteral("40000"));
    EXPECT_EQ(p->PageSizePopupOutlet->currentIndex(), 0);
    EXPECT_EQ(p->widthEditFieldOutlet->text(), QStringLiteral("4000.00"));
    QTest::mouseClick(p->heightStepperOutlet->upButton(), Qt::LeftButton);
    EXPECT_EQ(p->heightEditFieldOutlet->text(), QStringLiteral("216.90"));

    // What the panel holds is what the record gets.
    ControlStateRecord controls;
    p->store(controls);
    EXPECT_EQ(controls.intValue(key(keys::PageSetupOrientationOption)), 1);
    EXPECT_DOUBLE_EQ(controls.value(key(keys::PageHeight)).toDouble(), 216.9);
    EXPECT_EQ(controls.intValue(key(keys::PresetIndex)), 0);
}

// The preset file as Python's own property list reader sees it: name -> its entry.
QJsonObject presetsReadByPython()
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, plistlib, sys; "
                                 "print(json.dumps(plistlib.load(open(sys.argv[1], 'rb'))))"),
                  pageSizePresetFilePath()});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

TEST(PageSetupPanel, PresetsAreSavedReplacedAndRemovedWithTheirPositions)
{
    QFile::remove(pageSizePresetFilePath());
    Window w;
    OptionPanels* p = w.p;
    const auto choose = [p](int item) {
        p->PageSizePopupOutlet->setCurrentIndex(item);
        Q_EMIT p->PageSizePopupOutlet->activated(item);
    };
    const auto save = [p](const QString& name) {
        p->AddPresetAction();
        ASSERT_NE(p->presetDialog(), nullptr);
        p->presetNameCombo()->setEditText(name);
        p->savePresetButton()->click();
    };
    // Letter, turned: the preset keeps the upright page.
    p->orientationRadioButtonOutlet->button(1)->click();
    choose(p->PageSizePopupOutlet->findText(QStringLiteral("Letter")));
    p->AddPresetAction();
    EXPECT_EQ(p->presetNameCombo()->currentText(), QStringLiteral("Page Size Preset"));
    p->presetNameCombo()->setEditText(QStringLiteral("A"));
    p->savePresetButton()->click();
    EXPECT_EQ(p->PageSizePopupOutlet->currentText(), QStringLiteral("A"));
    EXPECT_EQ(p->PageSizePopupOutlet->currentIndex(), kFirstPresetItem);
    QJsonObject file = presetsReadByPython();
    EXPECT_EQ(file.value("A").toObject().value("Width").toString(), QStringLiteral("215.9"));
    EXPECT_EQ(file.value("A").toObject().value("Height").toString(), QStringLiteral("279.4"));

    save(QStringLiteral("B"));
    save(QStringLiteral("C"));
    // A built-in name is refused, and the dialog stays.
    QString told;
    answerAlert(AlertSheet::DefaultAnswer, &told);
    save(QStringLiteral("A4"));
    EXPECT_TRUE(told.contains(QStringLiteral("A4"))) << told.toStdString();
    ASSERT_NE(p->presetDialog(), nullptr);
    p->presetDialog()->reject();

    // Replacing asks first and keeps the position.
    p->widthEditFieldOutlet->setText(QStringLiteral("100"));
    answerAlert(AlertSheet::DefaultAnswer, &told);
    save(QStringLiteral("B"));
    EXPECT_EQ(told, qtTrId("PresetExistAlertMsg").arg(QStringLiteral("B")));
    file = presetsReadByPython();
    EXPECT_EQ(file.value("B").toObject().value("PresetIndex").toInt(), 1);

    // Removing the first renumbers the others from 0.
    p->AddPresetAction();
    p->presetNameCombo()->setEditText(QStringLiteral("A"));
    answerAlert(AlertSheet::DefaultAnswer);
    p->removePresetButton()->click();
    p->presetDialog()->reject();
    file = presetsReadByPython();
    EXPECT_FALSE(file.contains("A"));
    EXPECT_EQ(file.value("B").toObject().value("PresetIndex").toInt(), 0);
    EXPECT_EQ(file.value("C").toObject().value("PresetIndex").toInt(), 1);
    EXPECT_EQ(p->PageSizePopupOutlet->itemText(kFirstPresetItem), QStringLiteral("B"));

    // Chosen again, portrait, B shows what was saved: the typed width, upright.
    p->orientationRadioButtonOutlet->button(0)->click();
    choose(kFirstPresetItem);
    EXPECT_EQ(p->heightEditFieldOutlet->text(), QStringLiteral("100"));
    QFile::remove(pageSizePresetFilePath());
}

TEST(OptionPanelHandlers, KeepLabelsAndEnabledStatesInStep)
{
    Window w;
    OptionPanels* p = w.p;
    p->imageCompressionQuaitySliderOutlet->setValue(42);
    EXPECT_TRUE(p->imageCompressionQuaityLabelOutlet->text().contains(QStringLiteral("42")));
    p->downsampleImageCheckBoxOutlet->setChecked(true);
    EXPECT_TRUE(p->downsampleImageComboBoxOutlet->isEnabled());
    p->downsampleImageCheckBoxOutlet->setChecked(false);
    EXPECT_FALSE(p->downsampleImageComboBoxOutlet->isEnabled());
    // Kept data is never made a JPEG: the quality has nothing to say then.
    p->imageDataPopUpOutlet->setCurrentIndex(p->imageDataPopUpOutlet->findData(1));
    EXPECT_FALSE(p->imageCompressionQuaitySliderOutlet->isEnabled());
    EXPECT_FALSE(p->imageCompressionQuaityLabelOutlet->isEnabled());
    ControlStateRecord stored;
    p->store(stored);
    EXPECT_EQ(stored.intValue(key(keys::ImageDataOption)), 1);
    p->imageDataPopUpOutlet->setCurrentIndex(p->imageDataPopUpOutlet->findData(0));
    EXPECT_TRUE(p->imageCompressionQuaitySliderOutlet->isEnabled());
    EXPECT_TRUE(p->imageCompressionQuaityLabelOutlet->isEnabled());

    // Toolbars and window controls hidden: the menu bar stays, and the note says why.
    p->hideMenuBarButtonOutlet->setChecked(true);
    p->hideToolbarsButtonOutlet->setChecked(true);
    p->hideWindowsControlsButtonOutlet->setChecked(true);
    EXPECT_FALSE(p->hideMenuBarButtonOutlet->isChecked());
    EXPECT_FALSE(p->hideMenuBarButtonOutlet->isEnabled());
    EXPECT_TRUE(p->interfceMessageTextFieldOutlet->isVisibleTo(p->userInterfaceView));

    // Beside the source forces three boxes and gives them back afterwards.
    p->destinationPathMaintainDirCheckBoxOutlet->setChecked(true);
    p->destinationOptionRadio->button(2)->click();
    EXPECT_FALSE(p->destinationPathMaintainDirCheckBoxOutlet->isChecked());
    EXPECT_TRUE(p->destinationPathOverwriteExistingFileCheckBoxOutlet->isChecked());
    EXPECT_FALSE(p->destinationPathOverwriteExistingFileCheckBoxOutlet->isEnabled());
    EXPECT_EQ(w.controller.forcedControlStates().value(key(keys::DestinationPathMaintainDir)),
              true);
    p->destinationOptionRadio->button(0)->click();
    EXPECT_TRUE(p->destinationPathMaintainDirCheckBoxOutlet->isChecked());
    EXPECT_FALSE(p->destinationPathOverwriteExistingFileCheckBoxOutlet->isChecked());
    EXPECT_TRUE(p->destinationPathOverwriteExistingFileCheckBoxOutlet->isEnabled());

    // The second date box means nothing without the first.
    EXPECT_FALSE(p->preserveModifiedDateCheckButton->isEnabled());
    p->preserveCreatedDateCheckButton->setChecked(true);
    EXPECT_TRUE(p->preserveModifiedDateCheckButton->isEnabled());
}

TEST(OptionsOutline, OneGroupAtATimeAndAWholeRowClickToggles)
{
    Window w;
    OptionsOutline* outline = w.controller.outline();
    ASSERT_EQ(outline->groupCount(), 7);
    EXPECT_EQ(outline->expandedGroup(), 6); // Destination Path at start
    QTest::mouseClick(outline->header(1), Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(outline->expandedGroup(), 1);
    EXPECT_FALSE(w.p->destinationPathView->isVisible());
    EXPECT_TRUE(w.p->pagesetupView->isVisible());
    // Press, drag out of the row, release: nothing.
    OutlineHeader* security = outline->header(4);
    QTest::mousePress(security, Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseMove(security, QPoint(20, 200));
    QTest::mouseRelease(security, Qt::LeftButton, {}, QPoint(20, 200));
    EXPECT_EQ(outline->expandedGroup(), 1);
    QTest::mouseClick(outline->header(1), Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(outline->expandedGroup(), -1);
    // A view no group holds opens nothing.
    QWidget stranger;
    outline->ExpandOutlineItem(&stranger);
    EXPECT_EQ(outline->expandedGroup(), -1);
}

TEST(SecurityPanel, PasswordsKeepToWhatTheLevelCanCarry)
{
    EXPECT_EQ(toPdfDocEncodingPassword(QStringLiteral("  abc\u4e2ddef")), QStringLiteral("abc"));
    EXPECT_EQ(toPdfDocEncodingPassword(QString(33, QLatin1Char('x'))), QString());
    EXPECT_EQ(toPdfDocEncodingPassword(QString(32, QLatin1Char('x'))),
              QString(32, QLatin1Char('x')));

    Window w;
    OptionPanels* p = w.p;
    const auto level = [p](int tag) {
        p->encryptionLevelPopupButtonOutlet->setCurrentIndex(
            p->encryptionLevelPopupButtonOutlet->findData(tag));
        Q_EMIT p->encryptionLevelPopupButtonOutlet->activated(
            p->encryptionLevelPopupButtonOutlet->currentIndex());
    };
    level(1);
    // A level ticks both password boxes, and the permissions password starts restrictive.
    EXPECT_TRUE(p->reqdDocOpenPasswordCheckboxOutlet->isChecked());
    EXPECT_TRUE(p->reqdPermissionPasswordCheckboxOutlet->isChecked());
    EXPECT_EQ(p->printingOptionsPopupButtonOutlet->currentData().toInt(), 0);
    EXPECT_FALSE(p->extractPermissionCheckboxOutlet->isChecked());
    // A character outside the table, typed between others, cuts the text there.
    type(p->docOpenPasswordSecureTextFieldOutlet, QStringLiteral("abcd"));
    p->docOpenPasswordSecureTextFieldOutlet->setCursorPosition(2);
    type(p->docOpenPasswordSecureTextFieldOutlet, QStringLiteral("\u4e2d"));
    EXPECT_EQ(p->docOpenPasswordSecureTextFieldOutlet->text(), QStringLiteral("ab"));
    p->docOpenPasswordSecureTextFieldOutlet->clear();
    type(p->docOpenPasswordSecureTextFieldOutlet, QString(32, QLatin1Char('k')));
    EXPECT_EQ(p->docOpenPasswordSecureTextFieldOutlet->text().size(), 32);
    type(p->docOpenPasswordSecureTextFieldOutlet, QStringLiteral("k"));
    EXPECT_TRUE(p->docOpenPasswordSecureTextFieldOutlet->text().isEmpty());

    // 256-bit levels take any text; back at 128 bits it is filtered.
    level(3);
    type(p->permissionPasswordSecureTextFieldOutlet, QStringLiteral("p\u4e2dq"));
    EXPECT_EQ(p->permissionPasswordSecureTextFieldOutlet->text(), QStringLiteral("p\u4e2dq"));
    level(0);
    EXPECT_EQ(p->permissionPasswordSecureTextFieldOutlet->text(), QStringLiteral("p"));
    EXPECT_EQ(p->docOpenPasswordSecureTextFieldOutlet->echoMode(), QLineEdit::Password);

    // Unticking the permissions password allows everything again.
    p->reqdPermissionPasswordCheckboxOutlet->click();
    EXPECT_EQ(p->printingOptionsPopupButtonOutlet->currentData().toInt(), 2);
    EXPECT_EQ(p->changesAllowedPopupButtonOutlet->currentData().toInt(), 4);
    EXPECT_TRUE(p->extractPermissionCheckboxOutlet->isChecked());
    EXPECT_FALSE(p->permissionPasswordSecureTextFieldOutlet->isEnabled());
}

TEST(ExportCheck, TheFirstBadValueIsToldItsGroupOpenedAndItsFieldFocused)
{
    Window w;
    OptionPanels* p = w.p;
    // Both the width and the downsampling are wrong: only the width is told.
    p->widthEditFieldOutlet->setText(QStringLiteral("0"));
    p->downsampleImageCheckBoxOutlet->setChecked(true);
    p->downsampleImageComboBoxOutlet->setEditText(QString());
    QString told;
    answerAlert(AlertSheet::AlternateAnswer, &told); // Discard Value
    EXPECT_FALSE(w.controller.exportFlow()->validateOptions());
    EXPECT_TRUE(told.contains(QStringLiteral("width"))) << told.toStdString();
    EXPECT_EQ(w.controller.outline()->expandedGroup(), 1);
    EXPECT_TRUE(p->widthEditFieldOutlet->text().isEmpty());
    EXPECT_EQ(w.controller.window()->focusWidget(), p->widthEditFieldOutlet);

    p->widthEditFieldOutlet->setText(QStringLiteral("210"));
    answerAlert(AlertSheet::DefaultAnswer, &told);
    EXPECT_FALSE(w.controller.exportFlow()->validateOptions());
    EXPECT_EQ(w.controller.outline()->expandedGroup(), 0);
    QWidget* focused = w.controller.window()->focusWidget();
    EXPECT_TRUE(focused == p->downsampleImageComboBoxOutlet ||
                p->downsampleImageComboBoxOutlet->isAncestorOf(focused));
    p->downsampleImageCheckBoxOutlet->setChecked(false);
    EXPECT_TRUE(w.controller.exportFlow()->validateOptions());
}

TEST(ExportCheck, PasswordsAreConfirmedInASheetBeforeAnExport)
{
    Window w;
    OptionPanels* p = w.p;
    p->encryptionLevelPopupButtonOutlet->setCurrentIndex(
        p->encryptionLevelPopupButtonOutlet->findData(3));
    Q_EMIT p->encryptionLevelPopupButtonOutlet->activated(
        p->encryptionLevelPopupButtonOutlet->currentIndex());
    p->docOpenPasswordSecureTextFieldOutlet->setText(QStringLiteral("open sesame"));
    p->permissionPasswordSecureTextFieldOutlet->setText(QStringLiteral("master"));

    // A wrong confirmation is told and asked again; then the right one, twice.
    int wrong = 0;
    whenShown<QDialog>(
        [&](QDialog* sheet) {
            auto* field = sheet->findChild<QLineEdit*>(
                QStringLiteral("confirmPasswordSecureTextFieldOutlet"));
            answerAlert(AlertSheet::DefaultAnswer);
            field->setText(QStringLiteral("open sesam"));
            sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            ++wrong;
            EXPECT_TRUE(sheet->isVisible());
            EXPECT_TRUE(field->text().isEmpty());
            field->setText(QStringLiteral("open sesame"));
            confirmWith(QStringLiteral("master"));
            sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        },
        "confirmPasswordWindowOutlet");
    EXPECT_TRUE(w.controller.exportFlow()->validateOptions());
    EXPECT_EQ(wrong, 1);

    // Cancel in the sheet stops the export without a word.
    whenShown<QDialog>([](QDialog* sheet) { sheet->reject(); }, "confirmPasswordWindowOutlet");
    EXPECT_FALSE(w.controller.exportFlow()->validateOptions());

    // Equal passwords are refused, with the permissions field to change.
    p->permissionPasswordSecureTextFieldOutlet->setText(QStringLiteral("open sesame"));
    QString told;
    answerAlert(AlertSheet::DefaultAnswer, &told);
    EXPECT_FALSE(w.controller.exportFlow()->validateOptions());
    EXPECT_EQ(told, qtTrId("PasswordSame"));
    EXPECT_EQ(w.controller.outline()->expandedGroup(), 4);
}

} // namespace
} // namespace folivo
