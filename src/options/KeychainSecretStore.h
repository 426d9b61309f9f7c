#pragma once

#include "options/OptionSettings.h"

#include <memory>

namespace folivo {

// The desktop's credential store (the Secret Service of GNOME Keyring or KWallet) through
// QtKeychain: one item per password under the application's name. Never falls back to a
// plain file; without a store nothing is kept. Each call but checkAvailable waits for the
// store's answer in an event loop of its own.
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("com.velturn.folivo"));

    bool isAvailable() override;
    void checkAvailable(QObject* context, std::function<void(bool)> answer) override;
    std::optional<QString> readSecret(const QString& key) override;
    bool writeSecret(const QString& key, const QString& value) override;
    void removeSecret(const QString& key) override;

private:
    QString m_service;
    // Known once a job has run: a store that did not answer is not asked again this run.
    // Shared with a check still running, which may end after the store.
    std::shared_ptr<std::optional<bool>> m_available = std::make_shared<std::optional<bool>>();
};

} // namespace folivo
