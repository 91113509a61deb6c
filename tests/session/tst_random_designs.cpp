#include "coverage/level_model.h"
#include "coverage/probe_figures.h"
#include "io/project_file.h"
#include "model/box_drive.h"
#include "model/box_type.h"
#include "model/design.h"
#include "model/locale_number.h"
#include "render/map_turn.h"
#include "support/image_pictures.h"
#include "support/map_designs.h"

#include <QTest>
#include <QThreadPool>

#include <cmath>
#include <random>

namespace {

// Fewer draws where a sanitizer makes each one many times slower; the same ranges are drawn from.
// The levels' test computes a whole map of each model for every draw, the classic one over its 300 m, so it
// draws fewer designs from the same ranges.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int drawCount = 1000;
constexpr int levelDrawCount = 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int drawCount = 1000;
constexpr int levelDrawCount = 20;
#else
constexpr int drawCount = 10000;
constexpr int levelDrawCount = 250;
#endif
#else
constexpr int drawCount = 10000;
constexpr int levelDrawCount = 250;
#endif

// The bands of the calculator's list, Hz.
constexpr int bands[] = {100,  125,  160,  200,  250,  315,  400,  500,  630,  800,  1000,
                         1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000};

// Draws designs from the ranges the windows accept, one after the other from a fixed seed, so that a
// failing draw can be run again by its number.
class DesignDraw
{
public:
    explicit DesignDraw(const QLocale& locale)
        : m_locale(locale)
    {
    }

    // A number with `decimals` decimals within [low, high], as a user types it.
    QString typed(double low, double high, int decimals)
    {
        const double scale = std::pow(10.0, decimals);
        std::uniform_int_distribution<long long> steps(std::llround(low * scale), std::llround(high * scale));
        return m_locale.toString(static_cast<double>(steps(m_random)) / scale, 'f', decimals);
    }
    int whole(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool coin() { return whole(0, 1) == 1; }

    model::Design design()
    {
        model::Design design;
        const std::vector<model::BoxType>& types = model::builtInBoxTypes();
        design.box = types.at(static_cast<std::size_t>(whole(0, int(types.size()) - 1)));
        const int boxes = whole(1, model::mostBoxes);
        design.numcaixes = static_cast<qint16>(boxes - 1);
        design.boxCountText = QString::number(boxes);
        double inclination = 0;
        for (int k = 1; k <= model::mostBoxes; ++k) {
            const model::AngleRange& range = k == 1 ? design.box.tilts : design.box.splays;
            const double angle = range.angle(whole(0, range.count() - 1));
            design.angles(k) = model::EnteredNumber(m_locale.toString(angle), m_locale);
            inclination += angle;
            design.anglescaixes(k) = model::NumberOrText(inclination);
            design.LastAngle(k) = static_cast<float>(angle);
        }
        // Hung above its own stack, as the clearance check asks.
        const double stack = boxes * static_cast<double>(design.box.alturacaixa);
        design.distanciaterra = model::EnteredNumber(typed(stack + 0.5, stack + 30, 2), m_locale);
        const int areas = whole(1, model::mostAreas);
        design.seleccio = static_cast<float>(areas - 1);
        design.areaCountText = QString::number(areas);
        for (int a = 1; a <= model::mostAreas; ++a) {
            model::AudienceArea& area = design.arees(a);
            area.distancia = model::EnteredNumber(typed(0, 80, 1), m_locale);
            area.llargada = model::EnteredNumber(typed(0, 80, 1), m_locale);
            area.elevacioz1 = model::EnteredNumber(typed(0, 20, 1), m_locale);
            area.elevacioz2 = model::EnteredNumber(typed(0, 20, 1), m_locale);
        }
        design.resolution = model::EnteredNumber(typed(0.5, 1, 2), m_locale);
        design.projecte = QStringLiteral("Hall %1").arg(whole(0, 999));
        design.client = coin() ? QString() : QStringLiteral("Client \u00e9");
        model::MapOptions& options = design.options;
        options.style = coin() ? model::MapStyle::PointLevels : model::MapStyle::ClassBands;
        options.palette = static_cast<model::MapPalette>(whole(0, 2));
        if (coin()) {
            const int low = whole(0, 199);
            options.levels = model::LevelRange{float(low), float(whole(low + 1, 200))};
        }
        // The climate and the frequencies are saved only while they are read: the air taken into account, the
        // box-by-box model chosen.
        options.air = coin();
        if (options.air) {
            options.celsius = static_cast<float>(whole(-200, 500)) / 10;
            options.humidity = static_cast<float>(whole(0, 1000)) / 10;
        }
        options.earHeight = coin() ? 0 : static_cast<float>(whole(0, 300)) / 100;
        options.levelModel = coin() ? model::MapModel::BoxByBox : model::MapModel::Classic;
        if (options.levelModel == model::MapModel::BoxByBox)
            options.frequencies = whole(model::fewestFrequencies, model::mostFrequencies);
        // Each box in use driven as typed into "Box Gains and Delays…", about half of them left as they are;
        // the ends of the ranges too, where a bound can slip.
        for (int k = 1; k <= boxes; ++k) {
            if (coin())
                continue;
            model::BoxDrive& drive = design.drives(k);
            const int end = whole(0, 3);
            drive.gain = *model::parseGain(end == 0   ? typed(model::lowestGain, model::lowestGain, 0)
                                           : end == 1 ? typed(model::highestGain, model::highestGain, 0)
                                                      : typed(model::lowestGain, model::highestGain, 1),
                                           m_locale);
            drive.delay = *model::parseDelay(end == 2 ? typed(model::highestDelay, model::highestDelay, 0)
                                                      : typed(0, model::highestDelay, 2),
                                             m_locale);
            drive.inverted = coin();
        }
        // Up to the most probes, over the audience and above it, each where the probes may stand; some names
        // hold a colon, as a probe key holds one before the place.
        const std::size_t probes = static_cast<std::size_t>(whole(0, model::mostProbes));
        for (int p = 1; design.probes.size() < probes && p <= 4 * model::mostProbes; ++p) {
            const model::Probe probe{coin() ? QStringLiteral("Mix %1").arg(p)
                                            : QStringLiteral("Row:%1").arg(p),
                                     *model::parseNumber(typed(0, 120, 2), m_locale),
                                     *model::parseNumber(typed(0, 25, 2), m_locale)};
            if (coverage::probePlaceProblem(design, probe).isEmpty())
                design.probes.push_back(probe);
        }
        return design;
    }

private:
    QLocale m_locale;
    std::mt19937 m_random{20261225};
};

} // namespace

// Designs drawn from every range the windows accept, the boxes' gains, delays and polarities and the probes
// among them: under both models every level is a finite number, so is every probe's figure, and a save loads
// back as the same design.
class TestRandomDesigns : public QObject
{
    Q_OBJECT

private slots:
    void saveAndLoadGiveTheDesignBack_data();
    void saveAndLoadGiveTheDesignBack();
    void everyLevelIsFinite();
};

void TestRandomDesigns::saveAndLoadGiveTheDesignBack_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("decimal point") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("decimal comma") << QLocale(QLocale::German, QLocale::Germany);
}

void TestRandomDesigns::saveAndLoadGiveTheDesignBack()
{
    QFETCH(QLocale, locale);
    DesignDraw draw(locale);
    for (int i = 0; i < drawCount; ++i) {
        const model::Design design = draw.design();
        const model::DesignFigures figures = model::designFigures(design, locale);
        const io::Result<QByteArray> saved = io::writeProject({}, design, figures, locale);
        QVERIFY2(saved.ok(), qPrintable(QStringLiteral("draw %1: %2").arg(i).arg(saved.description())));
        const io::Result<io::ProjectContents> read = io::readProject(saved.value(), locale);
        QVERIFY2(read.ok(), qPrintable(QStringLiteral("draw %1: %2").arg(i).arg(read.description())));
        model::Design loaded;
        read.value().applyTo(loaded, locale);
        // The counts are the window's, as Load sets them.
        loaded.numcaixes = static_cast<qint16>(read.value().boxCount - 1);
        loaded.seleccio = static_cast<float>(read.value().areaCount - 1);
        const model::DesignFigures loadedFigures = model::designFigures(loaded, locale);
        // Line by line where they differ, so that the failure names the key.
        if (!io::sameSavedForm(loaded, loadedFigures, design, figures, locale))
            QCOMPARE(QString::fromLatin1(io::writeProject({}, loaded, loadedFigures, locale).value())
                         .split(QStringLiteral("\r\n")),
                     QString::fromLatin1(saved.value()).split(QStringLiteral("\r\n")));
        QCOMPARE(loaded.box, design.box);
        QCOMPARE(loaded.options, design.options);
        for (int k = 1; k <= model::mostBoxes; ++k)
            QVERIFY2(loaded.drives(k) == design.drives(k),
                     qPrintable(QStringLiteral("draw %1, the drive of box %2").arg(i).arg(k)));
        QVERIFY2(loaded.probes == design.probes, qPrintable(QStringLiteral("draw %1, the probes").arg(i)));
        QCOMPARE(loaded.numcaixes, design.numcaixes);
        QCOMPARE(read.value().areaCount, int(design.seleccio) + 1);
    }
}

void TestRandomDesigns::everyLevelIsFinite()
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    DesignDraw draw(locale);
    ImagePictures pictures;
    QThreadPool rowThreads;
    rowThreads.setMaxThreadCount(3);
    int computed = 0;
    int probed = 0;
    for (int i = 0; i < levelDrawCount; ++i) {
        const model::Design design = draw.design();
        const int hz = bands[draw.whole(0, int(std::size(bands)) - 1)];
        spl::MapRequest request;
        request.design = design;
        request.figures = model::designFigures(design, locale);
        request.view = render::mapViewOf(pictures.map());
        request.mapRight = 178 * static_cast<double>(request.figures.offsetmax) / 118;
        request.mapTop = 212.4 * (static_cast<double>(request.figures.alturamax) + 1) / 118;
        request.rowThreads = &rowThreads;
        // Along each area in use and a little above it, where the listeners are.
        std::vector<QPointF> points;
        for (int a = 1; a <= int(design.seleccio) + 1; ++a) {
            const model::AudienceArea& area = design.arees(a);
            const double x = *area.distancia.value();
            const double length = *area.llargada.value();
            const double z1 = *area.elevacioz1.value();
            const double z2 = *area.elevacioz2.value();
            for (int p = 0; p <= 4; ++p)
                points.emplace_back(x + length * p / 4,
                                    z1 + (z2 - z1) * p / 4 + static_cast<double>(design.options.earHeight));
        }
        for (const model::MapModel which : {model::MapModel::Classic, model::MapModel::BoxByBox}) {
            request.design.options.levelModel = which;
            spl::CalculatorState cells = stateAt(static_cast<qint16>(hz));
            cells.distanciamax = 200;
            spl::MapProblem problem = spl::MapProblem::None;
            const std::vector<std::optional<float>> levels =
                coverage::levelModelOf(which).levelsAt(cells, request, points, &problem);
            const QString where =
                QStringLiteral("draw %1 at %2 Hz, %3 model").arg(i).arg(hz).arg(model::mapModelWord(which));
            if (problem != spl::MapProblem::None)
                continue;
            ++computed;
            for (const std::optional<float>& level : levels)
                QVERIFY2(!level || std::isfinite(*level), qPrintable(where));
            for (int row = 1; row <= cells.numfiles; ++row)
                for (int column = 1; column <= cells.numcolumnes; ++column)
                    QVERIFY2(std::isfinite(cells.matriudB(row, column)),
                             qPrintable(QStringLiteral("%1, cell %2,%3").arg(where).arg(row).arg(column)));
        }
        if (design.probes.empty() || !coverage::probeProblem(design).isEmpty())
            continue;
        ++probed;
        const coverage::ProbeFigures heard = coverage::computeProbes(design, hz, &rowThreads);
        QCOMPARE(heard.responses.size(), design.probes.size());
        for (std::size_t p = 0; p < heard.responses.size(); ++p) {
            const field::ProbeResponse& response = heard.responses[p];
            const QString where = QStringLiteral("draw %1, probe %2").arg(i).arg(p + 1);
            QVERIFY2(std::isfinite(response.spread), qPrintable(where));
            for (const double level : response.single)
                QVERIFY2(std::isfinite(level), qPrintable(where));
            for (const double level : response.bands)
                QVERIFY2(std::isfinite(level), qPrintable(where));
            for (const field::Arrival& arrival : response.arrivals)
                QVERIFY2(std::isfinite(arrival.time) && std::isfinite(arrival.level), qPrintable(where));
        }
    }
    // The probes, which the box-by-box model alone hears, in every third-octave band, are among the draws.
    QVERIFY2(probed > 0, "no draw had a probe");
    // Almost every draw has a map: the ranges do not hide the models behind refusals.
    QVERIFY2(computed > levelDrawCount, qPrintable(QString::number(computed)));
}

QTEST_GUILESS_MAIN(TestRandomDesigns)
#include "tst_random_designs.moc"
