#include "batch/batch_run.h"
#include "batch/batch_script.h"
#include "bench_figures.h"
#include "coverage/model_cells.h"
#include "model/design.h"
#include "session/box_type_library.h"
#include "session/principal_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QTest>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// The 16-box curved design at the top band, as a user gives it to the batch tool.
QStringList curvedDesign()
{
    QStringList arguments = {QStringLiteral("--new"), QStringLiteral("--distance"), QStringLiteral("10"),
                             QStringLiteral("--boxes"), QStringLiteral("16")};
    const std::vector<int> angles = {5, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6};
    for (std::size_t k = 0; k < angles.size(); ++k)
        arguments << QStringLiteral("--angle") << QStringLiteral("%1=%2").arg(k + 1).arg(angles[k]);
    arguments << QStringLiteral("--area") << QStringLiteral("1=2:38:0:0") << QStringLiteral("--band")
              << QStringLiteral("10000");
    return arguments;
}

// Milliseconds from starting the program to its end.
double processMs(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        qFatal("%s did not run", qPrintable(program));
    return timer.nsecsElapsed() / 1e6;
}

constexpr int processRuns = 31;
const char* const firstMapOption = "--first-and-second-map";
const char* const sweepOption = "--band-and-sweep";
const char* const memoryOption = "--memory-over-maps";
const char* const startUpOption = "--start-up-parts";
const char* const beyondCellsOption = "--map-beyond-cells";

// Bytes the process holds in memory now.
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) : 0;
}

// The batch tool's session and runner in this process, on the curved design.
struct BatchProcess
{
    explicit BatchProcess(const QStringList& extra = {})
        : err(stderr)
        , out(&text)
        , messages(err)
        , principal(design, messages, QLocale::c())
        , runner(principal, boxTypes, out, err)
    {
        if (runner.run(batch::parseBatchArguments(curvedDesign() + extra).actions) != 0)
            qFatal("the curved design did not run");
    }

    int run(const QStringList& arguments)
    {
        text.clear();
        return runner.run(batch::parseBatchArguments(arguments).actions);
    }

    QTextStream err;
    QString text;
    QTextStream out;
    model::Design design;
    batch::StreamMessageSink messages;
    session::PrincipalSession principal;
    session::BoxTypeLibrary boxTypes;
    batch::BatchRunner runner;
};

// In a process of its own: one band's map, then the sweep of the 21 third-octave bands, each after a warm-up
// map; prints the two in milliseconds.
int bandAndSweep(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    BatchProcess batchRun;
    // The band chosen again before each map: a map asked for while the same map is on show is not run.
    const QStringList oneBand = {QStringLiteral("--band"), QStringLiteral("10000"), QStringLiteral("--map")};
    batchRun.run(oneBand);
    const double band = millisecondsOf([&] { batchRun.run(oneBand); });
    const double sweep = millisecondsOf([&] {
        batchRun.run({QStringLiteral("--bands"), QStringLiteral("thirds")});
    });
    std::printf("%f %f\n", band, sweep);
    return 0;
}

// In a process of its own: the resident memory before any map, after the first map at 0.1 m, after 20 and
// after 500 maps; prints the four in bytes and the first map's cells.
int memoryOverMaps(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    BatchProcess batchRun({QStringLiteral("--resolution"), QStringLiteral("0.1")});
    const double before = residentBytes();
    batchRun.run({QStringLiteral("--map")});
    const double first = residentBytes();
    const spl::CalculatorState& state = batchRun.principal.spl().state();
    const double cells = static_cast<double>(state.numfiles) * state.numcolumnes;
    double twentieth = 0;
    for (int map = 2; map <= 500; ++map) {
        // A band of its own each time, so that no map is skipped as the one already shown.
        batchRun.run({QStringLiteral("--band"), map % 2 ? QStringLiteral("10000") : QStringLiteral("8000"),
                      QStringLiteral("--map")});
        if (map == 20)
            twentieth = residentBytes();
    }
    std::printf("%f %f %f %f %f\n", before, first, twentieth, residentBytes(), cells);
    return 0;
}

// In a process of its own: what a design run pays before its first action, in milliseconds, made as the batch
// tool makes it for a run that writes no picture: the core application object, the batch session with its
// pictures and the box types, and the design's own actions (the side view's redraws among them).
int startUpParts(int argc, char* argv[])
{
    QElapsedTimer timer;
    timer.start();
    std::optional<QCoreApplication> app;
    app.emplace(argc, argv);
    const double application = timer.nsecsElapsed() / 1e6;
    QTextStream err(stderr);
    QString text;
    QTextStream out(&text);
    model::Design design;
    batch::StreamMessageSink messages(err);
    std::optional<session::PrincipalSession> principal;
    principal.emplace(design, messages, QLocale::c(), session::SessionUse::Batch);
    session::BoxTypeLibrary boxTypes;
    batch::BatchRunner runner(*principal, boxTypes, out, err);
    const double sessionMade = timer.nsecsElapsed() / 1e6;
    if (runner.run(batch::parseBatchArguments(curvedDesign()).actions) != 0)
        return 1;
    const double designRun = timer.nsecsElapsed() / 1e6;
    std::printf("%f %f %f\n", application, sessionMade - application, designRun - sessionMade);
    return 0;
}

// In a process of its own, made as the batch tool makes a run that writes no picture: the design at the given
// resolution, then its --map (the first in the process), then the same map's cells alone, computed again into
// a copy of its grids on the same threads (median of five); prints the map and the cells in milliseconds.
int mapBeyondCells(int argc, char* argv[], const QString& resolution)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QString text;
    QTextStream out(&text);
    model::Design design;
    batch::StreamMessageSink messages(err);
    session::PrincipalSession principal(design, messages, QLocale::c(), session::SessionUse::Batch);
    session::BoxTypeLibrary boxTypes;
    batch::BatchRunner runner(principal, boxTypes, out, err);
    // As a run whose command line holds a map and writes no picture: its grids are made ready while the
    // design's actions run, and its map is not painted.
    principal.setPicturesRead(false);
    principal.spl().prepareFirstMap();
    if (runner.run(batch::parseBatchArguments(curvedDesign() << QStringLiteral("--resolution") << resolution)
                       .actions) != 0)
        return 1;
    const batch::BatchCommand map = batch::parseBatchArguments({QStringLiteral("--map")});
    int status = 0;
    const double mapped = millisecondsOf([&] { status = runner.run(map.actions); });
    if (status != 0)
        return 1;
    spl::CalculatorState cells = principal.spl().state();
    spl::MapRequest request = principal.spl().request();
    request.rowThreads = &principal.spl().rowThreads();
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run)
        runs.push_back(millisecondsOf([&] { coverage::computeModelCells(cells, request); }));
    std::printf("%f %f\n", mapped, median(runs));
    return 0;
}

// The figures a helper process prints on one line; the argument, if any, follows the option.
QList<double> childFigures(const char* option, int count, const QString& argument = QString())
{
    QStringList arguments = {QString::fromLatin1(option)};
    if (!argument.isEmpty())
        arguments << argument;
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(),
                  arguments << QStringLiteral("-platform") << QStringLiteral("offscreen"));
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        qFatal("the helper process %s did not run", option);
    const QList<QByteArray> printed = process.readAllStandardOutput().trimmed().split(' ');
    if (printed.size() != count)
        qFatal("the helper process %s printed no figures", option);
    QList<double> figures;
    for (const QByteArray& figure : printed)
        figures << figure.toDouble();
    return figures;
}

// In a process of its own: the design as the batch tool sets it up, then two maps of it, each from "SPL
// CALCULATOR" to its summary; prints the two in milliseconds.
int firstAndSecondMap(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QString text;
    QTextStream out(&text);
    QTextStream err(stderr);
    model::Design design;
    batch::StreamMessageSink messages(err);
    session::PrincipalSession principal(design, messages, QLocale::c());
    session::BoxTypeLibrary boxTypes;
    batch::BatchRunner runner(principal, boxTypes, out, err);
    const batch::BatchCommand command = batch::parseBatchArguments(curvedDesign());
    // The band chosen again before each map: a map asked for while the same map is on show is not run.
    const batch::BatchCommand map = batch::parseBatchArguments(
        {QStringLiteral("--band"), QStringLiteral("10000"), QStringLiteral("--map")});
    if (runner.run(command.actions) != 0)
        return 1;
    const double first = millisecondsOf([&] { runner.run(map.actions); });
    const double second = millisecondsOf([&] { runner.run(map.actions); });
    std::printf("%f %f\n", first, second);
    return 0;
}

} // namespace

// What a user of the batch tool waits for, whole processes timed from outside: its start, a design run, and
// what a map adds to it; and inside a fresh process, what its first map costs over the second.
class BenchProcess : public QObject
{
    Q_OBJECT

private slots:
    void startUp();
    void designRun();
    void startUpParts();
    void mapAdds_data();
    void mapAdds();
    void mapBeyondCells_data();
    void mapBeyondCells();
    void firstMap();
    void bandSweep();
    void memory();
};

void BenchProcess::startUp()
{
    std::vector<double> runs;
    for (int run = 0; run < processRuns; ++run)
        runs.push_back(processMs(QStringLiteral(SPLMAP_PATH), {QStringLiteral("--version")}));
    const double ms = median(runs);
    printFigure(QStringLiteral("splmap --version, whole process"), milliseconds(ms),
                QStringLiteral("<= 12 ms"), ms / 12, 1);
}

void BenchProcess::designRun()
{
    std::vector<double> runs;
    for (int run = 0; run < processRuns; ++run)
        runs.push_back(processMs(QStringLiteral(SPLMAP_PATH), curvedDesign()));
    const double ms = median(runs);
    printFigure(QStringLiteral("splmap curved16 design, no map, whole process"), milliseconds(ms),
                QStringLiteral("<= 20 ms"), ms / 20, 1);
}

// Where a design run's time goes inside the process, before the program's own first action and after.
void BenchProcess::startUpParts()
{
    std::vector<double> application;
    std::vector<double> session;
    std::vector<double> design;
    for (int run = 0; run < 11; ++run) {
        const QList<double> figures = childFigures(startUpOption, 3);
        application.push_back(figures[0]);
        session.push_back(figures[1]);
        design.push_back(figures[2]);
    }
    printFigure(QStringLiteral("design run's parts, in process"),
                QStringLiteral("application object %1, session and box types %2, design's actions %3")
                    .arg(milliseconds(median(application)), milliseconds(median(session)),
                         milliseconds(median(design))));
}

void BenchProcess::mapAdds_data()
{
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<double>("goalMs");
    QTest::newRow("0.3 m") << "0.3" << 8.0;
    QTest::newRow("0.1 m") << "0.1" << 50.0;
}

// Runs with and without the map taking turns, so that a change of the machine's load falls on both alike;
// the figure is the median of the pairs' differences.
void BenchProcess::mapAdds()
{
    QFETCH(QString, resolution);
    QFETCH(double, goalMs);
    const QStringList without = curvedDesign() << QStringLiteral("--resolution") << resolution;
    const QStringList with = QStringList(without) << QStringLiteral("--map");
    std::vector<double> differences;
    std::vector<double> withoutMs;
    for (int run = 0; run < processRuns; ++run) {
        withoutMs.push_back(processMs(QStringLiteral(SPLMAP_PATH), without));
        differences.push_back(processMs(QStringLiteral(SPLMAP_PATH), with) - withoutMs.back());
    }
    const double ms = median(differences);
    printFigure(QStringLiteral("splmap --map adds, curved16 %1 m").arg(resolution),
                QStringLiteral("%1 over %2").arg(milliseconds(ms), milliseconds(median(withoutMs))),
                QStringLiteral("<= %1 ms").arg(goalMs), ms / goalMs, 1);
}

void BenchProcess::mapBeyondCells_data()
{
    mapAdds_data();
}

// What a batch run's first --map costs beyond its cells, inside the process: the images, the painting, the
// turn, the summary and whatever the first map sets up.
void BenchProcess::mapBeyondCells()
{
    QFETCH(QString, resolution);
    std::vector<double> maps;
    std::vector<double> cells;
    std::vector<double> beyond;
    for (int run = 0; run < 11; ++run) {
        const QList<double> figures = childFigures(beyondCellsOption, 2, resolution);
        maps.push_back(figures[0]);
        cells.push_back(figures[1]);
        beyond.push_back(maps.back() - cells.back());
    }
    printFigure(
        QStringLiteral("--map beyond its cells, curved16 %1 m, in process").arg(resolution),
        QStringLiteral("%1 (map %2, cells %3)")
            .arg(milliseconds(median(beyond)), milliseconds(median(maps)), milliseconds(median(cells))));
}

void BenchProcess::firstMap()
{
    std::vector<double> firsts;
    std::vector<double> seconds;
    std::vector<double> differences;
    for (int run = 0; run < processRuns; ++run) {
        QProcess process;
        process.start(
            QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(firstMapOption), QStringLiteral("-platform"), QStringLiteral("offscreen")});
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            qFatal("the first map's process did not run");
        const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 2)
            qFatal("the first map's process printed no figures");
        firsts.push_back(figures[0].toDouble());
        seconds.push_back(figures[1].toDouble());
        differences.push_back(firsts.back() - seconds.back());
    }
    const double ms = median(differences);
    printFigure(QStringLiteral("first map over second, curved16 0.3 m, in process"),
                QStringLiteral("%1 more (first %2, second %3)")
                    .arg(milliseconds(ms), milliseconds(median(firsts)), milliseconds(median(seconds))),
                QStringLiteral("<= 1 ms more"), ms, 1);
}

// A sweep of the 21 third-octave bands against one band's map, both in the same warm process.
void BenchProcess::bandSweep()
{
    std::vector<double> bands;
    std::vector<double> sweeps;
    std::vector<double> ratios;
    for (int run = 0; run < 5; ++run) {
        const QList<double> figures = childFigures(sweepOption, 2);
        bands.push_back(figures[0]);
        sweeps.push_back(figures[1]);
        ratios.push_back(figures[1] / figures[0]);
    }
    const double ratio = median(ratios);
    printFigure(QStringLiteral("--bands thirds over one band, curved16 0.3 m, in process"),
                QStringLiteral("%1 x (sweep %2, band %3)")
                    .arg(ratio, 0, 'f', 1)
                    .arg(milliseconds(median(sweeps)), milliseconds(median(bands))),
                QStringLiteral("<= 15 x one band"), ratio / 15, 1);
}

// The resident memory a map's cells take, and whether it stays flat over 500 maps.
void BenchProcess::memory()
{
    const QList<double> figures = childFigures(memoryOption, 5);
    const double before = figures[0];
    const double first = figures[1];
    const double twentieth = figures[2];
    const double last = figures[3];
    const double cells = figures[4];
    const double perCell = cells > 0 ? (first - before) / cells : 0;
    printFigure(QStringLiteral("memory a cell, first map, curved16 0.1 m"),
                QStringLiteral("%1 bytes (%2 cells, RSS %3 MB before, %4 MB after)")
                    .arg(perCell, 0, 'f', 1)
                    .arg(cells, 0, 'f', 0)
                    .arg(before / 1e6, 0, 'f', 1)
                    .arg(first / 1e6, 0, 'f', 1),
                QStringLiteral("<= 32 bytes"), perCell / 32, 1);
    // Flat: what 480 more maps add, against a tenth of what the first one took.
    const double growth = last - twentieth;
    printFigure(QStringLiteral("memory growth over maps 20 to 500, curved16 0.1 m"),
                QStringLiteral("%1 MB (RSS %2 MB at map 20, %3 MB at map 500)")
                    .arg(growth / 1e6, 0, 'f', 2)
                    .arg(twentieth / 1e6, 0, 'f', 1)
                    .arg(last / 1e6, 0, 'f', 1),
                QStringLiteral("<= 10% of the first map's"), growth / (0.1 * (first - before)), 1);
}

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], firstMapOption) == 0)
        return firstAndSecondMap(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], sweepOption) == 0)
        return bandAndSweep(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], memoryOption) == 0)
        return memoryOverMaps(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], startUpOption) == 0)
        return startUpParts(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], beyondCellsOption) == 0)
        return mapBeyondCells(argc, argv, QString::fromLatin1(argv[2]));
    QCoreApplication app(argc, argv);
    BenchProcess bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_process.moc"
