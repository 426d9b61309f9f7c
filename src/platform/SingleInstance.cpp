/*
 * Gives the program one running instance per session over D-Bus. The first process calls claim():
 * it attaches an ApplicationAdaptor, registers this object at objectPath(), then takes the service
 * name. A later process calls handOver() instead, which sends Activate or Open to whoever holds
 * the name. In the holding process the adaptor turns those incoming calls into the owner's
 * activateRequested or openRequested signals.
 */
#include "platform/SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>

namespace folivo {

SingleInstance::SingleInstance(QString serviceName, QObject* parent)
    : QObject(parent), m_serviceName(std::move(serviceName))
{}

QString SingleInstance::objectPath(const QString& serviceName)
{
    QString path = serviceName;
    // Object path elements allow no dots or hyphens, so "my-app.x" becomes "/my_app/x"; claim and
    // handOver both derive the path here, so both sides agree.
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return QLatin1Char('/') + path;
}

bool SingleInstance::claim(const QDBusConnection& connection)
{
    if (!connection.isConnected())
        return false;
    QDBusConnection bus = connection;
    // The adaptor becomes a child of this and must exist before registerObject, which exports its
    // slots as the org.freedesktop.Application interface.
    new ApplicationAdaptor(this);
    if (!bus.registerObject(objectPath(m_serviceName), this))
        return false;
    // Taken without queueing: of two processes started together exactly one gets it.
    if (!bus.registerService(m_serviceName)) {
        // Undoes the object registration, so a process that lost the name serves nothing at the
        // path.
        bus.unregisterObject(objectPath(m_serviceName));
        return false;
    }
    return true;
}

bool SingleInstance::handOver(const QString& serviceName, const QStringList& paths,
                              const QDBusConnection& connection)
{
    if (!connection.isConnected())
        return false;
    const QString interface = QStringLiteral("org.freedesktop.Application");
    QDBusMessage call;
    if (paths.isEmpty()) {
        call = QDBusMessage::createMethodCall(serviceName, objectPath(serviceName), interface,
                                              QStringLiteral("Activate"));
        call << QVariantMap();
    } else {
        // Relative paths are made absolute here, against this process's working directory, because
        // the receiving process has a different one.
        QStringList uris;
        for (const QString& path : paths)
            uris.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())
                            .toString(QUrl::FullyEncoded));
        call = QDBusMessage::createMethodCall(serviceName, objectPath(serviceName), interface,
                                              QStringLiteral("Open"));
        call << uris << QVariantMap();
    }
    // Events keep flowing while waiting: the process that answers may be this one (tests).
    const QDBusMessage reply = connection.call(call, QDBus::BlockWithGui, 10000);
    // Only a method reply counts; an error reply, no holder or the 10-second timeout all give
    // false.
    return reply.type() == QDBusMessage::ReplyMessage;
}

ApplicationAdaptor::ApplicationAdaptor(SingleInstance* owner)
    : QDBusAbstractAdaptor(owner), m_owner(owner)
{}

void ApplicationAdaptor::Activate(const QVariantMap&)
{
    Q_EMIT m_owner->activateRequested();
}

void ApplicationAdaptor::Open(const QStringList& uris, const QVariantMap&)
{
    QStringList paths;
    // Only local files: a URI of another scheme names nothing Folivo can read.
    for (const QString& uri : uris) {
        const QUrl url(uri, QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    // An Open whose URIs were all rejected still brings the window forward.
    if (paths.isEmpty())
        Q_EMIT m_owner->activateRequested();
    else
        Q_EMIT m_owner->openRequested(paths);
}

void ApplicationAdaptor::ActivateAction(const QString&, const QVariantList&, const QVariantMap&)
{
    // The action name and parameter are ignored; every action only activates.
    Q_EMIT m_owner->activateRequested();
}

} // namespace folivo
