/*
 * Runs the template commands against one of two stores and brings the local copy up to date with
 * the shared one. A command first has its argument count checked, then the shared store settings
 * decide between onShared() and onLocal(), which answer the same modes with the same output
 * layout. Both go through the same helpers for reading, checking and writing template files.
 * Refusals and failures leave as exceptions, so a returned status is 0. Synchronising is separate:
 * it reports an unreachable server and returns instead of throwing.
 */
#include "app/CliTemplates.h"

#include "data/BoundedFile.h"
#include "data/ConnectionText.h"
#include "data/CredentialCipher.h"
#include "data/Failure.h"
#include "data/ProgramDir.h"
#include "data/Quoted.h"
#include "data/SharedStoreSettings.h"
#include "labels/SharedTemplateStore.h"
#include "labels/StandardTemplates.h"
#include "labels/TemplateStore.h"
#include "labels/TemplateText.h"
#include "printing/SharedHistory.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <optional>

namespace app {

namespace {

void writeOut(const QString &text)
{
    // The output is UTF-8 whatever the locale, and the flush hands it on at once instead of at
    // exit.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// Throws a refusal, where a failed file write throws a plain data::Failure. As it never returns,
// the caller needs no return after it.
[[noreturn]] void usage()
{
    throw data::Failure::refusal(QCoreApplication::translate("app::CliTemplates", "usage: barcode-labels --init-shared-store\n"
                                    "       barcode-labels --templates\n"
                                    "       barcode-labels --export-template NAME FILE\n"
                                    "       barcode-labels --import-template FILE NAME [--base REVISION]\n"
                                    "       barcode-labels --publish NAME\n"));
}

// Uses the same connection text as syncWithSharedStore(), so these commands see the templates that
// a synchronisation brought in.
labels::TemplateStore localStore()
{
    return labels::TemplateStore(data::templateStoreConnectionText(data::templateStoreDir()));
}

/// The template text of @p file, which must be one this program reads.
QString templateFile(const QString &file)
{
    // The limit is in bytes: one QChar takes at most three bytes in UTF-8, hence the factor.
    const std::optional<QByteArray> bytes = data::readBoundedFile(file, labels::maxTemplateTextSize * 3);
    if (!bytes)
        throw data::Failure::refusal(QCoreApplication::translate("app::CliTemplates", "The template file %1 cannot be read: it is missing or not readable.")
                                         .arg(data::quotedMiddle(file)));
    QString text = QString::fromUtf8(data::hasUtf8Bom(*bytes) ? bytes->mid(3) : *bytes);
    // Parsed only as a check. The caller gets the text as it stood in the file, less the byte
    // order mark, not a rewritten form. Both imports call this before they save, so a file that
    // does not parse changes no store.
    const data::Parsed<labels::Template> parsed = labels::templateFromText(text);
    if (!parsed)
        throw data::Failure::refusal(QCoreApplication::translate("app::CliTemplates", "The file %1 holds no template this program reads: %2")
                                         .arg(data::quotedMiddle(file), parsed.error()));
    return text;
}

void writeTemplateFile(const QString &file, const QString &text)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(). If a step
    // fails, the later ones are skipped and an existing file keeps its old content.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit())
        throw data::Failure(QCoreApplication::translate("app::CliTemplates", "The template cannot be written to %1: %2").arg(data::quotedMiddle(file), out.errorString()));
}

// An empty result means that no --base was given, which callers must keep apart from a number.
std::optional<int> baseRevision(const QStringList &args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--base"));
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    // value() gives an empty text past the end of the list, so a missing number fails toInt() like
    // a word does. "--base 3" gives 3; "--base 0" is refused.
    const int revision = args.value(at + 1).toInt(&ok);
    if (!ok || revision < 1)
        throw data::Failure::refusal(QCoreApplication::translate("app::CliTemplates", "--base needs a revision number from 1 up, as --templates lists them."));
    return revision;
}

// Relies on runTemplateCommand() having checked the argument count: the at(2) and at(3) below have
// no check of their own.
int onShared(const QString &mode, const QStringList &args, labels::SharedTemplateStore &store)
{
    if (mode == QLatin1String("--init-shared-store")) {
        QList<QPair<QString, QString>> starters;
        for (const auto &[name, tpl] : labels::standardTemplates())
            starters << qMakePair(name, labels::templateToText(tpl));
        // Both outcomes end with status 0, so a script may repeat the command on a store that
        // exists.
        if (store.initialize(starters))
            writeOut(QCoreApplication::translate("app::CliTemplates", "The shared template store on %1 was created with %2 starter templates.\n")
                         .arg(store.settings().shownServer())
                         .arg(starters.size()));
        else
            writeOut(QCoreApplication::translate("app::CliTemplates", "The shared template store on %1 is there already; nothing was changed.\n")
                         .arg(store.settings().shownServer()));
        return 0;
    }
    if (mode == QLatin1String("--templates")) {
        QString out;
        // Five columns separated by tabs: name, revision, state, who@counter and local time.
        // onLocal() keeps to the same five.
        for (const labels::TemplateEntry &entry : store.list())
            out += QStringLiteral("%1\t%2\t%3\t%4@%5\t%6\n")
                       .arg(entry.name)
                       .arg(entry.revision)
                       .arg(entry.published() ? QStringLiteral("已发布") : QStringLiteral("草稿"), entry.changedBy,
                            entry.counter,
                            entry.changedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        writeOut(out);
        return 0;
    }
    if (mode == QLatin1String("--export-template")) {
        // The content is fetched before writeTemplateFile() starts, so an exception from the store
        // leaves the target file untouched.
        writeTemplateFile(args.at(3), store.content(args.at(2)));
        return 0;
    }
    if (mode == QLatin1String("--import-template")) {
        // The order is FILE NAME here, the reverse of the export: at(2) is the file and at(3) the
        // template. The file is checked before the store is asked for write access.
        const QString text = templateFile(args.at(2));
        store.requireWrite();
        // A bad --base throws while the arguments are evaluated, before save() runs.
        const int revision = store.save(args.at(3), text, baseRevision(args));
        writeOut(QCoreApplication::translate("app::CliTemplates", "The template %1 was saved as revision %2.\n").arg(data::quoted(args.at(3))).arg(revision));
        return 0;
    }
    // --publish
    store.requireWrite();
    store.publish(args.at(2));
    writeOut(QCoreApplication::translate("app::CliTemplates", "The template %1 is published: every counter prints it from now on.\n").arg(data::quoted(args.at(2))));
    return 0;
}

// Reached only when no shared store is configured, which is why --init-shared-store is refused.
int onLocal(const QString &mode, const QStringList &args)
{
    labels::TemplateStore store = localStore();
    if (mode == QLatin1String("--init-shared-store"))
        throw data::Failure::refusal(QCoreApplication::translate("app::CliTemplates", "install.ini names no shared template store: set server, database and user "
                                        "in its section [shared_store] first."));
    if (mode == QLatin1String("--templates")) {
        // The local store keeps one text per template, which is what this counter prints.
        QString out;
        // Revision and state are constants, and the last two columns stay empty so that a script
        // can split both listings alike.
        for (const QString &name : store.listNames())
            out += QStringLiteral("%1\t1\t已发布\t\t\n").arg(name);
        writeOut(out);
        return 0;
    }
    if (mode == QLatin1String("--export-template")) {
        const std::optional<QString> text = store.findContent(args.at(2));
        if (!text)
            throw data::Failure::refusal(QCoreApplication::translate("app::CliTemplates", "There is no template %1 in the local template store.").arg(data::quoted(args.at(2))));
        writeTemplateFile(args.at(3), *text);
        return 0;
    }
    if (mode == QLatin1String("--import-template")) {
        const QString text = templateFile(args.at(2));
        const std::optional<int> base = baseRevision(args);
        // No --base and "--base 1" both pass; "--base 2" is refused before anything is saved.
        if (base && *base != 1)
            throw data::Failure::refusal(QCoreApplication::translate("app::CliTemplates", "The local template store keeps one revision of each template: --base can "
                                            "only be 1 there."));
        // saveContent() is tried first, and only its false result leads to addTemplate(), so one
        // command serves both changed and new templates.
        if (!store.saveContent(args.at(3), text))
            store.addTemplate(args.at(3), text);
        writeOut(QCoreApplication::translate("app::CliTemplates", "The template %1 was saved as revision %2.\n").arg(data::quoted(args.at(3))).arg(1));
        return 0;
    }
    // Nothing is changed here, but the name is still looked up, so that a mistyped one is refused
    // instead of reported as published.
    if (!store.findContent(args.at(2)))
        throw data::Failure::refusal(QCoreApplication::translate("app::CliTemplates", "There is no template %1 in the local template store.").arg(data::quoted(args.at(2))));
    writeOut(QCoreApplication::translate("app::CliTemplates", "The local template store prints every template as it was saved; %1 needs no publishing.\n")
                 .arg(data::quoted(args.at(2))));
    return 0;
}

} // namespace

// False has two meanings, no shared store configured or no answer from it; only the second writes
// a message.
bool syncWithSharedStore(const data::CredentialCipher &cipher)
{
    const data::SharedStoreSettings settings = data::SharedStoreSettings::load(data::programDir(), cipher);
    if (!settings.configured)
        return false;
    const labels::SharedSync sync
        = labels::syncWithServer(settings, data::templateStoreConnectionText(data::templateStoreDir()));
    if (!sync.reached) {
        const QByteArray text
            = QCoreApplication::translate("app::CliTemplates",
                                          "The shared template store cannot be reached; this counter prints from its "
                                          "own copy of the templates and keeps its runs until the server is back: %1\n")
                  .arg(sync.failure)
                  .toUtf8();
        // Goes to standard error to keep the results on standard output unmixed.
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    }
    return sync.reached;
}

bool isTemplateCommand(const QString &mode)
{
    static const QStringList modes{QStringLiteral("--init-shared-store"), QStringLiteral("--templates"),
                                   QStringLiteral("--export-template"), QStringLiteral("--import-template"),
                                   QStringLiteral("--publish")};
    return modes.contains(mode);
}

int runTemplateCommand(const QStringList &args, const data::CredentialCipher &cipher)
{
    const QString mode = args.value(1);
    // Counts include the program name: "--export-template NAME FILE" makes 4, "--publish NAME" 3,
    // and a mode alone 2.
    const qsizetype needed = mode == QLatin1String("--export-template") || mode == QLatin1String("--import-template") ? 4
                             : mode == QLatin1String("--publish")                                                     ? 3
                                                                                                                      : 2;
    // Only the import takes --base, which adds two arguments: "--import-template f n --base 3"
    // must make 6. With another mode the extra arguments break the count and lead to usage().
    const bool base = mode == QLatin1String("--import-template") && args.contains(QStringLiteral("--base"));
    if (args.size() != needed + (base ? 2 : 0))
        usage();
    // Loaded after the count check, so a mistyped command is refused without reading the settings
    // or opening a store.
    const data::SharedStoreSettings settings = data::SharedStoreSettings::load(data::programDir(), cipher);
    if (!settings.configured)
        return onLocal(mode, args);
    labels::SharedTemplateStore store(settings);
    return onShared(mode, args, store);
}

} // namespace app
