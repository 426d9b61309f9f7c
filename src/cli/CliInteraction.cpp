/*
 * Handles the terminal side of adding files from the command line. Each refused file is recorded
 * and its message is written to standard error. A locked PDF is first tried with the
 * --password-file lines in order. After those lines run out, the user is asked at the terminal
 * with echo turned off, or the file is skipped when standard input is not a terminal. The whole
 * add asks only once whether the first typed answer applies to all later files.
 */
#include "cli/CliInteraction.h"

#include "cli/CliText.h"
#include "engine/ImageSupport.h"

#include <QFile>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>

#include <optional>

namespace folivo::cli {

namespace {

// Turns the terminal's echo off while a password is typed, and back on whatever happens.
class EchoOff {
public:
    EchoOff()
    {
        // When standard input is not a terminal, tcgetattr fails, nothing is changed and the
        // destructor restores nothing.
        if (tcgetattr(STDIN_FILENO, &m_saved) != 0)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // Only a successful change is undone later, so a failed tcsetattr never writes back the
        // saved settings.
        m_active = tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (m_active)
            tcsetattr(STDIN_FILENO, TCSANOW, &m_saved);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios m_saved = {};
    bool m_active = false;
};

std::optional<QString> readLine(QTextStream& in)
{
    QString line;
    if (!in.readLineInto(&line))
        return std::nullopt;
    return line;
}

} // namespace

TypedAnswer readPasswordAnswer(QTextStream& in)
{
    const std::optional<QString> line = readLine(in);
    // Only the exact line ":cancel" cancels, as does the end of input. A line like " :cancel" is
    // taken as a password.
    if (!line || *line == QLatin1String(":cancel"))
        return {TypedAnswer::Kind::Cancel, {}};
    if (line->isEmpty())
        return {TypedAnswer::Kind::Skip, {}};
    return {TypedAnswer::Kind::Password, *line};
}

bool readYes(QTextStream& in)
{
    const std::optional<QString> line = readLine(in);
    return line && line->trimmed().startsWith(QLatin1Char('y'), Qt::CaseInsensitive);
}

CliInteraction::CliInteraction(QStringList passwords, QTextStream& err)
    : m_passwords(std::move(passwords)), m_err(err)
{}

PasswordAnswer CliInteraction::askPassword(const PasswordRequest& request)
{
    // A new file starts again from the first password line, and each retry of the same file moves
    // on to the next line. With lines {a, b}, a file gets a, then b on its first retry, then the
    // user or a skip.
    if (!request.retry)
        m_nextLine = 0;
    if (m_nextLine < m_passwords.size())
        return {PasswordAnswer::Choice::Unlock, m_passwords.at(m_nextLine++), false};
    if (!canAsk())
        return {PasswordAnswer::Choice::Skip, {}, false};
    return askUser(request);
}

void CliInteraction::reportRefused(const QUrl& file, RefusalReason reason, const QString& given)
{
    m_refused.append(file);
    // The name typed on the command line wins. Otherwise a file URL shows its local path and any
    // other URL shows its full text.
    const QString path =
        m_typed.value(file, file.isLocalFile() ? file.toLocalFile() : file.toString());
    // The image itself may be fine: without the image support no image is read. Standard
    // error said so once as the run started; the report (--json) says it with each image.
    QString refusal = given;
    // The note about missing image support goes only into the recorded refusal. Standard error
    // gets the plain message, because the problem was already reported there once at startup.
    if (reason == RefusalReason::UnreadableImage) {
        if (const Expected<const ImageSupport*> images = imageSupport(); !images)
            refusal += QLatin1Char(' ') + qtTrId("ImageSupportUnavailable").arg(images.message());
    }
    m_refusals.append({path, refusal});
    // The message names the file only; in a walked folder the path tells which one.
    tell(m_err, !path.isEmpty() && !given.contains(path)
                    ? given + QStringLiteral(" (") + path + QLatin1Char(')')
                    : given);
    m_err.flush();
}

bool CliInteraction::canAsk() const
{
    return isatty(STDIN_FILENO) != 0;
}

PasswordAnswer CliInteraction::askUser(const PasswordRequest& request)
{
    // Static, so that input buffered beyond one line by an earlier question is not lost before the
    // next one.
    static QTextStream in(stdin);
    const QString path =
        m_typed.value(request.file, request.file.isLocalFile() ? request.file.toLocalFile()
                                                               : request.file.toString());
    m_err << "folivo-cli: "
          << printable(qtTrId(request.retry ? "CliPasswordWrongAsk" : "CliPasswordAsk").arg(path))
          << ' ';
    m_err.flush();
    TypedAnswer typed;
    {
        // The scope ends echo suppression right after the password line, so the yes/no reply below
        // is echoed.
        EchoOff quiet;
        typed = readPasswordAnswer(in);
    }
    // The typed line end was not echoed either.
    m_err << "\n";
    m_err.flush();

    PasswordAnswer answer;
    switch (typed.kind) {
    case TypedAnswer::Kind::Cancel:
        answer.choice = PasswordAnswer::Choice::Cancel;
        // A cancel returns at once, so the apply-to-all question is not asked.
        return answer;
    case TypedAnswer::Kind::Skip:
        answer.choice = PasswordAnswer::Choice::Skip;
        break;
    case TypedAnswer::Kind::Password:
        answer.choice = PasswordAnswer::Choice::Unlock;
        answer.password = typed.password;
        break;
    }
    // Asked after the first answer that is not a cancel, and never again during this interaction's
    // life.
    if (!m_applyToAllAsked) {
        m_applyToAllAsked = true;
        m_err << "folivo-cli: " << qtTrId("CliApplyToAllAsk") << ' ';
        m_err.flush();
        answer.applyToAll = readYes(in);
    }
    return answer;
}

} // namespace folivo::cli
