// The settings loader over a settings file of any content: what the window restores at
// start and folivo-cli --settings starts from. The file is Qt's INI format, which also
// carries serialised values ("@Variant(...)", "@ByteArray(...)", "@Size(...)").
//
// Checked: every option the loader sets holds a value of its option's kind inside what the
// option allows on load; a zoom comes back only with the typed magnification; and saving
// what was loaded, then loading again, gives the same controls.

#include "FuzzSupport.h"
#include "finishing/OptionValues.h"
#include "options/OptionSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <map>

using namespace folivo;
using namespace folivo::fuzz;

namespace {

class MemorySecretStore final : public SecretStore {
public:
    std::optional<QString> readSecret(const QString& key) override
    {
        const auto found = m_secrets.find(key);
        if (found == m_secrets.end())
            return std::nullopt;
        return found->second;
    }
    bool writeSecret(const QString& key, const QString& value) override
    {
        m_secrets[key] = value;
        return true;
    }
    void removeSecret(const QString& key) override { m_secrets.erase(key); }

private:
    std::map<QString, QString> m_secrets;
};

QString describe(const QVariant& value)
{
    return QStringLiteral("%1 (%2)").arg(value.toString(), QString::fromLatin1(value.typeName()));
}

void checkLoaded(const ControlStateRecord& controls)
{
    for (const OptionSpec& option : optionTable()) {
        const QString name = option.name();
        if (!controls.isSet(name) || option.storage != OptionStorage::Preferences)
            continue;
        const QVariant value = controls.value(name);
        if (value.metaType() != option.initial.metaType())
            fail("a loaded option is not of its kind", name + QLatin1Char(' ') + describe(value));
        if (!option.loadDomain().contains(value, option.kind))
            fail("a loaded option is outside what it allows",
                 name + QLatin1Char(' ') + describe(value));
    }
    if (controls.isSet(QString::fromLatin1(keys::Zoom)) &&
        !carriesZoom(controls.intValue(QString::fromLatin1(keys::Magnification))))
        fail("a zoom was loaded with a magnification that carries none");
}

// QSettings keeps every file it read and reads it again only when its time stamp or size
// changed; each input gets a time of its own so an input of the same size is never mistaken
// for the one before.
void writeSettingsFile(const QString& path, const std::uint8_t* data, std::size_t size)
{
    static qint64 run = 0;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        fail("cannot write the settings file", path);
    file.close();
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1'000'000'000 + ++run);
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(stamp, QFileDevice::FileModificationTime))
        fail("cannot stamp the settings file", path);
}

} // namespace

FOLIVO_FUZZ_TARGET(settings_load, 64 << 10)
{
    const QString path = QSettings().fileName();
    writeSettingsFile(path, data, size);

    MemorySecretStore secrets;
    const OptionSettings settings(&secrets);
    const ControlStateRecord loaded = settings.load();
    checkLoaded(loaded);

    settings.save(loaded);
    const ControlStateRecord again = settings.load();
    checkLoaded(again);
    for (const OptionSpec& option : optionTable()) {
        const QString name = option.name();
        if (loaded.value(name) != again.value(name))
            fail("an option changed on its way through save and load",
                 name + QLatin1Char(' ') + describe(loaded.value(name)) + QStringLiteral(" -> ") +
                     describe(again.value(name)));
    }
    QFile::remove(path);
}
