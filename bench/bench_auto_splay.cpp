#include "coverage/auto_splay.h"
#include "model/design.h"
#include "session/message_sink.h"
#include "session/principal_session.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTest>
#include <QThread>
#include <QThreadPool>

namespace {

struct SilentSink final : session::MessageSink
{
    void show(const session::Message&) override {}
};

// An example design loaded as the user loads it, ready for the optimiser.
struct Example
{
    explicit Example(const QString& name)
    {
        principal.menuLoad(QStringLiteral(EXAMPLES_DIR "/%1.ini").arg(name));
    }

    coverage::AutoSplay optimiser(const std::vector<int>& bands)
    {
        return coverage::AutoSplay(principal.spl().request(),
                                   {principal.Picture1(), principal.Picture33(), principal.Picture44()},
                                   {bands, false, 6});
    }

    model::Design design;
    SilentSink messages;
    session::PrincipalSession principal{design, messages, QLocale::c()};
};

QString anglesText(const coverage::SplayAngles& angles)
{
    QStringList splays;
    for (int s : angles.splays)
        splays << QString::number(s);
    return QStringLiteral("tilt %1; splays %2").arg(angles.tilt).arg(splays.join(QLatin1Char(' ')));
}

} // namespace

// The whole search of the optimiser, on the threads this process may use (run it under taskset -c 0,1 for
// two cores).
class BenchAutoSplay : public QObject
{
    Q_OBJECT

private slots:
    void search_data();
    void search();
};

void BenchAutoSplay::search_data()
{
    QTest::addColumn<QString>("example");
    QTest::newRow("arena: 16 boxes, three areas") << "arena";
    QTest::newRow("theatre: 8 boxes, two areas") << "theatre";
    QTest::newRow("club: 4 boxes, one area") << "club";
}

void BenchAutoSplay::search()
{
    QFETCH(QString, example);
    Example loaded(example);
    const coverage::AutoSplay optimiser = loaded.optimiser({1000, 2000, 4000});
    QThreadPool pool;
    pool.setMaxThreadCount(QThread::idealThreadCount());
    coverage::AutoSplayResult result;
    QBENCHMARK_ONCE {
        result = optimiser.search(coverage::SearchMethod::Automatic, &pool);
    }
    QVERIFY(result.before && result.best);
    qInfo("%s on %d threads: spread %.1f dB -> %.1f dB, mean %.1f dB -> %.1f dB; %s; %d candidates",
          qPrintable(example), QThread::idealThreadCount(), result.before->spread,
          result.best->evenness.spread, result.before->mean, result.best->evenness.mean,
          qPrintable(anglesText(result.best->angles)), result.evaluated);
}

QTEST_GUILESS_MAIN(BenchAutoSplay)
#include "bench_auto_splay.moc"
