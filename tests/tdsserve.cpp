// tdsserve DIR: the scripted SQL Server with a system database and one account set, for a
// test that runs the program outside a test executable (the package installed in a fresh
// system). Encrypts the whole connection with a certificate for 127.0.0.1 that the test
// authority DIR/ca.pem signed, prints its port on standard output and serves until standard
// input ends. The login is sa / pw; sysdb KalvexSys, dbleft acc_, account set Shop.
#include "testsupport/SqliteFile.h"
#include "testsupport/TdsServer.h"
#include "testsupport/TestCertificates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <exception>
#include <stdexcept>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tdsserve DIR\n");
        return 2;
    }
    try {
        const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
        const testsupport::TestCertificates certificates = testsupport::TestCertificates::make(dir);
        testsupport::TdsServer server(QStringLiteral("sa"), QStringLiteral("pw"));
        server.setEncryption(testsupport::TdsServer::Encryption::On, certificates.forLoopback, certificates.key);
        server.addDatabase(QStringLiteral("KalvexSys"),
                           QStringLiteral("create table accset(name varchar(50)); insert into accset values ('Shop');"));
        server.addDatabase(QStringLiteral("acc_Shop"),
                           testsupport::accountSetSchema()
                               + QStringLiteral("insert into l_goodsunit values (1, '瓶', 3, 2.5, 2.4, 2.3, 2.2, 2.1);"
                                                "insert into l_goods values (1, 'A001', '冰红茶', '红茶', '500ml', "
                                                "'6901028075862', 1, null);"));
        if (!QFile::copy(certificates.caFile, dir + QStringLiteral("/ca.pem")))
            throw std::runtime_error("cannot write ca.pem");
        std::printf("%d\n", server.port());
        std::fflush(stdout);
        while (std::fgetc(stdin) != EOF) {
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tdsserve: %s\n", e.what());
        return 1;
    }
    return 0;
}
