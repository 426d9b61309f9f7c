#include "BuildInfo.h"
#include "platform/QuitSignals.h"
#include "platform/SingleInstance.h"
#include "shell/ProcessStart.h"
#include "shell/ui/AppDelegate.h"
#include "shell/ui/MainWindow.h"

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

    folivo::AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    delegate.window()->show();
    // Told once the window is there to carry the sheet.
    if (!problems.isEmpty())
        QTimer::singleShot(0, &delegate,
                           [&delegate, problems] { delegate.reportStartProblems(problems); });

    // A logout, a kill or Ctrl-C in the terminal closes the window as the user would: the
    // settings are saved first.
    folivo::QuitSignals quitSignals;
    QObject::connect(&quitSignals, &folivo::QuitSignals::quitRequested, delegate.window(),
                     &QWidget::close);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate,
                     [&delegate] { delegate.WriteGeneralPrefOptions(); });
    QObject::connect(&instance, &folivo::SingleInstance::openRequested, &delegate,
                     &folivo::AppDelegate::openFiles);
    QObject::connect(&instance, &folivo::SingleInstance::activateRequested, &delegate, [&delegate] {
        delegate.window()->raise();
        delegate.window()->activateWindow();
    });
    // Files named on the command line (as the desktop entry passes them) are
    // added once the event loop runs, like files opened from the file manager.
    if (!files.isEmpty())
        QTimer::singleShot(0, &delegate, [&delegate, files] { delegate.openFiles(files); });
    return app.exec();
}
