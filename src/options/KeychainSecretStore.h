#pragma once

#include "options/OptionSettings.h"

namespace folivo {

// The desktop's credential store (the Secret Service of GNOME Keyring or KWallet) through
// QtKeychain: one item per password under the application's name. Never falls back to a
// plain file; without a store nothing is kept. Each call waits for the store's answer.
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("com.velturn.folivo"));

    bool isAvailable() override;
    std::optional<QString> readSecret(const QString& key) override;
    bool writeSecret(const QString& key, const QString& value) override;
    void removeSecret(const QString& key) override;

private:
    QString m_service;
    // Known once a job has run: a store that did not answer is not asked again this run.
    std::optional<bool> m_available;
};

} // namespace folivo
