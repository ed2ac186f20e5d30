/*
 * Sends one document to a CUPS queue and reports how the job fares. The constructor creates the
 * job and opens its document, write streams bytes into it and finish hands it over; state can then
 * be polled, at the cost of two IPP requests. These calls share one connection and the job id, and
 * a flag for the open document decides whether the destructor has to drop the job. Failures are
 * worded from the last error libcups holds for the thread, so it is read before another request
 * replaces it. cupsReasonText stands apart and turns reason keywords into text for display.
 */
#include "printing/CupsJob.h"

#include "data/Failure.h"
#include "printing/CupsHandle.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>
#include <memory>

namespace labels {

namespace {

struct IppDeleter
{
    void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

QString cupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

// IPP states an empty set of reasons as the single keyword "none". It is dropped, so a queue
// without reasons and a reply without the attribute both give an empty list.
QStringList keywords(ipp_t *response, const char *name)
{
    QStringList out;
    if (ipp_attribute_t *attribute = ippFindAttribute(response, name, IPP_TAG_KEYWORD))
        for (int i = 0; i < ippGetCount(attribute); ++i) {
            const QString word = QString::fromUtf8(ippGetString(attribute, i, nullptr));
            if (!word.isEmpty() && word != QLatin1String("none"))
                out << word;
        }
    return out;
}

// Any value type is accepted, since a message may come with or without a language tag. A missing
// attribute gives an empty string.
QString text(ipp_t *response, const char *name)
{
    ipp_attribute_t *attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    if (!attribute)
        return QString();
    return QString::fromUtf8(ippGetString(attribute, 0, nullptr)).trimmed();
}

int integer(ipp_t *response, const char *name, int fallback)
{
    ipp_attribute_t *attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    if (!attribute)
        return fallback;
    return ippGetInteger(attribute, 0);
}

/// Asks CUPS for @p attributes of the object at @p uri with the operation @p op.
IppPtr ask(http_t *http, ipp_op_t op, const char *uriName, const QByteArray &uri, const std::initializer_list<const char *> &attributes,
           int jobId = 0)
{
    ipp_t *request = ippNewRequest(op);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri.constData());
    if (jobId > 0)
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    const std::vector<const char *> names(attributes);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(names.size()), nullptr,
                  names.data());
    // cupsDoRequest frees the request whether or not it succeeds, so only the reply is owned here.
    // The reply is null when none came and may also carry an error status, so callers test for
    // both.
    return IppPtr(cupsDoRequest(http, request, "/"));
}

// Blocks, and gives up connecting after 30 seconds with null. The caller owns the connection.
http_t *connectToScheduler()
{
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
}

QByteArray printerUri(const QString &name)
{
    char uri[HTTP_MAX_URI];
    // The name is percent-encoded, so a space in a queue's name becomes %20. The host here is only
    // part of the queue's identifier; the connection itself goes to cupsServer().
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     name.toUtf8().constData());
    return QByteArray(uri);
}

/// The printer-state-reasons CUPS and printers use, in the clerk's words.
struct ReasonWord
{
    const char *keyword;
    const char *text;
};
// The texts are only marked for translation here and are translated at look-up, under the same
// context name. Two keywords may share a text, which then appears once in the result.
const ReasonWord reasonWords[] = {
    {"media-empty", QT_TRANSLATE_NOOP("PrinterStatus", "out of paper")},
    {"media-needed", QT_TRANSLATE_NOOP("PrinterStatus", "out of paper")},
    {"media-jam", QT_TRANSLATE_NOOP("PrinterStatus", "paper jam")},
    {"media-low", QT_TRANSLATE_NOOP("PrinterStatus", "paper running low")},
    {"cover-open", QT_TRANSLATE_NOOP("PrinterStatus", "print head open")},
    {"door-open", QT_TRANSLATE_NOOP("PrinterStatus", "cover open")},
    {"marker-supply-empty", QT_TRANSLATE_NOOP("PrinterStatus", "out of ribbon")},
    {"marker-supply-low", QT_TRANSLATE_NOOP("PrinterStatus", "ribbon running low")},
    {"toner-empty", QT_TRANSLATE_NOOP("PrinterStatus", "out of toner")},
    {"offline", QT_TRANSLATE_NOOP("PrinterStatus", "offline")},
    {"paused", QT_TRANSLATE_NOOP("PrinterStatus", "paused")},
    {"shutdown", QT_TRANSLATE_NOOP("PrinterStatus", "switched off")},
    {"timed-out", QT_TRANSLATE_NOOP("PrinterStatus", "the printer does not answer")},
    {"connecting-to-device", QT_TRANSLATE_NOOP("PrinterStatus", "connecting to the printer")},
    {"output-area-full", QT_TRANSLATE_NOOP("PrinterStatus", "output tray full")},
    {"input-tray-missing", QT_TRANSLATE_NOOP("PrinterStatus", "paper tray missing")},
    {"spool-area-full", QT_TRANSLATE_NOOP("PrinterStatus", "the print queue is full")},
    {"cups-missing-filter", QT_TRANSLATE_NOOP("PrinterStatus", "the printing system lacks a filter for the job")},
    {"aborted-by-system", QT_TRANSLATE_NOOP("PrinterStatus", "aborted by the printing system")},
    {"job-canceled-by-user", QT_TRANSLATE_NOOP("PrinterStatus", "cancelled by a user")},
    {"job-canceled-by-operator", QT_TRANSLATE_NOOP("PrinterStatus", "cancelled at the printer")},
    {"job-canceled-at-device", QT_TRANSLATE_NOOP("PrinterStatus", "cancelled at the printer")},
    {"document-format-error", QT_TRANSLATE_NOOP("PrinterStatus", "the printer could not read the job")},
    {"job-hold-until-specified", QT_TRANSLATE_NOOP("PrinterStatus", "held in the queue")},
    {"other", QT_TRANSLATE_NOOP("PrinterStatus", "printer error")},
};

/// Reasons that describe a healthy job or queue.
bool saysNothing(const QString &reason)
{
    static const QStringList words = {
        QStringLiteral("job-printing"), QStringLiteral("job-incoming"), QStringLiteral("job-queued"),
        QStringLiteral("job-completed-successfully"), QStringLiteral("job-data-insufficient"),
        QStringLiteral("processing-to-stop-point"),
        QStringLiteral("printer-stopped"), QStringLiteral("job-transforming")};
    return words.contains(reason) || reason.startsWith(QLatin1String("cups-waiting-for"))
        || reason.startsWith(QLatin1String("com.apple.print.recoverable"));
}

} // namespace

QString cupsReasonText(const QStringList &reasons)
{
    QStringList out;
    for (QString reason : reasons) {
        if (saysNothing(reason))
            continue;
        // The suffix gives only the severity: media-empty-error and media-empty-warning both
        // become media-empty. At most one suffix is cut off.
        for (const char *suffix : {"-error", "-warning", "-report"})
            if (reason.endsWith(QLatin1String(suffix))) {
                reason.chop(int(qstrlen(suffix)));
                break;
            }
        // A keyword missing from the table is shown as it is, less the suffix.
        QString word = reason;
        for (const ReasonWord &known : reasonWords)
            if (reason == QLatin1String(known.keyword)) {
                word = QCoreApplication::translate("PrinterStatus", known.text);
                break;
            }
        // Compared by text, not by keyword: media-empty and media-needed together give "out of
        // paper" once, at the place of the first.
        if (!out.contains(word))
            out << word;
    }
    return out.join(QCoreApplication::translate("PrinterStatus", ", "));
}

CupsJob::CupsJob(const PrinterDestination &destination, const QString &title, const QString &format,
                 const QList<std::pair<QString, QString>> &options)
    : m_handle(destination.handle), m_printer(destination.name)
{
    if (!m_handle || !m_handle->dest)
        throw data::Failure(QCoreApplication::translate("Printing", "There is no printer \"%1\".").arg(m_printer));
    const auto refused = [this](const QString &reason) {
        return data::Failure(QCoreApplication::translate("Printing", "The printer \"%1\" refused the job: %2").arg(m_printer, reason));
    };
    cups_option_t *cupsOptions = nullptr;
    int optionCount = 0;
    // cupsAddOption may move the array and returns the new count, so both are carried along. An
    // option given twice keeps its last value.
    for (const auto &[key, value] : options)
        optionCount = cupsAddOption(key.toUtf8().constData(), value.toUtf8().constData(), optionCount, &cupsOptions);
    const auto freeOptions = qScopeGuard([&] { cupsFreeOptions(optionCount, cupsOptions); });

    m_http.reset(connectToScheduler());
    if (!m_http)
        throw refused(cupsError());
    cups_dest_t *dest = m_handle->dest.get();
    cups_dinfo_t *info = m_handle->info.get();
    const QByteArray titleUtf8 = title.toUtf8();
    if (cupsCreateDestJob(m_http.get(), dest, info, &m_id, titleUtf8.constData(), optionCount, cupsOptions)
            != IPP_STATUS_OK
        || m_id <= 0)
        throw refused(cupsError());
    // The scheduler now has a job, but a destructor does not run for an object whose constructor
    // throws, so this guard cancels it. The failure is built, and its reason read, before the
    // guard runs and replaces the last error.
    auto cancelJob = qScopeGuard([this] { cancel(); });
    if (cupsStartDestDocument(m_http.get(), dest, info, m_id, titleUtf8.constData(), format.toUtf8().constData(),
                              0, nullptr, 1)
        != HTTP_STATUS_CONTINUE)
        throw refused(cupsError());
    cancelJob.dismiss();
    m_documentOpen = true;
}

CupsJob::~CupsJob()
{
    // The flag is false once finish was called, so a job handed over outlives this object.
    if (m_documentOpen) {
        // Finished, even a part of the document would start printing before a cancel reached
        // it; a request cut off is dropped by the scheduler, and the job then has nothing.
        m_http.reset(connectToScheduler());
        // The old connection is closed by now. If no new one could be made, cancel finds a null
        // connection and returns false without a request.
        cancel();
    }
}

void CupsJob::HttpCloser::operator()(_http_s *http) const
{
    httpClose(http);
}

// Sends pieces of 64 KiB: 150000 bytes go out as 65536, 65536 and 18928, and an empty array sends
// nothing. A failure leaves the document marked open, so the destructor drops the job.
void CupsJob::write(const QByteArray &bytes)
{
    constexpr qsizetype chunk = 64 * 1024;
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        if (cupsWriteRequestData(m_http.get(), bytes.constData() + at, size_t(std::min(chunk, bytes.size() - at)))
            != HTTP_STATUS_CONTINUE)
            throw data::Failure(QCoreApplication::translate("Printing", "The printer \"%1\" refused the job: %2")
                                    .arg(m_printer, cupsError()));
}

void CupsJob::finish()
{
    // Cleared first, so that the destructor leaves the job alone whatever the outcome; a refused
    // document is cancelled below.
    m_documentOpen = false;
    if (cupsFinishDestDocument(m_http.get(), m_handle->dest.get(), m_handle->info.get())
        > IPP_STATUS_OK_EVENTS_COMPLETE) {
        // Read before cancel, whose own request replaces the last error.
        const QString reason = cupsError();
        cancel();
        throw data::Failure(QCoreApplication::translate("Printing", "The printer \"%1\" refused the job: %2").arg(m_printer, reason));
    }
}

bool CupsJob::cancel()
{
    return m_id > 0 && m_http && cupsCancelDestJob(m_http.get(), m_handle->dest.get(), m_id) == IPP_STATUS_OK;
}

CupsJobState CupsJob::state() const
{
    CupsJobState out;
    const QByteArray uri = printerUri(m_printer);
    const IppPtr job = ask(m_http.get(), IPP_OP_GET_JOB_ATTRIBUTES, "printer-uri", uri,
                           {"job-state", "job-state-reasons", "job-impressions-completed", "job-printer-state-message",
                            "job-printer-state-reasons"},
                           m_id);
    if (!job || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        // A forgotten job sets gone and askError together and leaves jobState at 0, so ended() is
        // false for it and gone has to be tested separately.
        out.gone = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
        out.askError = cupsError();
        return out;
    }
    out.jobState = integer(job.get(), "job-state", 0);
    out.jobReasons = keywords(job.get(), "job-state-reasons") + keywords(job.get(), "job-printer-state-reasons");
    out.impressions = integer(job.get(), "job-impressions-completed", -1);
    out.jobMessage = text(job.get(), "job-printer-state-message");
    const IppPtr printer = ask(m_http.get(), IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", uri,
                               {"printer-state", "printer-state-reasons", "printer-state-message"});
    // When only this second request fails, the job's data still stands: the printer keeps its
    // default of idle, askError stays empty, and stalled() then rests on the job's own state.
    if (printer && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        out.printerState = integer(printer.get(), "printer-state", 3);
        out.printerReasons = keywords(printer.get(), "printer-state-reasons");
        out.printerMessage = text(printer.get(), "printer-state-message");
    }
    return out;
}

} // namespace labels
