/*
 * Wraps QtKeychain jobs that read, write and delete one password item per key under a service
 * name, and remembers in a shared optional whether a credential store answered at all. The
 * blocking calls run each job inside an event loop of their own, while checkAvailable starts a
 * heap job and answers through a callback on the context object. Once a job reports that no store
 * exists, every later call returns at once without asking again; while the answer is still
 * unknown, calls go ahead and their job settles it.
 */
#include "options/KeychainSecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace folivo {

namespace {

// Runs a job to its end: the store may first ask the user to unlock it.
void runToEnd(QKeychain::Job& job)
{
    // The job lives on the caller's stack, so it must not delete itself once it has finished.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    // Connected before start so the finish cannot be missed; exec returns only after finished
    // fires.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

bool storeMissing(QKeychain::Error error)
{
    // Only these errors count as no store. Any other error, such as the probe key not being found,
    // shows that a store answered.
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::OtherError;
}

// A read of an item that need not exist tells whether a store answers at all.
constexpr char kProbeKey[] = "availability";

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

bool KeychainSecretStore::isAvailable()
{
    if (!*m_available) {
        QKeychain::ReadPasswordJob probe(m_service);
        probe.setKey(QString::fromLatin1(kProbeKey));
        runToEnd(probe);
        *m_available = !storeMissing(probe.error());
    }
    return **m_available;
}

void KeychainSecretStore::checkAvailable(QObject* context, std::function<void(bool)> answer)
{
    // A known answer still goes through a zero timer, so the callback never runs inside this call.
    if (*m_available) {
        QTimer::singleShot(0, context,
                           [answer = std::move(answer), known = **m_available] { answer(known); });
        return;
    }
    // Deletes itself once finished; the store may be gone by then, its answer is not.
    auto* probe = new QKeychain::ReadPasswordJob(m_service);
    probe->setInsecureFallback(false);
    probe->setKey(QString::fromLatin1(kProbeKey));
    // The lambda holds its own share of the flag, so it may run after the store is gone. Because
    // it is tied to context, it is dropped if context is destroyed first.
    QObject::connect(probe, &QKeychain::Job::finished, context,
                     [available = m_available, answer = std::move(answer)](QKeychain::Job* job) {
                         *available = !storeMissing(job->error());
                         answer(**available);
                     });
    probe->start();
}

std::optional<QString> KeychainSecretStore::readSecret(const QString& key)
{
    // Only a store already known to be absent stops the call here; an unknown state lets the job
    // run and record the answer.
    if (*m_available == false)
        return std::nullopt;
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    runToEnd(job);
    *m_available = !storeMissing(job.error());
    // A missing entry leaves the store marked available but gives no value.
    if (job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

bool KeychainSecretStore::writeSecret(const QString& key, const QString& value)
{
    if (*m_available == false)
        return false;
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    runToEnd(job);
    *m_available = !storeMissing(job.error());
    return job.error() == QKeychain::NoError;
}

void KeychainSecretStore::removeSecret(const QString& key)
{
    if (*m_available == false)
        return;
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    runToEnd(job);
    *m_available = !storeMissing(job.error());
}

} // namespace folivo
