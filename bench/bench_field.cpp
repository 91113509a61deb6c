#include "field/hang_input.h"
#include "field/level_grid.h"
#include "model/box_type.h"
#include "model/design.h"
#include "model/hang_geometry.h"
#include "model/locale_number.h"
#include "session/principal_session.h"
#include "support/recording_message_sink.h"
#include "vector_trig.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The arena example as the user loads it: its 16 boxes hung at their inclinations from its distance to
// floor, heard at 1 kHz over 7 frequencies, over its side view out to the picture's right and top edges.
struct Arena
{
    Arena()
    {
        principal.menuLoad(QStringLiteral(EXAMPLES_DIR "/arena.ini"));
        std::vector<double> stored;
        std::vector<double> choices;
        for (int k = 1; k <= design.numcaixes + 1; ++k) {
            stored.push_back(*design.anglescaixes(k).number());
            choices.push_back(*design.angles(k).value());
        }
        const double top = *design.distanciaterra.value();
        const model::HangGeometry hang(model::classicBoxType(), top, stored, choices);
        field::BandOptions band;
        band.centre = 1000;
        band.frequencies = 7;
        input = field::fieldInputOf(hang, model::classicBoxType(), band);
        right = principal.figures().offsetmax;
        this->top = principal.figures().alturamax + 1;
    }

    field::GridRequest request(double resolution, QThreadPool* threads) const
    {
        field::GridRequest request;
        request.resolution = resolution;
        request.right = right;
        request.top = top;
        request.threads = threads;
        return request;
    }

    model::Design design;
    RecordingMessageSink messages;
    session::PrincipalSession principal{design, messages, QLocale::c()};
    field::FieldInput input;
    double right = 0; // metres
    double top = 0;   // metres
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Nanoseconds a run of work takes, the median of count runs.
template <typename Work> double medianNanoseconds(int count, Work work)
{
    std::vector<double> times;
    for (int run = 0; run < count; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()));
    }
    return median(times);
}

} // namespace

// The box-by-box map of the arena example: the grid on the threads this process may use (run it under
// taskset -c 0,1 for two cores) and on one, what one box x cell x frequency term costs against this
// machine's vector sine and cosine, and with Live map on, a change of box 1's angle to the new map's pixels.
class BenchField : public QObject
{
    Q_OBJECT

private slots:
    void grid_data();
    void grid();
    void gridOneThread_data() { grid_data(); }
    void gridOneThread();
    void termCost();
    void liveMapFrame_data() { grid_data(); }
    void liveMapFrame();

private:
    Arena m_arena;
};

void BenchField::grid_data()
{
    QTest::addColumn<double>("resolution");
    QTest::newRow("arena 0.3 m") << 0.3;
    QTest::newRow("arena 0.1 m") << 0.1;
}

void BenchField::grid()
{
    QFETCH(double, resolution);
    QThreadPool pool;
    pool.setMaxThreadCount(QThread::idealThreadCount());
    const field::GridRequest request = m_arena.request(resolution, &pool);
    QBENCHMARK {
        const std::optional<field::LevelGrid> grid = field::computeLevelGrid(m_arena.input, request);
        QVERIFY(grid && !grid->levels.empty());
    }
}

void BenchField::gridOneThread()
{
    QFETCH(double, resolution);
    const field::GridRequest request = m_arena.request(resolution, nullptr);
    QBENCHMARK {
        const std::optional<field::LevelGrid> grid = field::computeLevelGrid(m_arena.input, request);
        QVERIFY(grid && !grid->levels.empty());
    }
}

void BenchField::termCost()
{
    const int runs = 11;
    const field::GridRequest request = m_arena.request(0.1, nullptr);
    const std::optional<field::GridSize> size =
        field::gridSize(request.resolution, request.right, request.top);
    QVERIFY(size);
    const double terms = static_cast<double>(m_arena.input.sources.size()) * size->columns * size->rows *
                         m_arena.input.band.frequencies;
    const double gridTime =
        medianNanoseconds(runs, [&] { (void)field::computeLevelGrid(m_arena.input, request); });
    // Phases of the size the map's cells give, a few thousand radians, in one block that stays in the cache.
    const int angles = 4096;
    std::vector<double> angle(angles);
    std::vector<double> sine(angles);
    std::vector<double> cosine(angles);
    for (int i = 0; i < angles; ++i)
        angle[i] = 2 * field::pi * 1000 * (0.01 + i * 0.0001);
    const int repeats = 100;
    const double trigTime = medianNanoseconds(runs, [&] {
        for (int r = 0; r < repeats; ++r)
            vectorSinesAndCosines(angle.data(), sine.data(), cosine.data(), angles);
    });
    const double perTerm = gridTime / terms;
    const double perPair = trigTime / (static_cast<double>(angles) * repeats);
    qInfo("arena at 0.1 m, one thread: %d x %d cells x %zu boxes x %d frequencies = %.0f terms in %.2f ms",
          size->columns, size->rows, m_arena.input.sources.size(), m_arena.input.band.frequencies, terms,
          gridTime / 1e6);
    qInfo("%.2f ns a term on one core; this machine's vector sine and cosine: %.2f ns a pair (%.2f pairs "
          "a term)",
          perTerm, perPair, perTerm / perPair);
}

void BenchField::liveMapFrame()
{
    QFETCH(double, resolution);
    session::PrincipalSession& principal = m_arena.principal;
    session::SplSession& calculator = principal.spl();
    calculator.chooseBand(*session::bandIndexOf(1000));
    calculator.chooseLevelModel(1);
    calculator.typeResolution(model::formatGeneral(resolution, QLocale::c()));
    calculator.setLiveMap(true);
    QSignalSpy painted(&calculator, &session::SplSession::liveMapPainted);
    const QStringList& angles = principal.controls().Combo3[0].items;
    const std::array<int, 2> picks = {static_cast<int>(angles.indexOf(QStringLiteral("2"))),
                                      static_cast<int>(angles.indexOf(QStringLiteral("3")))};
    if (picks[0] < 0 || picks[1] < 0)
        qFatal("box 1's list has no 2 or 3 degrees");
    std::size_t next = 0;
    auto change = [&] {
        principal.chooseAngle(1, picks[next++ % 2]);
        if (!painted.wait(30000))
            qFatal("no live map came");
    };
    change();
    QBENCHMARK {
        change();
    }
    calculator.setLiveMap(false);
    if (calculator.state().numfiles == 0 || calculator.mapFrame()->angle != 0)
        qFatal("the live map was not computed box by box");
}

QTEST_GUILESS_MAIN(BenchField)
#include "bench_field.moc"
