#include "coverage/grid_layout.h"
#include "coverage/level_lookup.h"
#include "model/design.h"
#include "session/band_list.h"
#include "session/coverage_session.h"
#include "session/message_sink.h"
#include "session/principal_session.h"
#include "ui/coverage_window.h"

#include <QEventLoop>
#include <QLocale>
#include <QTest>

namespace {

struct SilentSink final : session::MessageSink
{
    void show(const session::Message&) override {}
};

// The arena example (16 boxes, curving from the third), loaded and mapped as the user does it.
struct Arena
{
    Arena()
    {
        principal.menuLoad(QStringLiteral(EXAMPLES_DIR "/arena.ini"));
        map(1000);
    }

    void map(int hz)
    {
        principal.spl().chooseBand(*session::bandIndexOf(hz));
        principal.pressSplCalculator();
        if (!principal.spl().pressStart())
            qFatal("no map");
    }

    model::Design design;
    SilentSink messages;
    session::PrincipalSession principal{design, messages, QLocale::c()};
};

const std::vector<int> octaves = session::parseBandList(QStringLiteral("octaves")).bands;

// Runs an octave sweep and waits for its end in an event loop that sleeps between events, as the window's
// does: a loop polling the session would take a core from the worker.
void sweepOctaves(session::CoverageSession& coverage)
{
    QEventLoop loop;
    QObject::connect(&coverage, &session::CoverageSession::changed, &loop, [&] {
        if (!coverage.sweeping())
            loop.quit();
    });
    if (!coverage.startSweep(QStringLiteral("octaves")))
        qFatal("no sweep");
    loop.exec();
}

} // namespace

// What the coverage figures cost: an octave sweep against as many single maps, the window's update after a
// sweep, and the pointer's lookup. Run under taskset -c 0,1 for two cores.
class BenchCoverage : public QObject
{
    Q_OBJECT

private slots:
    void sevenSingleMaps();
    void octaveSweep();
    void windowUpdateAfterASweep();
    void pointerLookup();
};

void BenchCoverage::sevenSingleMaps()
{
    Arena arena;
    QBENCHMARK {
        for (const int hz : octaves)
            arena.map(hz);
    }
}

void BenchCoverage::octaveSweep()
{
    Arena arena;
    session::CoverageSession& coverage = arena.principal.coverage();
    QBENCHMARK {
        sweepOctaves(coverage);
    }
    if (coverage.bands().size() != octaves.size())
        qFatal("the sweep did not end with every band");
}

void BenchCoverage::windowUpdateAfterASweep()
{
    Arena arena;
    session::CoverageSession& coverage = arena.principal.coverage();
    sweepOctaves(coverage);
    ui::CoverageWindow window(coverage, arena.messages, nullptr);
    window.resize(900, 640);
    // The table filled and the plot drawn afresh, as after each sweep.
    QBENCHMARK {
        window.showState();
        window.grab();
    }
}

void BenchCoverage::pointerLookup()
{
    Arena arena;
    const session::SplSession& spl = arena.principal.spl();
    const coverage::MapFrame& frame = *spl.mapFrame();
    const QPointF over = frame.toMapUnits(30, 2);
    std::optional<float> level;
    QBENCHMARK {
        level = spl.levelAtPointer(over);
    }
    if (!level)
        qFatal("no level under the pointer");
}

QTEST_MAIN(BenchCoverage)
#include "bench_coverage.moc"
