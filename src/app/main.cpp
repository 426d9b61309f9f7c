#include "BuildInfo.h"
#include "platform/Localization.h"
#include "platform/QuitSignals.h"
#include "platform/SingleInstance.h"
#include "shell/ProcessStart.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MainWindowController.h"
#include "shell/ui/Prompts.h"
#include "shell/ui/SourceListCommands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QStringList>
#include <QTextStream>
#include <QTimer>

#include <cstring>
#include <optional>

namespace {

// --help and --version are answered before QApplication exists: it needs a display and
// aborts without one, and asking a program what it is must work from any terminal. A
// file may be called "--help" when it comes after "--".
std::optional<int> answerWithoutWindow(int argc, char** argv)
{
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--") == 0)
            break;
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)
            help = true;
        else if (std::strcmp(argument, "--version") == 0)
            version = true;
    }
    if (!help && !version)
        return std::nullopt;
    QCoreApplication app(argc, argv);
    folivo::installTranslations();
    QTextStream out(stdout);
    if (help)
        out << qtTrId("AppUsage") << '\n';
    else
        out << qtTrId("AppVersion")
                   .arg(QStringLiteral(FOLIVO_SHORT_VERSION), QStringLiteral(FOLIVO_BUILD_NUMBER))
            << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> answered = answerWithoutWindow(argc, argv))
        return *answered;
    QApplication app(argc, argv);
    // Files opened while Folivo runs go to its window: a second start hands them over and
    // ends. Without a session bus each start is a window of its own.
    QStringList files = QCoreApplication::arguments().mid(1);
    files.removeOne(QStringLiteral("--"));
    const QString identifier = QStringLiteral(FOLIVO_BUNDLE_IDENTIFIER);
    folivo::SingleInstance instance(identifier);
    const bool first = instance.claim();
    if (!first && folivo::SingleInstance::handOver(identifier, files))
        return 0;
    const QStringList problems = folivo::initialiseProcess();
    QGuiApplication::setDesktopFileName(QStringLiteral(FOLIVO_BUNDLE_IDENTIFIER));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/folivo.svg")));
    // The window's close handler saves the settings and then quits; an alert
    // closing while the main window is hidden must not end the program first.
    QApplication::setQuitOnLastWindowClosed(false);

    folivo::MainWindowController controller;
    controller.startUp();
    controller.window()->show();
    // Told once the window is there to carry the dialog.
    if (!problems.isEmpty())
        QTimer::singleShot(0, controller.prompts(), [&controller, problems] {
            controller.prompts()->reportStartProblems(problems);
        });

    // A logout, a kill or Ctrl-C in the terminal closes the window as the user would: the
    // settings are saved first.
    folivo::QuitSignals quitSignals;
    QObject::connect(&quitSignals, &folivo::QuitSignals::quitRequested, controller.window(),
                     &QWidget::close);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &controller,
                     [&controller] { controller.saveSettings(); });
    QObject::connect(&instance, &folivo::SingleInstance::openRequested, controller.listCommands(),
                     &folivo::SourceListCommands::openFiles);
    QObject::connect(&instance, &folivo::SingleInstance::activateRequested, &controller,
                     [&controller] {
                         controller.window()->raise();
                         controller.window()->activateWindow();
                     });
    // Files named on the command line (as the desktop entry passes them) are
    // added once the event loop runs, like files opened from the file manager.
    if (!files.isEmpty())
        QTimer::singleShot(0, controller.listCommands(),
                           [&controller, files] { controller.listCommands()->openFiles(files); });
    return app.exec();
}
