/*
 * Runs the printing side of a test: throwaway cupsd and lprint server processes, and a listening
 * socket that records what is sent to it. Both servers come up the same way: take a port, pass it
 * in the settings, start the process and poll the port until a connection succeeds, with up to
 * five tries before a failure is thrown. Command-line tools then run synchronously, addressed to
 * the private server and not to the machine's own. The socket recorder works on its own thread,
 * which shares the received streams with callers under a mutex and ends through a stop flag.
 */
#include "testsupport/PrintServers.h"

#include "data/Failure.h"
#include "testsupport/TcpPort.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <csignal>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

const QString CupsdBinary = QStringLiteral("/usr/sbin/cupsd");
const QString LpadminBinary = QStringLiteral("/usr/sbin/lpadmin");
const QString LprintBinary = QStringLiteral("/usr/bin/lprint");

// A completed TCP connect is the sign that a daemon is ready; the connection is closed again
// without sending anything.
bool accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(s);
    return ok;
}

// Opening truncates, so a configuration file can be written again for a new attempt. A short write
// fails just as a failed open does.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw data::Failure(QStringLiteral("%1 could not be written.").arg(path));
}

// The last 3000 bytes at most. A missing file gives an empty string, so that a failure message can
// be built even when the daemon never got to logging.
QString fileTail(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll().right(3000));
}

/// Starts @p process and waits until it accepts connections on @p port; false when it ended
/// first (the port taken by someone else in the meantime) or did not come up in time.
bool startDaemon(QProcess &process, int port)
{
    // The daemon ends with the test, even when the test dies.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // The modifier runs in the child before the program is executed, so it has to be set before
    // this call. Linux ties the death signal to the thread that started the child: servers must be
    // created on a thread that outlives them.
    process.start();
    if (!process.waitForStarted(10000))
        return false;
    // The time for opening the port is counted apart from the 10 seconds allowed for starting the
    // program.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (process.state() != QProcess::Running)
            return false;
        if (accepts(port))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// Asks with SIGTERM and falls back to SIGKILL after 10 seconds. It is also used between start
// attempts, because a QProcess cannot be started again while its last program still runs.
void stopDaemon(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Blocks until the tool ends and returns its standard output. A start failure, a time-out, a crash
// and a non-zero exit code all become a data::Failure.
QString runTool(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        throw data::Failure(QStringLiteral("%1 could not be started: %2").arg(program, process.errorString()));
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        throw data::Failure(QStringLiteral("%1 did not finish in time.").arg(program));
    }
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    // The exit code means something only after a normal exit, so a crash is checked for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw data::Failure(QStringLiteral("%1 %2 failed: %3%4")
                                .arg(QFileInfo(program).fileName(), arguments.join(QLatin1Char(' ')),
                                     QString::fromUtf8(process.readAllStandardError()), output));
    return output;
}

} // namespace

// The socket is opened before the thread starts, since serve() polls it from its first step. A
// client may connect as soon as the constructor returns.
SocketSink::SocketSink()
{
    m_socket = listenOnLoopback(m_port, "socket sink");
    m_thread = std::thread([this] { serve(); });
}

SocketSink::~SocketSink()
{
    // The order matters: the thread must have ended before the socket is closed, or it would go on
    // polling a descriptor number that may already belong to something else.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_socket);
}

void SocketSink::serve()
{
    // One connection at a time, as a printer's raw port takes them: read to its end, keep the
    // bytes, answer nothing. Polling keeps the thread responsive to the stop flag.
    while (!m_stop) {
        // The 100 ms limit here and in the reading loop bounds how long the destructor waits for
        // the thread.
        pollfd listening{m_socket, POLLIN, 0};
        if (::poll(&listening, 1, 100) <= 0)
            continue;
        const int connection = ::accept(m_socket, nullptr, nullptr);
        if (connection < 0)
            continue;
        QByteArray stream;
        char buffer[65536];
        while (!m_stop) {
            pollfd reading{connection, POLLIN, 0};
            const int ready = ::poll(&reading, 1, 100);
            if (ready < 0)
                break;
            // Silence does not end a stream. Only the sender's close, an error or the stop flag
            // does, so the bytes of a connection that is kept open do not show in streams() yet.
            if (ready == 0)
                continue;
            const ssize_t n = ::read(connection, buffer, sizeof buffer);
            // Zero is the sender's orderly close, a negative value an error; what arrived before
            // either is still recorded.
            if (n <= 0)
                break;
            stream.append(buffer, qsizetype(n));
            // A host status query (LPrint asks before every job) gets the answer of a ready
            // Zebra printer; without one the host waits for its time-out.
            if (stream.trimmed() == "~HQES") {
                // The comparison covers everything received so far, so it matches only while the
                // query is all that the connection has sent. The query stays in the recorded
                // stream.
                static const char ready[] = "\x02\r\n  PRINTER STATUS\r\n   ERRORS:         0 00000000 00000000\r\n"
                                            "   WARNINGS:       0 00000000 00000000\r\n\x03\r\n";
                // The size less one leaves out the terminating zero of the literal.
                if (::write(connection, ready, sizeof ready - 1) < 0)
                    break;
            }
        }
        ::close(connection);
        // A stream is added whole, after its connection is closed, so callers never see part of
        // one still being read. A connection that sent nothing adds an empty stream and counts in
        // waitForStreams().
        QMutexLocker lock(&m_mutex);
        m_streams.append(stream);
    }
}

// The copy is taken under the lock, so later connections do not change the list a caller holds.
QList<QByteArray> SocketSink::streams() const
{
    QMutexLocker lock(&m_mutex);
    return m_streams;
}

// The list is looked at before the deadline, so even a time-out of 0 gives one look. After a
// time-out fewer than the wanted streams come back without an error: callers must check the size.
QList<QByteArray> SocketSink::waitForStreams(int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const QList<QByteArray> received = streams();
        if (received.size() >= count || deadline.hasExpired())
            return received;
        QThread::msleep(50);
    }
}

// A connection still being read is not affected; its stream, with the bytes from before this call,
// is added when it ends.
void SocketSink::clear()
{
    QMutexLocker lock(&m_mutex);
    m_streams.clear();
}

bool CupsServer::available()
{
    return QFileInfo::exists(CupsdBinary) && QFileInfo::exists(LpadminBinary);
}

CupsServer::CupsServer(const QByteArray &configuration)
{
    if (!m_dir.isValid())
        throw data::Failure(QStringLiteral("No temporary folder for the CUPS server."));
    // The filters run as the unprivileged user "lp": they must reach the folders and write
    // their temporary files.
    const QString root = m_dir.path();
    ::chmod(QFile::encodeName(root).constData(), 0755);
    // The last entry creates "bin" as well, which the links below need.
    for (const char *folder : {"etc", "spool", "tmp", "state", "cache", "log", "bin/backend"})
        QDir(root).mkpath(QLatin1String(folder));
    // The system's filters, drivers and backends, in a folder of this server's own, so that a
    // test can add backends of its own (addBackend) beside them.
    const QDir system(QStringLiteral("/usr/lib/cups"));
    // All but the backend folder is linked as it is. That one is a real folder holding a link for
    // each backend, because a link to the whole folder would make addBackend() write into the
    // system's.
    for (const QString &entry : system.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry != u"backend")
            QFile::link(system.filePath(entry), root + QStringLiteral("/bin/") + entry);
    const QDir backends(system.filePath(QStringLiteral("backend")));
    for (const QString &entry : backends.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        QFile::link(backends.filePath(entry), root + QStringLiteral("/bin/backend/") + entry);
    ::chmod(QFile::encodeName(root + QStringLiteral("/tmp")).constData(), 01777);

    // ServerBin names the folder of links built above; this is how cupsd finds both the system's
    // filters and the backends a test adds.
    QByteArray files = "ServerRoot " + QFile::encodeName(root) + "/etc\n"
                       "ServerBin " + QFile::encodeName(root) + "/bin\n"
                       "RequestRoot " + QFile::encodeName(root) + "/spool\n"
                       "TempDir " + QFile::encodeName(root) + "/tmp\n"
                       "StateDir " + QFile::encodeName(root) + "/state\n"
                       "CacheDir " + QFile::encodeName(root) + "/cache\n"
                       "AccessLog " + QFile::encodeName(root) + "/log/access_log\n"
                       "ErrorLog " + QFile::encodeName(root) + "/log/error_log\n"
                       "PageLog " + QFile::encodeName(root) + "/log/page_log\n";
    // cupsd refuses to run its filters as root.
    if (::geteuid() == 0)
        files += "User lp\nGroup lp\n";
    // Written once, outside the loop, as nothing in it depends on the port.
    writeFile(root + QStringLiteral("/etc/cups-files.conf"), files);

    for (int attempt = 0; attempt < 5; ++attempt) {
        // The TcpPort object is gone at the end of this statement, before the daemon binds the
        // port. Another process can take it in between, which is why there are several attempts.
        m_port = TcpPort().port();
        // Rewritten for each attempt because it holds the port. The caller's lines come last,
        // outside the Location and Policy blocks, and so count for the whole server.
        writeFile(root + QStringLiteral("/etc/cupsd.conf"),
                  "Listen 127.0.0.1:" + QByteArray::number(m_port) + "\n"
                  "DefaultAuthType None\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"
                  + configuration + "\n");
        m_process.setProgram(CupsdBinary);
        // With -f cupsd stays in the foreground, so m_process is the scheduler itself and
        // stopDaemon() reaches it.
        m_process.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/etc/cupsd.conf"),
                                QStringLiteral("-s"), root + QStringLiteral("/etc/cups-files.conf")});
        // Error output joins standard output, so the readAll() in the failure message below picks
        // up both.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        if (startDaemon(m_process, m_port))
            return;
        stopDaemon(m_process);
    }
    throw data::Failure(QStringLiteral("cupsd did not start: %1%2")
                            .arg(QString::fromUtf8(m_process.readAll()), fileTail(root + QStringLiteral("/log/error_log"))));
}

CupsServer::~CupsServer()
{
    stopDaemon(m_process);
}

// The file name is the URI scheme by which CUPS looks up a backend. The mode matters beyond being
// executable: CUPS runs a backend that others may not read and execute as root, and one with 0755
// as its unprivileged user.
void CupsServer::addBackend(const QString &scheme, const QByteArray &script)
{
    const QString path = m_dir.filePath(QStringLiteral("bin/backend/") + scheme);
    writeFile(path, script);
    ::chmod(QFile::encodeName(path).constData(), 0755);
}

QString CupsServer::admin(const QString &program, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without this variable the tools would talk to the machine's default scheduler.
    environment.insert(QStringLiteral("CUPS_SERVER"), server());
    return runTool(QStringLiteral("/usr/sbin/") + program, arguments, environment);
}

void CupsServer::addQueue(const QString &name, const QString &device, const QString &model,
                          const QStringList &options)
{
    // The place of -E matters to lpadmin: after -p it enables the queue and lets it accept jobs,
    // before it the option asks for encryption.
    QStringList arguments{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), device};
    if (!model.isEmpty())
        arguments << QStringLiteral("-m") << model;
    for (const QString &option : options)
        arguments << QStringLiteral("-o") << option;
    admin(QStringLiteral("lpadmin"), arguments);
    if (model != u"everywhere")
        return;
    // The scheduler asks a driverless printer for its attributes in the background; until it
    // has written the queue's PPD, the queue is a raw one without options.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), server());
    const QDeadlineTimer deadline(60000);
    // An empty option list means that there is no PPD yet. If lpoptions itself fails, runTool()
    // throws and the wait ends at once.
    while (runTool(QStringLiteral("/usr/bin/lpoptions"), {QStringLiteral("-p"), name, QStringLiteral("-l")}, environment)
               .trimmed()
               .isEmpty()) {
        if (deadline.hasExpired())
            throw data::Failure(QStringLiteral("The driverless queue %1 got no driver.").arg(name));
        QThread::msleep(100);
    }
}

bool LprintServer::available()
{
    return QFileInfo::exists(LprintBinary);
}

// Used for the server and for the add command alike, so that both work with the same state folder.
QProcessEnvironment LprintServer::environment() const
{
    // LPrint keeps its state under $HOME.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("TMPDIR"), m_dir.path());
    return environment;
}

// Same attempts as for CUPS, but the port goes on the command line, so no configuration file has
// to be rewritten.
LprintServer::LprintServer()
{
    if (!m_dir.isValid())
        throw data::Failure(QStringLiteral("No temporary folder for the LPrint server."));
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = TcpPort().port();
        m_process.setProcessEnvironment(environment());
        m_process.setProgram(LprintBinary);
        m_process.setArguments({QStringLiteral("server"), QStringLiteral("-o"), QStringLiteral("listen-hostname=localhost"),
                                QStringLiteral("-o"), QStringLiteral("server-port=%1").arg(m_port),
                                QStringLiteral("-o"), QStringLiteral("log-file=") + m_dir.filePath(QStringLiteral("lprint.log")),
                                QStringLiteral("-o"), QStringLiteral("log-level=warn")});
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        if (startDaemon(m_process, m_port))
            return;
        stopDaemon(m_process);
    }
    throw data::Failure(QStringLiteral("lprint server did not start: %1").arg(QString::fromUtf8(m_process.readAll())));
}

LprintServer::~LprintServer()
{
    stopDaemon(m_process);
}

void LprintServer::addPrinter(const QString &name, const QString &device, const QString &driver)
{
    // Addressed by its port: the local socket through which lprint finds a server by default
    // is one for the whole machine when run as root.
    runTool(LprintBinary,
            {QStringLiteral("add"), QStringLiteral("-u"), QStringLiteral("ipp://localhost:%1").arg(m_port),
             QStringLiteral("-d"), name, QStringLiteral("-v"), device, QStringLiteral("-m"), driver},
            environment());
}

} // namespace testsupport
