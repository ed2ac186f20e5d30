#include "app/Cli.h"

#include "app/CliInfo.h"
#include "app/CliTemplates.h"
#include "data/AccountSets.h"
#include "data/ConnectionText.h"
#include "data/CredentialCipher.h"
#include "data/Database.h"
#include "data/Failure.h"
#include "data/GoodsCsv.h"
#include "data/GoodsLookup.h"
#include "data/GoodsQueries.h"
#include "data/LookupKinds.h"
#include "data/GoodsRow.h"
#include "data/IniFile.h"
#include "data/InstallSettings.h"
#include "data/OrderQuantity.h"
#include "data/ProgramDir.h"
#include "data/Quoted.h"
#include "data/SharedStoreSettings.h"
#include "data/SettingsIo.h"
#include "data/SuiteConnection.h"
#include "data/Text.h"
#include "labels/BarcodeCheck.h"
#include "labels/Gs1Standing.h"
#include "labels/LabelReport.h"
#include "labels/PrintRun.h"
#include "labels/SharedTemplateStore.h"
#include "labels/TemplateStore.h"
#include "printing/LabelPrinter.h"
#include "printing/PrintHistory.h"
#include "printing/SharedHistory.h"
#include "printing/PrintJob.h"
#include "printing/ReadBack.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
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

/// A PDF for no printer in particular: laid out as on paper, with the barcodes measured on
/// the common label printers' grids (203 and 300 dpi), as printing measures them on its
/// printer's; what is too fine or below the GS1 rule there is said as a warning.
void writePdfWithoutPrinter(labels::TLabelReport &report, const QString &pdf)
{
    report.exportPdf(pdf, labels::DisplayMode::Print);
    QStringList warnings;
    for (const int dpi : {203, 300}) {
        for (const labels::TooFineBarcode &barcode :
             labels::tooFineBarcodes(report.definition(), report.templateName(), report.recordset().records(), dpi / 25.4))
            warnings << barcode.message;
        warnings << labels::gs1Warnings(report.definition(), report.recordset().records(), dpi);
    }
    warnings.removeDuplicates();
    for (const QString &warning : warnings)
        writeErr(QCoreApplication::translate("Cli", "Warning: %1").arg(warning));
}

/// Tells on standard error what a printed job left out and what it warns of: labels whose
/// barcodes did not read back (--skip-invalid) and barcodes below GS1's retail rule.
void reportJob(const labels::PrintedJob &job)
{
    std::vector<labels::UnreadableLabel> unreadable, tooFine;
    for (const labels::UnreadableLabel &label : job.skipped)
        (label.reason.isEmpty() ? unreadable : tooFine).push_back(label);
    if (!tooFine.empty())
        writeErr(QCoreApplication::translate("Cli", "Skipped, as their barcodes are too fine for the printer:\n%1")
                     .arg(labels::unreadableList(tooFine)));
    if (!unreadable.empty())
        writeErr(QCoreApplication::translate("Cli", "Skipped, as their barcodes do not read back from the printed image:\n%1")
                     .arg(labels::unreadableList(unreadable)));
    for (const QString &warning : job.warnings)
        writeErr(QCoreApplication::translate("Cli", "Warning: %1").arg(warning));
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
    "       barcode-labels --print KIND TEXT [--template NAME] [--copies N|order] [--skip-invalid]\n"
    "                      [--pdf FILE] [--printer NAME] [--no-wait] [--force-media] [--set NAME=VALUE]...\n"
    "       barcode-labels --history [TEXT]         (the last print runs; TEXT: goods or order)\n"
    "       barcode-labels --reprint ID [--goods CODE[,CODE...]] [--today] [--template NAME]\n"
    "                      [--printer NAME] [--pdf FILE]\n"
    "       barcode-labels --templates | --init-shared-store | --publish NAME\n"
    "       barcode-labels --export-template NAME FILE\n"
    "       barcode-labels --import-template FILE NAME [--base REVISION]\n"
    "       barcode-labels --paths | --version | --help\n"
    "KIND is one of barcode, code, name, purchase, sales, changed (TEXT \"\": the goods whose price\n"
    "changed since their last label).\n"
    "--set gives a field the template asks for at printing, such as --set 批号=A01.\n"
    "--paths tells which settings and template files are used, and why. Without arguments the\n"
    "program opens its window.\n");

QString usageText()
{
    return QCoreApplication::translate("Cli", usage);
}

/// The options the program takes: those the usage names, so that an option is taken exactly
/// when --help (and so the manual pages, which a test holds to --help) tells of it.
QStringList knownOptions()
{
    static const QRegularExpression option(QStringLiteral("--[a-z0-9][a-z0-9-]*"));
    QStringList options;
    for (const QRegularExpressionMatch &m : option.globalMatch(QString::fromUtf8(usage)))
        options << m.captured();
    return options;
}

/// The toolkit's own options that a window may be started with (a session manager restores
/// the window with -session ID), as name and whether a value follows. Qt takes them with one
/// dash or two.
struct WindowOption
{
    const char *name;
    bool hasValue;
};
constexpr WindowOption windowOptions[] = {
    {"display", true}, {"dograb", false}, {"geometry", true}, {"nograb", false}, {"platform", true},
    {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true}, {"qwindowgeometry", true},
    {"qwindowicon", true}, {"qwindowtitle", true}, {"reverse", false}, {"session", true}, {"style", true},
    {"stylesheet", true}, {"sync", false}, {"widgetcount", false},
};

/// The first of the window's arguments that is no toolkit option, or an empty text.
QString unknownWindowArgument(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        QString name = argument;
        if (name.startsWith(QLatin1String("--")))
            name.remove(0, 2);
        else if (name.startsWith(QLatin1Char('-')))
            name.remove(0, 1);
        else
            return argument;
        const auto known = std::find_if(std::begin(windowOptions), std::end(windowOptions),
                                        [&name](const WindowOption &o) { return name == QLatin1String(o.name); });
        if (known == std::end(windowOptions))
            return argument;
        if (known->hasValue && ++i >= arguments.size())
            return argument;
    }
    return QString();
}

data::LookupKind lookupKind(const QString &kind)
{
    const data::LookupKindEntry *entry = data::lookupKindByCommandName(kind);
    if (!entry)
        throw data::Failure::refusal(QCoreApplication::translate("Cli", "Unknown look-up kind \"%1\": use one of %2.")
                                         .arg(data::quoted(kind), data::lookupCommandNames()));
    return entry->kind;
}

/// How a look-up is run: for the clerk, or to find a reprinted run's goods as they are today.
enum class LookupUse { Listing, TodayOfRun };

/// Connects as the main window's start-up does and hands the account set's connection and
/// the look-up's query to @p use, which runs it.
void lookUp(const data::InstallSettings &install, const data::DbSettings &s, data::LookupKind kind, const QString &text,
            const std::function<void(data::Connection &, const data::GoodsQuery &)> &use,
            QString *accountSetUsed = nullptr, LookupUse purpose = LookupUse::Listing)
{
    const data::LookupSettings lookupSettings = data::LookupSettings::load(data::programDir());
    const QString &quantityColumn = lookupSettings.quantityColumn;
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
    if (accountSetUsed)
        *accountSetUsed = accountSet;

    data::Connection account;
    connector.openAccount(account, login, s.accountDatabasePrefix, accountSet);
    if (!account.isOpen())
        throw data::Failure::refusal(QStringLiteral("没有连接到数据库！"));
    if (!data::lookupKindEntry(kind).textless && data::trimmed(text).isEmpty())
        throw data::Failure::refusal(QStringLiteral("请输入查询内容！"));
    lookupSettings.goodsFields.check(account);

    // The order look-ups show the order line's quantity where the account set has it.
    const bool quantity = data::hasOrderQuantity(account, kind, quantityColumn);
    // The changed look-up compares today's prices with those of the last labels; the goods of
    // a reprinted run of it are found among all goods.
    std::shared_ptr<const data::PrintedPrices> printed;
    if (kind == data::LookupKind::Changed && purpose == LookupUse::Listing)
        printed = std::make_shared<const data::PrintedPrices>(labels::lastPrintedPrices(
            data::templateStoreConnectionText(data::templateStoreDir()),
            data::SharedStoreSettings::load(data::programDir(), data::CredentialCipher(install.credentialKey, install.codePage)),
            accountSet));
    use(account, data::lookupQuery(account, kind, text, lookupSettings, quantity, printed));
}

/// The fields given with --set NAME=VALUE, each as often as wanted, the last value of a name
/// counting.
QHash<QString, QString> givenFields(const QStringList &args)
{
    QHash<QString, QString> fields;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) != QLatin1String("--set"))
            continue;
        if (i + 1 >= args.size())
            throw data::Failure::refusal(QCoreApplication::translate("Cli", "%1 needs a value.").arg(data::quoted(args.at(i))));
        const auto [name, value] = labels::givenField(args.at(++i));
        fields.insert(name, value);
    }
    return fields;
}

/// The fields a print run gives every label: [price_tag]'s fixed texts, then those of --set;
/// and where its serial numbers come from.
void setRunFields(labels::PrintRequest &request, const QStringList &args, const data::CredentialCipher &cipher)
{
    const data::SharedStoreSettings shared = data::SharedStoreSettings::load(data::programDir(), cipher);
    if (shared.configured)
        request.reserveSerials = [shared](const QString &name, qint64 count) {
            return labels::SharedTemplateStore(shared).reserveSerials(name, count);
        };
    const labels::PriceTagSettings priceTag = labels::PriceTagSettings::load(data::programDir());
    request.runFields = priceTag.texts;
    request.unitBasis = priceTag.basis;
    const QHash<QString, QString> given = givenFields(args);
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        request.runFields.insert(it.key(), it.value());
    request.warn = [](const QString &warning) { writeErr(QCoreApplication::translate("Cli", "Warning: %1").arg(warning)); };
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

/// Writes @p run to the print history. The labels are printed either way, so a history that
/// cannot be written is said on standard error, not a failure of the run. @p shareNow: the
/// shared store answered at the command's start, so the run goes up at once; otherwise it
/// waits in the spool, the server's absence said once already.
void recordHistory(const labels::HistoryRun &run, bool shareNow)
{
    try {
        const QString offline
            = labels::recordPrintRun(data::templateStoreConnectionText(data::templateStoreDir()), run, shareNow);
        if (!offline.isEmpty())
            writeErr(offline);
    } catch (const data::Failure &failure) {
        writeErr(QCoreApplication::translate("Cli", "The print run is not in the print history: %1").arg(failure.message()));
    }
}

/// The print job's output for the print run: prints on @p job and records the run, its
/// goods taken from @p request at the time it prints, with how the job ended.
std::function<void(labels::TLabelReport &)> printAndRecord(labels::PrintJob &job, const labels::PrintRequest &request,
                                                           labels::HistoryRun base,
                                                           std::optional<labels::PrintedJob> &printed, bool shareNow)
{
    return [&job, &request, base, &printed, shareNow](labels::TLabelReport &report) {
        labels::HistoryRun run = labels::historyDraft(request, labels::copiesPerRow(request));
        run.accountSet = base.accountSet;
        run.lookup = base.lookup;
        run.lookupText = base.lookupText;
        try {
            printed = job.print(report);
        } catch (const data::Failure &failure) {
            labels::setHistoryEnd(run, job.printer(), nullptr, failure.message());
            recordHistory(run, shareNow);
            throw;
        }
        labels::setHistoryEnd(run, job.printer(), &*printed, QString());
        recordHistory(run, shareNow);
        reportJob(*printed);
    };
}

/// Drops the runs the history no longer keeps; a store that cannot be pruned now is pruned
/// at a later start.
void pruneHistory()
{
    try {
        labels::PrintHistory(data::templateStoreConnectionText(data::templateStoreDir()))
            .prune(labels::historyKeepDays(data::programDir()));
    } catch (const data::Failure &failure) {
        writeErr(failure.message());
    }
}

void connectInfoBox(labels::TLabelReport &report, const data::CredentialCipher &cipher)
{
    QObject::connect(&report, &labels::TLabelReport::OnInitialize, &report,
                     [&report, &cipher] { labels::addInfoBox(report, cipher); });
    QObject::connect(&report, &labels::TLabelReport::OnSectionFormat, &report,
                     [&report](labels::LabelSection *) { labels::hideInfoBoxWhenPrinting(report); });
}

int listHistory(const QStringList &args, const data::CredentialCipher &cipher)
{
    pruneHistory();
    syncWithSharedStore(cipher);
    const data::SharedStoreSettings settings = data::SharedStoreSettings::load(data::programDir(), cipher);
    QList<labels::HistoryRun> runs;
    bool fromServer = false;
    if (settings.configured) {
        // The chain's history; the counter's own when its server is away.
        try {
            const QString text = args.value(2);
            for (const labels::HistoryRun &run :
                 labels::SharedHistory(settings, data::templateStoreConnectionText(data::templateStoreDir()))
                     .recent(text.isEmpty() ? 100 : 1000)) {
                if (text.isEmpty() || run.lookupText.contains(text, Qt::CaseInsensitive))
                    runs << run;
            }
            runs = runs.mid(0, 100);
            fromServer = true;
        } catch (const data::Failure &) {
        }
    }
    if (!fromServer) {
        runs = labels::PrintHistory(data::templateStoreConnectionText(data::templateStoreDir())).recent(100, args.value(2));
        for (labels::HistoryRun &run : runs)
            run.counter = settings.counterName;
    }
    QString out;
    const QString localMark = settings.configured && !fromServer ? QStringLiteral("L") : QString();
    for (const labels::HistoryRun &run : runs)
        out += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\t%10\n")
                   .arg(localMark + QString::number(run.id))
                   .arg(run.when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                        run.accountSet, run.lookupTitle(), run.templateName, run.printer)
                   .arg(run.labels)
                   .arg(run.endTitle(), run.jobId > 0 ? QString::number(run.jobId) : QString(), run.counter);
    writeOut(out);
    return 0;
}

int reprint(const QStringList &args, const data::InstallSettings &install, data::DbSettings settings,
            const data::CredentialCipher &cipher, bool shareNow)
{
    // With a shared store --history numbers the chain's runs as the server does, and this
    // counter's own as L<number> while the server is away; the number is read the same way.
    const data::SharedStoreSettings shared = data::SharedStoreSettings::load(data::programDir(), cipher);
    QString written = args.value(2);
    const bool local = !shared.configured || written.startsWith(u'L');
    if (shared.configured && local)
        written.remove(0, 1);
    bool ok = false;
    const qint64 id = written.toLongLong(&ok);
    if (!ok)
        throw data::Failure::refusal(usageText());
    pruneHistory();
    const QString storeText = data::templateStoreConnectionText(data::templateStoreDir());
    std::optional<labels::HistoryRun> run;
    if (local) {
        run = labels::PrintHistory(storeText).find(id);
    } else {
        try {
            run = labels::SharedHistory(shared, storeText).find(id);
        } catch (const data::Failure &failure) {
            throw data::Failure(QCoreApplication::translate("app::Cli",
                                                            "The run %1 of the chain's print history cannot be read: %2 "
                                                            "While the server is away, --history lists this counter's own "
                                                            "runs as L<number>.")
                                    .arg(id)
                                    .arg(failure.message().trimmed()),
                                failure.cause());
        }
    }
    if (!run)
        throw data::Failure::refusal(QCoreApplication::translate("Cli", "The print history has no run %1: --history lists them.").arg(args.value(2)));

    bool hasGoods = false, hasTemplate = false, hasPrinter = false, hasPdf = false;
    const QString codes = optionValue(args, QStringLiteral("--goods"), &hasGoods);
    const QString templateName = optionValue(args, QStringLiteral("--template"), &hasTemplate);
    const QString printerName = optionValue(args, QStringLiteral("--printer"), &hasPrinter);
    const QString pdf = optionValue(args, QStringLiteral("--pdf"), &hasPdf);
    QList<int> positions;
    if (hasGoods) {
        for (const QString &code : codes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const qsizetype before = positions.size();
            for (int i = 0; i < run->goods.size(); ++i)
                if (run->goods.at(i).cells.value(0).trimmed() == code.trimmed())
                    positions << i;
            if (positions.size() == before)
                throw data::Failure::refusal(
                    QCoreApplication::translate("Cli", "The print run %1 has no goods item with the code \"%2\".").arg(id).arg(code));
        }
    }
    // Another counter's printer is that counter's name for it: here it must be named.
    if (!local && !hasPrinter && !hasPdf && run->counter != shared.counterName)
        throw data::Failure::refusal(
            QCoreApplication::translate("app::Cli", "The run %1 was printed at the counter %2 on its printer %3, which "
                                                    "this counter may not reach by that name: give --printer NAME.")
                .arg(id)
                .arg(data::quoted(run->counter), data::quoted(run->printer)));
    const QString printer = hasPrinter ? printerName : run->printer;
    std::unique_ptr<labels::PrintJob> job;
    if (!hasPdf || hasPrinter) {
        job = std::make_unique<labels::PrintJob>(printer, labels::LabelPrinterSettings::load(data::programDir(), printer));
        if (!hasPdf)
            job->checkPrinter();
    }

    labels::ReprintGoods goods;
    if (args.contains(QStringLiteral("--today"))) {
        // Today's data: the run's own look-up again, in the account set it printed from.
        settings.accountSetName = run->accountSet;
        data::GoodsRows rows;
        lookUp(
            install, settings, labels::lookupKindOfKey(run->lookup), run->lookupText,
            [&rows](data::Connection &account, const data::GoodsQuery &query) { rows = data::fetchGoodsRows(account, query); },
            nullptr, LookupUse::TodayOfRun);
        goods = labels::reprintToday(*run, positions, [&rows](const QString &code) -> std::optional<QStringList> {
            for (qsizetype r = 0; r < rows.size(); ++r) {
                if (rows.text(r, 0) != code)
                    continue;
                QStringList cells;
                for (int c = 0; c < data::goodsColumnCount; ++c)
                    cells << rows.text(r, c);
                return cells;
            }
            return std::nullopt;
        });
    } else {
        goods = labels::reprintAsPrinted(*run, positions);
    }

    labels::TLabelReport report;
    connectInfoBox(report, cipher);
    labels::PrintRequest request = labels::reprintRequest(goods, hasTemplate ? templateName : run->templateName);
    setRunFields(request, args, cipher);
    std::optional<labels::PrintedJob> printed;
    if (hasPdf && job)
        request.output = [&pdf, &job](labels::TLabelReport &r) { job->writePdf(r, pdf); };
    else if (hasPdf)
        // No printer to measure on: the barcodes are measured on the common label printers'
        // grids, as printing measures them on its printer's.
        request.output = [&pdf](labels::TLabelReport &r) { writePdfWithoutPrinter(r, pdf); };
    else
        request.output = printAndRecord(*job, request, *run, printed, shareNow);
    const labels::PrintOutcome outcome = labels::runPrint(report, labels::TemplateStore(storeText), request);
    if (outcome != labels::PrintOutcome::Done)
        throw data::Failure::refusal(labels::printRefusalText(outcome));
    return 0;
}

/// The connection settings saved in system.ini.
data::DbSettings dbSettings(const data::InstallSettings &install, const data::CredentialCipher &cipher)
{
    const data::IniFile ini(data::systemIniPath(), install.codePage);
    return data::loadDbSettings(ini, cipher);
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

    if (isTemplateCommand(mode))
        return runTemplateCommand(args, cipher);
    if (mode == QLatin1String("--history"))
        return listHistory(args, cipher);
    const bool shareNow
        = (mode == QLatin1String("--print") || mode == QLatin1String("--reprint")) && syncWithSharedStore(cipher);
    if (mode == QLatin1String("--reprint"))
        return reprint(args, install, dbSettings(install, cipher), cipher, shareNow);
    if (mode != QLatin1String("--lookup") && mode != QLatin1String("--print"))
        throw data::Failure::refusal(usageText());
    if (args.size() < 4)
        throw data::Failure::refusal(usageText());
    const data::LookupKind kind = lookupKind(args.at(2));
    const QString text = args.at(3);

    const data::DbSettings settings = dbSettings(install, cipher);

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
        // Labels whose barcodes do not read back are left out like goods that cannot be encoded.
        job->setSkipUnreadable(args.contains(QStringLiteral("--skip-invalid")));
        if (!hasPdf)
            job->checkPrinter();
    }

    // Refused before anything connects or any file is opened for writing: no label would be
    // printed, and an existing PDF must not be replaced by an empty one.
    const QString copiesText = hasCopies ? copies : settings.printQuantity;
    // "--copies order" (or the window's choice 按订单数量 saved as the copies) prints each order
    // line as many times as its quantity says.
    const bool copiesFromOrder = copiesText == QLatin1String("order") || copiesText == data::copiesFromOrderChoice();
    if (copiesFromOrder && kind != data::LookupKind::PurchaseOrder && kind != data::LookupKind::SalesOrder)
        throw data::Failure::refusal(
            hasCopies ? QCoreApplication::translate("app::Cli", "--copies order takes the copies from an order: use it with purchase or sales.")
                      : QCoreApplication::translate("app::Cli", "The copies saved in system.ini are taken from the order, "
                                                                "which this look-up has none of: give --copies N."));
    int copiesWanted = 0;
    try {
        copiesWanted = copiesFromOrder ? 1 : labels::copiesFromText(copiesText);
    } catch (const data::Failure &notANumber) {
        throw data::Failure::refusal(notANumber.message());
    }
    if (copiesWanted < 1)
        throw data::Failure::refusal(
            QCoreApplication::translate("app::Cli", "The number of copies must be at least 1, not %1.").arg(data::quoted(copiesText)));

    data::GoodsRows rows;
    QString accountSet;
    lookUp(
        install, settings, kind, text,
        [&rows](data::Connection &account, const data::GoodsQuery &query) { rows = data::fetchGoodsRows(account, query); },
        &accountSet);
    labels::TLabelReport report;
    connectInfoBox(report, cipher);

    labels::PrintRequest request;
    request.rowCount = int(rows.size());
    request.cell = [&rows](int row, int column) { return rows.text(row, column); };
    request.unreadableColumns = [&rows](int row) { return rows.unreadableCaptions(row); };
    for (int i = 0; i < request.rowCount; ++i)
        request.rowIndexes.append(i);
    request.templateName = hasTemplate ? templateName : settings.templateName;
    request.copiesText = copiesText;
    request.extraCaptions = rows.captions().mid(data::goodsColumnCount);
    setRunFields(request, args, cipher);
    if (copiesFromOrder) {
        const QStringList captions = rows.captions();
        request.copiesColumn = int(captions.lastIndexOf(data::orderQuantityCaption()));
        if (request.copiesColumn < data::goodsColumnCount)
            throw data::Failure::refusal(
                QCoreApplication::translate("app::Cli", "The order lines of this account set have no quantity column "
                                                        "\"%1\" ([orders] quantity_column in install.ini).")
                    .arg(data::loadOrderQuantityColumn(data::programDir())));
    }
    std::optional<labels::PrintedJob> printed;
    if (hasPdf && hasPrinter) {
        // The labels as that printer will image them, to look at before a roll is wasted.
        request.output = [&pdf, &job](labels::TLabelReport &r) { reportJob(job->writePdf(r, pdf)); };
    } else if (hasPdf) {
        // A print job that goes to a file: laid out as on paper, without the preview's notice.
        // No printer to measure on: the barcodes are measured on the common label printers'
        // grids, as printing measures them on its printer's.
        request.output = [&pdf](labels::TLabelReport &r) { writePdfWithoutPrinter(r, pdf); };
    } else {
        labels::HistoryRun base;
        base.accountSet = accountSet;
        base.lookup = data::lookupText(data::lookupKindEntry(kind).historyKey);
        base.lookupText = text;
        pruneHistory();
        request.output = printAndRecord(*job, request, base, printed, shareNow);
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
                                      QStringLiteral("--paths"), QStringLiteral("--history"),
                                      QStringLiteral("--reprint")};
    return arguments.size() > 1 && (modes.contains(arguments.at(1)) || isTemplateCommand(arguments.at(1)));
}

QString unknownArgument(const QStringList &arguments)
{
    if (!isCommandLine(arguments))
        return unknownWindowArgument(arguments);
    const QStringList known = knownOptions();
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument.startsWith(QLatin1String("--")) && !known.contains(argument))
            return argument;
    }
    return QString();
}

QString unknownArgumentText(const QString &argument)
{
    const QString what = argument.startsWith(QLatin1Char('-'))
        ? QCoreApplication::translate("Cli", "Unknown option \"%1\".").arg(data::quoted(argument))
        : QCoreApplication::translate("Cli", "The program takes no argument \"%1\" here.").arg(data::quoted(argument));
    return what + u'\n' + usageText();
}

bool needsGui(const QStringList &arguments)
{
    const QString mode = arguments.value(1);
    return mode == QLatin1String("--print") || mode == QLatin1String("--reprint");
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
