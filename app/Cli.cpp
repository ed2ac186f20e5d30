#include "app/Cli.h"

#include "app/CliInfo.h"
#include "data/AccountSets.h"
#include "data/ConnectionText.h"
#include "data/SuiteConnection.h"
#include "data/CredentialCipher.h"
#include "data/Database.h"
#include "data/Failure.h"
#include "data/Quoted.h"
#include "data/GoodsCsv.h"
#include "data/GoodsQueries.h"
#include "data/GoodsRow.h"
#include "data/IniFile.h"
#include "data/InstallSettings.h"
#include "data/ProgramDir.h"
#include "data/SettingsIo.h"
#include "data/Text.h"
#include "labels/BarcodeCheck.h"
#include "labels/LabelPrinter.h"
#include "labels/LabelReport.h"
#include "labels/PrintJob.h"
#include "labels/PrintRun.h"
#include "labels/TemplateStore.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app {

namespace {

void writeOut(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void writeErr(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

/// One line of standard input without its line break: the text "-" stands for on the command
/// line. Bounded like every other input: a credential is a short text.
QString standardInputLine()
{
    constexpr qsizetype limit = 64 * 1024;
    QByteArray bytes;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') {
        if (bytes.size() >= limit)
            throw data::Failure::refusal(
                QCoreApplication::translate("app::Cli", "The text on standard input is too long: at most %1 bytes.")
                    .arg(limit));
        bytes += char(c);
    }
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

const char usage[] = QT_TRANSLATE_NOOP("Cli",
    "usage: barcode-labels [--encipher TEXT | --decipher HEX]   (TEXT or HEX \"-\": one line of standard input)\n"
    "       barcode-labels --lookup KIND TEXT\n"
    "       barcode-labels --print KIND TEXT [--template NAME] [--copies N] [--skip-invalid]\n"
    "                      [--pdf FILE] [--printer NAME] [--no-wait] [--force-media]\n"
    "       barcode-labels --paths | --version | --help\n"
    "KIND is one of barcode, code, name, purchase, sales.\n"
    "--paths tells which settings and template files are used, and why. Without arguments the\n"
    "program opens its window.\n");

QString usageText()
{
    return QCoreApplication::translate("Cli", usage);
}

data::LookupKind lookupKind(const QString &kind)
{
    static const QHash<QString, data::LookupKind> kinds = {
        {QStringLiteral("barcode"), data::LookupKind::Barcode},
        {QStringLiteral("code"), data::LookupKind::Code},
        {QStringLiteral("name"), data::LookupKind::Name},
        {QStringLiteral("purchase"), data::LookupKind::PurchaseOrder},
        {QStringLiteral("sales"), data::LookupKind::SalesOrder},
    };
    const auto it = kinds.find(kind);
    if (it == kinds.end())
        throw data::Failure::refusal(QCoreApplication::translate("Cli", "Unknown look-up kind \"%1\": use barcode, code, name, purchase or sales.").arg(data::quoted(kind)));
    return *it;
}

/// Connects as the main window's start-up does and hands the account set's connection and
/// the look-up's query to @p use, which runs it.
void lookUp(const data::InstallSettings &install, const data::DbSettings &s, data::LookupKind kind, const QString &text,
            const std::function<void(data::Connection &, const data::GoodsQuery &)> &use)
{
    const data::SuiteConnector connector(install);
    const data::SuiteLogin login{s.serverIp, s.userName, s.password};
    data::Connection system;
    connector.openSystem(system, login, s.systemDatabase);
    data::Query listQuery(&system);
    const data::AccountSetList sets = connector.readAccountSets(listQuery);
    if (!sets.leftOutMessage.isEmpty())
        writeErr(sets.leftOutMessage);
    const int chosen = data::chooseAccountSet(sets.names, s.accountSetName);
    // A saved name that is not listed leaves the prefix alone, as at the first start-up.
    const QString accountSet = chosen >= 0 ? sets.names.at(chosen) : QString();

    data::Connection account;
    connector.openAccount(account, login, s.accountDatabasePrefix, accountSet);
    if (!account.isOpen())
        throw data::Failure::refusal(QStringLiteral("没有连接到数据库！"));
    if (data::trimmed(text).isEmpty())
        throw data::Failure::refusal(QStringLiteral("请输入查询内容！"));

    use(account, data::goodsQuery(kind, text));
}

/// Says on standard error which values of the look-up could not be read.
void reportUnreadable(const QVector<data::UnreadableCell> &cells, qint64 count, const QStringList &captions)
{
    if (count > 0)
        writeErr(data::unreadableCellsMessage(cells, count, captions));
}

QString optionValue(const QStringList &args, const QString &name, bool *present = nullptr)
{
    const int at = args.indexOf(name);
    if (present)
        *present = at >= 0;
    if (at < 0)
        return QString();
    if (at + 1 >= args.size())
        throw data::Failure::refusal(QCoreApplication::translate("Cli", "%1 needs a value.").arg(data::quoted(name)));
    return args.at(at + 1);
}

int run(const QStringList &args)
{
    const data::InstallSettings install = data::InstallSettings::load(data::programDir());
    const data::CredentialCipher cipher(install.credentialKey, install.codePage);
    const QString mode = args.value(1);

    if (mode == QLatin1String("--encipher") || mode == QLatin1String("--decipher")) {
        if (args.size() != 3)
            throw data::Failure::refusal(usageText());
        // "-" reads the text from standard input, so that a password need not stand in the
        // process list.
        const QString input = args.at(2) == QLatin1String("-") ? standardInputLine() : args.at(2);
        const bool encipher = mode == QLatin1String("--encipher");
        QString result;
        try {
            result = encipher ? cipher.encipher(input) : cipher.decipher(input);
        } catch (const data::Failure &failure) {
            // The cipher's own words stay, after what failed and what to give instead.
            throw data::Failure(
                encipher ? QCoreApplication::translate("app::Cli", "The text cannot be enciphered: %1").arg(failure.message())
                         : QCoreApplication::translate("app::Cli", "The text cannot be deciphered: %1\nGive the hexadecimal text "
                                                                   "that --encipher wrote.")
                               .arg(failure.message()),
                failure.cause(), failure.kind());
        }
        writeOut(result + u'\n');
        return 0;
    }

    if (mode != QLatin1String("--lookup") && mode != QLatin1String("--print"))
        throw data::Failure::refusal(usageText());
    if (args.size() < 4)
        throw data::Failure::refusal(usageText());
    const data::LookupKind kind = lookupKind(args.at(2));
    const QString text = args.at(3);

    const data::IniFile ini(data::systemIniPath(), install.codePage);
    const data::DbSettings settings = data::loadDbSettings(ini, cipher);

    if (mode == QLatin1String("--lookup")) {
        // Each row is written as it is read: a large result takes no more memory than a small
        // one, and the first lines come while the server still sends the rest.
        lookUp(install, settings, kind, text, [](data::Connection &account, const data::GoodsQuery &query) {
            QVector<data::UnreadableCell> cells;
            qint64 count = 0;
            data::writeGoodsCsv(account, query, stdout, &cells, &count);
            reportUnreadable(cells, count, data::GoodsRows(query.extraColumns).captions());
        });
        return 0;
    }

    bool hasTemplate = false, hasCopies = false, hasPdf = false, hasPrinter = false;
    const QString templateName = optionValue(args, QStringLiteral("--template"), &hasTemplate);
    const QString copies = optionValue(args, QStringLiteral("--copies"), &hasCopies);
    const QString pdf = optionValue(args, QStringLiteral("--pdf"), &hasPdf);
    const QString printerName = optionValue(args, QStringLiteral("--printer"), &hasPrinter);
    if (!hasPdf && !hasPrinter)
        throw data::Failure::refusal(QCoreApplication::translate("Cli", "Give --pdf FILE, --printer NAME or both."));
    // The printer is looked up and asked for before anything else, so that a wrong name ends
    // the run with the printers there are and nothing goes to any other printer.
    std::unique_ptr<labels::PrintJob> job;
    if (hasPrinter) {
        job = std::make_unique<labels::PrintJob>(printerName,
                                                 labels::LabelPrinterSettings::load(data::programDir(), printerName));
        job->setForceMedia(args.contains(QStringLiteral("--force-media")));
        job->setWaitForEnd(!args.contains(QStringLiteral("--no-wait")));
        if (!hasPdf)
            job->checkPrinter();
    }

    // Refused before anything connects or any file is opened for writing: no label would be
    // printed, and an existing PDF must not be replaced by an empty one.
    const QString copiesText = hasCopies ? copies : settings.printQuantity;
    int copiesWanted = 0;
    try {
        copiesWanted = labels::copiesFromText(copiesText);
    } catch (const data::Failure &notANumber) {
        throw data::Failure::refusal(notANumber.message());
    }
    if (copiesWanted < 1)
        throw data::Failure::refusal(
            QCoreApplication::translate("app::Cli", "The number of copies must be at least 1, not %1.").arg(data::quoted(copiesText)));

    data::GoodsRows rows;
    lookUp(install, settings, kind, text, [&rows](data::Connection &account, const data::GoodsQuery &query) {
        rows = data::fetchGoodsRows(account, query);
    });
    labels::TLabelReport report;
    QObject::connect(&report, &labels::TLabelReport::OnInitialize, &report,
                     [&report, &cipher] { labels::addInfoBox(report, cipher); });
    QObject::connect(&report, &labels::TLabelReport::OnSectionFormat, &report,
                     [&report](labels::LabelSection *) { labels::hideInfoBoxWhenPrinting(report); });

    labels::PrintRequest request;
    request.rowCount = int(rows.size());
    request.cell = [&rows](int row, int column) { return rows.text(row, column); };
    request.unreadableColumns = [&rows](int row) { return rows.unreadableCaptions(row); };
    for (int i = 0; i < request.rowCount; ++i)
        request.rowIndexes.append(i);
    request.templateName = hasTemplate ? templateName : settings.templateName;
    request.copiesText = copiesText;
    std::optional<labels::PrintedJob> printed;
    if (hasPdf && hasPrinter) {
        // The labels as that printer will image them, to look at before a roll is wasted.
        request.output = [&pdf, &job](labels::TLabelReport &r) { job->writePdf(r, pdf); };
    } else if (hasPdf) {
        // A print job that goes to a file: laid out as on paper, without the preview's notice.
        request.output = [&pdf](labels::TLabelReport &r) { r.exportPdf(pdf, labels::DisplayMode::Print); };
    } else {
        request.output = [&job, &printed](labels::TLabelReport &r) { printed = job->print(r); };
    }
    const labels::TemplateStore store(data::templateStoreConnectionText(data::templateStoreDir()));
    // Goods whose barcode cannot be encoded stop the run, naming every one of them, unless
    // the caller asked for the others to be printed.
    const QVector<labels::UnencodableRow> bad = labels::findUnencodableRows(report, store, request);
    if (!bad.isEmpty()) {
        const bool allBarcodes =
            std::none_of(bad.cbegin(), bad.cend(), [](const labels::UnencodableRow &row) { return row.unreadable; });
        if (!args.contains(QStringLiteral("--skip-invalid")))
            throw data::Failure::refusal(
                (allBarcodes ? QCoreApplication::translate("Cli", "The barcodes of %n goods item(s) cannot be encoded:\n%1\n"
                                                                  "Nothing was printed; --skip-invalid prints the others.",
                                                           nullptr, int(bad.size()))
                             : QCoreApplication::translate("Cli", "%n goods item(s) cannot be printed:\n%1\n"
                                                                  "Nothing was printed; --skip-invalid prints the others.",
                                                           nullptr, int(bad.size())))
                    .arg(labels::unencodableList(bad)));
        writeErr((allBarcodes ? QCoreApplication::translate("Cli", "Skipped, as their barcodes cannot be encoded:\n%1")
                              : QCoreApplication::translate("Cli", "Skipped, as they cannot be printed:\n%1"))
                     .arg(labels::unencodableList(bad)));
        request = labels::withoutRows(request, bad);
        if (request.rowIndexes.isEmpty())
            throw data::Failure::refusal(QCoreApplication::translate("Cli", "No goods item is left to print."));
    }
    const labels::PrintOutcome outcome = labels::runPrint(report, store, request);
    switch (outcome) {
    case labels::PrintOutcome::NoRows:
    case labels::PrintOutcome::NoTemplate:
        throw data::Failure::refusal(labels::printRefusalText(outcome));
    case labels::PrintOutcome::Done:
        break;
    }
    // A job handed over without being followed: its id, for the printing system's own tools.
    if (printed && printed->end == labels::JobEnd::Accepted)
        writeOut(QString::number(printed->jobId) + u'\n');
    return 0;
}

} // namespace

bool isCommandLine(const QStringList &arguments)
{
    static const QStringList modes = {QStringLiteral("--encipher"), QStringLiteral("--decipher"),
                                      QStringLiteral("--lookup"), QStringLiteral("--print"),
                                      QStringLiteral("--help"), QStringLiteral("--version"),
                                      QStringLiteral("--paths")};
    return arguments.size() > 1 && modes.contains(arguments.at(1));
}

bool needsGui(const QStringList &arguments)
{
    const QString mode = arguments.value(1);
    return mode == QLatin1String("--print");
}

int runCommandLine(const QStringList &arguments)
{
    try {
        const QString mode = arguments.value(1);
        if (mode == QLatin1String("--help") || mode == QLatin1String("--version") || mode == QLatin1String("--paths")) {
            if (arguments.size() != 2)
                throw data::Failure::refusal(usageText());
            writeOut(mode == QLatin1String("--help")      ? usageText()
                     : mode == QLatin1String("--version") ? versionText()
                                                          : pathsText());
            return 0;
        }
        return run(arguments);
    } catch (const data::Failure &failure) {
        writeErr(failure.message());
        if (failure.isPrinterRefusal())
            return 3;
        return failure.isRefusal() ? 1 : 2;
    }
}

} // namespace app
