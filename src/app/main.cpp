#include "BuildInfo.h"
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

    // Files named on the command line (as the desktop entry passes them) are
    // added once the event loop runs, like files opened from the file manager.
    const QStringList files = QCoreApplication::arguments().mid(1);
    if (!files.isEmpty())
        QTimer::singleShot(0, &delegate, [&delegate, files] { delegate.openFiles(files); });
    return app.exec();
}
