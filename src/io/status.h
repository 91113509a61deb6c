#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace io {

// The outcome of a file operation: success, or the description of what failed (for a file system failure,
// the file's own error string), ready to be shown to the user as it is. A success may carry a warning the
// user must still be told (a replaced file that could not keep its owner).
class Status
{
public:
    static Status success() { return Status(); }
    static Status failure(const QString& description) { return Status(description); }
    static Status successWithWarning(const QString& warning)
    {
        Status status;
        status.m_warning = warning;
        return status;
    }

    bool ok() const { return !m_description.has_value(); }
    explicit operator bool() const { return ok(); }
    // Empty on success.
    QString description() const { return m_description.value_or(QString()); }
    // Empty unless a success has something to say.
    QString warning() const { return m_warning; }

private:
    Status() = default;
    explicit Status(const QString& description)
        : m_description(description)
    {
    }

    std::optional<QString> m_description;
    QString m_warning;
};

// A value, or the failure that kept it from being made.
template <typename T> class Result
{
public:
    Result(T value)
        : m_value(std::move(value))
        , m_status(Status::success())
    {
    }
    Result(Status failure)
        : m_status(std::move(failure))
    {
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *m_value; }
    T& value() { return *m_value; }
    const Status& status() const { return m_status; }
    QString description() const { return m_status.description(); }

private:
    std::optional<T> m_value;
    Status m_status;
};

} // namespace io
