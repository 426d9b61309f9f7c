#include "options/KeychainSecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace folivo {

namespace {

// Runs a job to its end: the store may first ask the user to unlock it.
void runToEnd(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

bool storeMissing(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::OtherError;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

bool KeychainSecretStore::isAvailable()
{
    if (!m_available) {
        // A read of an item that need not exist tells whether a store answers at all.
        QKeychain::ReadPasswordJob probe(m_service);
        probe.setKey(QStringLiteral("availability"));
        runToEnd(probe);
        m_available = !storeMissing(probe.error());
    }
    return *m_available;
}

std::optional<QString> KeychainSecretStore::readSecret(const QString& key)
{
    if (m_available == false)
        return std::nullopt;
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    runToEnd(job);
    if (storeMissing(job.error()))
        m_available = false;
    if (job.error() != QKeychain::NoError)
        return std::nullopt;
    m_available = true;
    return job.textData();
}

bool KeychainSecretStore::writeSecret(const QString& key, const QString& value)
{
    if (m_available == false)
        return false;
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    runToEnd(job);
    if (storeMissing(job.error()))
        m_available = false;
    return job.error() == QKeychain::NoError;
}

void KeychainSecretStore::removeSecret(const QString& key)
{
    if (m_available == false)
        return;
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    runToEnd(job);
    if (storeMissing(job.error()))
        m_available = false;
}

} // namespace folivo
