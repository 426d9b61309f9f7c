#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace folivo::test {

QString privateRoot()
{
    return qEnvironmentVariable("FOLIVO_TEST_ROOT");
}

QString corpusPath(const QString& relative)
{
    return QStringLiteral(FOLIVO_SOURCE_DIR "/tests/data/") + relative;
}

QString builtProgram(const QString& name)
{
    return QDir(QStringLiteral(FOLIVO_BINARY_DIR)).filePath(name);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

ControlStateRecord stateWith(const QVariantMap& values)
{
    ControlStateRecord state;
    for (auto it = values.begin(); it != values.end(); ++it)
        EXPECT_TRUE(state.setValue(it.key(), it.value())) << it.key().toStdString();
    return state;
}

} // namespace folivo::test
