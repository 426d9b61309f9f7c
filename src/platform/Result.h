#pragma once

#include <QString>

#include <type_traits>
#include <utility>
#include <variant>

namespace folivo {

// What went wrong, in the few classes a caller acts on differently: a command line maps them
// to exit codes, a window to where it sends the user.
enum class FailureKind {
    Other,
    InvalidInput, // a value the user gave (an option, a name, a password) is not acceptable
    Unreadable,   // a file or folder cannot be read, or its content is damaged
    Unwritable,   // an output cannot be written where it was asked for
    Unsupported,  // the input is sound but of a kind this build does not handle
    Cancelled,    // the user stopped the work
};

// Why something failed: its class and a message for the user that names the file or value
// concerned.
struct Failure {
    FailureKind kind = FailureKind::Other;
    QString reason;
};

// What an entry point between the parts answers: a value, or a failure. The core never
// prints; whoever called decides how to show the reason. Result is the form without a value.
template <typename T> class [[nodiscard]] Expected {
public:
    // Implicit both ways, so an entry point returns its value or a Failure as they come.
    Expected(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Expected(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}
    static Expected failure(QString reason, FailureKind kind = FailureKind::Other)
    {
        return Expected(Failure{kind, std::move(reason)});
    }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only on success.
    const T& value() const& { return std::get<0>(m_state); }
    T& value() & { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const T* operator->() const { return &value(); }
    const T& operator*() const& { return value(); }
    T valueOr(T fallback) const& { return ok() ? value() : std::move(fallback); }

    // The failure; only when not ok().
    const Failure& error() const { return std::get<1>(m_state); }
    // Empty on success.
    QString message() const { return ok() ? QString() : error().reason; }
    FailureKind kind() const { return ok() ? FailureKind::Other : error().kind; }

private:
    std::variant<T, Failure> m_state;
};

template <> class [[nodiscard]] Expected<void> {
public:
    Expected(Failure failure) : m_failed(true), m_failure(std::move(failure)) {}
    static Expected success() { return Expected(); }
    static Expected failure(QString reason, FailureKind kind = FailureKind::Other)
    {
        return Expected(Failure{kind, std::move(reason)});
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }

    const Failure& error() const { return m_failure; }
    // Empty on success.
    const QString& message() const { return m_failure.reason; }
    FailureKind kind() const { return m_failure.kind; }

private:
    Expected() = default;

    bool m_failed = false;
    Failure m_failure;
};

using Result = Expected<void>;

} // namespace folivo
