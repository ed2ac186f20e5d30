// Label stock catalogue files: any bytes given to the paper-size and product-template readers
// either read or are refused with a message that names the file; what reads has labels of a
// real size in a bounded grid, and its equivalents resolve and search without harm. A crash,
// a sanitizer report, a hang or an uncaught exception is a finding.

#include "labels/LabelStock.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

bool length(double mm)
{
    return std::isfinite(mm) && mm >= 0 && mm <= 2000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char *>(bytes), qsizetype(size));
    const QString file = QStringLiteral("fuzz-templates.xml");

    labels::PaperSizes papers{{QStringLiteral("A4"), QSizeF(210, 297)}};
    const data::Parsed<labels::PaperSizes> sizes = labels::parsePaperSizes(xml, file);
    check(sizes.ok() || sizes.error().startsWith(file), "paper sizes refused without naming the file");
    if (sizes.ok())
        papers.insert(sizes.value());

    const data::Parsed<QList<labels::LabelStock>> parsed = labels::parseStockFile(xml, file, papers);
    if (!parsed.ok()) {
        check(parsed.error().startsWith(file), "templates refused without naming the file");
        return 0;
    }
    QStringList problems;
    const QList<labels::LabelStock> stocks = labels::resolveEquivalents(parsed.value(), &problems);
    check(stocks.size() + problems.size() == parsed.value().size(), "an equivalent lost without a word");
    for (const labels::LabelStock &s : stocks) {
        check(!s.part.isEmpty() && s.equivalentOf.isEmpty(), "a stock without its product code or unresolved");
        check(length(s.labelWidthMm) && s.labelWidthMm > 0 && length(s.labelHeightMm) && s.labelHeightMm > 0,
              "a label without a size");
        check(length(s.paperWidthMm) && s.paperWidthMm > 0 && length(s.paperHeightMm) && s.paperHeightMm > 0,
              "a paper without a size");
        check(s.columns >= 1 && s.columns <= 1000 && s.rows >= 1 && s.rows <= 1000, "a grid out of bounds");
        check(length(s.marginLeftMm) && length(s.marginTopMm) && length(s.gapXMm) && length(s.gapYMm)
                  && s.cornerRadiusMm >= 0 && s.cornerRadiusMm <= std::min(s.labelWidthMm, s.labelHeightMm) / 2,
              "a margin, gap or corner out of bounds");
    }
    if (!stocks.isEmpty())
        labels::searchStocks(stocks, stocks.first().part.left(3) + QStringLiteral(" 3x"));
    return 0;
}
