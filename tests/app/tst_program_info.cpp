/*
 * Starts the two built programs as child processes, and reads their man pages, the README and the
 * source tree, to check what must hold before a window opens. The program tests go through one
 * helper that takes the display variables out of the child's environment and hands back an exit
 * status with the standard output. Paths, version and folders come in as macros from the build, so
 * the binaries tested are that build's own. Rows of program and name are written once and serve
 * two tests.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

// What a packager and a user ask of both programs before any window: the version, the help, man pages
// that name every option the help names, and a README whose source layout is the tree's.
class TestProgramInfo : public QObject
{
    Q_OBJECT

private slots:
    void versionAndHelpNeedNoDisplay_data();
    void versionAndHelpNeedNoDisplay();
    void manPageNamesEveryOptionOfTheHelp_data();
    void manPageNamesEveryOptionOfTheHelp();
    void examplesLoadUnderTheUsersLocale_data();
    void examplesLoadUnderTheUsersLocale();
    void readmeLayoutListsEveryFolder();
    void batchToolStartsOnQtCoreAlone();
};

namespace {

// One child's result. The status stays -1 for a program that did not start, ran out of time or
// crashed, so a comparison with 0 fails in each of these cases.
struct Run
{
    int status = -1;
    QString out;
};

Run run(const QString& program, const QStringList& arguments, const QString& locale = QString())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An empty locale leaves both variables as the test run itself has them. LC_ALL outranks the
    // other locale variables, so the child gets the asked locale whatever else is set.
    if (!locale.isEmpty()) {
        env.insert(QStringLiteral("LC_ALL"), locale);
        env.insert(QStringLiteral("LANG"), locale);
    }
    // Where no display is reachable at all.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // A platform chosen for the test run, such as offscreen, would otherwise be inherited and hide
    // that a program needs a display.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // After 20 seconds the default result is returned, and the destructor of QProcess ends a child
    // that still runs.
    if (!process.waitForFinished(20000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput())};
}

// The options a help text lists: "--word" and "-x" at the start of its lines' first column.
QStringList helpOptions(const QString& help)
{
    // One to four blanks may stand before an option, so more deeply indented lines are taken for
    // description. A line "  -v, --version  ..." captures "-v, --version", which the split below
    // turns into two options.
    static const QRegularExpression option(QStringLiteral("^\\s{1,4}((?:-\\w, )?--[\\w-]+)"),
                                           QRegularExpression::MultilineOption);
    QStringList options;
    for (auto it = option.globalMatch(help); it.hasNext();)
        for (const QString& name : it.next().captured(1).split(QStringLiteral(", ")))
            options << name;
    return options;
}

} // namespace

void TestProgramInfo::versionAndHelpNeedNoDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::newRow("window") << QStringLiteral(SPLMAPPING_PATH) << "splmapping";
    QTest::newRow("batch tool") << QStringLiteral(SPLMAP_PATH) << "splmap";
}

void TestProgramInfo::versionAndHelpNeedNoDisplay()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    const Run version = run(program, {QStringLiteral("--version")});
    QCOMPARE(version.status, 0);
    // The whole output is compared: the name, a blank, the version and one line break, with
    // nothing before or after.
    QCOMPARE(version.out, QStringLiteral("%1 %2\n").arg(name, QStringLiteral(PROJECT_VERSION)));
    const Run help = run(program, {QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    // The blank after the name counts: "Usage: splmapping " does not pass for "Usage: splmap ".
    QVERIFY(help.out.startsWith(QStringLiteral("Usage: %1 ").arg(name)));
    QVERIFY(helpOptions(help.out).contains(QStringLiteral("--version")));
}

void TestProgramInfo::manPageNamesEveryOptionOfTheHelp_data()
{
    // The same two programs are meant, so the rows of the version test are used again.
    versionAndHelpNeedNoDisplay_data();
}

void TestProgramInfo::manPageNamesEveryOptionOfTheHelp()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    QFile page(QStringLiteral(MAN_DIR "/%1.1").arg(name));
    QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
    // roff writes a minus as "\-".
    const QString man = QString::fromUtf8(page.readAll())
                            .remove(QStringLiteral("\\fB"))
                            .remove(QStringLiteral("\\fR"))
                            .replace(QStringLiteral("\\-"), QStringLiteral("-"));
    // Searched after "\-" has become "-", so a version or an option with a hyphen is found in its
    // plain form.
    QVERIFY(man.contains(QStringLiteral(PROJECT_VERSION)));
    const QStringList options = helpOptions(run(program, {QStringLiteral("--help")}).out);
    // With no option read from the help the loop below would find nothing to complain of, so the
    // list must hold at least two first.
    QVERIFY(options.size() >= 2);
    QStringList missing;
    for (const QString& option : options)
        if (!man.contains(option))
            missing << option;
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("the man page lacks %1").arg(missing.join(", "))));
}

void TestProgramInfo::examplesLoadUnderTheUsersLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("summary"); // the first area's summary line begins so
    // The expected line is the same in each row, with a point in 100.5 even where the locale
    // writes a comma.
    QTest::newRow("C") << "C"
                       << "Area 1 at 1000 Hz: 108 points, min 100.5 dB";
    QTest::newRow("en_US") << "en_US.UTF-8"
                           << "Area 1 at 1000 Hz: 108 points, min 100.5 dB";
    QTest::newRow("de_DE") << "de_DE.UTF-8"
                           << "Area 1 at 1000 Hz: 108 points, min 100.5 dB";
    QTest::newRow("es_ES") << "es_ES.UTF-8"
                           << "Area 1 at 1000 Hz: 108 points, min 100.5 dB";
}

void TestProgramInfo::examplesLoadUnderTheUsersLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, summary);
    // The arena example was written under a point-decimal locale; a German or Spanish user opens it too.
    const Run mapped = run(QStringLiteral(SPLMAP_PATH),
                           {QStringLiteral(EXAMPLES_DIR "/arena.ini"), QStringLiteral("--band"),
                            QStringLiteral("1000"), QStringLiteral("--map")},
                           locale);
    QCOMPARE(mapped.status, 0);
    QVERIFY2(mapped.out.startsWith(summary), qPrintable(mapped.out));
}

void TestProgramInfo::readmeLayoutListsEveryFolder()
{
    QFile readme(QStringLiteral(SOURCE_DIR "/README.md"));
    QVERIFY2(readme.open(QIODevice::ReadOnly), qPrintable(readme.fileName()));
    const QString text = QString::fromUtf8(readme.readAll());
    const int section = text.indexOf(QStringLiteral("## Source layout"));
    QVERIFY(section >= 0);
    // The 4 is the length of the fence and its line break. When no fence follows, indexOf gives -1
    // and blockStart is 3, which the check for more than 4 below catches.
    const int blockStart = text.indexOf(QStringLiteral("```\n"), section) + 4;
    const int blockEnd = text.indexOf(QStringLiteral("```"), blockStart);
    QVERIFY(blockStart > 4 && blockEnd > blockStart);
    QStringList listed;
    // The first word of a line is its folder: "src/ui/ windows" lists "src/ui/". Empty lines are
    // skipped.
    for (const QString& line : text.mid(blockStart, blockEnd - blockStart).split(QLatin1Char('\n')))
        if (!line.isEmpty())
            listed << line.section(QLatin1Char(' '), 0, 0);

    const QDir root(QStringLiteral(SOURCE_DIR));
    QStringList missing;
    // Checked in both directions: here from the README to the tree, further down from the tree to
    // the README. An entry without its closing slash is reported as well.
    for (const QString& listedFolder : listed)
        if (!listedFolder.endsWith(QLatin1Char('/')) || !root.exists(listedFolder))
            missing << QStringLiteral("%1 (listed, not in the tree)").arg(listedFolder);
    // The build folders are the ones the repository ignores.
    const QRegularExpression ignored(QStringLiteral("^(\\.git|build|build-.*)$"));
    QStringList folders;
    // Hidden folders are asked for too, so a new dot folder other than .git must be listed.
    for (const QString& name : root.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!ignored.match(name).hasMatch())
            folders << name + QLatin1Char('/');
    // Only the folders directly under src are gathered, in the README's form: "ui" becomes
    // "src/ui/".
    for (const QString& name :
         QDir(root.filePath(QStringLiteral("src"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << QStringLiteral("src/%1/").arg(name);
    for (const QString& folder : folders)
        if (!listed.contains(folder))
            missing << QStringLiteral("%1 (in the tree, not listed)").arg(folder);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

// The batch tool's program answers its version and help without the libraries of pictures and fonts, which
// cost most of a short run's start: it needs Qt Core alone, and loads the rest for a run.
void TestProgramInfo::batchToolStartsOnQtCoreAlone()
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("--dynamic"), QStringLiteral(SPLMAP_PATH)});
    if (!readelf.waitForFinished(20000) || readelf.exitCode() != 0)
        QSKIP("readelf cannot be run here");
    const QString needed = QString::fromUtf8(readelf.readAllStandardOutput());
    // The dynamic section names the libraries loaded at start; one opened later at run time is not
    // in it. The open bracket with no version after ".so" matches "[libQt6Core.so.6]" as well.
    QVERIFY2(needed.contains(QStringLiteral("[libQt6Core.so")), qPrintable(needed));
    QVERIFY2(!needed.contains(QStringLiteral("[libQt6Gui.so")), qPrintable(needed));
    QVERIFY2(!needed.contains(QStringLiteral("[libQt6Svg.so")), qPrintable(needed));
}

// This main makes no GUI application, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestProgramInfo)
#include "tst_program_info.moc"
