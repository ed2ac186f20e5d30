#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace data {

/// Conversion between text and the bytes of a named, ASCII-compatible code page ("GBK" by
/// default, "UTF-8", or any other name the platform's converter knows). A character that the
/// code page cannot represent becomes "?", the code page's substitute; bytes that are not a
/// valid sequence of the code page come back as "?" as well. Conversions never fail.
/// Only code pages that hold ASCII as ASCII are accepted, since the settings file and the
/// cipher's hexadecimal text rely on it. Copies share their converters: use an object and its
/// copies from one thread only.
class CodePage
{
public:
    /// Throws Failure when the platform knows no ASCII-compatible code page of that name.
    explicit CodePage(QString name = QStringLiteral("GBK"));

    QString name() const { return m_name; }

    QByteArray fromText(const QString &text) const;
    QString toText(const QByteArray &bytes) const;

    static bool isKnown(const QString &name);

    class Converter;

private:
    QString m_name;
    std::shared_ptr<Converter> m_encoder;
    std::shared_ptr<Converter> m_decoder;
};

} // namespace data
