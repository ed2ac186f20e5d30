#pragma once

#include <QString>
#include <exception>

namespace data {

/// The one exception type of the program's services. It carries the failing layer's own
/// message (a driver's diagnostic, a file's path, the engine's error) for the caller to show;
/// only ui/ shows it, through the default error box or a message of its own.
class Failure : public std::exception
{
public:
    explicit Failure(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace data
