#pragma once

#include <QString>

namespace labels {

/// True when the text a reader decoded, @p decoded, carries what the barcode was to carry,
/// @p expected, where the two are written differently: for "gs1datamatrix" and "gs1128" the
/// same application identifiers with the same values, in the same order, whether the reader
/// gives them bracketed or raw with group separators. False for every other symbology, whose
/// texts must be equal.
bool readBackCarries(const QString &symbology, const QString &expected, const QString &decoded);

} // namespace labels
