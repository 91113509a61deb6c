#include "bench_figures.h"
#include "coverage/probe_figures.h"
#include "model/design.h"
#include "session/principal_session.h"
#include "support/recording_message_sink.h"

#include <QLocale>
#include <QTest>
#include <QThread>
#include <QThreadPool>

// What the probe window computes on every change: the arena example's 16 boxes heard box by box at 8 probes
// spread over its audience, each at 241 single frequencies and in 21 bands of 7 frequencies, with every box's
// arrival; on the threads this process may use (run it under taskset -c 0,1 for two cores).
class BenchProbes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eightProbes();
    void eightProbesMedian();

private:
    model::Design m_design;
    RecordingMessageSink m_messages;
    session::PrincipalSession m_principal{m_design, m_messages, QLocale::c()};
    QThreadPool m_pool;
};

void BenchProbes::initTestCase()
{
    QVERIFY(m_principal.menuLoad(QStringLiteral(EXAMPLES_DIR "/arena.ini")));
    m_design.options.levelModel = model::MapModel::BoxByBox;
    QCOMPARE(m_design.boxCount(), 16);
    std::vector<model::Probe> probes;
    for (int n = 0; n < model::mostProbes; ++n)
        probes.push_back({QStringLiteral("Seat %1").arg(n + 1), 8.0 + 6 * n, 1.2 + 0.5 * n});
    QVERIFY(m_principal.setProbes(probes));
    QVERIFY(coverage::probeProblem(m_design).isEmpty());
    m_pool.setMaxThreadCount(QThread::idealThreadCount());
}

void BenchProbes::eightProbes()
{
    QBENCHMARK {
        const coverage::ProbeFigures figures = coverage::computeProbes(m_design, 1000, &m_pool);
        QCOMPARE(figures.responses.size(), std::size_t{8});
    }
}

void BenchProbes::eightProbesMedian()
{
    std::vector<double> runs;
    for (int run = 0; run < 31; ++run)
        runs.push_back(millisecondsOf([&] { (void)coverage::computeProbes(m_design, 1000, &m_pool); }));
    const double ms = median(runs);
    printFigure(QStringLiteral("16 boxes, 8 probes, 241 frequencies and 21 bands"), milliseconds(ms),
                QStringLiteral("<= 2 ms"), ms / 2, 1);
}

// The probes' markers are drawn with their names, and fonts need a GUI application.
QTEST_MAIN(BenchProbes)
#include "bench_probes.moc"
