// Template text loader and renderer: any bytes given to TLabelReport::LoadFromStr either load
// or are refused with a message; what loads is then rendered with two records into a PDF in
// memory. A crash, a sanitizer report or an uncaught exception is a finding. The parser alone
// is fuzzed much faster by fuzz_template_text.

#include "data/Failure.h"
#include "labels/LabelReport.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QGuiApplication *application = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept for the whole run: fonts and the paint engines need the application object.
    application = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(bytes), qsizetype(size));
    labels::TLabelReport report;
    if (!report.LoadFromStr(text)) {
        if (report.lastError().isEmpty()) {
            std::fprintf(stderr, "refused template text without a message\n");
            std::abort();
        }
        return 0;
    }

    // What loaded must save to a text that loads again.
    const QString saved = report.SaveToStr();
    labels::TLabelReport again;
    if (!again.LoadFromStr(saved)) {
        std::fprintf(stderr, "saved text does not load: %s\n", qPrintable(again.lastError()));
        std::abort();
    }

    report.PrepareRecordset();
    const QStringList fields = report.definition().fields;
    const QString values[2] = {QStringLiteral("6901234567892"), QStringLiteral("货品 [#名称#] ;{}")};
    for (const QString &value : values) {
        report.DetailGrid().Recordset().Append();
        for (const QString &name : fields)
            if (labels::LabelField *field = report.FieldByName(name))
                field->setText(value);
        report.DetailGrid().Recordset().Post();
    }

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    try {
        report.render(&writer, labels::DisplayMode::Export);
    } catch (const data::Failure &failure) {
        // A barcode that cannot be encoded is refused with a message, which is the contract.
        if (failure.message().isEmpty()) {
            std::fprintf(stderr, "render failed without a message\n");
            std::abort();
        }
    }
    return 0;
}
