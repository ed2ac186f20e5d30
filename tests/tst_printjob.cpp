// How a print job's end is told, against printers that fail: a private CUPS scheduler whose
// queues lead to ports that close mid-job, reset, or never accept, and to a backend that
// reports the printer out of paper; label printers reached directly that answer their status
// query, reset or never accept. Also the command line's exits for each.
#include "ProgramFolder.h"
#include "data/Failure.h"
#include "data/IniFile.h"
#include "labels/LabelReport.h"
#include "labels/StandardTemplates.h"
#include "labels/TemplateText.h"
#include "printing/PrintJob.h"
#include "printing/PrinterAttributes.h"
#include "printing/PrinterDriver.h"
#include "printing/ReadBack.h"
#include "testsupport/FaultySink.h"
#include "testsupport/PrintServers.h"
#include "testsupport/PrinterStreams.h"
#include "testsupport/TcpPort.h"

#include <cups/cups.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstring>
#include <map>
#include <memory>
#include <thread>

using namespace labels;
using testsupport::FaultySink;

namespace {

// A backend that takes the job and then finds the printer out of paper, as a label printer's
// own backend reports it.
const QByteArray outOfPaperBackend = "#!/bin/sh\n"
                                     "if [ $# -eq 0 ]; then echo 'direct nopaper \"Unknown\" \"Out of paper\"'; exit 0; fi\n"
                                     "cat ${6:--} > /dev/null\n"
                                     "echo 'STATE: +media-empty-error' >&2\n"
                                     "echo 'ERROR: Out of paper' >&2\n"
                                     "exit 1\n";

// ~HS answers: string 1 carries paper out (field 2) and pause (3), string 2 head up (3) and
// ribbon out (4).
QByteArray zplStatus(bool paperOut, bool paused, bool headUp, bool ribbonOut)
{
    // Each string is framed by STX and ETX and closed with CR LF. The \x02 stands in a literal of
    // its own because a hex escape takes in every hex digit after it, so "\x02030" would be read
    // as one number. zplStatus(true, false, false, false) gives "030,1,0,0560,…" in string 1 and
    // "001,0,0,0,1,…" in string 2.
    return "\x02" "030," + QByteArray(paperOut ? "1" : "0") + ',' + (paused ? "1" : "0") + ",0560,000,0,0,0,000,0,0,0\x03\r\n"
           "\x02" "001,0," + (headUp ? "1" : "0") + ',' + (ribbonOut ? "1" : "0") + ",1,2,6,0,00000000,1,000\x03\r\n"
           "\x02" "1234,0\x03\r\n";
}

// Looks the roll template up by name among the standard ones and returns a copy. qFatal ends the
// program, so the function needs no return after the loop.
Template rollTemplate()
{
    // The name must match the one load() and loadBarcodes() pass to setTemplateName(); if the
    // standard template is renamed, the whole test program stops here.
    for (const auto &entry : standardTemplates())
        if (entry.first == QStringLiteral("热敏标签40x30"))
            return entry.second;
    qFatal("no roll template");
}

/// @p count labels of distinct goods, so that each is a label of its own in the stream.
void load(TLabelReport &report, int count)
{
    // QVERIFY in a helper returns from the helper alone: a template that fails to load is recorded
    // as a failure, but the calling test goes on with a report that has no records.
    QVERIFY(report.LoadFromStr(templateToText(rollTemplate())));
    report.PrepareRecordset();
    report.setTemplateName(QStringLiteral("热敏标签40x30"));
    LabelRecordset &records = report.DetailGrid().Recordset();
    for (int i = 0; i < count; ++i) {
        // Append opens a new record, FieldByName then writes into that current record, and Post
        // closes it, so the three fields must be set between the two calls.
        records.Append();
        // The number is padded with zeros to three digits, so i = 7 gives A007.
        // offsetCheckedAsSent() looks for A000 and A002, the first and the last of its three
        // goods.
        report.FieldByName(QStringLiteral("编码"))->setText(QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')));
        report.FieldByName(QStringLiteral("名称"))->setText(QStringLiteral("矿泉水%1").arg(i));
        // Four padded digits after a fixed prefix of eight make twelve: i = 7 gives 690102800007.
        // The width is a minimum, so up to 9,999 the length stays the same and no two barcodes are
        // equal.
        report.FieldByName(QStringLiteral("条码"))->setText(QStringLiteral("69010280%1").arg(i, 4, 10, QLatin1Char('0')));
        records.Post();
    }
}

// A driver that claims a resolution no printer has, as a broken or hostile PPD does.
const QByteArray absurdPpd = "*PPD-Adobe: \"4.3\"\n"
                             "*FormatVersion: \"4.3\"\n"
                             "*FileVersion: \"1.0\"\n"
                             "*LanguageVersion: English\n"
                             "*LanguageEncoding: ISOLatin1\n"
                             "*PCFileName: \"ABSURD.PPD\"\n"
                             "*Manufacturer: \"Test\"\n"
                             "*Product: \"(Absurd)\"\n"
                             "*ModelName: \"Absurd Label Printer\"\n"
                             "*ShortNickName: \"Absurd Label Printer\"\n"
                             "*NickName: \"Absurd Label Printer\"\n"
                             "*PSVersion: \"(3010.000) 0\"\n"
                             "*LanguageLevel: \"3\"\n"
                             "*ColorDevice: False\n"
                             "*DefaultColorSpace: Gray\n"
                             "*FileSystem: False\n"
                             "*Throughput: \"1\"\n"
                             "*LandscapeOrientation: Plus90\n"
                             "*TTRasterizer: Type42\n"
                             "*cupsFilter: \"application/vnd.cups-raster 0 -\"\n"
                             "*OpenUI *Resolution/Resolution: PickOne\n"
                             "*DefaultResolution: 2147483647dpi\n"
                             "*Resolution 2147483647dpi/Absurd: \"<</HWResolution[2147483647 2147483647]>>setpagedevice\"\n"
                             "*CloseUI: *Resolution\n"
                             "*OpenUI *PageSize: PickOne\n"
                             "*DefaultPageSize: w113h85\n"
                             "*PageSize w113h85/40 x 30 mm: \"<</PageSize[113 85]>>setpagedevice\"\n"
                             "*CloseUI: *PageSize\n"
                             "*OpenUI *PageRegion: PickOne\n"
                             "*DefaultPageRegion: w113h85\n"
                             "*PageRegion w113h85/40 x 30 mm: \"<</PageSize[113 85]>>setpagedevice\"\n"
                             "*CloseUI: *PageRegion\n"
                             "*DefaultImageableArea: w113h85\n"
                             "*ImageableArea w113h85/40 x 30 mm: \"0 0 113 85\"\n"
                             "*DefaultPaperDimension: w113h85\n"
                             "*PaperDimension w113h85/40 x 30 mm: \"113 85\"\n";

/// One label per barcode of @p barcodes, goods B000, B001, …
void loadBarcodes(TLabelReport &report, const QStringList &barcodes)
{
    // Fills the report the way load() does, but with barcodes chosen by the caller. As there, a
    // failed QVERIFY leaves this helper and not the test.
    QVERIFY(report.LoadFromStr(templateToText(rollTemplate())));
    report.PrepareRecordset();
    report.setTemplateName(QStringLiteral("热敏标签40x30"));
    LabelRecordset &records = report.DetailGrid().Recordset();
    for (int i = 0; i < barcodes.size(); ++i) {
        records.Append();
        // The code follows the index in the list, so the second barcode belongs to B001 and the
        // fourth to B003; tooFineGoods() relies on this to tell which goods are refused.
        report.FieldByName(QStringLiteral("编码"))->setText(QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0')));
        report.FieldByName(QStringLiteral("名称"))->setText(QStringLiteral("饼干%1").arg(i));
        report.FieldByName(QStringLiteral("条码"))->setText(barcodes.at(i));
        records.Post();
    }
}

// Counts the jobs of one queue that have not ended, whoever sent them, on the scheduler libcups
// uses for this thread. When the scheduler cannot be asked, cupsGetJobs2 gives -1, which the
// tests' comparison with 0 does not take for an empty queue.
int activeJobs(const QString &queue)
{
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    // The list belongs to the caller and is freed here; cupsFreeJobs does nothing for a count of
    // zero or less.
    cupsFreeJobs(count, jobs);
    return count;
}

} // namespace

// One scheduler and its queues serve the whole class, set up in initTestCase() and taken down in
// cleanupTestCase(). State therefore carries over from test to test: a queue that was stopped
// stays so, and the sinks keep counting streams.
class TestPrintJob : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase(), and reset there before the sinks that its queues lead to.
    std::unique_ptr<testsupport::CupsServer> m_cups;
    // The printers behind the queues, by queue name. "DirectNoPaper" is the exception: it has no
    // queue, and the command line reaches it by its URI.
    std::map<QString, std::unique_ptr<FaultySink>> m_sinks;
    // Shared by the queues NeverAccepts and Cancel: a job sent to either stays active until
    // something other than the printer ends it.
    testsupport::TcpPort m_neverAccepts;
    testsupport::TcpPort m_down;  // nothing listens: the printer is switched off
    // The folder the command line runs in. It also holds the PPD written for the Absurd queue and
    // the PDFs the command line makes.
    QTemporaryDir m_programDir;
    // Streams the Raw sink should have received so far. cupsJobEnds() raises it for each raw job
    // it sees through, and cancel() checks that its own jobs have not added to it. If another test
    // prints to Raw, it must count its stream here too.
    int m_rawStreams = 0;

    // The short wait is what the rows expecting "4 second" look for, so the two must change
    // together.
    LabelPrinterSettings quick() const
    {
        LabelPrinterSettings settings;
        settings.jobWaitS = 4;
        return settings;
    }

    using Run = ProgramRun;

    // Runs the program as a process of its own, pointed at the private scheduler. Its wait comes
    // from the job_wait_s given in initTestCase(), not from quick().
    Run run(const QStringList &arguments)
    {
        return runProgram(m_programDir, arguments, m_cups->server());
    }

    // Gives the sink of that name, making it at the first call. The fault and the byte count
    // matter in that first call alone: sink("Resets") later on returns the sink that resets after
    // 1,000 bytes, not one without a fault.
    FaultySink &sink(const QString &name, FaultySink::Fault fault = FaultySink::Fault::None, qint64 bytes = 0)
    {
        // A reference into the map, so the new sink is stored there. The sink lives on the heap
        // and does not move when others are added, and the reference handed out stays good until
        // cleanupTestCase().
        auto &slot = m_sinks[name];
        if (!slot)
            slot = std::make_unique<FaultySink>(fault, bytes);
        return *slot;
    }

    // Gives the text of the failure print() throws, or an empty string when it returns. An empty
    // string does not by itself mean success: a cancelled job also returns, with
    // JobEnd::Cancelled, and the result is dropped here.
    QString failureOf(PrintJob &job, TLabelReport &report)
    {
        try {
            job.print(report);
        } catch (const data::Failure &f) {
            return f.message();
        }
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(testsupport::CupsServer::available(), "cupsd and lpadmin are needed: run scripts/setup.sh");
        // Must come before install.ini is opened for appending further down, which adds to the
        // folder prepared here.
        setUpProgramFolder(m_programDir, "job_wait_s=4");
        m_cups = std::make_unique<testsupport::CupsServer>();
        // Set before this thread's first libcups call in the tests: libcups keeps the server it
        // has found, and a later change would leave the jobs going to the machine's own scheduler.
        qputenv("CUPS_SERVER", m_cups->server().toUtf8());
        // The backend has to be in place before the queues with a nopaper:/ URI are added, since
        // the scheme of a queue's URI names its backend.
        m_cups->addBackend(QStringLiteral("nopaper"), outOfPaperBackend);
        m_neverAccepts.listen();
        // With this policy CUPS aborts a job whose backend fails and leaves the queue running.
        // That is what the rows expecting "aborted" test, and it lets several rows and the command
        // line use the same queue one after another.
        const QString abort = QStringLiteral("printer-error-policy=abort-job");
        const QString neverAccepts = QStringLiteral("socket://127.0.0.1:%1").arg(m_neverAccepts.port());
        m_cups->addQueue(QStringLiteral("Zebra"), sink(QStringLiteral("Zebra")).uri(), QStringLiteral("drv:///sample.drv/zebra.ppd"));
        // No driver is given, so the document passes through CUPS as it was made. The bytes the
        // sink receives can then be decoded and counted as labels.
        m_cups->addQueue(QStringLiteral("Raw"), sink(QStringLiteral("Raw")).uri());
        // Behind CUPS's ZPL driver, whose jobs outgrow what the sockets buffer: the printer's
        // fault comes while the backend still writes.
        const QString zebra = QStringLiteral("drv:///sample.drv/zebra.ppd");
        m_cups->addQueue(QStringLiteral("ClosesMidJob"), sink(QStringLiteral("ClosesMidJob"), FaultySink::Fault::CloseAfter, 1000).uri(), zebra, {abort});
        m_cups->addQueue(QStringLiteral("Resets"), sink(QStringLiteral("Resets"), FaultySink::Fault::ResetAfter, 1000).uri(), zebra, {abort});
        m_cups->addQueue(QStringLiteral("NeverAccepts"), neverAccepts, {}, {abort});
        m_cups->addQueue(QStringLiteral("NoPaper"), QStringLiteral("nopaper:/"), {}, {abort});
        // The same backend under the other policy: the failure stops the queue and the job stays
        // in it. It has a queue to itself because a stopped queue would hold up the jobs of later
        // rows.
        m_cups->addQueue(QStringLiteral("NoPaperStops"), QStringLiteral("nopaper:/"), {},
                         {QStringLiteral("printer-error-policy=stop-printer")});
        // Leads to the same port as NeverAccepts but is a queue of its own, so that the jobs left
        // waiting there by time-outs are not counted when cancel() expects no active job.
        m_cups->addQueue(QStringLiteral("Cancel"), neverAccepts, {}, {abort});
        m_cups->addQueue(QStringLiteral("Down"), QStringLiteral("socket://127.0.0.1:%1").arg(m_down.port()), {}, {abort});
        m_cups->addQueue(QStringLiteral("Stopped"), sink(QStringLiteral("Stopped")).uri());
        sink(QStringLiteral("DirectNoPaper")).answer("~HS", zplStatus(true, false, false, false));
        // The reason given with -r becomes the queue's state message, and the "stopped queue" row
        // of commandLine() expects to find it in the program's output.
        m_cups->admin(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), QStringLiteral("out of labels"), QStringLiteral("Stopped")});
        m_cups->addQueue(QStringLiteral("Offset10"), sink(QStringLiteral("Offset10")).uri());
        // Appending keeps what the file already holds. The new section applies to the one queue it
        // names, so the 10 mm offset does not touch the labels of the other queues.
        QFile install(m_programDir.filePath(QStringLiteral("install.ini")));
        QVERIFY(install.open(QIODevice::Append));
        install.write("[printer Offset10]\nlanguage=zpl\noffset_x_mm=10\n");
        install.close();
        const QString ppd = m_programDir.filePath(QStringLiteral("absurd.ppd"));
        QFile file(ppd);
        // The size is compared so that a PPD cut short fails here and not later as a puzzling
        // lpadmin error. The file is closed before lpadmin reads it, so nothing is left in a
        // buffer.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(absurdPpd) == absurdPpd.size());
        file.close();
        // Goes to lpadmin directly because the driver is a PPD file of our own, given with -P. The
        // -E must follow -p: there it enables the queue and lets it accept jobs, whereas ahead of
        // -p it would ask for encryption.
        m_cups->admin(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QStringLiteral("Absurd"), QStringLiteral("-E"), QStringLiteral("-v"),
                                                  sink(QStringLiteral("Absurd")).uri(), QStringLiteral("-P"), ppd});
    }

    /// Only a completed job is success; every other end names the printer, the job and the
    /// reason, with the labels printed where CUPS knows.
    void cupsJobEnds_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("labels");
        QTest::addColumn<QStringList>("message");  // empty: the job completes
        QTest::newRow("driver queue, completed") << "Zebra" << 12 << QStringList{};
        QTest::newRow("raw queue, completed") << "Raw" << 12 << QStringList{};
        // 85 labels and not 12, so that the job is still being written when the sink closes after
        // its first 1,000 bytes.
        QTest::newRow("printer closes mid-job")
            << "ClosesMidJob" << 85 << QStringList{"\"ClosesMidJob\"", "aborted"};
        QTest::newRow("printer resets the connection")
            << "Resets" << 85 << QStringList{"\"Resets\"", "aborted"};
        // Uses the sink of the row above, whose limit of 1,000 bytes was set when it was made. The
        // shorter job checks the wording for the labels on paper, whose number CUPS cannot tell.
        QTest::newRow("printer resets after 1,000 bytes of 30 labels")
            << "Resets" << 30 << QStringList{"\"Resets\"", "aborted", "How many of its 30 labels were printed is not known"};
        // The text "4 second" does double duty: cupsJobEnds() looks for it to decide which rows
        // keep the short wait.
        QTest::newRow("printer never accepts") << "NeverAccepts" << 12 << QStringList{"\"NeverAccepts\"", "4 second"};
        QTest::newRow("printer down") << "Down" << 12 << QStringList{"\"Down\"", "4 second", "stays in the queue"};
        QTest::newRow("out of paper, job aborted")
            << "NoPaper" << 12 << QStringList{"\"NoPaper\"", "aborted", "out of paper"};
        QTest::newRow("out of paper, queue stopped")
            << "NoPaperStops" << 12 << QStringList{"\"NoPaperStops\"", "stopped", "out of paper", "waits in the queue"};
    }

    void cupsJobEnds()
    {
        QFETCH(QString, queue);
        QFETCH(int, labels);
        QFETCH(QStringList, message);
        TLabelReport report;
        load(report, labels);
        // The rows that wait out the time-out keep the short one; the others end by themselves
        // and get room for a scheduler slowed by the rest of the suite running beside it.
        LabelPrinterSettings settings = quick();
        // The parts are joined and searched as one text. "NeverAccepts" and "Down" carry "4
        // second" and keep 4 seconds; the other rows, those that complete included, get 30. A new
        // row that is to time out must carry the text, or it waits 30 seconds and reports that
        // number.
        if (!message.join(QLatin1Char(' ')).contains(QStringLiteral("4 second")))
            settings.jobWaitS = 30;
        PrintJob job(queue, settings);
        QList<PrintProgress> seen;
        // Each report is copied into the list, since the states in between are gone once print()
        // has returned.
        job.setProgressHandler([&seen](const PrintProgress &p) { seen << p; });
        const QString failure = failureOf(job, report);
        // Taken from the job and not from a result, because print() gives no result when it
        // throws. The job number, the stage and the counts must be right after a failure as well.
        const PrintProgress last = job.progress();
        QVERIFY(last.jobId > 0);
        QCOMPARE(last.stage, PrintProgress::Stage::Ended);
        QCOMPARE(last.total, labels);
        // True of the failing rows too: the labels were made and handed to CUPS before the
        // printer's fault ended the job.
        QCOMPARE(last.made, labels);
        if (message.isEmpty()) {
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QCOMPARE(last.sent, labels);
            QCOMPARE(last.printed, labels);
            // The last report is Ended by now, so the list is searched for Printing. A completed
            // job must have passed through that stage, not jumped from sending to its end.
            const auto printing = std::find_if(seen.begin(), seen.end(), [](const PrintProgress &p) {
                return p.stage == PrintProgress::Stage::Printing;
            });
            QVERIFY(printing != seen.end());
            // Waits for one stream more than the earlier raw jobs brought and decodes the last,
            // which is this job's. Behind the Zebra queue CUPS's driver writes the stream, so its
            // labels are not counted here.
            if (queue == u"Raw")
                QCOMPARE(testsupport::decodeZpl(sink(queue).waitForStreams(++m_rawStreams).last()).size(), labels);
            return;
        }
        QVERIFY2(!failure.isEmpty(), "the job was reported as printed");
        // None of these printers counts what it printed: the pages CUPS's filters made are
        // not labels on paper.
        QCOMPARE(last.printed, -1);
        // The job number is not known when the rows are written, so it is added to the expected
        // parts here.
        for (const QString &part : message + QStringList{QString::number(last.jobId)})
            QVERIFY2(failure.contains(part), qPrintable(failure));
        // Two wordings are accepted: "… of 30 labels" and "its 30 labels". The word before the
        // number keeps 12 from being found inside a larger number such as 112.
        const QString count = QString::number(labels);
        QVERIFY2(failure.contains(QStringLiteral(" of %1 labels").arg(count)) || failure.contains(QStringLiteral("its %1 labels").arg(count)),
                 qPrintable(failure));
    }

    /// A scheduler that keeps no job history forgets a job as it ends: how it ended is not
    /// known, and the job is not reported as printed.
    void jobForgotten()
    {
        // A second scheduler, because this setting holds for a whole scheduler and the other tests
        // need the history to learn how their jobs ended.
        testsupport::CupsServer forgetful("PreserveJobHistory No");
        FaultySink printer;
        forgetful.addQueue(QStringLiteral("Forgets"), printer.uri());
        TLabelReport report;
        load(report, 3);
        // libcups keeps the server it found for the thread: the job runs on a thread of its own.
        QString failure;
        // The thread is joined at once, so the locals it captures by reference outlive it. It
        // stores the failure's text and leaves the checks to the test's own thread, where QVERIFY
        // can return from the test.
        std::thread([&] {
            // libcups keeps this setting per thread, so the main thread goes on using the shared
            // scheduler.
            cupsSetServer(forgetful.server().toUtf8().constData());
            try {
                PrintJob job(QStringLiteral("Forgets"), quick());
                job.print(report);
            } catch (const data::Failure &f) {
                failure = f.message();
            }
        }).join();
        QVERIFY2(failure.contains(QStringLiteral("no longer knows")) && failure.contains(QStringLiteral("\"Forgets\"")),
                 qPrintable(failure));
        // The three labels did reach the printer, and still the job is not called printed, because
        // CUPS could not confirm it. value(0) gives an empty stream when none came, so the
        // comparison fails instead of reading past the list.
        QCOMPARE(testsupport::decodeZpl(printer.waitForStreams(1).value(0)).size(), 3);
    }

    /// A cancel from another thread while CUPS has the job: the job is cancelled in CUPS and
    /// print() says so; a cancel before the first label sends nothing.
    void cancel()
    {
        TLabelReport report;
        load(report, 3);
        PrintJob job(QStringLiteral("Cancel"), LabelPrinterSettings());
        // Written by the progress handler and read by the cancelling thread, hence atomic.
        std::atomic<bool> printing{false};
        job.setProgressHandler([&printing](const PrintProgress &p) {
            if (p.stage == PrintProgress::Stage::Printing)
                printing = true;
        });
        // Waits for the Printing stage before it cancels, so that CUPS already has the job and the
        // cancel has to reach it there. Cancelling sooner would test the other path, the one for
        // jobs still being sent.
        std::thread canceller([&] {
            while (!printing)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            job.cancel();
        });
        // A cancel is a result and not a failure: print() returns normally, with the end and the
        // number of the job.
        const PrintedJob done = job.print(report);
        canceller.join();
        QCOMPARE(done.end, JobEnd::Cancelled);
        QVERIFY(done.jobId > 0);
        // CUPS may take a moment to end the job, so the count is asked again until it is 0 or the
        // time runs out.
        QTRY_COMPARE(activeJobs(QStringLiteral("Cancel")), 0);

        // Cancelled while the document goes to CUPS: not a label of it prints.
        TLabelReport many;
        // Enough labels that many are still to be sent when the first report with sent > 0
        // arrives. The handler cancels from within print(), and the check on sent below shows that
        // the sending stopped partway.
        load(many, 200);
        PrintJob sending(QStringLiteral("Raw"), LabelPrinterSettings());
        sending.setProgressHandler([&sending](const PrintProgress &p) {
            if (p.stage == PrintProgress::Stage::Sending && p.sent > 0)
                sending.cancel();
        });
        QCOMPARE(sending.print(many).end, JobEnd::Cancelled);
        QVERIFY(sending.progress().sent < 200);
        QTRY_COMPARE(activeJobs(QStringLiteral("Raw")), 0);
        // That nothing arrives cannot be waited for, so a second is allowed to pass. The Raw sink
        // must then still have the number of streams cupsJobEnds() left it with.
        QTest::qWait(1000);
        QCOMPARE(sink(QStringLiteral("Raw")).streams().size(), m_rawStreams);

        PrintJob early(QStringLiteral("Raw"), LabelPrinterSettings());
        // Cancelled before print() is called: the request must be kept until then. Job number 0
        // means that CUPS was never given a job.
        early.cancel();
        QCOMPARE(early.print(report).end, JobEnd::Cancelled);
        QCOMPARE(early.progress().jobId, 0);
        QTest::qWait(300);
        QVERIFY(sink(QStringLiteral("Raw")).streams().size() == m_rawStreams);
    }

    /// A printer reached directly: asked its status first where its language has a query, and
    /// done only when it took every byte.
    void direct_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("fault");         // FaultySink::Fault; -1 a port that never accepts, -2 none listening
        QTest::addColumn<QByteArray>("status");  // the printer's answer to its status query
        QTest::addColumn<QStringList>("message");  // empty: the job is taken
        QTest::addColumn<bool>("refused");       // a printer refusal: nothing but the query sent
        const QByteArray ready = zplStatus(false, false, false, false);
        const auto none = int(FaultySink::Fault::None);
        QTest::newRow("ZPL printer, ready") << "zpl" << none << ready << QStringList{} << false;
        // An empty status means that the sink is given no answer at all. A silent printer is not a
        // refusal: the labels are sent after the query and the job counts as taken.
        QTest::newRow("printer that does not answer its status") << "zpl" << none << QByteArray() << QStringList{} << false;
        QTest::newRow("ZPL printer, out of paper")
            << "zpl" << none << zplStatus(true, false, false, false) << QStringList{"out of paper", "Nothing was sent"} << true;
        QTest::newRow("ZPL printer, head open and paused")
            << "zpl" << none << zplStatus(false, true, true, false) << QStringList{"print head open", "paused"} << true;
        QTest::newRow("ZPL printer, out of ribbon")
            << "zpl" << none << zplStatus(false, false, false, true) << QStringList{"out of ribbon"} << true;
        // The length is given because the answer is a single zero byte. Without it QByteArray
        // would stop at the zero and be empty, which direct() reads as a printer that does not
        // answer.
        QTest::newRow("TSPL printer, ready") << "tspl" << none << QByteArray("\x00", 1) << QStringList{} << false;
        QTest::newRow("TSPL printer, out of paper")
            << "tspl" << none << QByteArray("\x04") << QStringList{"out of paper"} << true;
        // Not a refusal, although it fails: part of the job had already gone out when the
        // connection broke. A refusal means the printer's state was known before the first label.
        QTest::newRow("printer resets after 1,000 bytes")
            << "zpl" << int(FaultySink::Fault::ResetAfter) << QByteArray()
            << QStringList{"did not take the whole job", "of 85 labels"} << false;
        QTest::newRow("port that never accepts")
            << "zpl" << -1 << QByteArray() << QStringList{"did not", "2 second", "85 labels"} << false;
        QTest::newRow("nothing listening") << "zpl" << -2 << QByteArray() << QStringList{"cannot be reached", "Nothing was sent"} << false;
    }

    void direct()
    {
        QFETCH(QString, language);
        QFETCH(int, fault);
        QFETCH(QByteArray, status);
        QFETCH(QStringList, message);
        QFETCH(bool, refused);
        // Stays null for the faults -1 and -2, where a bare port takes the printer's place. The
        // rows that complete and those that are refused have a sink, so the code below may use the
        // pointer for them.
        std::unique_ptr<FaultySink> printer;
        testsupport::TcpPort port;
        QString uri = QStringLiteral("socket://127.0.0.1:%1").arg(port.port());
        if (fault == -1)
            port.listen();
        if (fault >= 0) {
            // The limit of 1,000 bytes matters for the sinks with a fault; one made with
            // Fault::None takes the whole stream.
            printer = std::make_unique<FaultySink>(FaultySink::Fault(fault), 1000);
            uri = printer->uri();
            // The answer is tied to the driver's own query, so the same code serves ZPL and TSPL,
            // and a printer asked in the wrong language would stay silent.
            if (!status.isEmpty())
                printer->answer(printerDriver(language)->statusQuery, status);
        }
        LabelPrinterSettings settings;
        // The row "port that never accepts" expects "2 second", which comes from this number.
        settings.jobWaitS = 2;
        settings.driver = printerDriver(language);
        TLabelReport report;
        load(report, 85);
        PrintJob job(uri, settings);
        QString failure;
        bool printerRefusal = false;
        PrintedJob done;
        try {
            done = job.print(report);
        } catch (const data::Failure &f) {
            failure = f.message();
            printerRefusal = f.isPrinterRefusal();
        }
        // The address is expected in every failure's text, so it is added here and not in the
        // rows. A row with no message is meant to succeed and has no text to search, so the first
        // half of the condition lets it pass.
        for (const QString &part : message + QStringList{uri})
            QVERIFY2(message.isEmpty() || failure.contains(part), qPrintable(failure));
        if (message.isEmpty()) {
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QCOMPARE(done.end, JobEnd::Completed);
            QCOMPARE(job.progress().sent, 85);
            const QByteArray stream = printer->waitForStreams(1).value(0);
            QCOMPARE(language == u"tspl" ? testsupport::decodeTspl(stream).size() : testsupport::decodeZpl(stream).size(), 85);
            return;
        }
        QCOMPARE(printerRefusal, refused);
        // The whole stream must equal the query: one byte of a label after it would mean that a
        // printer known to be unable to print was sent the job.
        if (refused)
            QCOMPARE(printer->waitForStreams(1).value(0), printerDriver(language)->statusQuery);
    }

    /// A printer reached directly is credited only with what it says: a ZPL printer's host
    /// status after the last byte tells the labels printed; one that breaks the connection
    /// is credited with none; a status answer that never ends is refused, bounded.
    void directPrinterTells_data()
    {
        QTest::addColumn<int>("labels");
        QTest::addColumn<int>("paperAfter");  // the emulated ZPL printer's paper; -2 no emulation
        QTest::addColumn<QByteArray>("answer");  // a fixed answer to ~HS instead
        QTest::addColumn<int>("printed");     // as the job ends
        QTest::addColumn<QStringList>("message");  // empty: completed
        QTest::newRow("ZPL printer prints every label") << 85 << -1 << QByteArray() << 85 << QStringList{};
        // The sums follow from the paper: 40 of 85 are printed, 85 - 40 = 45 are missing, and
        // these are labels 41 to 85.
        QTest::newRow("ZPL printer runs out of paper after 40")
            << 85 << 40 << QByteArray() << 40 << QStringList{"stopped", "out of paper", "printed 40 of the 85 labels", "last 45, labels 41 to 85"};
        QTest::newRow("reads 1,000 bytes, then resets after a pause")
            << 3 << -2 << QByteArray() << -1 << QStringList{"did not take the whole job", "of 3 labels", "may not all have printed"};
        // Starts like a true status but has no ETX, and its 64 KB go far beyond the 1,024 bytes
        // named in the message. The reader has to give up by size, since the end it looks for does
        // not come.
        QTest::newRow("status answer that never ends")
            << 3 << -2 << QByteArray("\x02" "030,0,0,") + QByteArray(64 * 1024, '0') << -1
            << QStringList{"more than 1024 bytes", "Nothing was sent"};
    }

    void directPrinterTells()
    {
        QFETCH(int, labels);
        QFETCH(int, paperAfter);
        QFETCH(QByteArray, answer);
        QFETCH(int, printed);
        QFETCH(QStringList, message);
        // Two rows have no emulated printer (-2). The one with an empty answer is the reset; the
        // one with an answer gets a sink without a fault, which stays open and sends its endless
        // status.
        const bool resets = paperAfter == -2 && answer.isEmpty();
        FaultySink printer(resets ? FaultySink::Fault::ResetAfter : FaultySink::Fault::None, 1000);
        if (resets)
            printer.pauseBeforeFault(300);
        // -1 and above turn the emulation on: -1 is paper that does not run out, 40 is paper for
        // forty labels.
        if (paperAfter > -2)
            printer.emulateZplPrinter(paperAfter);
        if (!answer.isEmpty())
            printer.answer("~HS", answer);
        LabelPrinterSettings settings;
        settings.jobWaitS = 2;
        settings.driver = printerDriver(QStringLiteral("zpl"));
        TLabelReport report;
        load(report, labels);
        PrintJob job(printer.uri(), settings);
        QString failure;
        PrintedJob done;
        try {
            done = job.print(report);
        } catch (const data::Failure &f) {
            failure = f.message();
        }
        // Checked before success and failure part ways, because the count must hold in both: 85
        // and 40 where the printer told it, -1 where nothing is known.
        QCOMPARE(job.progress().printed, printed);
        const QByteArray stream = printer.waitForStreams(1).value(0);
        if (message.isEmpty()) {
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QCOMPARE(done.end, JobEnd::Completed);
            QCOMPARE(done.printed, labels);
            QCOMPARE(testsupport::decodeZpl(stream).size(), labels);
            return;
        }
        for (const QString &part : message + QStringList{printer.uri()})
            QVERIFY2(failure.contains(part), qPrintable(failure));
        // The stream ends with the query, so no label was sent after the bad answer.
        if (!answer.isEmpty())
            QCOMPARE(stream, QByteArray("~HS"));
    }

    /// What CUPS reports of a printer is read within bounds: a resolution, units or media no
    /// printer has refuse it with a text naming what was reported.
    void printerFactsWithinBounds_data()
    {
        QTest::addColumn<int>("dpi");
        // A plain int, because one row carries 7, which the enumeration does not have.
        QTest::addColumn<int>("units");  // ipp_res_t as the message carries it
        QTest::addColumn<int>("mediaSizes");
        QTest::addColumn<int>("lengthUpper");  // of a custom range, hundredths of a millimetre
        QTest::addColumn<int>("dpiRead");      // 0: refused
        QTest::addColumn<QString>("absurdity");
        QTest::newRow("203 dpi, a 40 × 30 label and a custom roll")
            << 203 << int(IPP_RES_PER_INCH) << 2 << 100000 << 203 << QString();
        // 80 dots per centimetre are 80 × 2.54 = 203.2 dots per inch, read as 203.
        QTest::newRow("per centimetre") << 80 << int(IPP_RES_PER_CM) << 1 << 0 << 203 << QString();
        QTest::newRow("an open-ended roll, taken up to 100 m")
            << 300 << int(IPP_RES_PER_INCH) << 2 << std::numeric_limits<int>::max() << 300 << QString();
        QTest::newRow("2147483647 dpi") << std::numeric_limits<int>::max() << int(IPP_RES_PER_INCH) << 1 << 0 << 0
                                        << QStringLiteral("2147483647");
        QTest::newRow("units that do not exist") << 203 << 7 << 1 << 0 << 0 << QStringLiteral("7");
        QTest::newRow("1,001 media sizes") << 203 << int(IPP_RES_PER_INCH) << 1001 << 0 << 0 << QStringLiteral("1001");
        // The range starts at 1000, set in the test below, and ends at 100: from 10 mm down to 1
        // mm.
        QTest::newRow("a range whose end lies before its start") << 203 << int(IPP_RES_PER_INCH) << 2 << 100 << 0 << QStringLiteral("m");
    }

    void printerFactsWithinBounds()
    {
        QFETCH(int, dpi);
        QFETCH(int, units);
        QFETCH(int, mediaSizes);
        QFETCH(int, lengthUpper);
        QFETCH(int, dpiRead);
        QFETCH(QString, absurdity);
        // Owns the message together with its attributes, so the pointers taken from it below must
        // not be used after it is reset.
        std::unique_ptr<ipp_t, void (*)(ipp_t *)> message(ippNew(), ippDelete);
        const bool knownUnits = units == IPP_RES_PER_INCH || units == IPP_RES_PER_CM;
        // For unknown units the message is first built with dots per inch, so that it has the
        // right shape; the units byte is replaced once it has been written out.
        ippAddResolution(message.get(), IPP_TAG_PRINTER, "printer-resolution-default",
                         knownUnits ? ipp_res_t(units) : IPP_RES_PER_INCH, dpi, dpi);
        if (!knownUnits) {
            // libcups makes no such resolution, but reads one: the message as it would come
            // over the network, its units byte (after the name, the value's length, x and y)
            // set.
            QByteArray bytes;
            // The first argument is whatever was passed as destination, here the byte array. The
            // callback must report the number of bytes it took, and as it takes them all, the
            // message is written in full.
            ippWriteIO(&bytes, [](void *out, ipp_uchar_t *data, size_t length) -> ssize_t {
                static_cast<QByteArray *>(out)->append(reinterpret_cast<const char *>(data), qsizetype(length));
                return ssize_t(length);
            }, 1, nullptr, message.get());
            const QByteArray name = "printer-resolution-default";
            // The name is 26 bytes long; after it come 2 bytes of value length and 4 each for x
            // and y. The units byte therefore lies 26 + 2 + 8 = 36 bytes after the start of the
            // name.
            const qsizetype at = bytes.indexOf(name) + name.size() + 2 + 8;
            QVERIFY(at < bytes.size());
            bytes[at] = char(units);
            struct Reader
            {
                QByteArray bytes;
                qsizetype at = 0;
            } reader{bytes};
            // Frees the message that was written and puts an empty one in its place, for the
            // changed bytes to be read into.
            message.reset(ippNew());
            QCOMPARE(ippReadIO(&reader, [](void *in, ipp_uchar_t *data, size_t length) -> ssize_t {
                auto *r = static_cast<Reader *>(in);
                // Gives no more than is left, and 0 at the end, which libcups takes as the end of
                // the data. IPP_STATE_DATA tells that the message was read through to its end.
                const qsizetype n = std::min<qsizetype>(qsizetype(length), r->bytes.size() - r->at);
                std::memcpy(data, r->bytes.constData() + r->at, size_t(n));
                r->at += n;
                return ssize_t(n);
            }, 1, nullptr, message.get()), IPP_STATE_DATA);
        }
        // Looked up by name and not kept from ippAddResolution, because for unknown units the
        // message has been replaced since.
        ipp_attribute_t *resolution = ippFindAttribute(message.get(), "printer-resolution-default", IPP_TAG_RESOLUTION);
        QVERIFY(resolution);
        ipp_attribute_t *media = nullptr;
        for (int i = 0; i < mediaSizes; ++i) {
            ipp_t *size = ippNew();
            // Hundredths of a millimetre: 4000 × 3000 is the 40 × 30 mm label.
            ippAddInteger(size, IPP_TAG_PRINTER, IPP_TAG_INTEGER, "x-dimension", 4000);
            // The second size alone becomes a custom range, and only in rows that give an upper
            // end; the first stays a fixed 40 × 30 mm label.
            if (i == 1 && lengthUpper > 0)
                ippAddRange(size, IPP_TAG_PRINTER, "y-dimension", 1000, lengthUpper);
            else
                ippAddInteger(size, IPP_TAG_PRINTER, IPP_TAG_INTEGER, "y-dimension", 3000);
            // The first size creates the attribute and the later ones are added to it at index i.
            // The pointer's address is passed because libcups may move the attribute as it grows.
            if (!media)
                media = ippAddCollection(message.get(), IPP_TAG_PRINTER, "media-size-supported", size);
            else
                ippSetCollection(message.get(), &media, i, size);
            // The attribute holds its own reference to the collection, so this gives up the test's
            // share and leaves the media list intact.
            ippDelete(size);
        }
        const PrinterGrid grid = readPrinterGrid(resolution, media);
        QCOMPARE(grid.dpiX, dpiRead);
        // A refused printer yields no partial facts: the resolution is 0, the media list is empty,
        // and the text names what was out of bounds.
        if (dpiRead == 0) {
            QVERIFY2(grid.absurdity.contains(absurdity), qPrintable(grid.absurdity));
            QVERIFY(grid.mediaMm.isEmpty());
            return;
        }
        QCOMPARE(grid.absurdity, QString());
        QCOMPARE(grid.mediaMm.size(), mediaSizes);
        // An upper end of 100000 gives 1000 mm, the largest int is cut to maxMediaHundredthsMm,
        // and without a range the fixed label's 30 mm remains.
        const double longest = lengthUpper > 0 ? std::min(lengthUpper, maxMediaHundredthsMm) / 100.0 : 30.0;
        QCOMPARE(grid.maxMediaMm, QSizeF(40, longest));
    }

    /// The first label reaches the printer while the later ones are still being made: the
    /// making is held at the third label until the printer has the whole first one.
    void firstLabelLeavesWhileOthersAreMade()
    {
        FaultySink printer;
        printer.emulateZplPrinter();
        LabelPrinterSettings settings;
        settings.jobWaitS = 5;
        settings.driver = printerDriver(QStringLiteral("zpl"));
        TLabelReport report;
        load(report, 30);
        PrintJob job(printer.uri(), settings);
        bool held = false;
        bool firstArrived = false;
        // The handler is called while print() is at work, so waiting in it holds up the labels
        // after the third. A job that made every label before sending the first would let the wait
        // run out.
        job.setProgressHandler([&](const PrintProgress &p) {
            if (p.made != 3 || held)
                return;
            // Set before the wait so that it happens once: several reports may carry made == 3, as
            // sending and printing are reported too.
            held = true;
            const QDeadlineTimer deadline(10000);
            // ^XZ closes a label in ZPL, so once it has arrived the printer has a whole label and
            // could print it. The deadline keeps a failing test from hanging.
            while (!deadline.hasExpired() && !printer.receiving().contains("^XZ"))
                QThread::msleep(10);
            firstArrived = printer.receiving().contains("^XZ");
        });
        const PrintedJob done = job.print(report);
        QVERIFY(held);
        QVERIFY2(firstArrived, "the first label waited for the others");
        QCOMPARE(done.end, JobEnd::Completed);
        QCOMPARE(done.printed, 30);
        QCOMPARE(testsupport::decodeZpl(printer.waitForStreams(1).value(0)).size(), 30);
    }

    /// The barcodes are checked on the label as the printer places it: an offset that pushes
    /// them off the label is refused before anything is sent, naming the goods, the printer
    /// and the offset, while a small one prints.
    void offsetCheckedAsSent_data()
    {
        QTest::addColumn<double>("offsetXMm");
        QTest::addColumn<double>("offsetYMm");
        QTest::addColumn<bool>("refused");
        // The label is 40 mm wide, so a shift of 10 mm moves a quarter of it past the edge.
        QTest::newRow("10 mm right: cut at the edge") << 10.0 << 0.0 << true;
        QTest::newRow("10 mm left: cut at the edge") << -10.0 << 0.0 << true;
        QTest::newRow("1 mm right, 1 mm down: prints") << 1.0 << 1.0 << false;
    }

    void offsetCheckedAsSent()
    {
        QFETCH(double, offsetXMm);
        QFETCH(double, offsetYMm);
        QFETCH(bool, refused);
        FaultySink printer;
        LabelPrinterSettings settings;
        settings.jobWaitS = 2;
        settings.driver = printerDriver(QStringLiteral("zpl"));
        settings.offsetXMm = offsetXMm;
        settings.offsetYMm = offsetYMm;
        TLabelReport report;
        load(report, 3);
        PrintJob job(printer.uri(), settings);
        try {
            job.print(report);
            // Reached when print() did not throw. In a row that should be refused, returning at
            // all is the failure.
            QVERIFY2(!refused, "printed with the barcodes cut");
            QCOMPARE(testsupport::decodeZpl(printer.waitForStreams(1).value(0)).size(), 3);
        } catch (const data::Failure &f) {
            QVERIFY2(refused, qPrintable(f.message()));
            QVERIFY(f.isPrinterRefusal());
            // The offset is written as QString::number gives it, "10 mm" or "-10 mm", so the sign
            // must show. Naming both A000 and A002 shows that the check goes on after the first
            // bad label.
            for (const QString &part : QStringList{printer.uri(), QString::number(offsetXMm) + QStringLiteral(" mm"), QStringLiteral("A000"),
                                        QStringLiteral("A002")})
                QVERIFY2(f.message().contains(part), qPrintable(f.message()));
            // Time for a connection to show up if one had been made: the check comes before the
            // printer is even asked its status.
            QTest::qWait(300);
            QCOMPARE(printer.streams().size(), 0);
        }
    }

    /// Goods whose barcodes are too fine for the printer's dots: every one is named, and
    /// skipping leaves out exactly them.
    void tooFineGoods()
    {
        // The goods become B000 to B003. Those at 1 and 3 have sixteen letters, which need far
        // more bars than thirteen digits and come out too fine on this label.
        const QStringList barcodes{QStringLiteral("6901234567892"), QStringLiteral("ABCDEFGHIJKLMNOP"),
                                   QStringLiteral("6901234567908"), QStringLiteral("QRSTUVWXYZABCDEF")};
        LabelPrinterSettings settings;
        settings.jobWaitS = 2;
        settings.driver = printerDriver(QStringLiteral("zpl"));
        {
            // A block with a sink and a report of its own, so that the refused job leaves nothing
            // behind for the second half to count.
            FaultySink printer;
            TLabelReport report;
            loadBarcodes(report, barcodes);
            PrintJob job(printer.uri(), settings);
            const QString failure = failureOf(job, report);
            for (const QString &part : {QStringLiteral("B001"), QStringLiteral("B003"), QStringLiteral("ABCDEFGHIJKLMNOP")})
                QVERIFY2(failure.contains(part), qPrintable(failure));
            QVERIFY2(!failure.contains(QStringLiteral("B000")) && !failure.contains(QStringLiteral("B002")), qPrintable(failure));
        }
        FaultySink printer;
        TLabelReport report;
        loadBarcodes(report, barcodes);
        PrintJob job(printer.uri(), settings);
        // With this set, the same goods no longer stop the job: they are left out and returned in
        // skipped.
        job.setSkipUnreadable(true);
        const PrintedJob done = job.print(report);
        QCOMPARE(done.skipped.size(), size_t(2));
        const QString skipped = unreadableList(done.skipped);
        QVERIFY2(skipped.contains(QStringLiteral("B001")) && skipped.contains(QStringLiteral("B003")), qPrintable(skipped));
        // Counts what was printed and not what was asked for: 4 goods less 2 skipped.
        QCOMPARE(done.labels, 2);
        QStringList printed;
        for (const testsupport::ReceivedLabel &label : testsupport::decodeZpl(printer.waitForStreams(1).value(0)))
            printed << testsupport::scanBarcodes(label.image);
        // Read back from the images of the received labels, so the barcodes are proved to scan.
        // The comparison also fixes the order: skipping must not shuffle the rest.
        QCOMPARE(printed, (QStringList{QStringLiteral("EAN-13:6901234567892"), QStringLiteral("EAN-13:6901234567908")}));
    }

    /// The command line: exit 2 for a job that failed, 3 for every refusal about the printer;
    /// --no-wait returns once CUPS has the job, with its id.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("message");
        const QStringList order = {QStringLiteral("--print"), QStringLiteral("purchase"), QStringLiteral("CG20261201-001")};
        const QString a4 = QStringLiteral("标准模板");
        // The program's messages are matched in Chinese with curly quotes, whereas the failures
        // caught within this process above are matched in English.
        QTest::newRow("job aborted: out of paper")
            << order + QStringList{"--printer", "NoPaper"} << 2 << QStringList{"“NoPaper”", "缺纸", "作业"};
        // The same queue as the row above, where the job fails. Exit 0 here means that CUPS took
        // the job, not that it was printed.
        QTest::newRow("--no-wait: accepted") << order + QStringList{"--printer", "NoPaper", "--no-wait"} << 0 << QStringList{};
        QTest::newRow("A4 sheet to a roll printer")
            << order + QStringList{"--printer", "Zebra", "--template", a4} << 3 << QStringList{"“Zebra”", a4, "卷"};
        QTest::newRow("A4 sheet to a roll printer, as PDF")
            << order + QStringList{"--printer", "Zebra", "--template", a4, "--pdf", "sheet.pdf"} << 3
            << QStringList{"“Zebra”", a4};
        // The PDF file name is the one the row above uses, which is why commandLine() removes the
        // file before each run.
        QTest::newRow("A4 sheet to a roll printer, as PDF, forced")
            << order + QStringList{"--printer", "Zebra", "--template", a4, "--pdf", "sheet.pdf", "--force-media"} << 0
            << QStringList{};
        QTest::newRow("socket:// printer out of paper")
            << order + QStringList{"--printer", sink(QStringLiteral("DirectNoPaper")).uri()} << 3
            << QStringList{"缺纸", "未发送任何内容"};
        QTest::newRow("stopped queue") << order + QStringList{"--printer", "Stopped"} << 3 << QStringList{"“Stopped”", "out of labels"};
        // No printer is named, so there is no resolution to judge the barcodes by, and the warning
        // covers both 203 and 300 dpi. A warning alone leaves the exit at 0.
        QTest::newRow("--pdf alone: GS1 standing at 203 and 300 dpi")
            << order + QStringList{"--template", a4, "--pdf", "plain.pdf"} << 0
            << QStringList{"警告：EAN-13", "203 dpi），GS1 不合格", "300 dpi），GS1 不合格"};
        QTest::newRow("offset pushes the barcode off the label")
            << order + QStringList{"--printer", "Offset10"} << 3 << QStringList{"“Offset10”", "10 mm", "条码"};
        QTest::newRow("a driver claiming 2147483647 dpi")
            << order + QStringList{"--printer", "Absurd"} << 3 << QStringList{"“Absurd”", "2147483647", "分辨率"};
        QTest::newRow("a driver claiming 2147483647 dpi, as PDF")
            << order + QStringList{"--printer", "Absurd", "--pdf", "absurd.pdf"} << 3 << QStringList{"“Absurd”", "2147483647"};
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QStringList, message);
        // The argument after --pdf is replaced by a path in the program folder, so the file does
        // not land in the directory the tests were started from, and the test knows where to look
        // for it.
        const int pdfAt = arguments.indexOf(QStringLiteral("--pdf"));
        const QString pdf = pdfAt >= 0 ? m_programDir.filePath(arguments.at(pdfAt + 1)) : QString();
        if (pdfAt >= 0) {
            arguments[pdfAt + 1] = pdf;
            QFile::remove(pdf);
        }
        const Run r = run(arguments);
        QVERIFY2(r.status == status, qPrintable(QStringLiteral("%1: %2").arg(r.status).arg(r.err)));
        // Checked for exit 0 as well, since a warning on the error stream can come with success.
        for (const QString &part : message)
            QVERIFY2(r.err.contains(part), qPrintable(r.err));
        // Standard output must hold the job number and nothing else, so that a script can use it
        // as it is; text around the number makes toInt fail.
        if (arguments.contains(QStringLiteral("--no-wait"))) {
            bool isNumber = false;
            QVERIFY2(r.out.trimmed().toInt(&isNumber) > 0 && isNumber, qPrintable(r.out));
        }
        // Works both ways: a PDF must exist after success, and a refused run must not leave one
        // behind.
        if (!pdf.isEmpty())
            QCOMPARE(QFile::exists(pdf), status == 0);
        // Refused before a job was made: nothing reaches the printer.
        for (const QString &queue : {QStringLiteral("Offset10"), QStringLiteral("Absurd")})
            if (arguments.contains(queue)) {
                QTest::qWait(300);
                QCOMPARE(activeJobs(queue), 0);
                QCOMPARE(sink(queue).streams().size(), 0);
            }
    }

    void cleanupTestCase()
    {
        // The scheduler goes first, while the sinks its queues point to still exist; jobs left
        // waiting by the time-outs may be active until then.
        m_cups.reset();
        m_sinks.clear();
    }
};

// The class is declared in this source file and not in a header, so the moc output has to be
// included at its end for Q_OBJECT to link.
QTEST_MAIN(TestPrintJob)
#include "tst_printjob.moc"
