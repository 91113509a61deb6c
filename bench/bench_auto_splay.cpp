/*
 * Times the search for a hang's splay angles on designs loaded through a session, and prints what
 * each search found. A test builds an optimiser, either from the loaded design's own request or
 * from a hang setting with another box type and count, and hands it to timedSearch. That runs the
 * search once on a thread pool, prints the time and the figures, and returns the result for the
 * test to check. The data functions supply the rows, whose tags name the printed blocks.
 */
#include "coverage/auto_splay.h"
#include "model/box_type.h"
#include "model/design.h"
#include "session/message_sink.h"
#include "session/principal_session.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTest>
#include <QThread>
#include <QThreadPool>

namespace {

// The session takes a sink by reference; this one drops what it is given, so a benchmark run
// prints only its own figures.
struct SilentSink final : session::MessageSink
{
    void show(const session::Message&) override {}
};

// An example design loaded as the user loads it.
struct Example
{
    explicit Example(const QString& name)
    {
        principal.menuLoad(QStringLiteral(EXAMPLES_DIR "/%1.ini").arg(name));
    }

    // The order matters: principal is built from references to design and messages, so both must
    // be declared before it and are destroyed after it.
    model::Design design;
    SilentSink messages;
    session::PrincipalSession principal{design, messages, QLocale::c()};
};

QString anglesText(const coverage::SplayAngles& angles)
{
    QStringList splays;
    // The default format drops trailing zeros, so splays of 0, 0.5 and 2 read "0 0.5 2".
    for (const double s : angles.splays)
        splays << QString::number(s);
    return QStringLiteral("tilt %1; splays %2").arg(angles.tilt).arg(splays.join(QLatin1Char(' ')));
}

QString figuresText(const coverage::SplayFigures& f)
{
    QStringList slopes;
    for (const coverage::AreaSlope& s : f.slopes)
        slopes << QString::number(s.slope, 'f', 1);
    // Each arg fills the lowest marker left, so the calls must follow the order of %1 to %6. With
    // several areas, %4 becomes a list such as "-2.9 / -3.1".
    return QStringLiteral("spread %1, Q90-Q10 %2, mean %3 dB, slope %4 dB/doubling, %5 of %6 boxes landed")
        .arg(f.spread, 0, 'f', 1)
        .arg(f.q90q10, 0, 'f', 1)
        .arg(f.mean, 0, 'f', 1)
        .arg(slopes.join(QStringLiteral(" / ")))
        .arg(f.landed)
        .arg(f.boxes);
}

// Prints a line for each part the result holds and skips the absent ones, so a search that yields
// no geometric start or no gains still prints cleanly.
void printResult(const QString& name, const coverage::AutoSplayResult& result, qint64 ms)
{
    qInfo("%s on %d threads, %lld ms, %d candidates", qPrintable(name), QThread::idealThreadCount(),
          static_cast<long long>(ms), result.evaluated);
    if (result.before)
        qInfo("  before:    %s", qPrintable(figuresText(*result.before)));
    if (result.geometric)
        qInfo("  geometric: %s; %s", qPrintable(figuresText(result.geometric->figures)),
              qPrintable(anglesText(result.geometric->angles)));
    if (result.best)
        qInfo("  after:     %s; %s", qPrintable(figuresText(result.best->figures)),
              qPrintable(anglesText(result.best->angles)));
    if (!result.gains.empty()) {
        QStringList gains;
        for (const double gain : result.gains)
            gains << QString::number(gain);
        qInfo("  gains:     %s dB", qPrintable(gains.join(QLatin1Char(' '))));
    }
}

// One search on the threads this process may use, timed and printed under the row's name.
coverage::AutoSplayResult timedSearch(const coverage::AutoSplay& optimiser, coverage::SearchMethod method,
                                      const QString& lead = {})
{
    // The pool is local to the call, so each search starts with a pool of its own and no threads
    // are shared between timings.
    QThreadPool pool;
    pool.setMaxThreadCount(QThread::idealThreadCount());
    coverage::AutoSplayResult result;
    QElapsedTimer clock;
    // The search runs a single time rather than being repeated. The separate clock gives the
    // printed milliseconds, so a row that makes two searches shows a time for each.
    QBENCHMARK_ONCE {
        clock.start();
        result = optimiser.search(method, &pool);
    }
    // The lead tells apart two searches of one row, as in "local search: theatre, 4 half-degree
    // boxes". The tag exists only while a data row is running.
    printResult(lead + QTest::currentDataTag(), result, clock.elapsed());
    return result;
}

// The arena example's hanging height and areas, hung with 16 boxes of a type.
coverage::HangSetting arenaWith(const model::BoxType& type, const std::vector<int>& bands)
{
    // The example is needed only to derive the setting and ends with this function; callers work
    // with the returned setting alone.
    Example arena(QStringLiteral("arena"));
    coverage::HangSetting setting = coverage::hangSettingOf(arena.principal.spl().request(), bands);
    setting.type = type;
    setting.boxes = 16;
    return setting;
}

// The starting angles of a flat hang: no tilt and one zero splay between neighbours, so 16 boxes
// give 15 splays. At least one box is required, since the count less one is cast to an unsigned
// size.
coverage::SplayAngles straight(int boxes)
{
    return {0, std::vector<double>(static_cast<std::size_t>(boxes - 1), 0)};
}

} // namespace

// The whole search of the optimiser, on the threads this process may use (run it under taskset -c 0,1 for
// two cores), and the local search against every candidate where that is still affordable.
class BenchAutoSplay : public QObject
{
    Q_OBJECT

private slots:
    void examples_data();
    void examples();
    void halfDegreeArena_data();
    void halfDegreeArena();
    void againstEveryCandidate_data();
    void againstEveryCandidate();
};

// A row's values must match its columns in order and type, which is why a target of zero is
// written 0.0 and not 0.
void BenchAutoSplay::examples_data()
{
    QTest::addColumn<QString>("example");
    QTest::addColumn<double>("target");
    QTest::newRow("arena: 16 boxes, three areas") << "arena" << 0.0;
    QTest::newRow("arena at -3 dB per doubling") << "arena" << -3.0;
    QTest::newRow("theatre: 8 boxes, two areas") << "theatre" << 0.0;
    QTest::newRow("club: 4 boxes, one area") << "club" << 0.0;
}

void BenchAutoSplay::examples()
{
    QFETCH(QString, example);
    QFETCH(double, target);
    Example loaded(example);
    const coverage::AutoSplay optimiser(loaded.principal.spl().request(),
                                        {{1000, 2000, 4000}, false, 6, target});
    const coverage::AutoSplayResult result = timedSearch(optimiser, coverage::SearchMethod::Automatic);
    // The loaded hang must have figures of its own as well as a best result; the tests that start
    // from straight angles ask only for the best.
    QVERIFY(result.before && result.best);
}

void BenchAutoSplay::halfDegreeArena_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("shading");
    QTest::newRow("16 half-degree boxes (splays 0-10), three bands, three areas")
        << "Medium 10-inch line box" << false;
    // Differs from the row above in the shading flag alone, so the two times show what the gains
    // add to the search.
    QTest::newRow("the same with gain shading") << "Medium 10-inch line box" << true;
}

void BenchAutoSplay::halfDegreeArena()
{
    QFETCH(QString, type);
    QFETCH(bool, shading);
    const std::vector<int> bands = {1000, 2000, 4000};
    // Only three values are given, so the target keeps its default.
    coverage::AutoSplaySettings settings{bands, false, 10};
    settings.shadeGains = shading;
    // The type is dereferenced unchecked, so a row's name must be exactly that of a built-in box
    // type.
    const coverage::AutoSplay optimiser(arenaWith(*model::builtInBoxType(type), bands), straight(16),
                                        settings);
    const coverage::AutoSplayResult result = timedSearch(optimiser, coverage::SearchMethod::Automatic);
    QVERIFY(result.best);
}

void BenchAutoSplay::againstEveryCandidate_data()
{
    QTest::addColumn<QString>("example");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<double>("target");
    QTest::newRow("club, 5 whole-degree boxes") << "club"
                                                << "Classic 0.32 m" << 5 << 0.0;
    QTest::newRow("club, 5 whole-degree boxes, -3") << "club"
                                                    << "Classic 0.32 m" << 5 << -3.0;
    QTest::newRow("theatre, 4 half-degree boxes") << "theatre"
                                                  << "Medium 10-inch line box" << 4 << 0.0;
}

// Runs both methods on one optimiser, so they face the same hang, bands and target. The rows keep
// to 4 or 5 boxes because trying every candidate grows steeply with the number of splays.
void BenchAutoSplay::againstEveryCandidate()
{
    QFETCH(QString, example);
    QFETCH(QString, type);
    QFETCH(int, boxes);
    QFETCH(double, target);
    Example loaded(example);
    // The same bands go into the hang setting and the search settings, so the two stay in step.
    const std::vector<int> bands = {1000, 2000, 4000};
    coverage::HangSetting setting = coverage::hangSettingOf(loaded.principal.spl().request(), bands);
    setting.type = *model::builtInBoxType(type);
    setting.boxes = boxes;
    const coverage::AutoSplay optimiser(setting, straight(boxes), {bands, false, 10, target});
    const coverage::AutoSplayResult every =
        timedSearch(optimiser, coverage::SearchMethod::Exhaustive, QStringLiteral("every candidate: "));
    const coverage::AutoSplayResult local =
        timedSearch(optimiser, coverage::SearchMethod::Local, QStringLiteral("local search: "));
    QVERIFY(every.best && local.best);
    // The check is one-sided: with a spread of 4.0 from every candidate, the local search passes
    // at 4.3 or anything lower, and fails at 4.4.
    QVERIFY(local.best->figures.spread <= every.best->figures.spread + 0.3);
}

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(BenchAutoSplay)
#include "bench_auto_splay.moc"
