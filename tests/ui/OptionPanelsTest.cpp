// The option panels driven through their widgets: the numeric fields' repairs, page setup's
// units and orientation, the security rules with the password filter and the confirmation
// dialogs, the destination panel's forced boxes, the rules run however a control changes (a
// click, a key, a screen reader's action) but not when settings are loaded, and the check
// Convert runs first.

#include "options/ui/OptionPanels.h"

#include "options/ConversionSettings.h"
#include "options/OptionKeys.h"
#include "options/OptionSettings.h"
#include "options/PageSetup.h"
#include "options/PageSizePresets.h"
#include "options/ui/DestinationPage.h"
#include "options/ui/ImageOptionsPage.h"
#include "options/ui/NumberFields.h"
#include "options/ui/OptionsOutline.h"
#include "options/ui/PageSetupPage.h"
#include "options/ui/PageSizePresetDialog.h"
#include "options/ui/PanelWidgets.h"
#include "options/ui/PasswordField.h"
#include "options/ui/SecurityPage.h"
#include "options/ui/UserInterfacePage.h"
#include "shell/ui/ExportFlow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MainWindowController.h"
#include "shell/ui/MessageDialog.h"
#include "support/TestSupport.h"
#include "ui/ListFixtures.h"
#include "ui/PanelControls.h"
#include "ui/QuietController.h"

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
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>

namespace folivo {
namespace {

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

// Runs answer on the next dialog or dialog of the given class that comes up, once it is up.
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
    whenShown<MessageDialog>([answer, title](MessageDialog* sheet) {
        if (title)
            *title = sheet->findChild<QLabel*>(QStringLiteral("alertTitle"))->text();
        sheet->button(answer)->click();
    });
}

void confirmWith(const QString& text)
{
    whenShown<QDialog>(
        [text](QDialog* sheet) {
            sheet->findChild<QLineEdit*>(QStringLiteral("confirmPasswordField"))->setText(text);
            sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        },
        "confirmPasswordDialog");
}

// Answers every alert that comes up while it lives, with answer, and counts them.
class AlertWatch {
public:
    explicit AlertWatch(int answer) : answer(answer)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                for (MessageDialog* sheet : top->findChildren<MessageDialog*>()) {
                    if (!sheet->isVisible() || m_answered.contains(sheet))
                        continue;
                    m_answered.append(sheet);
                    sheet->button(this->answer)->click();
                }
            }
        });
        m_poll.start(10);
    }
    int count() const { return int(m_answered.size()); }
    int answer;

private:
    QTimer m_poll;
    QList<QPointer<MessageDialog>> m_answered;
};

struct Window {
    Window()
    {
        controller.startUp();
        controller.window()->show();
        p = controller.panels();
    }
    uitest::MemoryStoreController controller;
    OptionPanels* p = nullptr;
};

// The user's locale for the numbers of one test.
class LocaleForTest {
public:
    explicit LocaleForTest(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleForTest() { QLocale::setDefault(m_before); }

private:
    QLocale m_before;
};

const QLocale kGerman(QLocale::German, QLocale::Germany);

// What is typed stays until the user leaves the field, then reads as the user's locale writes
// numbers; a text put in without typing (a screen reader's edit) is repaired at once.
TEST(NumberFields, ReadTheUsersLocaleAndRepairWhenTheUserLeaves)
{
    enum How { Typed, SetByReader };
    const struct {
        QLocale locale;
        How how;
        const char* entered;
        const char* whileTyping; // null: as entered
        const char* shown;
        double value;
    } lengths[] = {
        {QLocale::c(), Typed, "12a", nullptr, "12", 12},
        {QLocale::c(), Typed, "-3", nullptr, "0", 0},
        {QLocale::c(), Typed, "2.5", nullptr, "2.5", 2.5},
        {QLocale::c(), Typed, "2,5", nullptr, "2", 2},
        {QLocale::c(), Typed, "", nullptr, "", 0},
        {kGerman, Typed, "2,5", nullptr, "2,5", 2.5},
        {kGerman, Typed, "2.5", nullptr, "2,5", 2.5},
        {kGerman, Typed, "1,5x", nullptr, "1,5", 1.5},
        {kGerman, Typed, "-3,5", nullptr, "0", 0},
        {kGerman, SetByReader, "100,25", nullptr, "100,25", 100.25},
        {kGerman, SetByReader, "abc", nullptr, "0", 0},
        {QLocale::c(), SetByReader, "-3", nullptr, "0", 0},
    };
    for (const auto& c : lengths) {
        const LocaleForTest locale(c.locale);
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.entered);
        NumberField field;
        QSignalSpy edited(&field, &NumberField::edited);
        if (c.how == Typed) {
            type(&field, QString::fromLatin1(c.entered));
            EXPECT_EQ(field.text(), QString::fromLatin1(c.entered)); // left as typed till then
            // An export before the user leaves takes what leaving would make of the text.
            EXPECT_DOUBLE_EQ(field.value(), c.value);
            Q_EMIT field.editingFinished();
        } else {
            field.setText(QString::fromLatin1(c.entered));
        }
        EXPECT_EQ(field.text(), QString::fromLatin1(c.shown));
        EXPECT_DOUBLE_EQ(field.value(), c.value);
        EXPECT_EQ(edited.isEmpty(), QByteArray(c.entered).isEmpty());
    }

    // A value given to the field is shown in the locale to three decimals and kept exactly.
    {
        const LocaleForTest locale(kGerman);
        NumberField field;
        QSignalSpy edited(&field, &NumberField::edited);
        field.setValue(100 * 72 / 25.4);
        EXPECT_EQ(field.text(), QStringLiteral("283,465"));
        EXPECT_DOUBLE_EQ(field.value(), 100 * 72 / 25.4);
        EXPECT_TRUE(edited.isEmpty());
        EXPECT_EQ(lengthText(12000.5), QStringLiteral("12000,5")); // no group separator
        EXPECT_EQ(lengthText(104.775), QStringLiteral("104,775"));
        EXPECT_EQ(lengthText(-0.0001), QStringLiteral("0"));
    }

    PageCountNumberField page;
    type(&page, QStringLiteral("0"));
    Q_EMIT page.editingFinished();
    EXPECT_EQ(page.text(), QStringLiteral("1"));
    ResolutionComboBox resolution;
    resolution.addItem(QStringLiteral("72"));
    resolution.setEditText(QString());
    type(resolution.lineEdit(), QStringLiteral("1.5"));
    EXPECT_EQ(resolution.currentText(), QStringLiteral("1.5"));
    Q_EMIT resolution.lineEdit()->editingFinished();
    EXPECT_EQ(resolution.currentText(), QStringLiteral("1"));
    resolution.setEditText(QStringLiteral("99999999999999999999"));
    EXPECT_EQ(resolution.value(), INT_MAX);

    const struct {
        QLocale locale;
        How how;
        const char* entered;
        const char* shown;
        int value;
    } scales[] = {
        {QLocale::c(), Typed, "150%", "150%", 150},
        {QLocale::c(), Typed, "125", "125%", 125},
        {QLocale::c(), Typed, "1", "1%", 1},
        {QLocale::c(), Typed, "33.5", "33%", 33},
        {kGerman, Typed, "33,5", "33%", 33},
        {kGerman, Typed, "33.5", "33%", 33},
        {QLocale::c(), Typed, "0x", "1%", 1},
        {QLocale::c(), Typed, "0%", "1%", 1},
        {QLocale::c(), Typed, "abc", "1%", 1},
        {QLocale::c(), Typed, "-5", "1%", 1},
        {QLocale::c(), Typed, "9000", "6400%", 6400},
        {QLocale::c(), Typed, "99999999999999999999999", "6400%", 6400},
        {QLocale::c(), SetByReader, "abc", "1%", 1},
        {kGerman, SetByReader, "250,7 %", "250%", 250},
        {QLocale::c(), SetByReader, "Fit Width", "Fit Width", 1},
    };
    for (const auto& c : scales) {
        const LocaleForTest locale(c.locale);
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.entered);
        ScaleComboBox scale;
        scale.addItems(
            {QStringLiteral("Fit Width"), QStringLiteral("100%"), QStringLiteral("150%")});
        if (c.how == Typed) {
            scale.lineEdit()->selectAll();
            type(scale.lineEdit(), QString::fromLatin1(c.entered));
            EXPECT_EQ(scale.currentText(), QString::fromLatin1(c.entered));
            Q_EMIT scale.lineEdit()->editingFinished();
        } else {
            scale.setEditText(QString::fromLatin1(c.entered));
        }
        EXPECT_EQ(scale.currentText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(scale.value(), c.value);
    }
}

// 100 mm is 283.465 points in the panel and in the page the export makes, and back in
// millimetres it is 100 again; the built-in sizes show their exact lengths.
TEST(PageSetupPanel, UnitsConvertWithTheExactFactorsThePageSizeUses)
{
    Window w;
    OptionPanels* p = w.p;
    auto* width = uitest::control<NumberField>(p, keys::PageWidth);
    auto* left = uitest::control<NumberField>(p, keys::LeftMargin);
    auto* unitList = uitest::control<QComboBox>(p, keys::PageSizeUnit);
    auto* sizeList = uitest::control<QComboBox>(p, keys::PresetIndex);
    const auto unit = [&](int tag) { uitest::pickData(unitList, tag); };
    const auto exported = [&] {
        ControlStateRecord controls;
        p->store(controls);
        AllToPDFConversionOptions options;
        EXPECT_TRUE(GetConversionSettings(controls, options));
        return options;
    };

    width->setText(QStringLiteral("100"));
    unit(UnitPoints);
    EXPECT_EQ(width->text(), QStringLiteral("283.465"));
    EXPECT_EQ(left->text(), QStringLiteral("77.102"));
    EXPECT_DOUBLE_EQ(exported().customPageWidth, 100 * 72 / 25.4);
    EXPECT_DOUBLE_EQ(exported().leftMargin, 27.2 * 72 / 25.4);
    unit(UnitInches);
    EXPECT_EQ(width->text(), QStringLiteral("3.937"));
    unit(UnitMillimetres);
    EXPECT_EQ(width->text(), QStringLiteral("100"));
    EXPECT_EQ(left->text(), QStringLiteral("27.2"));
    EXPECT_DOUBLE_EQ(exported().customPageWidth, 100 * 72 / 25.4);

    // A length typed in points is the one exported, to the last decimal typed.
    unit(UnitPoints);
    width->setText(QStringLiteral("283.46"));
    EXPECT_DOUBLE_EQ(exported().customPageWidth, 283.46);

    const int envelope = sizeList->findText(QStringLiteral("Envelope #10"));
    uitest::pick(sizeList, envelope);
    EXPECT_EQ(width->text(), QStringLiteral("104.775"));
    EXPECT_DOUBLE_EQ(exported().customPageWidth, 297.0);
    const int letter = sizeList->findText(QStringLiteral("Letter"));
    sizeList->setCurrentIndex(letter);
    unit(UnitInches);
    EXPECT_EQ(width->text(), QStringLiteral("8.5"));
    // Letter picked again brings its millimetres back.
    uitest::pick(sizeList, letter);
    EXPECT_EQ(unitList->currentData().toInt(), int(UnitMillimetres));
    EXPECT_EQ(width->text(), QStringLiteral("215.9"));
}

// In German the fields read and show a decimal comma; a field changed without typing still
// makes the size a hand-entered one and moves its stepper.
TEST(PageSetupPanel, FieldsFollowTheirTextHoweverItChanges)
{
    const LocaleForTest locale(kGerman);
    Window w;
    OptionPanels* p = w.p;
    auto* width = uitest::control<NumberField>(p, keys::PageWidth);
    auto* height = uitest::control<NumberField>(p, keys::PageHeight);
    auto* sizeList = uitest::control<QComboBox>(p, keys::PresetIndex);
    EXPECT_EQ(p->pageSetup()->stepperOf(width)->value(), 210);
    width->setText(QStringLiteral("2,5"));
    EXPECT_EQ(sizeList->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(p->pageSetup()->stepperOf(width)->value(), 2.5);
    height->setText(QStringLiteral("40000"));
    EXPECT_EQ(height->text(), QStringLiteral("297"));
    ControlStateRecord controls;
    p->store(controls);
    EXPECT_DOUBLE_EQ(controls.doubleValue(key(keys::PageWidth)), 2.5);
    QTest::mouseClick(p->pageSetup()->stepperOf(width)->upButton(), Qt::LeftButton);
    EXPECT_EQ(width->text(), QStringLiteral("3,5"));

    // A preset keeps the length as every language and folivo-cli read it.
    QFile::remove(pageSizePresetFilePath());
    p->pageSetup()->openPresetDialog();
    ASSERT_NE(p->pageSetup()->presetDialog(), nullptr);
    p->pageSetup()->presetDialog()->nameCombo()->setEditText(QStringLiteral("Komma"));
    p->pageSetup()->presetDialog()->saveButton()->click();
    const std::optional<PageSizePreset> saved = PageSizePresetFile().find(QStringLiteral("Komma"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->entry.portrait.width, QStringLiteral("3.5"));
    width->setText(QStringLiteral("7"));
    sizeList->setCurrentIndex(kFirstPresetItem);
    EXPECT_EQ(width->text(), QStringLiteral("3,5"));
    QFile::remove(pageSizePresetFilePath());

    // A pick of another size applies it once: in landscape, the width is set and turned.
    p->pageSetup()->orientation()->button(1)->click();
    const int a5 = sizeList->findText(QStringLiteral("A5"));
    QSignalSpy changes(width, &QLineEdit::textChanged);
    uitest::pick(sizeList, a5);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(width->text(), QStringLiteral("210"));
}

TEST(PageSetupPanel, UnitsConvertAndLandscapeTurnsThePaper)
{
    Window w;
    OptionPanels* p = w.p;
    auto* width = uitest::control<NumberField>(p, keys::PageWidth);
    auto* unitList = uitest::control<QComboBox>(p, keys::PageSizeUnit);
    auto* sizeList = uitest::control<QComboBox>(p, keys::PresetIndex);
    auto* height = uitest::control<NumberField>(p, keys::PageHeight);
    EXPECT_EQ(width->text(), QStringLiteral("210"));
    const auto unit = [&](int tag) { uitest::pickData(unitList, tag); };
    unit(3);
    EXPECT_EQ(width->text(), QStringLiteral("8.268"));
    unit(5);
    EXPECT_EQ(width->text(), QStringLiteral("210"));

    // Letter while landscape is chosen shows the long side as width.
    p->pageSetup()->orientation()->button(1)->click();
    const int letter = sizeList->findText(QStringLiteral("Letter"));
    ASSERT_GE(letter, 0);
    uitest::pick(sizeList, letter);
    EXPECT_EQ(width->text(), QStringLiteral("279.4"));
    EXPECT_EQ(height->text(), QStringLiteral("215.9"));

    // Typing a value makes the size a custom one; beyond 32000 the stepper's value returns.
    width->clear();
    type(width, QStringLiteral("40000"));
    EXPECT_EQ(sizeList->currentIndex(), 0);
    EXPECT_EQ(width->text(), QStringLiteral("4000"));
    QTest::mouseClick(p->pageSetup()->stepperOf(height)->upButton(), Qt::LeftButton);
    EXPECT_EQ(height->text(), QStringLiteral("216.9"));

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
    auto* sizeList = uitest::control<QComboBox>(p, keys::PresetIndex);
    auto* width = uitest::control<NumberField>(p, keys::PageWidth);
    auto* height = uitest::control<NumberField>(p, keys::PageHeight);
    const auto choose = [&](int item) { uitest::pick(sizeList, item); };
    const auto save = [&](const QString& name) {
        p->pageSetup()->openPresetDialog();
        ASSERT_NE(p->pageSetup()->presetDialog(), nullptr);
        p->pageSetup()->presetDialog()->nameCombo()->setEditText(name);
        p->pageSetup()->presetDialog()->saveButton()->click();
    };
    // Letter, turned: the preset keeps the upright page.
    p->pageSetup()->orientation()->button(1)->click();
    choose(sizeList->findText(QStringLiteral("Letter")));
    p->pageSetup()->openPresetDialog();
    EXPECT_EQ(p->pageSetup()->presetDialog()->nameCombo()->currentText(),
              QStringLiteral("Page Size Preset"));
    p->pageSetup()->presetDialog()->nameCombo()->setEditText(QStringLiteral("A"));
    p->pageSetup()->presetDialog()->saveButton()->click();
    EXPECT_EQ(sizeList->currentText(), QStringLiteral("A"));
    EXPECT_EQ(sizeList->currentIndex(), kFirstPresetItem);
    QJsonObject file = presetsReadByPython();
    EXPECT_EQ(file.value("A").toObject().value("Width").toString(), QStringLiteral("215.9"));
    EXPECT_EQ(file.value("A").toObject().value("Height").toString(), QStringLiteral("279.4"));

    save(QStringLiteral("B"));
    save(QStringLiteral("C"));
    // A built-in name is refused, and the dialog stays.
    QString told;
    answerAlert(MessageDialog::DefaultAnswer, &told);
    save(QStringLiteral("A4"));
    EXPECT_TRUE(told.contains(QStringLiteral("A4"))) << told.toStdString();
    ASSERT_NE(p->pageSetup()->presetDialog(), nullptr);
    p->pageSetup()->presetDialog()->reject();

    // Replacing asks first and keeps the position.
    width->setText(QStringLiteral("100"));
    answerAlert(MessageDialog::DefaultAnswer, &told);
    save(QStringLiteral("B"));
    EXPECT_EQ(told, qtTrId("PresetExistAlertMsg").arg(QStringLiteral("B")));
    file = presetsReadByPython();
    EXPECT_EQ(file.value("B").toObject().value("PresetIndex").toInt(), 1);

    // Removing the first renumbers the others from 0.
    p->pageSetup()->openPresetDialog();
    p->pageSetup()->presetDialog()->nameCombo()->setEditText(QStringLiteral("A"));
    answerAlert(MessageDialog::DefaultAnswer);
    p->pageSetup()->presetDialog()->removeButton()->click();
    p->pageSetup()->presetDialog()->reject();
    file = presetsReadByPython();
    EXPECT_FALSE(file.contains("A"));
    EXPECT_EQ(file.value("B").toObject().value("PresetIndex").toInt(), 0);
    EXPECT_EQ(file.value("C").toObject().value("PresetIndex").toInt(), 1);
    EXPECT_EQ(sizeList->itemText(kFirstPresetItem), QStringLiteral("B"));

    // Chosen again, portrait, B shows what was saved: the typed width, upright.
    p->pageSetup()->orientation()->button(0)->click();
    choose(kFirstPresetItem);
    EXPECT_EQ(height->text(), QStringLiteral("100"));
    QFile::remove(pageSizePresetFilePath());
}

TEST(OptionPanelHandlers, KeepLabelsAndEnabledStatesInStep)
{
    Window w;
    OptionPanels* p = w.p;
    auto* quality = uitest::control<QSlider>(p, keys::JPEGQuality);
    auto* downsample = uitest::control<QCheckBox>(p, keys::DownSampleState);
    auto* resolution = uitest::control<ResolutionComboBox>(p, keys::DownSampleValue);
    auto* imageData = uitest::control<QComboBox>(p, keys::ImageDataOption);
    auto* hideMenuBar = uitest::control<QCheckBox>(p, keys::HideViewerMenubar);
    auto* hideToolbar = uitest::control<QCheckBox>(p, keys::HideViewerToolbar);
    auto* hideWindowControls = uitest::control<QCheckBox>(p, keys::HideViewerWindowControls);
    auto* keepTree = uitest::control<QCheckBox>(p, keys::DestinationPathMaintainDir);
    auto* overwrite = uitest::control<QCheckBox>(p, keys::DestinationPathOverwriteExistingFile);
    auto* keepModificationDate = uitest::control<QCheckBox>(p, keys::PreserveModificationDate);
    auto* keepAccessDate = uitest::control<QCheckBox>(p, keys::PreserveCreationDate);
    quality->setValue(42);
    EXPECT_TRUE(p->imageOptions()->qualityLabel()->text().contains(QStringLiteral("42")));
    downsample->setChecked(true);
    EXPECT_TRUE(resolution->isEnabled());
    downsample->setChecked(false);
    EXPECT_FALSE(resolution->isEnabled());
    // Kept data is never made a JPEG: the quality has nothing to say then.
    imageData->setCurrentIndex(imageData->findData(1));
    EXPECT_FALSE(quality->isEnabled());
    EXPECT_FALSE(p->imageOptions()->qualityLabel()->isEnabled());
    ControlStateRecord stored;
    p->store(stored);
    EXPECT_EQ(stored.intValue(key(keys::ImageDataOption)), 1);
    imageData->setCurrentIndex(imageData->findData(0));
    EXPECT_TRUE(quality->isEnabled());
    EXPECT_TRUE(p->imageOptions()->qualityLabel()->isEnabled());

    // Toolbars and window controls hidden: the menu bar stays, and the note says why.
    hideMenuBar->setChecked(true);
    hideToolbar->setChecked(true);
    hideWindowControls->setChecked(true);
    EXPECT_FALSE(hideMenuBar->isChecked());
    EXPECT_FALSE(hideMenuBar->isEnabled());
    EXPECT_TRUE(p->userInterface()->menuBarNote()->isVisibleTo(p->userInterface()));

    // Beside the source forces three boxes and gives them back afterwards.
    keepTree->setChecked(true);
    p->destination()->choices()->button(2)->click();
    EXPECT_FALSE(keepTree->isChecked());
    EXPECT_TRUE(overwrite->isChecked());
    EXPECT_FALSE(overwrite->isEnabled());
    EXPECT_EQ(w.controller.forcedControlStates().value(key(keys::DestinationPathMaintainDir)),
              true);
    p->destination()->choices()->button(0)->click();
    EXPECT_TRUE(keepTree->isChecked());
    EXPECT_FALSE(overwrite->isChecked());
    EXPECT_TRUE(overwrite->isEnabled());

    // The second date box means nothing without the first.
    EXPECT_FALSE(keepModificationDate->isEnabled());
    keepAccessDate->setChecked(true);
    EXPECT_TRUE(keepModificationDate->isEnabled());
}

TEST(OptionPages, EveryShownOptionIsBoundOnItsPageAndStoredAsLoaded)
{
    Window w;
    for (const OptionSpec& option : optionTable()) {
        if (const OptionsPage* page = w.p->pageFor(option.panel)) {
            EXPECT_NE(page->controlFor(option.name()), nullptr) << option.key;
        }
    }

    // Values away from the initial ones that the pages' rules leave as they are.
    QTemporaryDir folder;
    const std::pair<const char*, QVariant> values[] = {
        {keys::ColorSpaceModel, 3},
        {keys::ImageDataOption, 1},
        {keys::JPEGQuality, 0.42},
        {keys::ImagePageSizeOption, 1},
        {keys::DownSampleState, 1},
        {keys::DownSampleValue, 300},
        {keys::PresetIndex, 5},
        {keys::PageSetupOrientationOption, 1},
        {keys::PageSetupCenterAlignHorizontally, true},
        {keys::PageSetupCenterAlignVertically, true},
        {keys::PageSizeUnit, 3},
        {keys::PageWidth, 8.5},
        {keys::PageHeight, 11.0},
        {keys::LeftMargin, 1.0},
        {keys::TopMargin, 1.5},
        {keys::RightMargin, 0.5},
        {keys::BottomMargin, 0.25},
        {keys::InitialView, 2},
        {keys::PageLayout, 3},
        {keys::Magnification, -1},
        {keys::Zoom, 150},
        {keys::InitialPage, 4},
        {keys::ResizeWindowToInitialPage, true},
        {keys::CenterWindow, true},
        {keys::OpenInFullScreenMode, true},
        {keys::DisplayPDFDocumentTitle, true},
        {keys::HideViewerMenubar, true},
        {keys::HideViewerToolbar, true},
        {keys::EncryptLevel, 2},
        {keys::RequireOpenPassword, true},
        {keys::OpenPass, QStringLiteral("open")},
        {keys::RequirePermissionsPassword, true},
        {keys::PerPass, QStringLiteral("perm")},
        {keys::Printing, 1},
        {keys::Changes, 2},
        {keys::Extraction, false},
        {keys::Accessibility, false},
        {keys::EncryptMetadata, false},
        {keys::MetadataTitle, QStringLiteral("Title")},
        {keys::MetadataAuthor, QStringLiteral("Author")},
        {keys::MetadataSubject, QStringLiteral("Subject")},
        {keys::MetadataKeywords, QStringLiteral("Keywords")},
        {keys::OverrideMetadataForDocuments, true},
        {keys::DestinationPathOption, 1},
        {keys::DestinationURL, folder.path()},
        {keys::DestinationPathMaintainDir, true},
        {keys::DestinationPathOverwriteExistingFile, true},
        {keys::DestinationPathKeepExtensionInFileName, true},
        {keys::DoNotShowSuccessAlert, true},
        {keys::PreserveCreationDate, true},
        {keys::PreserveModificationDate, true},
    };
    ControlStateRecord loaded;
    for (const auto& [name, value] : values)
        ASSERT_TRUE(loaded.setValue(key(name), value)) << name;
    w.p->load(loaded);
    ControlStateRecord stored;
    w.p->store(stored);
    for (const auto& [name, value] : values)
        EXPECT_EQ(stored.value(key(name)), value) << name;
}

TEST(OptionsOutline, OneGroupAtATimeAndAWholeRowClickToggles)
{
    Window w;
    OptionsOutline* outline = w.controller.outline();
    ASSERT_EQ(outline->groupCount(), 7);
    EXPECT_EQ(outline->expandedGroup(), 6); // Destination Path at start
    QTest::mouseClick(outline->header(1), Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(outline->expandedGroup(), 1);
    EXPECT_FALSE(w.p->destination()->isVisible());
    EXPECT_TRUE(w.p->pageSetup()->isVisible());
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
    auto* levelList = uitest::control<QComboBox>(p, keys::EncryptLevel);
    auto* requireOpen = uitest::control<QCheckBox>(p, keys::RequireOpenPassword);
    auto* requirePermissions = uitest::control<QCheckBox>(p, keys::RequirePermissionsPassword);
    auto* printing = uitest::control<QComboBox>(p, keys::Printing);
    auto* extraction = uitest::control<QCheckBox>(p, keys::Extraction);
    auto* openPassword = uitest::control<PdfPasswordField>(p, keys::OpenPass);
    auto* permissionsPassword = uitest::control<PdfPasswordField>(p, keys::PerPass);
    auto* changes = uitest::control<QComboBox>(p, keys::Changes);
    const auto level = [&](int tag) { uitest::pickData(levelList, tag); };
    level(1);
    // A level ticks both password boxes, and the permissions password starts restrictive.
    EXPECT_TRUE(requireOpen->isChecked());
    EXPECT_TRUE(requirePermissions->isChecked());
    EXPECT_EQ(printing->currentData().toInt(), 0);
    EXPECT_FALSE(extraction->isChecked());
    // A character outside the table, typed between others, cuts the text there.
    type(openPassword, QStringLiteral("abcd"));
    openPassword->setCursorPosition(2);
    type(openPassword, QStringLiteral("\u4e2d"));
    EXPECT_EQ(openPassword->text(), QStringLiteral("ab"));
    openPassword->clear();
    type(openPassword, QString(32, QLatin1Char('k')));
    EXPECT_EQ(openPassword->text().size(), 32);
    type(openPassword, QStringLiteral("k"));
    EXPECT_TRUE(openPassword->text().isEmpty());

    // 256-bit levels take any text; back at 128 bits it is filtered.
    level(3);
    type(permissionsPassword, QStringLiteral("p\u4e2dq"));
    EXPECT_EQ(permissionsPassword->text(), QStringLiteral("p\u4e2dq"));
    level(0);
    EXPECT_EQ(permissionsPassword->text(), QStringLiteral("p"));
    EXPECT_EQ(openPassword->echoMode(), QLineEdit::Password);

    // Unticking the permissions password allows everything again.
    requirePermissions->click();
    EXPECT_EQ(printing->currentData().toInt(), 2);
    EXPECT_EQ(changes->currentData().toInt(), 4);
    EXPECT_TRUE(extraction->isChecked());
    EXPECT_FALSE(permissionsPassword->isEnabled());
}

// The control changed as a reader's action (toggle()), a program or a key does, never through
// a click: each rule still runs, and a load still runs them only in its own order.
TEST(PageSetupPanel, OnlyAChangeOfOrientationTurnsThePaperHoweverItIsMade)
{
    Window w;
    OptionPanels* p = w.p;
    auto* width = uitest::control<NumberField>(p, keys::PageWidth);
    auto* height = uitest::control<NumberField>(p, keys::PageHeight);
    auto* sizeList = uitest::control<QComboBox>(p, keys::PresetIndex);
    auto* unitList = uitest::control<QComboBox>(p, keys::PageSizeUnit);
    QButtonGroup* orientation = p->pageSetup()->orientation();
    QAbstractButton* portrait = orientation->button(0);
    QAbstractButton* landscape = orientation->button(1);
    const auto shown = [&] { return QStringList{width->text(), height->text()}; };
    const QStringList upright{QStringLiteral("210"), QStringLiteral("297")};
    const QStringList turned{QStringLiteral("297"), QStringLiteral("210")};

    // The orientation already chosen, pressed again by a click or by Space: nothing turns.
    portrait->click();
    EXPECT_EQ(shown(), upright);
    QTest::keyClick(portrait, Qt::Key_Space);
    EXPECT_EQ(shown(), upright);
    landscape->toggle();
    EXPECT_TRUE(landscape->isChecked());
    EXPECT_EQ(shown(), turned);
    landscape->click();
    EXPECT_EQ(shown(), turned);
    portrait->setChecked(true);
    EXPECT_EQ(shown(), upright);

    // A size and a unit chosen without a pick of the list.
    landscape->setChecked(true);
    sizeList->setCurrentIndex(sizeList->findText(QStringLiteral("Letter")));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("279.4"), QStringLiteral("215.9")}));
    unitList->setCurrentIndex(unitList->findData(UnitInches));
    EXPECT_NEAR(width->value(), 11.0, 0.02);
    EXPECT_NEAR(height->value(), 8.5, 0.02);

    // Restored settings turn the paper once, whichever orientation was shown before.
    for (QAbstractButton* before : {portrait, landscape}) {
        before->setChecked(true);
        p->load(test::stateWith({{key(keys::PresetIndex), kDefaultPageSizeItem},
                                 {key(keys::PageSetupOrientationOption), 1}}));
        EXPECT_TRUE(landscape->isChecked());
        EXPECT_EQ(shown(), turned) << (before == portrait ? "from portrait" : "from landscape");
        EXPECT_EQ(unitList->currentData().toInt(), int(UnitMillimetres));
    }
}

TEST(SecurityPanel, ItsRulesFollowTheControlsHoweverTheyChange)
{
    Window w;
    OptionPanels* p = w.p;
    auto* levelList = uitest::control<QComboBox>(p, keys::EncryptLevel);
    auto* requireOpen = uitest::control<QCheckBox>(p, keys::RequireOpenPassword);
    auto* requirePermissions = uitest::control<QCheckBox>(p, keys::RequirePermissionsPassword);
    auto* openPassword = uitest::control<PdfPasswordField>(p, keys::OpenPass);
    auto* permissionsPassword = uitest::control<PdfPasswordField>(p, keys::PerPass);
    auto* printing = uitest::control<QComboBox>(p, keys::Printing);
    auto* changes = uitest::control<QComboBox>(p, keys::Changes);
    auto* extraction = uitest::control<QCheckBox>(p, keys::Extraction);
    QSignalSpy wanted(p->security(), &SecurityPage::passwordsWanted);

    levelList->setCurrentIndex(levelList->findData(int(EncryptionLevel::Aes128)));
    EXPECT_TRUE(requireOpen->isChecked());
    EXPECT_TRUE(requirePermissions->isChecked());
    EXPECT_TRUE(openPassword->isEnabled());
    EXPECT_TRUE(printing->isEnabled());
    EXPECT_EQ(printing->currentData().toInt(), int(PrintLevel::None));
    EXPECT_GE(wanted.count(), 1);

    // Unticked as a reader's action does it: no permissions password, every right, and the
    // controls of the rights off, as the export then gives them.
    permissionsPassword->setText(QStringLiteral("master"));
    requirePermissions->toggle();
    EXPECT_FALSE(permissionsPassword->isEnabled());
    EXPECT_TRUE(permissionsPassword->text().isEmpty());
    EXPECT_FALSE(printing->isEnabled());
    EXPECT_FALSE(changes->isEnabled());
    EXPECT_FALSE(extraction->isEnabled());
    EXPECT_EQ(printing->currentData().toInt(), int(PrintLevel::Full));
    EXPECT_EQ(changes->currentData().toInt(), int(ChangeLevel::Any));
    EXPECT_TRUE(extraction->isChecked());

    openPassword->setText(QStringLiteral("open"));
    requireOpen->setChecked(false);
    EXPECT_FALSE(openPassword->isEnabled());
    EXPECT_TRUE(openPassword->text().isEmpty());
    wanted.clear();
    requireOpen->toggle();
    EXPECT_TRUE(openPassword->isEnabled());
    EXPECT_EQ(wanted.count(), 1);
}

TEST(SecurityPanel, AccessibilityShowsAllowedWhereTheLevelCannotWithdrawIt)
{
    Window w;
    OptionPanels* p = w.p;
    auto* levelList = uitest::control<QComboBox>(p, keys::EncryptLevel);
    auto* requirePermissions = uitest::control<QCheckBox>(p, keys::RequirePermissionsPassword);
    auto* accessibility = uitest::control<QCheckBox>(p, keys::Accessibility);
    auto* extraction = uitest::control<QCheckBox>(p, keys::Extraction);
    auto* note =
        p->security()->findChild<QLabel*>(QStringLiteral("accessibilityAlwaysAllowedLabel"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), qtTrId("AccessibilityAlwaysAllowedNote"));
    EXPECT_TRUE(note->isHidden());

    for (const EncryptionLevel level : {EncryptionLevel::Rc4_128, EncryptionLevel::Aes128,
                                        EncryptionLevel::Aes256R5, EncryptionLevel::Aes256}) {
        SCOPED_TRACE(int(level));
        ASSERT_TRUE(accessibilityAlwaysAllowed(level));
        levelList->setCurrentIndex(levelList->findData(int(level)));
        ASSERT_TRUE(requirePermissions->isChecked());
        // The other rights start withdrawn; this one the file grants whatever the box says.
        EXPECT_FALSE(extraction->isChecked());
        EXPECT_TRUE(extraction->isEnabled());
        EXPECT_TRUE(accessibility->isChecked());
        EXPECT_FALSE(accessibility->isEnabled());
        EXPECT_FALSE(note->isHidden());
        EXPECT_EQ(accessibility->accessibleDescription(), note->text());
    }

    // No encryption: nothing to withdraw, nothing to explain.
    levelList->setCurrentIndex(levelList->findData(int(EncryptionLevel::None)));
    EXPECT_TRUE(accessibility->isChecked());
    EXPECT_FALSE(accessibility->isEnabled());
    EXPECT_TRUE(note->isHidden());

    // A withdrawal stored earlier is shown as the file has it, and kept as the user's choice.
    ControlStateRecord loaded;
    loaded.setValue(key(keys::EncryptLevel), int(EncryptionLevel::Aes256));
    loaded.setValue(key(keys::RequirePermissionsPassword), true);
    loaded.setValue(key(keys::Accessibility), false);
    p->load(loaded);
    EXPECT_TRUE(accessibility->isChecked());
    EXPECT_FALSE(accessibility->isEnabled());
    ControlStateRecord stored;
    p->store(stored);
    EXPECT_FALSE(stored.boolValue(key(keys::Accessibility)));

    // The page disabled by the PDF/A flag has no encryption to explain either.
    loaded.setValue(key(keys::PDFA1A), true);
    p->load(loaded);
    EXPECT_TRUE(note->isHidden());
}

TEST(DestinationPanel, ItsRulesFollowTheControlsButALoadAsksNothing)
{
    Window w;
    OptionPanels* p = w.p;
    auto* keepTree = uitest::control<QCheckBox>(p, keys::DestinationPathMaintainDir);
    auto* overwrite = uitest::control<QCheckBox>(p, keys::DestinationPathOverwriteExistingFile);
    auto* chooseFolder = uitest::control<QPushButton>(p, keys::DestinationURL);
    QButtonGroup* choices = p->destination()->choices();
    AlertWatch alerts(MessageDialog::AlternateAnswer); // OK: replace existing files

    // Beside each source, chosen as a reader's action does: the boxes are forced without a
    // question, and no folder is to be set.
    keepTree->setChecked(true);
    choices->button(int(DestinationChoice::BesideSource))->toggle();
    EXPECT_TRUE(overwrite->isChecked());
    EXPECT_FALSE(overwrite->isEnabled());
    EXPECT_FALSE(keepTree->isChecked());
    EXPECT_FALSE(keepTree->isEnabled());
    EXPECT_FALSE(chooseFolder->isEnabled());
    choices->button(int(DestinationChoice::FixedFolder))->setChecked(true);
    EXPECT_TRUE(chooseFolder->isEnabled());
    EXPECT_TRUE(keepTree->isChecked());
    EXPECT_FALSE(overwrite->isChecked());
    EXPECT_TRUE(overwrite->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts.count(), 0);

    // Overwrite turned on without a click is confirmed; Discard turns it off again.
    overwrite->toggle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.count() == 1; }));
    EXPECT_TRUE(overwrite->isChecked());
    overwrite->setChecked(false);
    alerts.answer = MessageDialog::DefaultAnswer;
    overwrite->setChecked(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.count() == 2; }));
    EXPECT_FALSE(overwrite->isChecked());

    // Settings restored with it on ask nothing, beside the sources or not.
    for (const DestinationChoice choice :
         {DestinationChoice::AskEachTime, DestinationChoice::BesideSource}) {
        p->load(test::stateWith({{key(keys::DestinationPathOption), int(choice)},
                                 {key(keys::DestinationPathOverwriteExistingFile), true}}));
        QCoreApplication::processEvents();
        EXPECT_TRUE(overwrite->isChecked());
        EXPECT_EQ(alerts.count(), 2) << int(choice);
    }
}

TEST(ExportCheck, TheFirstBadValueIsToldItsGroupOpenedAndItsFieldFocused)
{
    Window w;
    OptionPanels* p = w.p;
    auto* width = uitest::control<NumberField>(p, keys::PageWidth);
    auto* downsample = uitest::control<QCheckBox>(p, keys::DownSampleState);
    auto* resolution = uitest::control<ResolutionComboBox>(p, keys::DownSampleValue);
    // Both the width and the downsampling are wrong: only the width is told.
    width->setText(QStringLiteral("0"));
    downsample->setChecked(true);
    resolution->setEditText(QString());
    QString told;
    answerAlert(MessageDialog::AlternateAnswer, &told); // Discard Value
    EXPECT_FALSE(w.controller.exportFlow()->validateOptions());
    EXPECT_TRUE(told.contains(QStringLiteral("width"))) << told.toStdString();
    EXPECT_EQ(w.controller.outline()->expandedGroup(), 1);
    EXPECT_TRUE(width->text().isEmpty());
    EXPECT_EQ(w.controller.window()->focusWidget(), width);

    width->setText(QStringLiteral("210"));
    answerAlert(MessageDialog::DefaultAnswer, &told);
    EXPECT_FALSE(w.controller.exportFlow()->validateOptions());
    EXPECT_EQ(w.controller.outline()->expandedGroup(), 0);
    QWidget* focused = w.controller.window()->focusWidget();
    EXPECT_TRUE(focused == resolution || resolution->isAncestorOf(focused));
    downsample->setChecked(false);
    EXPECT_TRUE(w.controller.exportFlow()->validateOptions());
}

TEST(ExportCheck, PasswordsAreConfirmedInASheetBeforeAnExport)
{
    Window w;
    OptionPanels* p = w.p;
    auto* levelList = uitest::control<QComboBox>(p, keys::EncryptLevel);
    auto* openPassword = uitest::control<PdfPasswordField>(p, keys::OpenPass);
    auto* permissionsPassword = uitest::control<PdfPasswordField>(p, keys::PerPass);
    uitest::pickData(levelList, 3);
    openPassword->setText(QStringLiteral("open sesame"));
    permissionsPassword->setText(QStringLiteral("master"));

    // A wrong confirmation is told and asked again; then the right one, twice.
    int wrong = 0;
    whenShown<QDialog>(
        [&](QDialog* sheet) {
            auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("confirmPasswordField"));
            answerAlert(MessageDialog::DefaultAnswer);
            field->setText(QStringLiteral("open sesam"));
            sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            ++wrong;
            EXPECT_TRUE(sheet->isVisible());
            EXPECT_TRUE(field->text().isEmpty());
            field->setText(QStringLiteral("open sesame"));
            confirmWith(QStringLiteral("master"));
            sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        },
        "confirmPasswordDialog");
    EXPECT_TRUE(w.controller.exportFlow()->validateOptions());
    EXPECT_EQ(wrong, 1);

    // Cancel in the dialog stops the export without a word.
    whenShown<QDialog>([](QDialog* sheet) { sheet->reject(); }, "confirmPasswordDialog");
    EXPECT_FALSE(w.controller.exportFlow()->validateOptions());

    // Equal passwords are refused, with the permissions field to change.
    permissionsPassword->setText(QStringLiteral("open sesame"));
    QString told;
    answerAlert(MessageDialog::DefaultAnswer, &told);
    EXPECT_FALSE(w.controller.exportFlow()->validateOptions());
    EXPECT_EQ(told, qtTrId("PasswordSame"));
    EXPECT_EQ(w.controller.outline()->expandedGroup(), 4);
}

} // namespace
} // namespace folivo
