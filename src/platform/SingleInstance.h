#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace folivo {

// One window per user session: the first process takes the application's name on the session
// bus and answers org.freedesktop.Application (as a desktop entry with DBusActivatable
// expects); a later one hands its files to it and ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // serviceName is the application's identifier, "com.velturn.folivo".
    explicit SingleInstance(QString serviceName, QObject* parent = nullptr);

    // Takes the name and serves the interface; false when another process has the name or
    // there is no bus.
    bool claim(const QDBusConnection& connection = QDBusConnection::sessionBus());

    // Asks the process holding the name to open paths (none: to come to the front); true
    // once it has taken them. Waits a few seconds at most.
    static bool handOver(const QString& serviceName, const QStringList& paths,
                         const QDBusConnection& connection = QDBusConnection::sessionBus());

    // The object path of a name: "/com/velturn/folivo".
    static QString objectPath(const QString& serviceName);

Q_SIGNALS:
    // Local files asked for by another process or the desktop; the window comes to the front.
    void openRequested(const QStringList& paths);
    void activateRequested();

private:
    QString m_serviceName;
};

class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationAdaptor(SingleInstance* owner);

public Q_SLOTS:
    void Activate(const QVariantMap& platformData);
    void Open(const QStringList& uris, const QVariantMap& platformData);
    void ActivateAction(const QString& name, const QVariantList& parameter,
                        const QVariantMap& platformData);

private:
    SingleInstance* m_owner;
};

} // namespace folivo
