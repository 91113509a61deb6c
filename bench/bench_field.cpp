#include "bench_figures.h"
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

// Box 1's angle changed between 2 and 3 degrees with Live map on, the box-by-box model chosen at the
// resolution, each change waited on until its map is painted; the live map is off again at the end.
class LiveMapChanges
{
public:
    LiveMapChanges(session::PrincipalSession& principal, double resolution)
        : m_principal(principal)
        , m_calculator(principal.spl())
        , m_painted(&m_calculator, &session::SplSession::liveMapPainted)
    {
        m_calculator.chooseBand(*session::bandIndexOf(1000));
        m_calculator.chooseLevelModel(1);
        m_calculator.typeResolution(model::formatGeneral(resolution, QLocale::c()));
        m_calculator.setLiveMap(true);
        const QStringList& angles = principal.controls().Combo3[0].items;
        m_picks = {static_cast<int>(angles.indexOf(QStringLiteral("2"))),
                   static_cast<int>(angles.indexOf(QStringLiteral("3")))};
        if (m_picks[0] < 0 || m_picks[1] < 0)
            qFatal("box 1's list has no 2 or 3 degrees");
        next();
    }
    ~LiveMapChanges()
    {
        m_calculator.setLiveMap(false);
        if (m_calculator.state().numfiles == 0 || m_calculator.mapFrame()->angle != 0)
            qFatal("the live map was not computed box by box");
    }

    void next()
    {
        m_principal.chooseAngle(1, m_picks[m_next++ % 2]);
        if (!m_painted.wait(30000))
            qFatal("no live map came");
    }

private:
    session::PrincipalSession& m_principal;
    session::SplSession& m_calculator;
    QSignalSpy m_painted;
    std::array<int, 2> m_picks{};
    std::size_t m_next = 0;
};

} // namespace

// The box-by-box map of the arena example: the grid on the threads this process may use (run it under
// taskset -c 0,1 for two cores) and on one, what one box x cell x frequency term costs against this
// machine's vector sine and cosine, and with Live map on, a change of box 1's angle to the new map's pixels.
// The grid, the term and the frame are held against goals in the table `make bench` ends with.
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
    void gridAgainstGoal_data() { grid_data(); }
    void gridAgainstGoal();
    void liveMapFrameAgainstGoal_data() { grid_data(); }
    void liveMapFrameAgainstGoal();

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

// Timed here, once whatever -median asks, since QBENCHMARK's figures do not reach the table.
void BenchField::gridAgainstGoal()
{
    QFETCH(double, resolution);
    QThreadPool pool;
    pool.setMaxThreadCount(QThread::idealThreadCount());
    const field::GridRequest request = m_arena.request(resolution, &pool);
    const double ms = medianNanoseconds(resolution < 0.2 ? 9 : 31,
                                        [&] { (void)field::computeLevelGrid(m_arena.input, request); }) /
                      1e6;
    const double goal = resolution < 0.2 ? 40 : 4;
    printFigure(QStringLiteral("box-by-box grid, %1").arg(QString::fromUtf8(QTest::currentDataTag())),
                milliseconds(ms), QStringLiteral("<= %1 ms").arg(goal), ms / goal, 1);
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
    const double budget = 7;
    printFigure(QStringLiteral("box-by-box term, arena 0.1 m, one thread"),
                QStringLiteral("%1 ns, %2 x a vector sin/cos pair (%3 ns)")
                    .arg(perTerm, 0, 'f', 2)
                    .arg(perTerm / perPair, 0, 'f', 2)
                    .arg(perPair, 0, 'f', 2),
                QStringLiteral("<= %1 ns").arg(budget), perTerm / budget, 1);
}

void BenchField::liveMapFrame()
{
    QFETCH(double, resolution);
    LiveMapChanges changes(m_arena.principal, resolution);
    QBENCHMARK {
        changes.next();
    }
}

void BenchField::liveMapFrameAgainstGoal()
{
    QFETCH(double, resolution);
    LiveMapChanges changes(m_arena.principal, resolution);
    const double ms = medianNanoseconds(resolution < 0.2 ? 7 : 21, [&] { changes.next(); }) / 1e6;
    const QString figure =
        QStringLiteral("box-by-box live map frame, %1").arg(QString::fromUtf8(QTest::currentDataTag()));
    if (resolution < 0.2)
        printFigure(figure, milliseconds(ms));
    else
        printFigure(figure, milliseconds(ms), QStringLiteral("<= 10 ms"), ms / 10, 1);
}

QTEST_GUILESS_MAIN(BenchField)
#include "bench_field.moc"
