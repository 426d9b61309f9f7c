#include "BuildInfo.h"
#include "platform/QuitSignals.h"
#include "platform/SingleInstance.h"
#include "shell/ProcessStart.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MainWindowController.h"
#include "shell/ui/Prompts.h"
#include "shell/ui/SourceListCommands.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Files opened while Folivo runs go to its window: a second start hands them over and
    // ends. Without a session bus each start is a window of its own.
    const QStringList files = QCoreApplication::arguments().mid(1);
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
