// Every test process runs in a private folder of its own: settings, caches and
// temporary files of one test can neither leak into another nor reach the user's.

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#ifdef FOLIVO_TEST_GUI
#include <QApplication>
#endif

#include "platform/Localization.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/folivo-test-XXXXXX"));
    if (!root.isValid())
        return 2;
    const QString base = root.path();
    for (const char* sub : {"config", "cache", "data", "tmp", "runtime"})
        QDir(base).mkpath(QString::fromLatin1(sub));
    qputenv("FOLIVO_TEST_ROOT", base.toUtf8());
    qputenv("XDG_CONFIG_HOME", (base + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (base + "/cache").toUtf8());
    qputenv("XDG_DATA_HOME", (base + "/data").toUtf8());
    qputenv("TMPDIR", (base + "/tmp").toUtf8());

    ::testing::InitGoogleTest(&argc, argv);
#ifdef FOLIVO_TEST_GUI
    // Windows of the tests draw off screen unless a display is asked for
    // explicitly; test discovery also runs this main, without the test's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    folivo::configureApplicationIdentity();
    folivo::installTranslations();
    return RUN_ALL_TESTS();
}
