#pragma once

#include <QString>
#include <QStringView>
#include <QVector>
#include <optional>

// GS1 element strings for traceability barcodes: GS1 DataMatrix, GS1-128 and a QR code
// carrying a GS1 Digital Link URI. A barcode of one of them holds, as its text, the
// application identifiers and the fields that fill them:
//   (01)[#条码#](10)[#批号#](17)[#到期日#](21)[#序号#]
// Each value is checked and brought to the identifier's form before it is encoded: the GTIN
// gets its leading zeros and its check digit verified, a date of the label (2027-07-03)
// becomes YYMMDD, a weight in kilograms the six digits of (3103).

namespace labels {

class Record;

/// One application identifier and its value, as encoded.
struct Gs1Element
{
    QString ai;
    QString value;
    bool operator==(const Gs1Element &o) const { return ai == o.ai && value == o.value; }
};

/// True for "gs1datamatrix", "gs1128" and "gs1qr".
bool isGs1Symbology(const QString &symbology);

/// The element string, in the bracketed form "(01)06901234567892(10)A1", of @p pattern with
/// the fields of @p values: empty when every field it names is empty (nothing to encode).
/// Throws data::Failure naming the identifier, the field and the value for an identifier this
/// program does not write, a field left empty while others are not, or a value that breaks
/// its identifier's syntax or check digit.
QString gs1ElementText(const QString &pattern, const Record &values);

/// The elements of an element string: the bracketed form, or the raw form a scanner gives
/// (identifiers of fixed length run on, variable ones end at a group separator, ASCII 29).
/// Nothing when the text is neither.
std::optional<QVector<Gs1Element>> parseGs1Elements(QStringView text);

/// The GS1 Digital Link URI of the bracketed @p elementText on @p resolver (no trailing "/"):
/// the GTIN, batch and serial in the path, the dates and the weight as query parameters.
QString gs1DigitalLink(const QString &elementText, const QString &resolver = QStringLiteral("https://id.gs1.org"));

} // namespace labels
