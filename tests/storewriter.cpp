// Saves the templates of tests/StoreWriter.h into the store in the folder given as the only
// argument, alternating each between its two contents, until it is killed. After every save it
// writes one line to standard output, so that the killer knows saves are under way.

#include "StoreWriter.h"
#include "data/ConnectionText.h"
#include "data/Failure.h"
#include "labels/TemplateStore.h"

#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: storewriter FOLDER\n");
        return 2;
    }
    labels::TemplateStore writer(
        data::templateStoreConnectionText(QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/')));
    QStringList contents[2];
    for (const QString &name : storewriter::templateNames()) {
        contents[0] << storewriter::content(name, 0);
        contents[1] << storewriter::content(name, 1);
    }
    try {
        for (long round = 0;; ++round) {
            const int variant = int((round + 1) % 2);
            for (int i = 0; i < storewriter::templateNames().size(); ++i) {
                if (!writer.saveContent(storewriter::templateNames().at(i), contents[variant].at(i))) {
                    std::fprintf(stderr, "no template %s\n", qPrintable(storewriter::templateNames().at(i)));
                    return 1;
                }
                std::printf("saved\n");
                std::fflush(stdout);
            }
        }
    } catch (const data::Failure &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}
