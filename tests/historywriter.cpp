// Records print runs of 2,000 goods each into the print history of the store in the folder
// given as the only argument, until it is killed. After every run it writes one line to
// standard output, so that the killer knows writes are under way.

#include "data/ConnectionText.h"
#include "data/Failure.h"
#include "printing/PrintHistory.h"

#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: historywriter FOLDER\n");
        return 2;
    }
    labels::PrintHistory history(
        data::templateStoreConnectionText(QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/')));
    try {
        for (long round = 0;; ++round) {
            labels::HistoryRun run;
            run.when = QDateTime::currentDateTimeUtc();
            run.lookup = QStringLiteral("purchase");
            run.lookupText = QStringLiteral("CG-%1").arg(round);
            run.end = QStringLiteral("completed");
            for (int i = 0; i < 2000; ++i)
                run.goods.append({{QStringLiteral("G%1").arg(i), QStringLiteral("货品 %1").arg(i)}, 1});
            run.labels = 2000;
            history.record(run);
            std::printf("recorded\n");
            std::fflush(stdout);
        }
    } catch (const data::Failure &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}
