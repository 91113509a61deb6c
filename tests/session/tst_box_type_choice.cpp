#include "draw/mechanical_view.h"
#include "field/hang_input.h"
#include "field/point_levels.h"
#include "io/project_file.h"
#include "spl/array_case.h"
#include "spl/calculator_state.h"
#include "support/session_fixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

const double truePi = std::acos(-1.0);
const QString compact = QStringLiteral("Compact 8-inch line box");
const QString medium = QStringLiteral("Medium 10-inch line box");
const QString large = QStringLiteral("Large 12-inch line box");

int typeIndex(const session::PrincipalSession& session, const QString& name)
{
    return static_cast<int>(session.controls().boxType.items.indexOf(name));
}

// Picks the list item of that text in box k's angle list, as a user would.
void pickAngle(session::PrincipalSession& session, int k, const QString& text)
{
    const int index = static_cast<int>(session.controls().Combo3[std::size_t(k - 1)].items.indexOf(text));
    QVERIFY2(index >= 0, qPrintable(text));
    session.chooseAngle(k, index);
}

// One area from 0.5 m to 1.5 m on the floor, and the given box count.
void hangOver(SessionFixture& f, int boxes)
{
    f.session.chooseBoxCount(boxes - 1);
    QVERIFY(f.session.enterField(1, QStringLiteral("0.5")).isDone());
    QVERIFY(f.session.enterField(4, QStringLiteral("1")).isDone());
}

// Where box k's front face ends and its middle lie (metres, x toward the audience, y above the floor) when
// the boxes hang from height H at the given inclinations (degrees), worked with the true pi.
struct HandHang
{
    std::vector<QPointF> bottoms;
    std::vector<QPointF> middles;
};

HandHang handHang(double front, double H, const std::vector<double>& inclinations)
{
    HandHang hang;
    QPointF top(0, H);
    for (const double degrees : inclinations) {
        const QPointF step(-front * std::sin(degrees * truePi / 180),
                           -front * std::cos(degrees * truePi / 180));
        hang.middles.push_back(top + step / 2);
        top += step;
        hang.bottoms.push_back(top);
    }
    return hang;
}

bool near(QPointF a, QPointF b, double within)
{
    return std::fabs(a.x() - b.x()) < within && std::fabs(a.y() - b.y()) < within;
}

QString text(QPointF p)
{
    return QStringLiteral("(%1, %2)").arg(p.x(), 0, 'f', 6).arg(p.y(), 0, 'f', 6);
}

#define COMPARE_NEAR(actual, expected, within)                                                               \
    QVERIFY2(near(actual, expected, within),                                                                 \
             qPrintable(text(actual) + QStringLiteral(" != ") + text(expected)))

// Whether the mechanical view drew a line through the point (its metres, y downward): a dark pixel there or
// next to it, at 98 x 96 pixels a metre.
bool drawnAt(const QImage& view, QPointF metres)
{
    const QPoint centre(qRound(metres.x() * 98), qRound(metres.y() * 96));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (qGray(view.pixel(centre + QPoint(dx, dy))) < 64)
                return true;
    return false;
}

// Where a ray from `from` going down at `degrees` meets the level line 1 m above the floor.
double landingOnOneMetre(QPointF from, double degrees)
{
    return from.x() + (from.y() - 1) / std::tan(degrees * truePi / 180);
}

} // namespace

// The type picked in "Box type:" reaches every part: the angle lists, the stack's clearance, the largest
// tilt, the mechanical view and the project file; each figure worked out by hand from the type's data.
class TestBoxTypeChoice : public QObject
{
    Q_OBJECT

private slots:
    void offersTheBuiltInTypes();
    void angleListsFollowTheType_data();
    void angleListsFollowTheType();
    void typedHalfDegreeIsAPick();
    void changeKeepsAllowedAnglesAndMovesTheOthers();
    void stackClearanceUsesTheFrontHeight_data();
    void stackClearanceUsesTheFrontHeight();
    void largestTiltUsesTheFrontHeight_data();
    void largestTiltUsesTheFrontHeight();
    void mechanicalViewUsesTheShape();
    void rayStartsAtTheMiddleOfTheFront_data();
    void rayStartsAtTheMiddleOfTheFront();
    void classicMapUsesTheHeightAndTheLevel_data();
    void classicMapUsesTheHeightAndTheLevel();
    void newDesignStartsWithTheDataWindowsType();
    void typeRoundTripsThroughTheProjectFile();
    void everyPartReadsOneHang_data();
    void everyPartReadsOneHang();
    void storedInclinationsApartFromTheChoices();
};

void TestBoxTypeChoice::offersTheBuiltInTypes()
{
    SessionFixture f;
    QCOMPARE(f.session.controls().boxType.items,
             QStringList({QStringLiteral("Classic 0.32 m"), compact, medium, large}));
    QCOMPARE(f.session.boxTypeIndex(), 0);
    // Nothing to choose before a design is open.
    QVERIFY(!f.session.controls().boxType.enabled);
    f.openDesign();
    QVERIFY(f.session.controls().boxType.enabled);
}

void TestBoxTypeChoice::angleListsFollowTheType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("firstSplays");
    QTest::addColumn<int>("splayCount");
    QTest::addColumn<int>("tiltCount");
    QTest::addColumn<QString>("lastSplay");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("classic") << QStringLiteral("Classic 0.32 m") << english << QStringList({"0", "1", "2"})
                             << 7 << 21 << QStringLiteral("6");
    QTest::newRow("compact: whole degrees to 10")
        << compact << english << QStringList({"0", "1", "2"}) << 11 << 21 << QStringLiteral("10");
    QTest::newRow("medium: half degrees")
        << medium << english << QStringList({"0", "0.5", "1"}) << 21 << 41 << QStringLiteral("10");
    QTest::newRow("medium under a decimal comma")
        << medium << QLocale(QLocale::German, QLocale::Germany) << QStringList({"0", "0,5", "1"}) << 21 << 41
        << QStringLiteral("10");
}

void TestBoxTypeChoice::angleListsFollowTheType()
{
    QFETCH(QString, type);
    QFETCH(QLocale, locale);
    QFETCH(QStringList, firstSplays);
    QFETCH(int, splayCount);
    QFETCH(int, tiltCount);
    QFETCH(QString, lastSplay);
    model::Design design;
    RecordingMessageSink messages;
    session::PrincipalSession session(design, messages, locale);
    session.menuNew();
    session.newDesignOk();
    QVERIFY(session.chooseBoxType(typeIndex(session, type)).isDone());
    const QStringList& splays = session.controls().Combo3[1].items;
    QCOMPARE(splays.mid(0, 3), firstSplays);
    QCOMPARE(splays.size(), splayCount);
    QCOMPARE(splays.last(), lastSplay);
    QCOMPARE(session.controls().Combo3[15].items, splays);
    QCOMPARE(session.controls().Combo3[0].items.size(), tiltCount);
    QCOMPARE(session.controls().Combo3[0].items.last(), QStringLiteral("20"));
}

// "2.5" typed into a half-degree list and left is a pick; into a whole-degree list it is put back.
void TestBoxTypeChoice::typedHalfDegreeIsAPick()
{
    SessionFixture f;
    f.openDesign();
    hangOver(f, 3);
    f.session.typeText(QStringLiteral("Combo3(1)"), QStringLiteral("2.5"));
    f.session.leaveList(QStringLiteral("Combo3(1)"));
    QCOMPARE(f.design.angles(2).text(), QStringLiteral("0"));

    QVERIFY(f.session.chooseBoxType(typeIndex(f.session, medium)).isDone());
    pickAngle(f.session, 1, QStringLiteral("1.5"));
    f.session.typeText(QStringLiteral("Combo3(1)"), QStringLiteral("2.5"));
    f.session.leaveList(QStringLiteral("Combo3(1)"));
    QCOMPARE(f.design.angles(2).text(), QStringLiteral("2.5"));
    QCOMPARE(f.design.LastAngle(2), 2.5f);
    // Box 2 and those below it hang 2.5 degrees further down than box 1.
    QCOMPARE(f.design.anglescaixes(1).number(), std::optional<double>(1.5));
    QCOMPARE(f.design.anglescaixes(2).number(), std::optional<double>(4.0));
    QCOMPARE(f.design.anglescaixes(3).number(), std::optional<double>(4.0));
}

void TestBoxTypeChoice::changeKeepsAllowedAnglesAndMovesTheOthers()
{
    SessionFixture f;
    f.openDesign();
    hangOver(f, 4);
    QVERIFY(f.session.chooseBoxType(typeIndex(f.session, medium)).isDone());
    pickAngle(f.session, 1, QStringLiteral("3.5"));
    pickAngle(f.session, 2, QStringLiteral("2.5"));
    pickAngle(f.session, 3, QStringLiteral("6"));
    pickAngle(f.session, 4, QStringLiteral("7.5"));
    f.messages.shown.clear();

    QVERIFY(f.session.chooseBoxType(typeIndex(f.session, compact)).isDone());
    // Of two as near, the smaller.
    QCOMPARE(f.design.angles(1).text(), QStringLiteral("3"));
    QCOMPARE(f.design.angles(2).text(), QStringLiteral("2"));
    QCOMPARE(f.design.angles(3).text(), QStringLiteral("6"));
    QCOMPARE(f.design.angles(4).text(), QStringLiteral("7"));
    QCOMPARE(f.design.anglescaixes(4).number(), std::optional<double>(3 + 2 + 6 + 7));
    QCOMPARE(f.messages.texts(), QStringList({QStringLiteral(
                                     "\"Compact 8-inch line box\" does not offer every angle of the design; "
                                     "each such angle takes the nearest one it offers:\n"
                                     "Box 1: 3.5 is now 3\nBox 2: 2.5 is now 2\nBox 4: 7.5 is now 7")}));

    // A type that allows every angle says nothing.
    f.messages.shown.clear();
    QVERIFY(f.session.chooseBoxType(typeIndex(f.session, large)).isDone());
    QVERIFY(f.messages.shown.isEmpty());
    QCOMPARE(f.design.angles(4).text(), QStringLiteral("7"));
}

void TestBoxTypeChoice::stackClearanceUsesTheFrontHeight_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<double>("clearance");
    // Six boxes under 2 m: 6 x 0.32 = 1.92 m, 6 x 0.24 = 1.44 m, 6 x 0.36 = 2.16 m.
    QTest::newRow("classic") << QStringLiteral("Classic 0.32 m") << true << 2 - 6 * 0.32;
    QTest::newRow("compact") << compact << true << 2 - 6 * 0.24;
    QTest::newRow("large: too long") << large << false << 2 - 6 * 0.36;
}

void TestBoxTypeChoice::stackClearanceUsesTheFrontHeight()
{
    QFETCH(QString, type);
    QFETCH(bool, fits);
    QFETCH(double, clearance);
    SessionFixture f;
    f.openDesign(QStringLiteral("2"));
    hangOver(f, 6);
    f.messages.shown.clear();
    QCOMPARE(f.session.chooseBoxType(typeIndex(f.session, type)).isDone(), fits);
    QCOMPARE(f.session.controls().Command2.enabled, fits);
    QVERIFY(std::fabs(f.session.clearance() - clearance) < 1e-6);
    QCOMPARE(
        f.messages.texts().contains(QStringLiteral(" Too low height of array. Enter new distance to floor")),
        !fits);
}

void TestBoxTypeChoice::largestTiltUsesTheFrontHeight_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("tilt");
    // From 1 m up to a far end 1.5 m away, from the middle of box 1's front face: atan((1 - front / 2) /
    // 1.5) is 29.25 degrees for the classic box, 30.47 for the compact one and 28.67 for the large one.
    QTest::newRow("classic") << QStringLiteral("Classic 0.32 m") << QStringLiteral("29");
    QTest::newRow("compact") << compact << QStringLiteral("30");
    QTest::newRow("large") << large << QStringLiteral("28");
}

void TestBoxTypeChoice::largestTiltUsesTheFrontHeight()
{
    QFETCH(QString, type);
    QFETCH(QString, tilt);
    SessionFixture f;
    f.openDesign(QStringLiteral("1"));
    hangOver(f, 1);
    f.session.chooseBoxType(typeIndex(f.session, type));
    QCOMPARE(f.session.fieldText(14), tilt);
}

// Box 1 hangs straight and box 2 two and a half degrees further: the front faces are the type's height long,
// the depth and the rear its own.
void TestBoxTypeChoice::mechanicalViewUsesTheShape()
{
    SessionFixture f;
    f.openDesign();
    hangOver(f, 2);
    QVERIFY(f.session.chooseBoxType(typeIndex(f.session, medium)).isDone());
    pickAngle(f.session, 2, QStringLiteral("2.5"));
    const auto boxes = draw::mechanicalProfiles(f.design);
    const model::BoxType& type = *model::builtInBoxType(medium);
    const draw::BoxProfile& first = boxes[0];
    QVERIFY(std::fabs(first.B.y() - first.A.y() - double(type.alturacaixa)) < 1e-6);
    QVERIFY(std::fabs(first.B.x() - first.A.x()) < 1e-6);
    const double wedge = double(type.anglefalca) * truePi / 180;
    QVERIFY(std::fabs(std::hypot(first.C.x() - first.B.x(), first.C.y() - first.B.y()) -
                      double(type.fonscaixa)) < 1e-5);
    QVERIFY(std::fabs(std::atan2(first.B.y() - first.C.y(), first.B.x() - first.C.x()) - wedge) < 1e-4);
    QVERIFY(std::fabs(std::hypot(first.D.x() - first.C.x(), first.D.y() - first.C.y()) -
                      double(type.alturaposterior)) < 1e-5);
    const draw::BoxProfile& second = boxes[1];
    QCOMPARE(second.A, first.B);
    const double turn = std::atan2(second.A.x() - second.B.x(), second.B.y() - second.A.y()) * 180 / truePi;
    QVERIFY2(std::fabs(turn - 2.5) < 1e-3, qPrintable(QString::number(turn)));
}

void TestBoxTypeChoice::rayStartsAtTheMiddleOfTheFront_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("tilt");
    QTest::addColumn<double>("front");
    QTest::addColumn<double>("degrees");
    QTest::newRow("classic") << QStringLiteral("Classic 0.32 m") << QStringLiteral("10") << 0.32 << 10.0;
    QTest::newRow("medium") << medium << QStringLiteral("10") << 0.29 << 10.0;
    QTest::newRow("large, half a degree") << large << QStringLiteral("9.5") << 0.36 << 9.5;
}

// One box 5 m up, tilted down: its ray leaves the middle of its front face, front / 2 along the face below
// the hanging point, and lands on the area from 5 m to 45 m, rising 1 cm over its length, where the two
// lines meet.
void TestBoxTypeChoice::rayStartsAtTheMiddleOfTheFront()
{
    QFETCH(QString, type);
    QFETCH(QString, tilt);
    QFETCH(double, front);
    QFETCH(double, degrees);
    SessionFixture f;
    f.openDesign(QStringLiteral("5"));
    QVERIFY(f.session.enterField(1, QStringLiteral("5")).isDone());
    QVERIFY(f.session.enterField(4, QStringLiteral("40")).isDone());
    QVERIFY(f.session.enterField(3, QStringLiteral("0.01")).isDone());
    QVERIFY(f.session.chooseBoxType(typeIndex(f.session, type)).isDone());
    pickAngle(f.session, 1, tilt);
    const double theta = degrees * truePi / 180;
    const double startX = -front / 2 * std::sin(theta);
    const double startY = 5 - front / 2 * std::cos(theta);
    const draw::CoverageRays::Landing& landing = f.session.sideView().rays().landing(1);
    QCOMPARE(landing.area, 1);
    const double t = std::tan(theta);
    const double rise = 0.01 / 40;
    const double x = (startY + startX * t + 5 * rise) / (t + rise);
    QVERIFY2(std::fabs(landing.x - x) < 2e-3, qPrintable(QStringLiteral("%1, not %2").arg(landing.x).arg(x)));
    QVERIFY(std::fabs(landing.y - (x - 5) * rise) < 1e-4);
}

void TestBoxTypeChoice::classicMapUsesTheHeightAndTheLevel_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("front");
    QTest::addColumn<double>("levelAt1m");
    QTest::newRow("classic: 100 + 10 log10 500 dB")
        << QStringLiteral("Classic 0.32 m") << 0.32 << 100 + 10 * std::log10(500.0);
    QTest::newRow("medium") << medium << 0.29 << 131.0;
    QTest::newRow("large") << large << 0.36 << 135.0;
}

// Four boxes, two straight and two splayed 2.5 degrees each (whole degrees for the classic box): the
// straight part is two fronts long, the curve's width the fronts' sines summed, and four boxes sum to 6.02
// dB over one.
void TestBoxTypeChoice::classicMapUsesTheHeightAndTheLevel()
{
    QFETCH(QString, type);
    QFETCH(double, front);
    QFETCH(double, levelAt1m);
    SessionFixture f;
    f.openDesign();
    hangOver(f, 4);
    f.session.chooseBoxType(typeIndex(f.session, type));
    const QString splay =
        type.startsWith(QLatin1String("Classic")) ? QStringLiteral("3") : QStringLiteral("2.5");
    const double degrees = type.startsWith(QLatin1String("Classic")) ? 3 : 2.5;
    pickAngle(f.session, 3, splay);
    pickAngle(f.session, 4, splay);
    spl::CalculatorState state;
    spl::CasInclinacio(state, f.session.spl().request());
    QCOMPARE(state.caixesrectes, qint16(1));
    QVERIFY(std::fabs(state.alturarecta - 2 * front) < 1e-6);
    const double curve = front * (std::sin(degrees * truePi / 180) + std::sin(2 * degrees * truePi / 180));
    QVERIFY2(std::fabs(state.ampladacorba - curve) < 1e-4, qPrintable(QString::number(state.ampladacorba)));
    QVERIFY(std::fabs(state.SPLTotalCURBAT - (levelAt1m + 20 * std::log10(2.0))) < 1e-4);
}

void TestBoxTypeChoice::newDesignStartsWithTheDataWindowsType()
{
    SessionFixture f;
    f.openDesign();
    QVERIFY(f.session.chooseBoxType(typeIndex(f.session, medium)).isDone());
    // The DATA window offers the type of the design so far, and starts the new one with the one picked.
    f.session.menuNew();
    QCOMPARE(f.session.dades().boxType, typeIndex(f.session, medium));
    f.session.newDesignOk();
    QCOMPARE(f.design.box.name, medium);
    f.session.menuNew();
    f.session.chooseDadesBoxType(typeIndex(f.session, large));
    f.session.newDesignOk();
    QCOMPARE(f.design.box.name, large);
    QCOMPARE(f.session.controls().Combo3[1].items.at(1), QStringLiteral("0.5"));
}

void TestBoxTypeChoice::typeRoundTripsThroughTheProjectFile()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hall.ini"));
    SessionFixture f;
    f.openDesign();
    hangOver(f, 3);
    QVERIFY(f.session.chooseBoxType(typeIndex(f.session, medium)).isDone());
    pickAngle(f.session, 2, QStringLiteral("2.5"));
    QVERIFY(f.session.isModified());
    QVERIFY(f.session.menuSave(path).isDone());
    QVERIFY(!f.session.isModified());

    // Another machine: its library has no such type but the project brings it.
    SessionFixture g;
    g.session.offerBoxTypes({model::classicBoxType()});
    QVERIFY(g.session.menuLoad(path).isDone());
    QVERIFY(g.design.box == f.design.box);
    QCOMPARE(g.session.controls().boxType.items, QStringList({QStringLiteral("Classic 0.32 m"), medium}));
    QCOMPARE(g.session.boxTypeIndex(), 1);
    QCOMPARE(g.design.angles(2).text(), QStringLiteral("2.5"));
    QCOMPARE(g.session.controls().Combo3[1].items.at(5), QStringLiteral("2.5"));
    QVERIFY(!g.session.isModified());
    // Back to the classic box: its 66 keys only.
    QVERIFY(g.session.chooseBoxType(0).isDone());
    QVERIFY(g.session.isModified());
    QVERIFY(g.session.menuSave(path).isDone());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("BoxType"));
}

Q_DECLARE_METATYPE(std::vector<double>)

void TestBoxTypeChoice::everyPartReadsOneHang_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QStringList>("angles");
    QTest::addColumn<std::vector<double>>("inclinations");
    QTest::addColumn<QString>("maximumTilt");
    // One level area 1 m up, from 5 m to 50 m. The largest tilt aims the middle of box 1's front face at the
    // floor below the far end: atan((8 - 0.12) / 50) = 8.96 degrees, atan((9 - 0.145) / 50) = 10.04 and
    // atan((7 - 0.18) / 50) = 7.77, in whole degrees.
    QTest::newRow("compact, whole degrees") << compact << QStringLiteral("8") << QStringList({"8", "2", "3"})
                                            << std::vector<double>({8, 10, 13}) << QStringLiteral("8");
    QTest::newRow("medium, half degrees")
        << medium << QStringLiteral("9") << QStringList({"9.5", "1.5", "4.5", "0"})
        << std::vector<double>({9.5, 11, 15.5, 15.5}) << QStringLiteral("10");
    QTest::newRow("large, its largest tilt") << large << QStringLiteral("7") << QStringList({"7", "0.5", "1"})
                                             << std::vector<double>({7, 7.5, 8.5}) << QStringLiteral("7");
}

// Every part that places the boxes of a type other than the classic one: the side view's stack, the
// clearance, the largest tilt, the rays, the mechanical view, the box-by-box model's sources and a project's
// round trip, each against the hang worked by hand.
void TestBoxTypeChoice::everyPartReadsOneHang()
{
    QFETCH(QString, type);
    QFETCH(QString, distance);
    QFETCH(QStringList, angles);
    QFETCH(std::vector<double>, inclinations);
    QFETCH(QString, maximumTilt);
    const model::BoxType& box = *model::builtInBoxType(type);
    const double front = box.alturacaixa;
    const double H = distance.toDouble();
    const int n = static_cast<int>(angles.size());

    SessionFixture f;
    f.openDesign(distance);
    QVERIFY(f.session.chooseBoxType(typeIndex(f.session, type)).isDone());
    f.session.chooseBoxCount(n - 1);
    for (auto [field, value] : {std::pair(1, "5"), std::pair(4, "45"), std::pair(2, "1"), std::pair(3, "1")})
        QVERIFY(f.session.enterField(field, QString::fromLatin1(value)).isDone());
    for (int k = 1; k <= n; ++k)
        pickAngle(f.session, k, angles.at(k - 1));
    const HandHang hand = handHang(front, H, inclinations);

    // The clearance and the largest tilt.
    QVERIFY(std::fabs(f.session.clearance() - (H - n * front)) < 1e-5);
    QCOMPARE(f.session.fieldText(14), maximumTilt);

    // The side view's stack, each box hung from the one above.
    const draw::BoxStack& stack = f.session.sideView().boxStack();
    for (int k = 1; k <= n; ++k)
        COMPARE_NEAR(stack.frontBottom(k), hand.bottoms[std::size_t(k - 1)], 1e-5);

    // Each ray leaves the middle of its box's front face and lands on the area.
    for (int k = 1; k <= n; ++k) {
        const draw::CoverageRays::Landing& landing = f.session.sideView().rays().landing(k);
        const double x =
            landingOnOneMetre(hand.middles[std::size_t(k - 1)], inclinations[std::size_t(k - 1)]);
        QCOMPARE(landing.area, 1);
        QVERIFY2(std::fabs(landing.x - x) < 1e-2,
                 qPrintable(QStringLiteral("box %1: %2, not %3").arg(k).arg(landing.x).arg(x)));
        QVERIFY(std::fabs(landing.y - 1) < 1e-5);
    }

    // The mechanical view hangs the same chain from (2.9, 0.5), y downward, and shows the inclinations.
    f.session.pressView();
    QVERIFY(f.session.mecanic());
    const std::vector<draw::BoxProfile> profiles = draw::mechanicalProfiles(model::hangGeometryOf(f.design));
    QCOMPARE(int(profiles.size()), n);
    for (int k = 1; k <= n; ++k) {
        const QPointF bottom = hand.bottoms[std::size_t(k - 1)];
        const QPointF corner(2.9 + bottom.x(), 0.5 + H - bottom.y());
        COMPARE_NEAR(profiles[std::size_t(k - 1)].B, corner, 1e-5);
        QVERIFY(drawnAt(f.session.mecanic()->surface().image(), corner));
        const QPointF depth = profiles[std::size_t(k - 1)].C - profiles[std::size_t(k - 1)].B;
        const double panel = (inclinations[std::size_t(k - 1)] + double(box.anglefalca)) * truePi / 180;
        COMPARE_NEAR(
            depth,
            QPointF(-double(box.fonscaixa) * std::cos(panel), -double(box.fonscaixa) * std::sin(panel)),
            1e-4);
        QCOMPARE(f.session.mecanic()->controls().Text2[std::size_t(k - 1)].text,
                 QString::number(inclinations[std::size_t(k - 1)]));
    }

    // The box-by-box map: every box a source at the middle of its front face, aimed along its axis.
    f.session.spl().chooseLevelModel(1);
    f.session.spl().chooseBand(*session::bandIndexOf(1000));
    QVERIFY(f.session.pressSplCalculator().isDone() && f.session.spl().pressStart().isDone());
    QVERIFY(f.session.spl().mapFrame());
    field::BandOptions band;
    band.centre = 1000;
    band.frequencies = f.design.options.frequencies;
    band.air = f.design.options.air;
    band.celsius = f.design.options.celsius;
    band.humidity = f.design.options.humidity;
    field::FieldInput input = field::fieldInputOf(model::HangGeometry(), box, band);
    for (int k = 1; k <= n; ++k) {
        field::Source source;
        source.x = hand.middles[std::size_t(k - 1)].x();
        source.y = hand.middles[std::size_t(k - 1)].y();
        source.inclination = inclinations[std::size_t(k - 1)] * truePi / 180;
        input.sources.push_back(source);
    }
    for (const auto& [x, y] : {std::pair{12.0, 1.2}, {30.0, 1.2}, {45.0, 2.0}}) {
        const double res = 0.3f;
        const double cx = (std::floor(x / res) + 0.5) * res;
        const double cy = (std::floor(y / res) + 0.5) * res;
        const std::optional<float> shown =
            f.session.spl().levelAtPointer(f.session.spl().mapFrame()->toMapUnits(x, y));
        QVERIFY(shown);
        const double expected = field::bandLevelAt(input, cx, cy);
        QVERIFY2(std::fabs(double(*shown) - expected) < 0.05,
                 qPrintable(QStringLiteral("at %1 m: %2 dB, not %3").arg(x).arg(*shown).arg(expected)));
    }

    // A project saved and loaded again hangs alike, to the bit.
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hall.ini"));
    QVERIFY(f.session.menuSave(path).isDone());
    SessionFixture g;
    QVERIFY(g.session.menuLoad(path).isDone());
    const model::HangGeometry& saved = *f.session.figures().hang;
    const model::HangGeometry& loaded = *g.session.figures().hang;
    QCOMPARE(loaded.boxCount(), n);
    QCOMPARE(loaded.stackLength(), saved.stackLength());
    for (int k = 1; k <= n; ++k) {
        QCOMPARE(loaded.drawn(k).frontBottom, saved.drawn(k).frontBottom);
        QCOMPARE(loaded.aimed(k).frontMiddle, saved.aimed(k).frontMiddle);
        QCOMPARE(loaded.aimed(k).inclination, inclinations[std::size_t(k - 1)]);
    }
}

// A project file may hold inclinations that are not the running sums of its angle choices: the stack and
// the mechanical view hang the boxes at the inclinations, the rays aim them at the sums.
void TestBoxTypeChoice::storedInclinationsApartFromTheChoices()
{
    SessionFixture f;
    f.openDesign(QStringLiteral("9"));
    QVERIFY(f.session.chooseBoxType(typeIndex(f.session, medium)).isDone());
    f.session.chooseBoxCount(2);
    for (auto [field, value] : {std::pair(1, "5"), std::pair(4, "45"), std::pair(2, "1"), std::pair(3, "1")})
        QVERIFY(f.session.enterField(field, QString::fromLatin1(value)).isDone());
    pickAngle(f.session, 1, QStringLiteral("9.5"));
    pickAngle(f.session, 2, QStringLiteral("2.5"));
    pickAngle(f.session, 3, QStringLiteral("3"));
    const std::vector<double> stored = {20, 30, 45};
    for (int k = 1; k <= 3; ++k)
        f.design.anglescaixes(k) = stored[std::size_t(k - 1)];
    f.session.DibuixarGeneral();

    const double front = model::builtInBoxType(medium)->alturacaixa;
    const HandHang drawn = handHang(front, 9, stored);
    const std::vector<double> sums = {9.5, 12, 15};
    const HandHang aimed = handHang(front, 9, sums);
    f.session.pressView();
    QVERIFY(f.session.mecanic());
    const std::vector<draw::BoxProfile> profiles = draw::mechanicalProfiles(model::hangGeometryOf(f.design));
    for (int k = 1; k <= 3; ++k) {
        const std::size_t i = std::size_t(k - 1);
        COMPARE_NEAR(f.session.sideView().boxStack().frontBottom(k), drawn.bottoms[i], 1e-5);
        COMPARE_NEAR(profiles[i].B, QPointF(2.9 + drawn.bottoms[i].x(), 9.5 - drawn.bottoms[i].y()), 1e-5);
        const double x = landingOnOneMetre(aimed.middles[i], sums[i]);
        QVERIFY2(std::fabs(f.session.sideView().rays().landing(k).x - x) < 1e-2,
                 qPrintable(QString::number(x)));
    }
}

QTEST_GUILESS_MAIN(TestBoxTypeChoice)
#include "tst_box_type_choice.moc"
