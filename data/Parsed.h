#pragma once

#include <QString>
#include <optional>
#include <utility>

namespace data {

/// What a reader of outside text gives back: the value, or what is wrong with the text and
/// where. Bad text is an expected answer of a parser, not a failure of the program, so it comes
/// back as a value; the caller that cannot go on without it throws a Failure with the error.
template <typename T>
class Parsed
{
public:
    static Parsed success(T value) { return Parsed(std::move(value), QString()); }
    static Parsed failure(QString error) { return Parsed(std::nullopt, std::move(error)); }

    bool ok() const noexcept { return m_value.has_value(); }
    explicit operator bool() const noexcept { return ok(); }
    /// The value; only when ok().
    const T &value() const & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    /// What is wrong and where; empty when ok().
    const QString &error() const noexcept { return m_error; }

private:
    Parsed(std::optional<T> value, QString error) : m_value(std::move(value)), m_error(std::move(error)) {}

    std::optional<T> m_value;
    QString m_error;
};

} // namespace data
