/*
 * Checks the starting values of a design, how its numbered text fields map onto audience areas,
 * how a typed number keeps both its text and its value, and the height, reach and tilt worked out
 * for a redraw. Where a slot has a twin ending in _data, Qt Test runs the twin first to fill a
 * table, then runs the slot once per row, and QFETCH reads the columns by name. Each test builds
 * its own objects, so no state passes from one to the next.
 */
#include "model/design.h"

#include <QTest>

#include <limits>

class TestDesign : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty();
    void textFieldsMapToAreas();
    void inclinationHoldsNumberOrText();
    void enteredNumberKeepsItsTextAndValue_data();
    void enteredNumberKeepsItsTextAndValue();
    void figuresOfARedraw_data();
    void figuresOfARedraw();
    void noAudienceKeepsAMillimetre();
    void areaCountStaysInItsList_data();
    void areaCountStaysInItsList();
};

void TestDesign::startsEmpty()
{
    const model::Design design;
    QCOMPARE(design.numcaixes, qint16(0));
    QCOMPARE(design.seleccio, 0.0f);
    const model::DesignFigures figures;
    QCOMPARE(figures.alturamax, 0.0f);
    QCOMPARE(figures.offsetmax, 0.0f);
    QCOMPARE(figures.inclinaciomax, QStringLiteral("0"));
    // The index runs from 1 to 16, not from 0. An untouched angle is a real zero with the text
    // "0", not a missing number.
    for (int k = 1; k <= 16; ++k) {
        QCOMPARE(design.angles(k).text(), QStringLiteral("0"));
        QCOMPARE(design.angles(k).value(), std::optional<double>(0.0));
    }
    for (int a = 1; a <= 3; ++a)
        QCOMPARE(design.arees(a), model::AudienceArea{});
    QCOMPARE(design.box.alturacaixa, 0.32f);
    QCOMPARE(design.box, model::classicBoxType());
    // The constant differs from true pi by about 0.000076, which is more than QCOMPARE's relative
    // tolerance for floats (about 0.00003 here), so putting the exact value in its place fails
    // this line.
    QCOMPARE(model::pi, 3.1415167f);
    for (int k = 1; k <= 16; ++k) {
        QCOMPARE(design.LastAngle(k), 0.0f);
        QCOMPARE(design.anglescaixes(k).number(), std::optional<double>(0.0));
    }
    // Unlike the other entries, the resolution does not start at zero.
    QCOMPARE(design.resolution.text(), QStringLiteral("0.3"));
    QCOMPARE(design.resolution.single(), std::optional<float>(0.3f));
}

void TestDesign::textFieldsMapToAreas()
{
    model::Design design;
    // Fields 1 to 12 go to the areas four at a time, in the order distance, first elevation,
    // second elevation, length, and 13 is the distance to the floor. The labels are not numbers,
    // but an EnteredNumber keeps such text, so each label shows where its field ended up.
    for (int n = 1; n <= 13; ++n)
        design.numberField(n) = model::EnteredNumber(QStringLiteral("v%1").arg(n), QLocale::c());
    QCOMPARE(design.arees(1).distancia.text(), QStringLiteral("v1"));
    QCOMPARE(design.arees(1).elevacioz1.text(), QStringLiteral("v2"));
    QCOMPARE(design.arees(1).elevacioz2.text(), QStringLiteral("v3"));
    QCOMPARE(design.arees(1).llargada.text(), QStringLiteral("v4"));
    QCOMPARE(design.arees(2).distancia.text(), QStringLiteral("v5"));
    QCOMPARE(design.arees(2).llargada.text(), QStringLiteral("v8"));
    QCOMPARE(design.arees(3).distancia.text(), QStringLiteral("v9"));
    QCOMPARE(design.arees(3).elevacioz1.text(), QStringLiteral("v10"));
    QCOMPARE(design.arees(3).elevacioz2.text(), QStringLiteral("v11"));
    QCOMPARE(design.arees(3).llargada.text(), QStringLiteral("v12"));
    QCOMPARE(design.distanciaterra.text(), QStringLiteral("v13"));
    // Comparing addresses proves that both accessors reach the same object, so a write through one
    // is seen through the other. Field 7 is 4 * (2 - 1) + 3, the third of area 2.
    QCOMPARE(&design.arees(2).field(model::AreaField::ElevationZ2), &design.numberField(7));
}

void TestDesign::inclinationHoldsNumberOrText()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const model::NumberOrText number(2.5);
    QVERIFY(!number.isText());
    QCOMPARE(number.text(german), QStringLiteral("2,5"));
    // The locale given here fixes how the text is read, while the one passed to text() formats
    // only a real number. That is why the typed comma survives the C locale below.
    const model::NumberOrText text(QStringLiteral("7,5"), german);
    QVERIFY(text.isText());
    QCOMPARE(text.number(), std::optional<double>(7.5));
    QCOMPARE(text.text(QLocale::c()), QStringLiteral("7,5"));
    QVERIFY(!model::NumberOrText(QStringLiteral("7,5"), QLocale::c()).number().has_value());
}

void TestDesign::enteredNumberKeepsItsTextAndValue_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("decimal comma") << german << "2,5" << true << 2.5;
    QTest::newRow("grouped thousands") << german << "1.200" << true << 1200.0;
    QTest::newRow("blanks kept in the text") << QLocale::c() << " 6 " << true << 6.0;
    // Rows without a number still carry 0, because valueOr0() is compared for them too.
    QTest::newRow("a word") << QLocale::c() << "abc" << false << 0.0;
    QTest::newRow("empty") << QLocale::c() << "" << false << 0.0;
}

void TestDesign::enteredNumberKeepsItsTextAndValue()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const model::EnteredNumber number(text, locale);
    QCOMPARE(number.text(), text);
    QCOMPARE(number.value().has_value(), isNumber);
    QCOMPARE(number.valueOr0(), value);
    QCOMPARE(number.singleOr0(), model::toSingle(value));
}

void TestDesign::figuresOfARedraw_data()
{
    QTest::addColumn<QString>("distance");
    QTest::addColumn<int>("areas");
    QTest::addColumn<float>("alturamax");
    QTest::addColumn<float>("offsetmax");
    QTest::addColumn<QString>("tilt");
    // Area 1 from 5 m to 25 m rising to 2 m; area 2 from 30 m to 40 m at 4 m, which counts in the height
    // even when not in use; area 3 empty.
    // 10 m up, aimed from the middle of box 1 (9.84 m) at the far end's floor: atan(9.84 / 25) = 21.5.
    QTest::newRow("one area") << "10" << 1 << 10.0f << 25.0f << "21";
    // The far end is now 30 + 10 = 40 m, and atan(9.84 / 40) is 13.8 degrees. Expecting 13 shows
    // that the fraction is dropped, not rounded.
    QTest::newRow("two areas reach farther") << "10" << 2 << 10.0f << 40.0f << "13";
    // The 4 m elevation beats the 3 m array for the height, but the aim still starts from the
    // array: atan(2.84 / 40) = 4.06 degrees.
    QTest::newRow("an area higher than the array") << "3" << 2 << 4.0f << 40.0f << "4";
    // The middle of box 1 would lie at 0.1 - 0.16 = -0.06 m, below the floor, and the tilt stays
    // at 0 instead of turning negative.
    QTest::newRow("below half a box") << "0.1" << 1 << 4.0f << 25.0f << "0";
    QTest::newRow("distance not a number") << "abc" << 1 << 4.0f << 25.0f << "0";
}

void TestDesign::figuresOfARedraw()
{
    QFETCH(QString, distance);
    QFETCH(int, areas);
    QFETCH(float, alturamax);
    QFETCH(float, offsetmax);
    QFETCH(QString, tilt);
    const QLocale c = QLocale::c();
    model::Design design;
    design.distanciaterra = model::EnteredNumber(distance, c);
    design.arees(1).distancia = model::EnteredNumber(QStringLiteral("5"), c);
    design.arees(1).llargada = model::EnteredNumber(QStringLiteral("20"), c);
    design.arees(1).elevacioz2 = model::EnteredNumber(QStringLiteral("2"), c);
    design.arees(2).distancia = model::EnteredNumber(QStringLiteral("30"), c);
    design.arees(2).llargada = model::EnteredNumber(QStringLiteral("10"), c);
    design.arees(2).elevacioz1 = model::EnteredNumber(QStringLiteral("4"), c);
    design.arees(2).elevacioz2 = model::EnteredNumber(QStringLiteral("4"), c);
    // The selection counts from 0, so one area is stored as 0 and two areas as 1.
    design.seleccio = static_cast<float>(areas - 1);
    const model::DesignFigures figures = model::designFigures(design, c);
    QCOMPARE(figures.alturamax, alturamax);
    QCOMPARE(figures.offsetmax, offsetmax);
    QCOMPARE(figures.inclinaciomax, tilt);
    // The tilt is given both as text and as an integer, and the two must agree.
    QCOMPARE(figures.maximumTilt, tilt.toLongLong());
}

void TestDesign::noAudienceKeepsAMillimetre()
{
    // With no area entered the farthest end would be 0 m, yet the reach is held at 0.001.
    const model::DesignFigures figures = model::designFigures(model::Design(), QLocale::c());
    QCOMPARE(figures.offsetmax, 0.001f);
}

void TestDesign::areaCountStaysInItsList_data()
{
    QTest::addColumn<float>("seleccio");
    QTest::addColumn<int>("areas");
    QTest::newRow("one") << 0.0f << 1;
    QTest::newRow("three") << 2.0f << 3;
    // Converting a float this large to an integer is undefined in C++, so the limit has to be
    // applied before any conversion.
    QTest::newRow("damaged large") << 1e30f << 3;
    QTest::newRow("damaged negative") << -7.0f << 1;
    // Every ordering comparison with NaN is false, so limits written as plain comparisons may let
    // it through. The expected count is the lowest one.
    QTest::newRow("damaged not a number") << std::numeric_limits<float>::quiet_NaN() << 1;
}

void TestDesign::areaCountStaysInItsList()
{
    QFETCH(float, seleccio);
    QFETCH(int, areas);
    model::Design design;
    design.seleccio = seleccio;
    QCOMPARE(design.areaCount(), areas);
}

// Runs without a GUI application. The moc output is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDesign)
#include "tst_design.moc"
