/*
 * Checks the built-in box types, the angle ranges they offer, and how a design's angles are fitted
 * when its box type changes. The classic box is pinned to exact figures, while the whole list of
 * types is only held to plausible limits. The range tests tie three things together: the texts
 * shown for a range, the numbers read back from them, and the range's own idea of what it allows.
 * Locales are passed explicitly, so results don't depend on the system running the tests.
 */
#include "model/box_type.h"
#include "model/design.h"
#include "model/locale_number.h"

#include <QTest>

#include <cmath>
#include <set>

// Lets a range be a test data column. It has to stand at global scope and before the first
// addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(model::AngleRange)

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);
const QLocale persian(QLocale::Persian, QLocale::Iran);

} // namespace

class TestBoxType : public QObject
{
    Q_OBJECT

private slots:
    void classicIsTodaysBox();
    void classicLevelIsTheOneBoxFigure();
    void listLineOfTheClassicBox();
    void builtInTypesLieInPublishedRanges();
    void angleTextsReadBackExactly_data();
    void angleTextsReadBackExactly();
    void nearestAllowedAngle_data();
    void nearestAllowedAngle();
    void typeChangeFitsTheAngles();
};

void TestBoxType::classicIsTodaysBox()
{
    const model::BoxType& classic = model::classicBoxType();
    QCOMPARE(classic.name, QStringLiteral("Classic 0.32 m"));
    QCOMPARE(classic.alturacaixa, 0.32f);
    QCOMPARE(classic.fonscaixa, 0.475f);
    QCOMPARE(classic.alturaposterior, 0.275f);
    QCOMPARE(classic.anglefalca, 3.0f);
    QCOMPARE(classic.radiatingHeight, 0.314);
    QCOMPARE(angleTexts(classic.splays, english), QStringList({"0", "1", "2", "3", "4", "5", "6"}));
    // Both ends count: 0 to 20 in whole degrees is 21 angles.
    QCOMPARE(angleTexts(classic.tilts, english).size(), 21);
    QCOMPARE(angleTexts(classic.tilts, english).last(), QStringLiteral("20"));
    // These parts are optional and the classic box has none of them, so code must check for them
    // before use.
    QVERIFY(!classic.response);
    QVERIFY(!classic.mass);
    QVERIFY(!classic.frame);
    // Addresses are compared, not contents: the list, the lookup by name and classicBoxType must
    // all give the same object. The lookup is case-sensitive and returns null for an unknown name.
    QCOMPARE(&model::builtInBoxTypes().front(), &classic);
    QCOMPARE(model::builtInBoxType(QStringLiteral("Classic 0.32 m")), &classic);
    QCOMPARE(model::builtInBoxType(QStringLiteral("classic 0.32 m")), nullptr);
}

// 500 W at 100 dB per watt at 1 m.
void TestBoxType::classicLevelIsTheOneBoxFigure()
{
    const model::BoxType& classic = model::classicBoxType();
    // 10 * log10(500) is about 26.9897, which gives 126.9897 dB. Neighbouring doubles near 127 are
    // about 1.4e-14 apart, so the tolerance only absorbs rounding.
    QVERIFY(std::fabs(classic.levelAt1m() - (100 + 10 * std::log10(500.0))) < 1e-12);
    QCOMPARE(model::toSingle(classic.levelAt1m()), 126.9897f);
}

void TestBoxType::listLineOfTheClassicBox()
{
    // Ranges are written as first angle, step and last angle; the level is rounded to one decimal,
    // from 126.9897 to 127.0.
    QCOMPARE(model::boxTypeLine(model::classicBoxType()),
             QStringLiteral("Classic 0.32 m: front 0.32 m, splays 0:1:6, tilt 0:1:20, 127.0 dB at 1 m"));
    const model::BoxType* medium = model::builtInBoxType(QStringLiteral("Medium 10-inch line box"));
    // A failed QVERIFY leaves the test function, which keeps the dereference below from running on
    // null.
    QVERIFY(medium);
    QCOMPARE(model::boxTypeLine(*medium),
             QStringLiteral(
                 "Medium 10-inch line box: front 0.29 m, splays 0:0.5:10, tilt 0:0.5:20, 131.0 dB at 1 m"));
}

// The generic types must look like the boxes they are named after, and every part must be able to hang them.
void TestBoxType::builtInTypesLieInPublishedRanges()
{
    const std::vector<model::BoxType>& types = model::builtInBoxTypes();
    QVERIFY(types.size() >= 4);
    std::set<QString> names;
    // Not every type has to offer half degrees or a frame, but the list as a whole must contain at
    // least one of each; the loop collects both facts.
    bool halfDegrees = false;
    bool rigged = false;
    for (const model::BoxType& type : types) {
        // insert reports false for a name already seen. Names must be unique because types are
        // looked up by them.
        QVERIFY2(names.insert(type.name).second, qPrintable(type.name));
        QVERIFY(type.alturacaixa >= 0.2f && type.alturacaixa <= 0.4f);
        QVERIFY(type.fonscaixa > type.alturacaixa);
        QVERIFY(type.alturaposterior < type.alturacaixa);
        QVERIFY(type.radiatingHeight < static_cast<double>(type.alturacaixa));
        QVERIFY(type.levelAt1m() >= 120 && type.levelAt1m() <= 140);
        QCOMPARE(type.tilts.start, 0.0);
        QCOMPARE(type.splays.angle(0), 0.0);
        if (type.mass)
            QVERIFY(type.mass->weight >= 15 && type.mass->weight <= 60);
        // 2.5 is on a half-degree grid but not on a whole-degree one, so it tells the two apart.
        halfDegrees = halfDegrees || type.splays.allows(2.5);
        if (type.frame) {
            rigged = true;
            // A frame without a box weight would make the load sum below impossible.
            QVERIFY(type.mass);
            QVERIFY(!type.frame->pickPoints.empty());
            for (const model::PickPoint& pick : type.frame->pickPoints)
                QVERIFY(pick.position >= 0 && pick.position <= type.frame->length);
            // The full load is set against the first pick point alone, as if it carried
            // everything. With invented figures, 12 boxes of 30 plus a frame of 50 make 410, which
            // that point's limit must reach.
            const double allBoxes = type.frame->mostBoxes * type.mass->weight + type.frame->weight;
            QVERIFY2(allBoxes <= type.frame->pickPoints.front().workingLoadLimit, qPrintable(type.name));
        }
    }
    QVERIFY(halfDegrees);
    QVERIFY(rigged);
}

void TestBoxType::angleTextsReadBackExactly_data()
{
    QTest::addColumn<model::AngleRange>("range");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("texts");
    // A range is given as start, step and last angle, so {0, 1, 3} yields four texts.
    QTest::newRow("whole degrees") << model::AngleRange{0, 1, 3} << german << QStringList{"0", "1", "2", "3"};
    QTest::newRow("halves, decimal point")
        << model::AngleRange{0, 0.5, 2} << english << QStringList{"0", "0.5", "1", "1.5", "2"};
    QTest::newRow("halves, decimal comma")
        << model::AngleRange{1, 0.5, 2.5} << german << QStringList{"1", "1,5", "2", "2,5"};
    QTest::newRow("halves, Persian separator")
        << model::AngleRange{2, 0.5, 3} << persian << QStringList{"2", QStringLiteral("2\u066b5"), "3"};
    // Adding or multiplying 0.1 in binary gives values such as 0.30000000000000004, which must not
    // show up in the text.
    QTest::newRow("tenths add up to round texts")
        << model::AngleRange{0, 0.1, 0.4} << english << QStringList{"0", "0.1", "0.2", "0.3", "0.4"};
    QTest::newRow("quarters from an offset")
        << model::AngleRange{0.25, 0.25, 1} << english << QStringList{"0.25", "0.5", "0.75", "1"};
}

void TestBoxType::angleTextsReadBackExactly()
{
    QFETCH(model::AngleRange, range);
    QFETCH(QLocale, locale);
    QFETCH(QStringList, texts);
    QCOMPARE(model::angleTexts(range, locale), texts);
    // Guards the loop below, which uses the range's count to index the texts.
    QCOMPARE(range.count(), texts.size());
    for (int i = 0; i < range.count(); ++i) {
        const std::optional<double> read = model::parseNumber(texts.at(i), locale);
        QVERIFY2(read, qPrintable(texts.at(i)));
        // An angle picked from the list travels as text, so reading it back must give the range's
        // own angle, and one it accepts.
        QCOMPARE(*read, range.angle(i));
        QVERIFY(range.allows(*read));
    }
}

void TestBoxType::nearestAllowedAngle_data()
{
    QTest::addColumn<model::AngleRange>("range");
    QTest::addColumn<double>("wanted");
    QTest::addColumn<double>("nearest");
    QTest::addColumn<bool>("allowed");
    const model::AngleRange halves{0, 0.5, 10};
    const model::AngleRange whole{0, 1, 6};
    QTest::newRow("allowed half") << halves << 2.5 << 2.5 << true;
    // 2.5 is equally far from 2 and 3; the smaller angle wins.
    QTest::newRow("half onto whole degrees, tie to the smaller") << whole << 2.5 << 2.0 << false;
    QTest::newRow("beyond the end") << whole << 9.5 << 6.0 << false;
    QTest::newRow("below the start") << model::AngleRange{1, 1, 4} << 0.0 << 1.0 << false;
    QTest::newRow("near a tenth") << model::AngleRange{0, 0.1, 1} << 0.31 << 0.3 << false;
    // Three times 0.1 is not exactly 0.3 in a double, but a typed 0.3 must still be allowed.
    QTest::newRow("sum of tenths is the text's value") << model::AngleRange{0, 0.1, 1} << 0.3 << 0.3 << true;
}

void TestBoxType::nearestAllowedAngle()
{
    QFETCH(model::AngleRange, range);
    QFETCH(double, wanted);
    QFETCH(double, nearest);
    QFETCH(bool, allowed);
    QCOMPARE(range.nearest(wanted), nearest);
    QCOMPARE(range.allows(wanted), allowed);
}

// From half degrees to the classic box's whole ones: what it allows stays, the rest takes the nearest.
void TestBoxType::typeChangeFitsTheAngles()
{
    const model::BoxType& classic = model::classicBoxType();
    std::vector<double> angles{4.5, 2.5, 6, 9.5, 0};
    // fitAngles rewrites the vector in place and returns only the angles it changed. Boxes are
    // numbered from 1, so index 3, where 9.5 drops to the splay limit of 6, is reported as box 4.
    const std::vector<model::AngleChange> changes = model::fitAngles(angles, classic);
    QCOMPARE(angles, std::vector<double>({4, 2, 6, 6, 0}));
    QCOMPARE(changes.size(), std::size_t(3));
    QCOMPARE(changes[0].box, 1);
    QCOMPARE(changes[1].box, 2);
    QCOMPARE(changes[2].box, 4);
    QCOMPARE(changes[2].from, 9.5);
    QCOMPARE(changes[2].to, 6.0);
    // The locale applies to the angles, giving 4,5, while the type name keeps its decimal point.
    QCOMPARE(model::angleChangesText(changes, classic, german),
             QStringLiteral("\"Classic 0.32 m\" does not offer every angle of the design; each such angle "
                            "takes the nearest one it offers:\nBox 1: 4,5 is now 4\nBox 2: 2,5 is now 2\n"
                            "Box 4: 9,5 is now 6"));

    // Every classic angle is one the half-degree boxes offer too.
    std::vector<double> whole{20, 6, 1, 0};
    // The first angle is fitted to the tilt range and the rest to the splays: 20 stays here
    // although this box's splays end at 10. Likewise 9.5 was cut to 6 above, although the classic
    // tilt range includes 9 and 10.
    QVERIFY(
        model::fitAngles(whole, *model::builtInBoxType(QStringLiteral("Medium 10-inch line box"))).empty());
    QCOMPARE(whole, std::vector<double>({20, 6, 1, 0}));
    // Without changes there is no text at all, not even the introductory sentence.
    QCOMPARE(model::angleChangesText({}, classic, german), QString());
}

QTEST_GUILESS_MAIN(TestBoxType)
#include "tst_box_type.moc"
