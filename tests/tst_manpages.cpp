// The manual pages as the package installs them: both name exactly the options that --help
// names, tell every exit status, the environment, the files and examples, and render with
// man at 80 columns without a warning of the formatter.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Compares each manual page with the program in two ways: as raw source against the options of
// --help, and as the text that man renders from it. The data rows give a page, a locale and the
// section headings in that language, and pages() starts both programs through run(), whose result
// carries the exit status and both output streams. The first two headings of a row must be exit
// status and then environment, because the text between them is cut out and searched.
struct Run
{
    // Keeps -1 when the process did not finish or crashed, so a comparison with 0 fails in those
    // cases too.
    int status = -1;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &arguments, const QString &locale)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides LANG and the other LC_ variables, so the caller's locale does not choose
    // the language.
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    env.remove(QStringLiteral("MANPAGER"));
    env.remove(QStringLiteral("PAGER"));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // Also false when the program could not be started. A process still running after the minute
    // is killed by the QProcess destructor.
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Each option counts once however often it is named. A match ends at the first character outside
// the class, so "--name=VALUE" gives "--name", and a bare "--" gives nothing.
QSet<QString> optionsIn(const QString &text)
{
    static const QRegularExpression option(QStringLiteral("--[a-z0-9][a-z0-9-]*"));
    QSet<QString> options;
    for (const QRegularExpressionMatch &m : option.globalMatch(text))
        options.insert(m.captured());
    return options;
}

/// The page's text with troff's escapes for dashes and fonts undone.
QString pageSource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.readAll());
    // With both steps, "\fB\-\-help\fR" becomes "--help", the form that optionsIn() finds.
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    return text;
}

/// Columns on a terminal: the wide characters of Chinese take two.
int columns(const QString &line)
{
    int width = 0;
    for (const QChar c : line) {
        const ushort u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
            || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
            || (u >= 0xFFE0 && u <= 0xFFE6);
        // A tab runs to the next multiple of 8: at width 10 it adds 6 and reaches 16. A surrogate
        // pair is two units outside the wide ranges, so it also counts as two columns.
        width += u == u'\t' ? 8 - width % 8 : wide ? 2 : 1;
    }
    return width;
}

QString listed(QStringList names)
{
    // QSet has no fixed order; sorting keeps the failure text the same from run to run.
    names.sort();
    return names.join(QLatin1Char(' '));
}

} // namespace

class TestManPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("sections");
        QTest::newRow("en") << QStringLiteral(MAN_PAGE_EN) << QStringLiteral("C.UTF-8")
                            << QStringList{QStringLiteral("EXIT STATUS"), QStringLiteral("ENVIRONMENT"),
                                           QStringLiteral("FILES"), QStringLiteral("EXAMPLES")};
        QTest::newRow("zh_CN") << QStringLiteral(MAN_PAGE_ZH_CN) << QStringLiteral("zh_CN.UTF-8")
                               << QStringList{QStringLiteral("退出状态"), QStringLiteral("环境变量"),
                                              QStringLiteral("文件"), QStringLiteral("示例")};
    }

    void pages()
    {
        QFETCH(QString, page);
        QFETCH(QString, locale);
        QFETCH(QStringList, sections);

        // The options: those of --help, no more and no fewer.
        const Run help = run(QStringLiteral(BARCODE_LABELS), {QStringLiteral("--help")}, QStringLiteral("C.UTF-8"));
        QCOMPARE(help.status, 0);
        const QSet<QString> helpOptions = optionsIn(help.out);
        // Too few options would mean that the help text was not understood, and the comparisons
        // below would prove little.
        QVERIFY2(helpOptions.size() > 10, qPrintable(help.out));
        const QString source = pageSource(page);
        QVERIFY2(!source.isEmpty(), qPrintable(page));
        const QSet<QString> pageOptions = optionsIn(source);
        QVERIFY2((helpOptions - pageOptions).isEmpty(),
                 qPrintable(QStringLiteral("--help names options the page does not: ") + listed((helpOptions - pageOptions).values())));
        QVERIFY2((pageOptions - helpOptions).isEmpty(),
                 qPrintable(QStringLiteral("the page names options --help does not: ") + listed((pageOptions - helpOptions).values())));

        // Rendered as a reader's man shows it.
        if (!QFile::exists(QStringLiteral("/usr/bin/man")))
            QFAIL("man (man-db) is not installed: scripts/setup.sh installs it");
        // -l takes the page as a file path instead of looking up an installed name, and cat keeps
        // a pager from waiting for a key. Warnings arrive on standard error, which must stay
        // empty.
        const Run shown = run(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-P"), QStringLiteral("cat"),
                                                      QStringLiteral("-l"), page}, locale);
        QCOMPARE(shown.status, 0);
        QVERIFY2(shown.err.isEmpty(), qPrintable(shown.err));
        const QStringList lines = shown.out.split(QLatin1Char('\n'));
        for (const QString &line : lines)
            QVERIFY2(columns(line) <= 80, qPrintable(QStringLiteral("%1 columns: %2").arg(columns(line)).arg(line)));
        // Compares whole lines, so a heading must stand alone and without indentation.
        for (const QString &section : sections)
            QVERIFY2(lines.contains(section), qPrintable(section + QStringLiteral(" is no section of ") + page));

        // Every exit status, and the environment the program reads.
        const QString exitStatus = shown.out.section(sections.at(0), 1).section(sections.at(1), 0, 0);
        // The number must open an indented line and be followed by white space, so "10" does not
        // pass for "1".
        for (const char *status : {"0", "1", "2", "3"})
            QVERIFY2(exitStatus.contains(QRegularExpression(QStringLiteral("^\\s+%1\\s").arg(QLatin1String(status)),
                                                            QRegularExpression::MultilineOption)),
                     qPrintable(QStringLiteral("exit status %1 is not told:\n").arg(QLatin1String(status)) + exitStatus));
        for (const char *variable : {"CUPS_SERVER", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            QVERIFY2(shown.out.contains(QLatin1String(variable)), variable);
        // Fails on any @ in the rendered page, so the pages cannot use that character for anything
        // else.
        QVERIFY2(!shown.out.contains(QLatin1Char('@')), "a placeholder of the build is left in the page");
    }
};

QTEST_GUILESS_MAIN(TestManPages)
#include "tst_manpages.moc"
