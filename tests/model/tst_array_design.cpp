/*
 * Pins down the default state of the design model, the numbering of its text fields, values held
 * as number or text, and the limits on the area count. Boxes, areas and text fields are all
 * addressed from 1 here, so the loops start at 1 and include their upper bound. Each test builds
 * its own objects and shares no state with the others.
 */
#include "model/array_design.h"

#include <QTest>

#include <limits>

class TestArrayDesign : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty();
    void textFieldsMapToAreas();
    void inclinationHoldsNumberOrText();
    void areaCountStaysInItsList_data();
    void areaCountStaysInItsList();
};

void TestArrayDesign::startsEmpty()
{
    const model::ArrayDesign design;
    QCOMPARE(design.numcaixes, qint16(0));
    QCOMPARE(design.seleccio, 0.0f);
    QCOMPARE(design.alturamax, 0.0f);
    QCOMPARE(design.offsetmax, 0.0f);
    QCOMPARE(design.inclinaciomax, QStringLiteral("0"));
    for (int k = 1; k <= 16; ++k)
        QCOMPARE(design.angleTexts(k), QStringLiteral("0"));
    for (int a = 1; a <= 3; ++a)
        QCOMPARE(design.arees(a), model::AudienceArea{});
    const model::Module1 module1;
    QCOMPARE(model::Module1::alturacaixa, 0.32f);
    QCOMPARE(model::pi, 3.1415167f);
    for (int k = 1; k <= 16; ++k) {
        QCOMPARE(module1.LastAngle(k), 0.0f);
        // The default is a real number 0, not an empty optional.
        QCOMPARE(module1.anglescaixes(k).number(QLocale::c()), std::optional<double>(0.0));
    }
}

void TestArrayDesign::textFieldsMapToAreas()
{
    model::ArrayDesign design;
    // Each field gets a different value, so two swapped fields can't go unnoticed. Areas take four
    // numbers each: field f of area a is text 4 * (a - 1) + f, so the llargada of area 2 is 4 + 4
    // = 8. Numbers 13 to 16 lie outside the areas.
    for (int n = 1; n <= 16; ++n)
        design.text(n) = QStringLiteral("v%1").arg(n);
    QCOMPARE(design.arees(1).distancia, QStringLiteral("v1"));
    QCOMPARE(design.arees(1).elevacioz1, QStringLiteral("v2"));
    QCOMPARE(design.arees(1).elevacioz2, QStringLiteral("v3"));
    QCOMPARE(design.arees(1).llargada, QStringLiteral("v4"));
    QCOMPARE(design.arees(2).distancia, QStringLiteral("v5"));
    QCOMPARE(design.arees(2).llargada, QStringLiteral("v8"));
    QCOMPARE(design.arees(3).distancia, QStringLiteral("v9"));
    QCOMPARE(design.arees(3).elevacioz1, QStringLiteral("v10"));
    QCOMPARE(design.arees(3).elevacioz2, QStringLiteral("v11"));
    QCOMPARE(design.arees(3).llargada, QStringLiteral("v12"));
    QCOMPARE(design.distanciaterra, QStringLiteral("v13"));
    QCOMPARE(design.inclinaciomax, QStringLiteral("v14"));
    QCOMPARE(design.projecte, QStringLiteral("v15"));
    QCOMPARE(design.client, QStringLiteral("v16"));
}

void TestArrayDesign::inclinationHoldsNumberOrText()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const model::NumberOrText number(2.5);
    QVERIFY(!number.isText());
    QCOMPARE(number.text(german), QStringLiteral("2,5"));
    const model::NumberOrText text(QStringLiteral("7,5"));
    QVERIFY(text.isText());
    // Text is kept as typed and only read as a number on request, with the locale given then. The
    // same 7,5 is 7.5 in German and no number in the C locale, where the comma is not the decimal
    // sign.
    QCOMPARE(text.number(german), std::optional<double>(7.5));
    QCOMPARE(text.text(QLocale::c()), QStringLiteral("7,5"));
    QVERIFY(!text.number(QLocale::c()).has_value());
}

// seleccio counts from 0, so 2 means three areas, and the result must stay within 1 to 3.
void TestArrayDesign::areaCountStaysInItsList_data()
{
    QTest::addColumn<float>("seleccio");
    QTest::addColumn<int>("areas");
    QTest::newRow("one") << 0.0f << 1;
    QTest::newRow("three") << 2.0f << 3;
    // Far beyond the range of int, where a plain float-to-int conversion is undefined, so the
    // limit has to apply before converting.
    QTest::newRow("damaged large") << 1e30f << 3;
    QTest::newRow("damaged negative") << -7.0f << 1;
    // Every ordered comparison with NaN is false, so it can slip through a simple range check; it
    // must count as one area.
    QTest::newRow("damaged not a number") << std::numeric_limits<float>::quiet_NaN() << 1;
}

void TestArrayDesign::areaCountStaysInItsList()
{
    QFETCH(float, seleccio);
    QFETCH(int, areas);
    model::ArrayDesign design;
    design.seleccio = seleccio;
    QCOMPARE(design.areaCount(), areas);
}

QTEST_GUILESS_MAIN(TestArrayDesign)
#include "tst_array_design.moc"
