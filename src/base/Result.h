#pragma once

#include <QString>

#include <utility>

namespace folivo {

// What a core entry point answers: success, or a failure with a message for the user that
// names the file concerned. The core never prints; whoever called decides how to show it.
class [[nodiscard]] Result {
public:
    static Result success() { return Result(); }
    static Result failure(QString message) { return Result(std::move(message)); }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    // Empty on success.
    const QString& message() const { return m_message; }

private:
    Result() = default;
    explicit Result(QString message) : m_failed(true), m_message(std::move(message)) {}

    bool m_failed = false;
    QString m_message;
};

} // namespace folivo
