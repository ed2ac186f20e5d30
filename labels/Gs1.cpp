/*
 * Turns a label's barcode pattern into a checked GS1 element string, reads such strings back and
 * rewrites them as a Digital Link. gs1ElementText splits the pattern at its identifiers, fills in
 * the record's fields and passes each value through normalised, which returns the encoded form or
 * a reason that ends up in the thrown failure. parseGs1Elements goes the other way, and
 * gs1DigitalLink builds on it. The table of rules serves both writing and raw reading; it is
 * constant, so no call depends on an earlier one.
 */
#include "labels/Gs1.h"

#include "data/Failure.h"
#include "data/Quoted.h"
#include "data/ScaleBarcode.h"
#include "labels/Record.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace labels {

namespace {

enum class Syntax { Gtin, Date, Text20, Weight };

// The syntax steers writing, in normalised; the fixed length matters only to parseGs1Elements when
// it cuts up raw text.
struct AiRule
{
    const char16_t *ai;
    Syntax syntax;
    int fixedLength;  ///< 0: variable, ended by a group separator
};

// No identifier here may begin with another one: the raw parser tries two characters, then three,
// then four, and takes the first hit, so "3103" is found only because "31" and "310" are not
// listed. An identifier added here also belongs in the message of gs1ElementText and in a key list
// of gs1DigitalLink, or the link leaves it out.
constexpr AiRule rules[] = {
    {u"01", Syntax::Gtin, 14}, {u"10", Syntax::Text20, 0}, {u"11", Syntax::Date, 6},
    {u"17", Syntax::Date, 6},  {u"21", Syntax::Text20, 0}, {u"3103", Syntax::Weight, 6},
};

const AiRule *ruleOf(QStringView ai)
{
    for (const AiRule &rule : rules)
        if (QStringView(rule.ai) == ai)
            return &rule;
    return nullptr;
}

// Compares with ASCII 0 to 9 because QChar::isDigit also accepts the digits of other scripts.
// Empty text is refused.
bool allDigits(QStringView text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

/// GS1's character set 82: the characters an alphanumeric identifier may carry.
bool isCset82(QStringView text)
{
    static const QString allowed = QStringLiteral("!\"%&'()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ_"
                                                  "abcdefghijklmnopqrstuvwxyz");
    for (const QChar c : text)
        if (!allowed.contains(c))
            return false;
    return true;
}

/// The value of @p raw in the form of @p rule, or the reason it cannot be.
std::optional<QString> normalised(const AiRule &rule, const QString &raw, QString *why)
{
    const QString text = raw.trimmed();
    switch (rule.syntax) {
    case Syntax::Gtin: {
        if (!allDigits(text) || (text.size() != 8 && text.size() != 12 && text.size() != 13 && text.size() != 14)) {
            *why = QCoreApplication::translate("Gs1", "a GTIN has 8, 12, 13 or 14 digits");
            return std::nullopt;
        }
        // 036000291452 stays as it is, since 2 is the check digit of its first eleven digits.
        // 690123456789 does not end in the 7 its first eleven call for, so it gains a 2 and
        // becomes 6901234567892.
        QString digits = text;
        // Twelve digits print as UPC-A when their last one is UPC-A's check digit, and as an
        // EAN-13 whose check digit the program adds otherwise: the GTIN is the one printed.
        if (digits.size() == 12 && data::gs1CheckDigitOf(QStringView(digits).chopped(1)) != digits.back().unicode() - u'0')
            digits += QChar(u'0' + data::gs1CheckDigitOf(digits));
        // Leading zeros leave the check digit as it was, because GS1 weights the digits from the
        // right: 036000291452 becomes 00036000291452 and still ends in a valid 2.
        const QString gtin = QString(14 - digits.size(), u'0') + digits;
        const int expected = data::gs1CheckDigitOf(QStringView(gtin).chopped(1));
        if (expected != gtin.back().unicode() - u'0') {
            *why = QCoreApplication::translate("Gs1", "the check digit is %1, not %2").arg(expected).arg(gtin.back());
            return std::nullopt;
        }
        return gtin;
    }
    case Syntax::Date: {
        QDate date;
        for (const QString &format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyyMMdd"), QStringLiteral("yyyy/MM/dd"),
                                      QStringLiteral("yyyy.MM.dd")}) {
            date = QDate::fromString(text, format);
            if (date.isValid())
                break;
        }
        if (!date.isValid() && text.size() == 6 && allDigits(text)) {
            // YYMMDD as GS1 writes it; a day of 00 stands for the month's end.
            const QString day = text.mid(4, 2) == QLatin1String("00") ? QStringLiteral("01") : text.mid(4, 2);
            // Day 00 is no calendar day, so 270200 is tested as 20270201, yet returned as it was
            // written.
            date = QDate::fromString(QStringLiteral("20") + text.left(4) + day, QStringLiteral("yyyyMMdd"));
            if (date.isValid())
                return text;
        }
        // Only two digits of the year are encoded, so other centuries are refused: 1999-05-01
        // would come out as 990501, the same as 2099-05-01.
        if (!date.isValid() || date.year() < 2000 || date.year() > 2099) {
            *why = QCoreApplication::translate("Gs1", "a date is written 2027-07-03 (or YYMMDD)");
            return std::nullopt;
        }
        return date.toString(QStringLiteral("yyMMdd"));
    }
    case Syntax::Text20:
        // Outer blanks are gone by now; one inside the value is refused, as the character set has
        // no space.
        if (text.isEmpty() || text.size() > 20 || !isCset82(text)) {
            *why = QCoreApplication::translate("Gs1", "1 to 20 letters, digits or GS1's punctuation");
            return std::nullopt;
        }
        return text;
    case Syntax::Weight: {
        // Six bare digits count as the encoded form already, in grams: 001250 passes unchanged,
        // and 123456 means 123.456 kg.
        if (text.size() == 6 && allDigits(text))
            return text;
        QString number = text;
        if (number.endsWith(QLatin1String("kg"), Qt::CaseInsensitive))
            number.chop(2);
        bool ok = false;
        const double kg = number.trimmed().toDouble(&ok);
        const qint64 grams = std::llround(kg * 1000);
        // The limit is tested on the rounded grams, so the result cannot outgrow six digits:
        // 1.250kg gives 1250 and then 001250, while 999.9996 rounds to 1000000 and is refused.
        if (!ok || !std::isfinite(kg) || kg < 0 || grams > 999999) {
            *why = QCoreApplication::translate("Gs1", "a net weight in kilograms below 1000, such as 1.250");
            return std::nullopt;
        }
        return QStringLiteral("%1").arg(grams, 6, 10, QLatin1Char('0'));
    }
    }
    // Reached only by a Syntax value without a case above, and *why stays unset then.
    return std::nullopt;
}

// Names come in the order of the text, repeats included. The match is lazy, so "[#a#][#b#]" yields
// a and b instead of one long name.
QStringList fieldsIn(const QString &text)
{
    QStringList names;
    static const QRegularExpression field(QStringLiteral("\\[#(.*?)#\\]"));
    for (auto it = field.globalMatch(text); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

QString merged(const QString &text, const Record &values)
{
    QString out = text;
    for (const QString &name : fieldsIn(text))
        out.replace(QStringLiteral("[#") + name + QStringLiteral("#]"), values.value(name));
    return out;
}

/// The pattern split at its identifiers: "(01)" and what follows up to the next "(" that
/// opens an identifier outside a field.
QVector<std::pair<QString, QString>> splitPattern(const QString &pattern)
{
    QVector<std::pair<QString, QString>> parts;
    static const QRegularExpression ai(QStringLiteral("\\((\\d{2,4})\\)"));
    qsizetype at = 0;
    QRegularExpressionMatch match = ai.match(pattern, at);
    // A pattern that opens with anything but an identifier gives no parts, which gs1ElementText
    // turns into a failure.
    if (!match.hasMatch() || match.capturedStart() != 0)
        return parts;
    while (match.hasMatch()) {
        const QRegularExpressionMatch next = ai.match(pattern, match.capturedEnd());
        const qsizetype end = next.hasMatch() ? next.capturedStart() : pattern.size();
        parts.append({match.captured(1), pattern.mid(match.capturedEnd(), end - match.capturedEnd())});
        match = next;
        at = end;
    }
    return parts;
}

} // namespace

bool isGs1Symbology(const QString &symbology)
{
    const QString name = symbology.trimmed().toLower();
    return name == u"gs1datamatrix" || name == u"gs1128" || name == u"gs1qr";
}

QString gs1ElementText(const QString &pattern, const Record &values)
{
    const QStringList named = fieldsIn(pattern);
    // all_of is true for an empty list, so a pattern of fixed text alone needs the first test, or
    // it would count as having nothing to encode. This runs before the pattern is checked: while
    // its named fields are all blank, even a malformed pattern returns quietly.
    const bool allEmpty = !named.isEmpty() && std::all_of(named.cbegin(), named.cend(), [&values](const QString &name) {
        return values.value(name).trimmed().isEmpty();
    });
    if (allEmpty)
        return QString();
    const auto parts = splitPattern(pattern);
    if (parts.isEmpty())
        throw data::Failure(QCoreApplication::translate("Gs1", "The GS1 barcode text \"%1\" does not start with an "
                                                               "application identifier such as (01).")
                                .arg(data::quoted(pattern)));
    QString out;
    for (const auto &[ai, valuePattern] : parts) {
        const AiRule *rule = ruleOf(ai);
        const QStringList fields = fieldsIn(valuePattern);
        const QString what = fields.isEmpty() ? QStringLiteral("(%1)").arg(ai)
                                              : QStringLiteral("(%1) %2").arg(ai, fields.join(QStringLiteral("、")));
        if (!rule)
            throw data::Failure(QCoreApplication::translate("Gs1", "The application identifier (%1) is not one this "
                                                                   "program writes: use (01), (10), (11), (17), (21) or "
                                                                   "(3103).")
                                    .arg(ai));
        const QString value = merged(valuePattern, values);
        // A blank value is an error by now: its identifier is not dropped to give a shorter
        // barcode.
        if (value.trimmed().isEmpty())
            throw data::Failure(QCoreApplication::translate("Gs1", "The field of %1 is empty.").arg(what));
        QString why;
        const std::optional<QString> form = normalised(*rule, value, &why);
        if (!form)
            throw data::Failure(QCoreApplication::translate("Gs1", "The value \"%1\" of %2 is not valid: %3.")
                                    .arg(data::quoted(value), what, why));
        out += QStringLiteral("(%1)%2").arg(ai, *form);
    }
    return out;
}

std::optional<QVector<Gs1Element>> parseGs1Elements(QStringView text)
{
    // Empty text gives an empty list and not nullopt; readBackCarries tests for that itself.
    QVector<Gs1Element> elements;
    if (text.startsWith(u'(')) {
        static const QRegularExpression element(QStringLiteral("\\((\\d{2,4})\\)([^(]*)"));
        qsizetype at = 0;
        while (at < text.size()) {
            // Anchored at the offset, each match must begin where the last one ended; otherwise
            // stray text between elements would be skipped over. Identifiers are not looked up in
            // this form, so (99) passes too.
            const QRegularExpressionMatch match = element.match(text.toString(), at, QRegularExpression::NormalMatch,
                                                                QRegularExpression::AnchorAtOffsetMatchOption);
            if (!match.hasMatch())
                return std::nullopt;
            elements.append({match.captured(1), match.captured(2)});
            at = match.capturedEnd();
        }
        return elements;
    }
    qsizetype at = 0;
    while (at < text.size()) {
        // Separators are skipped wherever an element could start, so one after a fixed-length
        // value, or several in a row, changes nothing.
        if (text.at(at) == QChar(29)) {
            ++at;
            continue;
        }
        const AiRule *rule = nullptr;
        for (int length = 2; length <= 4 && !rule; ++length)
            if (at + length <= text.size())
                rule = ruleOf(text.mid(at, length));
        if (!rule)
            return std::nullopt;
        const QStringView ai(rule->ai);
        at += ai.size();
        // A fixed value is cut by count, 14 characters after 01, and the whole text is refused
        // when fewer are left. A variable one runs to the next separator, or to the end of the
        // text when none follows.
        qsizetype end = rule->fixedLength > 0 ? at + rule->fixedLength : text.indexOf(QChar(29), at);
        if (end < 0 || end > text.size())
            end = rule->fixedLength > 0 ? -1 : text.size();
        if (end < 0)
            return std::nullopt;
        elements.append({ai.toString(), text.mid(at, end - at).toString()});
        at = end;
    }
    return elements;
}

QString gs1DigitalLink(const QString &elementText, const QString &resolver)
{
    const std::optional<QVector<Gs1Element>> elements = parseGs1Elements(elementText);
    QString path, query;
    if (!elements)
        return QString();
    const auto find = [&elements](const char16_t *ai) -> QString {
        for (const Gs1Element &e : *elements)
            if (e.ai == QStringView(ai))
                return e.value;
        return QString();
    };
    // (01)06901234567892(10)A/1(17)270703 becomes /01/06901234567892/10/A%2F1?17=270703 behind the
    // resolver. Unencoded, the slash in the batch would open a new path segment.
    const auto encoded = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    path = QStringLiteral("/01/") + find(u"01");
    for (const char16_t *key : {u"10", u"21"})
        if (const QString value = find(key); !value.isEmpty())
            path += QLatin1Char('/') + QString::fromUtf16(key) + QLatin1Char('/') + encoded(value);
    for (const char16_t *key : {u"11", u"17", u"3103"})
        if (const QString value = find(key); !value.isEmpty())
            query += (query.isEmpty() ? QLatin1Char('?') : QLatin1Char('&')) + QString::fromUtf16(key) + QLatin1Char('=')
                     + encoded(value);
    return resolver + path + query;
}

} // namespace labels
