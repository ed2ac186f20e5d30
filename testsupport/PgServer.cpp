/*
 * Runs a throwaway PostgreSQL server in a temporary folder. The constructor prepares the folder,
 * creates the cluster with initdb and starts it; start() and stop() drive pg_ctl, and exec() sends
 * SQL through psql. These programs all go through run(), which returns their output or throws
 * data::Failure. The server is a daemon and no child of this object, so its state is read from
 * postmaster.pid each time: isRunning(), kill() and the clearing of stale locks in start() depend
 * on that file.
 */
#include "testsupport/PgServer.h"

#include "data/Failure.h"
#include "testsupport/TcpPort.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

namespace {

const QString BinDir = QStringLiteral("/usr/lib/postgresql/15/bin");

int freePort()
{
    return TcpPort().port();
}

// True while a process with @p pid exists and is not a zombie (the container's first process
// may never reap a daemon that died).
bool processAlive(qint64 pid)
{
    // Signal 0 sends nothing and only tests whether the process can be signalled. The guard
    // matters because pid 0, which postmasterPid() returns without a lock file, would address the
    // caller's own process group.
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // The signal test has already succeeded, so without a readable stat file the process counts as
    // alive.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The line reads like "4711 (postgres) S 1". The name may itself hold blanks and parentheses,
    // so the last ')' is sought, here at 14, and the state letter stands two further on, at 16.
    const int close = line.lastIndexOf(')');
    return close < 0 || close + 2 >= line.size() || line.at(close + 2) != 'Z';
}

// Throws only when the root itself cannot be handed over; results for the entries below it are not
// checked.
void chownTree(const QString &root, uid_t uid, gid_t gid)
{
    if (::chown(QFile::encodeName(root).constData(), uid, gid) != 0)
        throw data::Failure(QStringLiteral("%1 could not be handed to the server user.").arg(root));
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        ::chown(QFile::encodeName(it.next()).constData(), uid, gid);
}

} // namespace

bool PgServer::available()
{
    return QFileInfo::exists(BinDir + QStringLiteral("/initdb")) && QFileInfo::exists(BinDir + QStringLiteral("/pg_ctl"))
        && QFileInfo::exists(BinDir + QStringLiteral("/postgres"));
}

PgServer::PgServer()
{
    if (!m_dir.isValid())
        throw data::Failure(QStringLiteral("No temporary folder for the database server."));
    m_data = m_dir.filePath(QStringLiteral("data"));
    m_socket = m_dir.filePath(QStringLiteral("socket"));
    QDir().mkpath(m_socket);
    const QString passwordFile = m_dir.filePath(QStringLiteral("password"));
    {
        // The block closes the file, and so flushes the password, before initdb reads it.
        QFile file(passwordFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_password.toUtf8() + '\n') < 0)
            throw data::Failure(QStringLiteral("The server password could not be written."));
    }
    // PostgreSQL's server programs refuse to run as root, so root needs another account for them.
    // The hand-over comes after the password file and the socket folder are made, so that it
    // covers both.
    if (::geteuid() == 0) {
        const passwd *account = ::getpwnam("postgres");
        if (!account)
            account = ::getpwnam("nobody");
        if (!account)
            throw data::Failure(QStringLiteral("No unprivileged user to run the database server as."));
        m_asOtherUser = true;
        m_serverUser = QString::fromLocal8Bit(account->pw_name);
        chownTree(m_dir.path(), account->pw_uid, account->pw_gid);
    }
    // With scram-sha-256 each connection needs the password, which run() passes on as PGPASSWORD.
    // --no-sync saves time on a cluster that need not survive a crash of the machine.
    run(binary(QStringLiteral("initdb")),
        {QStringLiteral("-D"), m_data, QStringLiteral("-U"), m_user, QStringLiteral("--pwfile=") + passwordFile,
         QStringLiteral("-A"), QStringLiteral("scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
         QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
        true, 120000);
    QFile::remove(passwordFile);
    start();
}

PgServer::~PgServer()
{
    // stop() can throw, and an exception that leaves a destructor ends the program, so a failed
    // stop falls back to SIGKILL.
    try {
        stop();
    } catch (...) {
        kill();
    }
}

QString PgServer::binary(const QString &name) const
{
    return BinDir + QLatin1Char('/') + name;
}

// Returns standard output when the program exits with 0; a failed start, a timeout, a crash or
// another exit code throws. Callers therefore need not check the result.
QString PgServer::run(const QString &program, const QStringList &arguments, bool asServerUser, int timeoutMs,
                      const QByteArray &input)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), m_password);
    environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir.path());
    // Switching users takes root, so runuser comes in only where the constructor chose another
    // account.
    if (asServerUser && m_asOtherUser) {
        process.setProgram(QStringLiteral("runuser"));
        process.setArguments(QStringList{QStringLiteral("-u"), m_serverUser, QStringLiteral("--"), program} + arguments);
    } else {
        process.setProgram(program);
        process.setArguments(arguments);
    }
    process.start();
    if (!process.waitForStarted(10000))
        throw data::Failure(QStringLiteral("%1 could not be started: %2").arg(program, process.errorString()));
    if (!input.isEmpty())
        process.write(input);
    // Ends the program's input once the pending data is written. Without it, psql reading from "-"
    // would wait for more until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        throw data::Failure(QStringLiteral("%1 did not finish in time.").arg(program));
    }
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw data::Failure(QStringLiteral("%1 failed: %2%3")
                                .arg(QFileInfo(program).fileName(), QString::fromUtf8(process.readAllStandardError()), output));
    return output;
}

void PgServer::start()
{
    if (isRunning())
        return;
    // A killed server leaves its lock file behind, and its children may hold the shared memory
    // for a moment: clear a stale lock and try again for a while.
    const QString lockFile = m_data + QStringLiteral("/postmaster.pid");
    // The lock is removed only when its process is gone; deleting that of a live server would let
    // a second one start on the same data.
    if (QFileInfo::exists(lockFile) && !processAlive(postmasterPid()))
        QFile::remove(lockFile);
    // A restart keeps the port, so connection texts built earlier still reach the server.
    if (m_port == 0)
        m_port = freePort();
    // pg_ctl passes these options through a shell, hence the quotes around the socket folder.
    // fsync=off still withstands kill(), because pages already written stay with the operating
    // system.
    const QString options = QStringLiteral("-p %1 -k '%2' -c listen_addresses=127.0.0.1 -c fsync=off").arg(m_port).arg(m_socket);
    QString lastError;
    // The pauses alone give the old server's children about ten seconds to let go. run() waits 90
    // seconds and pg_ctl 60, so pg_ctl's own message normally comes first.
    for (int attempt = 0; attempt < 20; ++attempt) {
        try {
            run(binary(QStringLiteral("pg_ctl")),
                {QStringLiteral("-D"), m_data, QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")),
                 QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"), options,
                 QStringLiteral("start")},
                true, 90000);
            return;
        } catch (const data::Failure &failure) {
            lastError = failure.message();
            if (QFileInfo::exists(lockFile) && !processAlive(postmasterPid()))
                QFile::remove(lockFile);
            QThread::msleep(500);
        }
    }
    QFile log(m_dir.filePath(QStringLiteral("server.log")));
    log.open(QIODevice::ReadOnly);
    // The end of the server log goes along, since pg_ctl's message seldom holds the cause.
    throw data::Failure(lastError + QString::fromUtf8(log.readAll().right(2000)));
}

void PgServer::stop()
{
    if (!isRunning())
        return;
    // Fast mode disconnects clients instead of waiting for them, so a connection left open by a
    // test does not block the stop.
    run(binary(QStringLiteral("pg_ctl")),
        {QStringLiteral("-D"), m_data, QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
         QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("stop")},
        true, 90000);
}

// Ends the server as a crash would, leaving postmaster.pid behind for start() to clear. The pid is
// read once, before the signal, and then polled for up to 200 times 25 ms, or five seconds.
void PgServer::kill()
{
    const qint64 pid = postmasterPid();
    if (pid <= 0)
        return;
    ::kill(pid_t(pid), SIGKILL);
    for (int i = 0; i < 200 && processAlive(pid); ++i)
        QThread::msleep(25);
}

bool PgServer::isRunning() const
{
    return processAlive(postmasterPid());
}

qint64 PgServer::postmasterPid() const
{
    QFile file(m_data + QStringLiteral("/postmaster.pid"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The first line of the file is the pid. Text that is no number gives 0, which counts as not
    // running.
    return file.readLine().trimmed().toLongLong();
}

void PgServer::createDatabase(const QString &name)
{
    QString quoted = name;
    // A quote within a quoted identifier is doubled: a"b is sent as "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    exec(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE \"%1\"").arg(quoted));
}

// ON_ERROR_STOP makes psql exit with an error at the first failing statement, which run() turns
// into a Failure; statements before it stay committed unless the script opened a transaction. -A
// and -t leave bare values in the result. The SQL goes in by standard input, so its size is not
// bound by the limit on arguments.
QString PgServer::exec(const QString &database, const QString &sql)
{
    return run(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-U"), m_user, QStringLiteral("-d"),
                database, QStringLiteral("-f"), QStringLiteral("-")},
               false, 60000, sql.toUtf8());
}

} // namespace testsupport
