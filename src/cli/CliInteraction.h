#pragma once

#include "shell/UserInteraction.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QUrl>

class QTextStream;

namespace folivo::cli {

// What one answer typed at the terminal asks for.
struct TypedAnswer {
    enum class Kind { Password, Skip, Cancel };
    Kind kind = Kind::Skip;
    QString password;
};

// Reads one answer from in: an empty line skips the file, ":cancel" or the end of input
// cancels the whole add, anything else is a password taken as typed.
TypedAnswer readPasswordAnswer(QTextStream& in);

// Reads a yes/no reply; only a line starting with y or Y is a yes, the end of input a no.
bool readYes(QTextStream& in);

// The command line's side of an add job: refused files go to standard error, locked PDFs
// get the --password-file lines in order and then, on a terminal only, the user's answers.
class CliInteraction : public UserInteraction {
public:
    CliInteraction(QStringList passwords, QTextStream& err);

    PasswordAnswer askPassword(const PasswordRequest& request) override;
    void reportRefused(const QUrl& file, RefusalReason reason, const QString& message) override;

    // Names file as typed on the command line in what is reported about it.
    void nameAs(const QUrl& file, const QString& typed) { m_typed.insert(file, typed); }

    // The files and folders reported refused so far.
    const QList<QUrl>& refused() const { return m_refused; }
    // The same, as typed or found, each with the message that told why.
    const QList<QPair<QString, QString>>& refusals() const { return m_refusals; }

protected:
    // Whether a terminal is there to ask; otherwise a locked file past the lines is skipped.
    virtual bool canAsk() const;
    virtual PasswordAnswer askUser(const PasswordRequest& request);

private:
    QStringList m_passwords;
    QTextStream& m_err;
    qsizetype m_nextLine = 0;
    bool m_applyToAllAsked = false;
    QList<QUrl> m_refused;
    QList<QPair<QString, QString>> m_refusals;
    QHash<QUrl, QString> m_typed;
};

} // namespace folivo::cli
