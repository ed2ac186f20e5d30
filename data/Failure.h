#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace data {

/// The one exception type of the program's services: "cannot do it". It carries the message
/// for the user (a driver's diagnostic, a file's path, the engine's error) and, where there is
/// one, the technical cause beneath it. Only ui/ and the command line show it.
/// A refusal is a failure the user can mend (nothing found, no such template, a bad argument);
/// the command line exits 1 for it and 2 for every other failure. A printer refusal is the
/// refusal of a print job before anything was sent, for a reason of the printer (unknown,
/// stopped, out of paper, media the template does not fit, a grid too coarse for a barcode);
/// the command line exits 3 for it.
class Failure : public std::exception
{
public:
    enum class Kind { Failed, Refused, PrinterRefused };

    explicit Failure(QString message, QString cause = QString(), Kind kind = Kind::Failed)
        : m_message(std::move(message)), m_cause(std::move(cause)), m_kind(kind),
          m_utf8(m_message.toUtf8())
    {
    }
    static Failure refusal(QString message) { return Failure(std::move(message), QString(), Kind::Refused); }
    static Failure printerRefusal(QString message)
    {
        return Failure(std::move(message), QString(), Kind::PrinterRefused);
    }

    const QString &message() const noexcept { return m_message; }
    /// The technical cause (an errno text, a driver's state code); may be empty.
    const QString &cause() const noexcept { return m_cause; }
    Kind kind() const noexcept { return m_kind; }
    /// True for every refusal, a printer refusal included.
    bool isRefusal() const noexcept { return m_kind != Kind::Failed; }
    bool isPrinterRefusal() const noexcept { return m_kind == Kind::PrinterRefused; }
    /// The message in UTF-8: what() of every exception of this program is UTF-8.
    const char *what() const noexcept override { return m_utf8.constData(); }

    /// The user's message of any exception: a Failure's own, or what() read as UTF-8.
    static QString messageOf(const std::exception &e)
    {
        if (const auto *failure = dynamic_cast<const Failure *>(&e))
            return failure->message();
        return QString::fromUtf8(e.what());
    }

private:
    QString m_message;
    QString m_cause;
    Kind m_kind;
    QByteArray m_utf8;
};

} // namespace data
