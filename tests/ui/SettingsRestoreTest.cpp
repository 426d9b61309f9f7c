// What the window restores at start and keeps when it closes: the restore rules of each
// stored value, and the passwords, which only a key store keeps.

#include "base/Preferences.h"
#include "options/KeychainSecretStore.h"
#include "options/OptionKeys.h"
#include "options/OptionSettings.h"
#include "options/ui/NumberFields.h"
#include "options/ui/OptionPanels.h"
#include "options/ui/PasswordField.h"
#include "options/ui/SecurityPage.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MainWindowController.h"
#include "shell/ui/MessageDialog.h"
#include "support/TestSupport.h"
#include "ui/PanelControls.h"
#include "ui/QuietController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QSlider>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace folivo {
namespace {

using test::key;

using uitest::MemoryStore;

class StoreController : public MainWindowController {
public:
    explicit StoreController(SecretStore* store) : m_store(store) {}
    SecretStore* secretStore() override
    {
        return m_store ? m_store : MainWindowController::secretStore();
    }

protected:
    void terminate() override {}

private:
    SecretStore* m_store;
};

void clearSettings()
{
    for (const OptionSpec& option : optionTable())
        RemovePreference(option.name());
    RemovePreference(QStringLiteral("NoKeyStoreTold"));
}

// Every file under the config folder that holds text.
bool configFolderContains(const QString& text)
{
    QDirIterator files(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                       QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
            return true;
    }
    return false;
}

TEST(SettingsRestore, EachStoredValueIsRestoredByItsRule)
{
    const struct {
        const char* name;
        std::map<QString, QVariant> stored;
        std::function<void(OptionPanels*)> check;
    } cases[] = {
        {"quality 0 ignored",
         {{key(keys::JPEGQuality), 0.0}},
         [](OptionPanels* p) {
             EXPECT_EQ(uitest::control<QSlider>(p, keys::JPEGQuality)->value(), 85);
         }},
        {"quality 1.5 ignored",
         {{key(keys::JPEGQuality), 1.5}},
         [](OptionPanels* p) {
             EXPECT_EQ(uitest::control<QSlider>(p, keys::JPEGQuality)->value(), 85);
         }},
        {"quality 1.0 applied",
         {{key(keys::JPEGQuality), 1.0}},
         [](OptionPanels* p) {
             EXPECT_EQ(uitest::control<QSlider>(p, keys::JPEGQuality)->value(), 100);
         }},
        {"colour model 0 ignored",
         {{key(keys::ColorSpaceModel), 0}},
         [](OptionPanels* p) {
             EXPECT_EQ(uitest::control<QComboBox>(p, keys::ColorSpaceModel)->currentData().toInt(),
                       1);
         }},
        {"colour model 4 ignored",
         {{key(keys::ColorSpaceModel), 4}},
         [](OptionPanels* p) {
             EXPECT_EQ(uitest::control<QComboBox>(p, keys::ColorSpaceModel)->currentData().toInt(),
                       1);
         }},
        {"colour model Keep applied",
         {{key(keys::ColorSpaceModel), kKeepColorModelTag}},
         [](OptionPanels* p) {
             EXPECT_EQ(uitest::control<QComboBox>(p, keys::ColorSpaceModel)->currentData().toInt(),
                       kKeepColorModelTag);
         }},
        {"colour model 3 applied",
         {{key(keys::ColorSpaceModel), 3}},
         [](OptionPanels* p) {
             EXPECT_EQ(uitest::control<QComboBox>(p, keys::ColorSpaceModel)->currentData().toInt(),
                       3);
         }},
        {"original image data restored, with no quality to choose",
         {{key(keys::ImageDataOption), 1}},
         [](OptionPanels* p) {
             EXPECT_EQ(uitest::control<QComboBox>(p, keys::ImageDataOption)->currentData().toInt(),
                       1);
             EXPECT_FALSE(uitest::control<QSlider>(p, keys::JPEGQuality)->isEnabled());
         }},
        {"image data 2 ignored",
         {{key(keys::ImageDataOption), 2}},
         [](OptionPanels* p) {
             EXPECT_EQ(uitest::control<QComboBox>(p, keys::ImageDataOption)->currentData().toInt(),
                       0);
             EXPECT_TRUE(uitest::control<QSlider>(p, keys::JPEGQuality)->isEnabled());
         }},
        {"typed zoom",
         {{key(keys::Magnification), -1}, {key(keys::Zoom), 150}},
         [](OptionPanels* p) {
             EXPECT_EQ(uitest::control<ScaleComboBox>(p, keys::Magnification)->currentText(),
                       QStringLiteral("150%"));
         }},
        {"hidden toolbars keep the menu bar",
         {{key(keys::HideViewerMenubar), true},
          {key(keys::HideViewerToolbar), true},
          {key(keys::HideViewerWindowControls), true}},
         [](OptionPanels* p) {
             EXPECT_FALSE(uitest::control<QCheckBox>(p, keys::HideViewerMenubar)->isChecked());
             EXPECT_FALSE(uitest::control<QCheckBox>(p, keys::HideViewerMenubar)->isEnabled());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearSettings();
        for (const auto& [name, value] : c.stored)
            WritePreference(value, name);
        StoreController controller(nullptr);
        controller.startUp();
        c.check(controller.panels());
    }

    // What is written back: an opening page of 0 leaves the stored one, no fixed folder
    // removes the key.
    clearSettings();
    WritePreference(3, key(keys::InitialPage));
    WritePreference(QStringLiteral("/nowhere"), key(keys::DestinationURL));
    {
        StoreController controller(nullptr);
        controller.startUp();
        uitest::control<PageCountNumberField>(controller.panels(), keys::InitialPage)
            ->setText(QStringLiteral("0"));
        controller.saveSettings();
    }
    EXPECT_EQ(ReadPreference(key(keys::InitialPage)).toInt(), 3);
    EXPECT_FALSE(ReadPreference(key(keys::DestinationURL)).isValid());
    clearSettings();
}

// Sets a level with both passwords in the panel, as a user does.
void setPasswords(OptionPanels* p, const QString& open, const QString& permissions)
{
    auto* level = uitest::control<QComboBox>(p, keys::EncryptLevel);
    level->setCurrentIndex(level->findData(3));
    p->security()->applyEncryptionLevel();
    uitest::control<PdfPasswordField>(p, keys::OpenPass)->setText(open);
    uitest::control<PdfPasswordField>(p, keys::PerPass)->setText(permissions);
}

TEST(SettingsRestore, PasswordsLiveInTheKeyStoreOnly)
{
    clearSettings();
    MemoryStore store;
    {
        StoreController controller(&store);
        controller.startUp();
        setPasswords(controller.panels(), QStringLiteral("open sesame"),
                     QStringLiteral("master key"));
        controller.saveSettings();
    }
    EXPECT_EQ(store.items[key(keys::OpenPass)], QStringLiteral("open sesame"));
    EXPECT_FALSE(configFolderContains(QStringLiteral("open sesame")));
    EXPECT_FALSE(configFolderContains(QStringLiteral("master key")));
    {
        StoreController controller(&store);
        controller.startUp();
        EXPECT_EQ(uitest::control<PdfPasswordField>(controller.panels(), keys::OpenPass)->text(),
                  QStringLiteral("open sesame"));
        EXPECT_EQ(uitest::control<PdfPasswordField>(controller.panels(), keys::PerPass)->text(),
                  QStringLiteral("master key"));
        // Unticked, the password leaves the store too.
        uitest::control<QCheckBox>(controller.panels(), keys::RequireOpenPassword)->click();
        controller.saveSettings();
    }
    EXPECT_EQ(store.items.count(key(keys::OpenPass)), 0u);

    // A password left in the plain settings by hand moves into the store at start.
    clearSettings();
    WritePreference(3, key(keys::EncryptLevel));
    WritePreference(true, key(keys::RequireOpenPassword));
    WritePreference(QStringLiteral("from the file"), key(keys::OpenPass));
    {
        StoreController controller(&store);
        controller.startUp();
        EXPECT_EQ(uitest::control<PdfPasswordField>(controller.panels(), keys::OpenPass)->text(),
                  QStringLiteral("from the file"));
    }
    EXPECT_FALSE(ReadPreference(key(keys::OpenPass)).isValid());
    EXPECT_EQ(store.items[key(keys::OpenPass)], QStringLiteral("from the file"));
    clearSettings();
}

// Runs answer on the alert dialog of the controller's window once one is up (within the event
// loop of the dialog itself); true when one came within the time.
bool answerAlertWithin(MainWindowController& controller,
                       const std::function<void(MessageDialog*)>& answer, int milliseconds = 10000)
{
    bool came = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (MessageDialog* sheet : controller.window()->findChildren<MessageDialog*>()) {
            if (sheet->isVisible() && !sheet->answer()) {
                poll.stop();
                came = true;
                answer(sheet);
                return;
            }
        }
    });
    poll.start(5);
    QElapsedTimer waited;
    waited.start();
    while (poll.isActive() && waited.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return came;
}

TEST(SettingsRestore, WithoutAKeyStoreTheUserIsToldOnceWhileTheWindowIsOpen)
{
    clearSettings();
    MemoryStore none;
    none.available = false;
    const QString told = QStringLiteral("NoKeyStoreTold");
    {
        StoreController controller(&none);
        controller.startUp();
        controller.window()->show();
        uitest::control<PdfPasswordField>(controller.panels(), keys::OpenPass)
            ->setText(QStringLiteral("typed"));
        QString title;
        EXPECT_TRUE(answerAlertWithin(controller, [&](MessageDialog* sheet) {
            title = sheet->findChild<QLabel*>(QStringLiteral("alertTitle"))->text();
            // Not marked while the dialog is up: it may yet go unread.
            EXPECT_FALSE(ReadPreference(told).isValid());
            sheet->button(MessageDialog::DefaultAnswer)->click();
        }));
        EXPECT_EQ(title, qtTrId("NoKeyStoreTitle"));
        EXPECT_TRUE(ReadPreference(told).toBool());
        // Typing more in this run asks nothing again.
        uitest::control<PdfPasswordField>(controller.panels(), keys::PerPass)
            ->setText(QStringLiteral("x"));
        // (The store's answer is two turns of the event loop away; a dialog would be up long
        // before this ends.)
        EXPECT_FALSE(answerAlertWithin(
            controller, [](MessageDialog* sheet) { sheet->dismiss(); }, 300));
        controller.windowClosing();
    }
    EXPECT_TRUE(ReadPreference(told).toBool());
    EXPECT_FALSE(configFolderContains(QStringLiteral("typed")));

    // A dialog the closing window takes away was never read: no mark, and the next start,
    // whose settings still want a password no store keeps, tells again.
    clearSettings();
    for (bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "told at start" : "told on typing");
        StoreController controller(&none);
        controller.startUp();
        controller.window()->show();
        if (!atStart)
            setPasswords(controller.panels(), QStringLiteral("open"), QStringLiteral("perm"));
        EXPECT_TRUE(
            answerAlertWithin(controller, [&](MessageDialog*) { controller.window()->close(); }));
        EXPECT_FALSE(ReadPreference(told).isValid());
    }
    clearSettings();
}

// A settings file that can be neither read nor moved aside (its folder is made immutable here,
// which takes root) is left exactly as it was: the window starts from the defaults, says why,
// and saves nothing over it, even once the folder could take it.
TEST(SettingsRestore, ASettingsFileThatCannotBeMovedAsideIsLeftAlone)
{
    clearSettings();
    const QString path = preferenceFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    // Readable in part: QSettings alone would take the quality from it.
    const QByteArray bytes = "[General]\nJPEGQuality=0.5\nnot a setting\n";
    test::writeFile(path, bytes);
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0) {
        QFile::remove(path);
        GTEST_SKIP() << "chattr +i needs root on a file system that has the flag";
    }
    const auto unlock = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    });
    MemoryStore store;
    QString message;
    {
        StoreController controller(&store);
        controller.startUp();
        controller.window()->show();
        EXPECT_TRUE(answerAlertWithin(controller, [&](MessageDialog* sheet) {
            message = sheet->findChild<QLabel*>(QStringLiteral("alertMessage"))->text();
            sheet->button(MessageDialog::DefaultAnswer)->click();
        }));
        EXPECT_EQ(uitest::control<QSlider>(controller.panels(), keys::JPEGQuality)->value(), 85);
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
        uitest::control<QLineEdit>(controller.panels(), keys::MetadataTitle)
            ->setText(QStringLiteral("changed"));
        controller.windowClosing();
    }
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_EQ(test::readFile(path), bytes);
    QFile::remove(path);
}

// With the desktop's own key store (a GNOME keyring started for the test by
// tests/support/with_keyring.sh): a password survives a restart of the window and is in no
// file of the config folder.
TEST(RealKeyring, APasswordSurvivesARestartOfTheWindow)
{
    if (qEnvironmentVariableIsEmpty("FOLIVO_REAL_KEYRING"))
        GTEST_SKIP() << "runs in the keyring session of tests/support/with_keyring.sh";
    clearSettings();
    {
        // Asked without waiting, as the window asks while the user types, the store answers.
        KeychainSecretStore store;
        QObject context;
        std::optional<bool> available;
        store.checkAvailable(&context, [&](bool answer) { available = answer; });
        QElapsedTimer waited;
        waited.start();
        while (!available && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(available, std::optional<bool>(true));
    }
    {
        StoreController controller(nullptr);
        controller.startUp();
        ASSERT_TRUE(controller.secretStore()->isAvailable());
        setPasswords(controller.panels(), QStringLiteral("kept in the keyring"),
                     QStringLiteral("also kept"));
        controller.saveSettings();
    }
    EXPECT_FALSE(configFolderContains(QStringLiteral("kept in the keyring")));
    {
        StoreController controller(nullptr);
        controller.startUp();
        EXPECT_EQ(uitest::control<PdfPasswordField>(controller.panels(), keys::OpenPass)->text(),
                  QStringLiteral("kept in the keyring"));
        EXPECT_EQ(uitest::control<PdfPasswordField>(controller.panels(), keys::PerPass)->text(),
                  QStringLiteral("also kept"));
        // No level any more: both leave the keyring.
        uitest::control<QComboBox>(controller.panels(), keys::EncryptLevel)->setCurrentIndex(0);
        controller.panels()->security()->applyEncryptionLevel();
        controller.saveSettings();
    }
    EXPECT_FALSE(KeychainSecretStore().readSecret(key(keys::OpenPass)));
    clearSettings();
}

} // namespace
} // namespace folivo
