#include "model/design.h"
#include "model/rigging_text.h"
#include "report/design_report.h"
#include "session/coverage_session.h"
#include "session/principal_session.h"
#include "session/spl_session.h"
#include "support/recording_message_sink.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The design report read back as a reader would get it: the PDF's text, by Debian's pdftotext. Every name,
// every figure of the coverage table and every box row must be there, as the window's own figures.
class TestDesignReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reportHoldsTheDesignTheCoverageAndEveryBox();
    void reportOfASweepListsItsBandsAndAverage();
    void reportNeedsAMap();
    void riggedTypeAddsItsPage();
    void areaWithoutPointsIsNamedInItsRow();
    void batchToolWritesTheReportAfterAMap();
    void probesAddTheirPage_data();
    void probesAddTheirPage();

private:
    QString m_pdftotext;
};

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);

struct Fixture
{
    model::Design design;
    RecordingMessageSink messages;
    session::PrincipalSession session{design, messages, english};

    // The arena example with its map at 1000 Hz, as "SPL CALCULATOR" and "START CALCULATOR" make it.
    bool mapArena()
    {
        if (!session.menuLoad(QStringLiteral(EXAMPLES_DIR "/arena.ini")).isDone())
            return false;
        session.spl().chooseBand(*session::bandIndexOf(1000));
        return session.pressSplCalculator().isDone() && session.spl().pressStart().isDone();
    }
};

// The text of each page, its words joined by single blanks.
QStringList pdfText(const QString& pdftotext, const QString& path)
{
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

} // namespace

void TestDesignReport::initTestCase()
{
    m_pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (m_pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils, installed by make deps) is missing: the report cannot be read back");
}

void TestDesignReport::reportHoldsTheDesignTheCoverageAndEveryBox()
{
    Fixture f;
    QVERIFY(f.mapArena());
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("arena.pdf"));
    QVERIFY(report::writeDesignReport(f.session, path, QDate(2026, 12, 22)));
    const QStringList pages = pdfText(m_pdftotext, path);
    QVERIFY2(pages.size() >= 3, qPrintable(pages.join(QStringLiteral(" | "))));

    for (const char* expected : {"Project: Arena", "Customer: Palau", "File: arena.ini", "Date: 2026-12-22",
                                 "Band: 1000 Hz", "Resolution: 0.3 m", "Map: Class bands, palette Classes",
                                 "Air absorption: off", "Ear height: 0 m", ">130dB", "<95dB"})
        QVERIFY2(pages[0].contains(QLatin1String(expected)), expected);

    // Every row of the coverage window's table, figure by figure, in its order.
    const std::vector<session::CoverageRow> table = f.session.coverage().table();
    QCOMPARE(table.size(), std::size_t(3));
    for (const session::CoverageRow& row : table) {
        const coverage::AreaStatistics& s = row.figures;
        const QString line = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                                 .arg(row.area)
                                 .arg(row.band)
                                 .arg(s.points)
                                 .arg(s.minimum, 0, 'f', 1)
                                 .arg(s.maximum, 0, 'f', 1)
                                 .arg(s.mean, 0, 'f', 1)
                                 .arg(s.spread(), 0, 'f', 1)
                                 .arg(s.beyond);
        QVERIFY2(pages[1].contains(line), qPrintable(line));
    }
    QVERIFY(pages[1].contains(QLatin1String("Distance from the array (m)")));

    // All sixteen boxes, each with its heights and where its ray lands; the arena's rays all land.
    const std::vector<report::ReportBox> boxes = report::reportBoxes(f.session);
    QCOMPARE(boxes.size(), std::size_t(16));
    QCOMPARE(boxes.front().top, 14.0);
    QVERIFY(std::abs(boxes.front().bottom - (14.0 - 0.32 * std::cos(4 * 3.1415167 / 180))) < 1e-5);
    for (const report::ReportBox& box : boxes) {
        const QString line = QStringLiteral("%1 %2 %3 %4 m %5 m area %6 at %7 m")
                                 .arg(box.box)
                                 .arg(box.splay, box.inclination)
                                 .arg(box.top, 0, 'f', 2)
                                 .arg(box.bottom, 0, 'f', 2)
                                 .arg(box.area)
                                 .arg(box.landing, 0, 'f', 2);
        QVERIFY2(box.area != 0 && pages[2].contains(line), qPrintable(line));
    }
    // The classic box has no rigging data, and the report no page for it.
    for (const QString& page : pages)
        QVERIFY(!page.contains(QLatin1String("Rigging")) && !page.contains(QLatin1String("Total weight")));
    QCOMPARE(f.messages.texts(), QStringList());
}

void TestDesignReport::reportOfASweepListsItsBandsAndAverage()
{
    Fixture f;
    QVERIFY(f.mapArena());
    // A sweep shown as the batch tool shows one: two bands' levels and their average.
    std::vector<coverage::BandLevels> bands;
    for (const int hz : {1000, 2000}) {
        f.session.spl().chooseBand(*session::bandIndexOf(hz));
        QVERIFY(f.session.spl().pressStart().isDone());
        bands.push_back({hz, f.session.spl().audienceLevels()});
    }
    f.session.coverage().showSweep(bands);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sweep.pdf"));
    QVERIFY(report::writeDesignReport(f.session, path, QDate(2026, 12, 22)));
    const QStringList pages = pdfText(m_pdftotext, path);
    QVERIFY(pages.size() >= 3);
    QVERIFY(pages[0].contains(QLatin1String("Bands: 1000 Hz, 2000 Hz (and their average)")));
    for (int area = 1; area <= 3; ++area)
        for (const char* band : {"1000 Hz", "2000 Hz", "Average"})
            QVERIFY2(pages[1].contains(QStringLiteral("%1 %2 ").arg(area).arg(QLatin1String(band))), band);
}

void TestDesignReport::areaWithoutPointsIsNamedInItsRow()
{
    Fixture f;
    QVERIFY(f.session.menuLoad(QStringLiteral(EXAMPLES_DIR "/arena.ini")).isDone());
    // Area 1 of no length lies between two grid columns.
    f.session.typeText(QStringLiteral("Text4"), QStringLiteral("0"));
    f.session.leaveField(4);
    f.session.spl().chooseBand(*session::bandIndexOf(1000));
    QVERIFY(f.session.pressSplCalculator().isDone() && f.session.spl().pressStart().isDone());
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("arena.pdf"));
    QVERIFY(report::writeDesignReport(f.session, path, QDate(2026, 12, 22)));
    const QStringList pages = pdfText(m_pdftotext, path);
    QVERIFY(pages.size() >= 3);
    QVERIFY2(pages[1].contains(QLatin1String("1 1000 Hz 0 no audience points 0 2 1000 Hz ")),
             qPrintable(pages[1]));
}

// The arena's sixteen boxes of the large generic type, 58 kg each, and its 28 kg frame: 956 kg.
void TestDesignReport::riggedTypeAddsItsPage()
{
    Fixture f;
    QVERIFY(f.mapArena());
    f.design.box = *model::builtInBoxType(QStringLiteral("Large 12-inch line box"));
    const std::optional<model::Rigging> rigging = f.session.hangMechanics();
    QVERIFY(rigging);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rigged.pdf"));
    QVERIFY(report::writeDesignReport(f.session, path, QDate(2026, 12, 22)));
    const QStringList pages = pdfText(m_pdftotext, path);
    QVERIFY(pages.size() >= 4);
    QVERIFY(pages[3].startsWith(QLatin1String("Rigging Total weight: 956.0 kg Centre of gravity: x ")));
    const QStringList figures =
        model::riggingFigures(*rigging, *f.session.riggingChoice(), english, QStringLiteral("\u00b0"));
    QVERIFY(figures.size() >= 6);
    for (const QString& figure : figures)
        QVERIFY2(pages[3].contains(figure), qPrintable(figure));
    QVERIFY(pages[3].contains(QLatin1String("Hung from one point")));
}

void TestDesignReport::reportNeedsAMap()
{
    Fixture f;
    QVERIFY(f.session.menuLoad(QStringLiteral(EXAMPLES_DIR "/arena.ini")).isDone());
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.pdf"));
    const io::Status written = report::writeDesignReport(f.session, path, QDate(2026, 12, 22));
    QVERIFY(!written);
    QCOMPARE(written.description(), QStringLiteral("The report needs a map: compute one first"));
    QVERIFY(!QFile::exists(path));
}

void TestDesignReport::batchToolWritesTheReportAfterAMap()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hall.pdf"));
    QProcess before;
    before.start(QStringLiteral(SPLMAP_PATH),
                 {QStringLiteral(EXAMPLES_DIR "/club.ini"), QStringLiteral("--report"), path});
    QVERIFY(before.waitForFinished(60000));
    QCOMPARE(before.exitCode(), 1);
    QVERIFY(QString::fromUtf8(before.readAllStandardError())
                .contains(QLatin1String("Warning: --report needs a map")));
    QVERIFY(!QFile::exists(path));

    QProcess after;
    after.start(QStringLiteral(SPLMAP_PATH),
                {QStringLiteral(EXAMPLES_DIR "/club.ini"), QStringLiteral("--band"), QStringLiteral("2000"),
                 QStringLiteral("--map-style"), QStringLiteral("points"), QStringLiteral("--palette"),
                 QStringLiteral("inferno"), QStringLiteral("--levels"), QStringLiteral("90:120"),
                 QStringLiteral("--map"), QStringLiteral("--report"), path});
    QVERIFY(after.waitForFinished(60000));
    QCOMPARE(after.exitCode(), 0);
    const QStringList pages = pdfText(m_pdftotext, path);
    QVERIFY(pages.size() >= 3);
    QVERIFY(pages[0].contains(QLatin1String("Project: Club hang")));
    QVERIFY(pages[0].contains(QLatin1String("Band: 2000 Hz")));
    QVERIFY(pages[0].contains(QLatin1String("Map: Level at each point, palette Inferno")));
    QVERIFY(pages[0].contains(QLatin1String("Levels: 90 to 120 dB")));
}

// Fonts need a GUI application (no widgets): the offscreen platform does.
void TestDesignReport::probesAddTheirPage_data()
{
    QTest::addColumn<int>("model"); // the calculator's "Model" list
    QTest::newRow("box by box") << 1;
    QTest::newRow("classic") << 0;
}

// A design with probes has their page last: where each stands with its arrivals' spread, and box by box the
// response plot and each box's arrival time; classic, the sentence of what they need. Without probes the
// report keeps its pages.
void TestDesignReport::probesAddTheirPage()
{
    QFETCH(int, model);
    Fixture f;
    QVERIFY(f.mapArena());
    f.session.spl().chooseLevelModel(model);
    QVERIFY(f.session.pressSplCalculator());
    QVERIFY(f.session.spl().pressStart());
    const QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    QVERIFY(report::writeDesignReport(f.session, plain, QDate(2026, 12, 22)));
    const qsizetype pagesWithout = pdfText(m_pdftotext, plain).size();
    QVERIFY(f.session.setProbes({{QStringLiteral("Mix"), 30, 1.2}, {QStringLiteral("Balcony"), 45, 6}}));
    const QString path = dir.filePath(QStringLiteral("probes.pdf"));
    QVERIFY(report::writeDesignReport(f.session, path, QDate(2026, 12, 22)));
    const QStringList pages = pdfText(m_pdftotext, path);
    QCOMPARE(pages.size(), pagesWithout + 1);
    // Each page ends with a form feed, so the text after the last one is empty.
    const QString& last = pages.at(pagesWithout - 1);
    QVERIFY2(last.startsWith(QLatin1String("Probes Probe x (m) y (m) Arrival spread (ms) Mix 30.00 1.20 ")),
             qPrintable(last));
    QVERIFY(last.contains(QLatin1String("Balcony 45.00 6.00 ")));
    if (model == 1) {
        QVERIFY(last.contains(QLatin1String("Frequency response")));
        QVERIFY(last.contains(QLatin1String("Arrival time of each box (ms) Box Mix Balcony 1 ")));
        QVERIFY(last.contains(QLatin1String(" 16 ")));
    } else {
        QVERIFY(last.contains(session::classicProbeNotice()));
    }
}

// Fonts need a GUI application (no widgets): the offscreen platform does.
QTEST_MAIN(TestDesignReport)
#include "tst_design_report.moc"
