#pragma once

#include "options/OptionKeys.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace folivo {

// Where the two passwords are kept between runs: the desktop's key store in the programs, a
// fake in tests. Plain settings never hold them.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    // Whether a store answers at all.
    virtual bool isAvailable() { return true; }
    // The same, answered later on context's thread, so a window never waits for the store;
    // answer is not called once context is gone, and the store must live as long as context.
    virtual void checkAvailable(QObject* context, std::function<void(bool)> answer);
    virtual std::optional<QString> readSecret(const QString& key) = 0;
    virtual bool writeSecret(const QString& key, const QString& value) = 0;
    virtual void removeSecret(const QString& key) = 0;
};

// The option controls as they are kept between runs: the window restores them at start and
// writes them when it closes; folivo-cli --settings starts from them. Each stored value is
// read back as its option's kind, and a value outside what its option allows is ignored (a
// quality of 1.5 or colour model 4 written by hand never reaches a control).
class OptionSettings {
public:
    // Without a secret store the passwords are neither read nor kept.
    explicit OptionSettings(SecretStore* secrets = nullptr) : m_secrets(secrets) {}

    // The stored options; a key that is not stored, or not usable, is left unset so its
    // control keeps its panel value. A typed zoom comes back only with the typed
    // magnification (-1) it belongs to. A password an older version or a hand edit left in
    // the plain settings moves into the key store and out of the file.
    ControlStateRecord load() const;
    // The same for a reader that never writes the settings (folivo-cli): a password left in
    // the plain settings is taken from there and stays where it is, for the window to move.
    ControlStateRecord read() const;

    // Writes every stored option of controls, each flushed at once, as the write rules say: an
    // opening page of 0 or less leaves the stored one, a zoom is written only with a typed or
    // preset magnification, an empty destination folder or control-state dictionary is
    // removed.
    void save(const ControlStateRecord& controls) const;

    // Whether the last load or save met a password that no key store keeps: one typed with no
    // store to take it, one found in the plain settings, or one the saved settings want while
    // no store answers. The user is to be told (once: see noKeyStoreNoticeGiven).
    bool secretNotKept() const { return m_secretNotKept; }

private:
    ControlStateRecord load(bool takeOverPlainPasswords) const;
    // The password options and the box that says each one is wanted.
    bool secretWanted(const QString& name, const ControlStateRecord& controls) const;
    void noteSecretNotKept() const;

    SecretStore* m_secrets;
    mutable bool m_secretNotKept = false;
};

// Whether the user has been told that passwords are not kept when no key store answers. The
// mark is written by whoever showed the message, once it was answered: a message skipped or
// closed with the window is given again on the next occasion.
bool noKeyStoreNoticeGiven();
void markNoKeyStoreNoticeGiven();

} // namespace folivo
