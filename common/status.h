#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace common {

// The outcome of an operation that gives nothing back: success, or a failure with the
// reason as the system or the library words it.
class [[nodiscard]] Status
{
public:
    Status() = default; // success
    static Status success() { return Status(); }
    static Status failure(QString why) { return Status(std::move(why)); }

    bool ok() const { return !m_failed; }
    const QString &error() const { return m_error; }

private:
    explicit Status(QString why) : m_failed(true), m_error(std::move(why)) {}

    bool m_failed = false;
    QString m_error;
};

// A value, or the reason there is none.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Status failure) : m_error(failure.error()) {}

    bool ok() const { return m_value.has_value(); }
    const T &value() const { return *m_value; }
    const QString &error() const { return m_error; }
    Status status() const { return ok() ? Status::success() : Status::failure(m_error); }

private:
    std::optional<T> m_value;
    QString m_error;
};

} // namespace common
