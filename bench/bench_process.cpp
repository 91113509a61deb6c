#include "batch/batch_run.h"
#include "batch/batch_script.h"
#include "bench_figures.h"
#include "model/design.h"
#include "session/box_type_library.h"
#include "session/principal_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QTest>
#include <QTextStream>

#include <cstdio>
#include <cstring>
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
    const batch::BatchCommand map = batch::parseBatchArguments({QStringLiteral("--map")});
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
    void mapAdds_data();
    void mapAdds();
    void firstMap();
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

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], firstMapOption) == 0)
        return firstAndSecondMap(argc, argv);
    QCoreApplication app(argc, argv);
    BenchProcess bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_process.moc"
