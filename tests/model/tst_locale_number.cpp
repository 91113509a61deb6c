/*
 * Checks reading and writing numbers by locale, and the rounding and 16-bit conversion built on
 * them. Parsing yields either a finite value or nothing. Writing comes in two styles: a general
 * one with up to seven significant digits and no grouping, and a fixed one with two decimals and
 * grouping. A last group turns a locale's own digits and signs into plain characters while leaving
 * other text alone. Most cases are table rows, filled by a _data slot before its test runs.
 */
#include "model/locale_number.h"
#include "model/numeric.h"

#include <QTest>

#include <cmath>

class TestLocaleNumber : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void formats_data();
    void formats();
    void roundsHalvesToEven_data();
    void roundsHalvesToEven();
    void int16Conversion();
    void plainNumberText_data();
    void plainNumberText();
};

namespace {

// Spanish and German write a decimal comma and group with points. Persian and Arabic (Egypt) add
// digits of their own, which plain ASCII parsing would miss.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale spanish(QLocale::Spanish, QLocale::Spain);
const QLocale german(QLocale::German, QLocale::Germany);
const QLocale persian(QLocale::Persian, QLocale::Iran);
const QLocale arabic(QLocale::Arabic, QLocale::Egypt);

} // namespace

void TestLocaleNumber::parse_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::newRow("en integer") << english << "5" << true << 5.0;
    QTest::newRow("en decimal point") << english << "2.5" << true << 2.5;
    QTest::newRow("en grouped thousands") << english << "1,000" << true << 1000.0;
    QTest::newRow("en blanks around") << english << "  7.25 " << true << 7.25;
    QTest::newRow("en sign") << english << "-3" << true << -3.0;
    QTest::newRow("en plus sign") << english << "+3" << true << 3.0;
    QTest::newRow("en exponent") << english << "1.5E3" << true << 1500.0;
    QTest::newRow("en small exponent") << english << "2e-2" << true << 0.02;
    QTest::newRow("en empty") << english << "" << false << 0.0;
    QTest::newRow("en only blanks") << english << "   " << false << 0.0;
    QTest::newRow("en letters") << english << "abc" << false << 0.0;
    QTest::newRow("en trailing letters") << english << "5m" << false << 0.0;
    // Words for infinity and NaN are refused, so a caller that gets a value need not test whether
    // it is finite.
    QTest::newRow("en inf") << english << "inf" << false << 0.0;
    QTest::newRow("en nan") << english << "nan" << false << 0.0;
    QTest::newRow("en hexadecimal") << english << "0x10" << false << 0.0;
    // A double could hold 1e39, but the largest float is about 3.403e38, so the text is refused
    // here instead of overflowing in a later conversion to single precision. The next row lies
    // just inside that limit.
    QTest::newRow("en beyond single range") << english << "1e39" << false << 0.0;
    QTest::newRow("en largest single") << english << "3.4e38" << true << 3.4e38;
    // The comma groups thousands in this locale and needs three digits after it, so the text is
    // refused rather than read as 25.
    QTest::newRow("en decimal comma is not decimal") << english << "2,5" << false << 0.0;
    QTest::newRow("es decimal comma") << spanish << "2,5" << true << 2.5;
    QTest::newRow("es grouped thousands") << spanish << "10.000,5" << true << 10000.5;
    // The point is the German group separator, so this is neither 1.5 nor 15. A number typed with
    // the wrong decimal sign is refused, not misread.
    QTest::newRow("de misplaced group separator") << german << "1.5" << false << 0.0;
    QTest::newRow("es negative") << spanish << "-0,75" << true << -0.75;
    QTest::newRow("es letters") << spanish << "x" << false << 0.0;
    QTest::newRow("de decimal comma") << german << "12,5" << true << 12.5;
    QTest::newRow("de grouped thousands") << german << "10.000" << true << 10000.0;
    QTest::newRow("de exponent") << german << "1,5E2" << true << 150.0;
    // The locale itself writes the text, so the test needs no Persian digits in the source.
    QTest::newRow("fa digits") << persian << persian.toString(12.5) << true << 12.5;
    // Qt puts a direction mark before the minus sign of these locales and cannot read it back itself.
    QTest::newRow("fa negative as the locale writes it") << persian << persian.toString(-1.5) << true << -1.5;
    // 999 zeros and the 7 make 1000 characters, the longest text accepted. The next row has 1001
    // and is refused, although its value would be 7 as well.
    QTest::newRow("longest number text") << english << QString(999, QLatin1Char('0')) + "7" << true << 7.0;
    QTest::newRow("a longer text is no number")
        << english << QString(1000, QLatin1Char('0')) + "7" << false << 0.0;
}

void TestLocaleNumber::parse()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const std::optional<double> parsed = model::parseNumber(text, locale);
    // QCOMPARE leaves the function when it fails, so the dereference below is reached only with a
    // value present. In refused rows the value column is a filler.
    QCOMPARE(parsed.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(*parsed, value);
}

void TestLocaleNumber::formats_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    // Both texts come from the same value: "general" is made from its single-precision form,
    // "fixed2" from the double.
    QTest::addColumn<QString>("general");
    QTest::addColumn<QString>("fixed2");
    QTest::newRow("en whole") << english << 25.0 << "25"
                              << "25.00";
    QTest::newRow("en fraction") << english << 7.03 << "7.03"
                                 << "7.03";
    QTest::newRow("en thousands") << english << 1234.5 << "1234.5"
                                  << "1,234.50";
    // Two fixed decimals lose a value this small altogether, while the general style keeps it.
    QTest::newRow("en below one") << english << 0.001 << "0.001"
                                  << "0.00";
    QTest::newRow("en negative") << english << -1.5 << "-1.5"
                                 << "-1.50";
    // Nine digits before the decimal point exceed the seven significant ones, so the general style
    // switches to an exponent.
    QTest::newRow("en large") << english << 123456789.0 << "1.234568E+08"
                              << "123,456,789.00";
    QTest::newRow("es fraction") << spanish << 2.2 << "2,2"
                                 << "2,20";
    // Seven significant digits leave two decimals after 12345, so 12345.678 becomes 12345,68.
    QTest::newRow("es thousands") << spanish << 12345.678 << "12345,68"
                                  << "12.345,68";
    QTest::newRow("de fraction") << german << 11.0 << "11"
                                 << "11,00";
    QTest::newRow("de thousands") << german << 98765.4 << "98765,4"
                                  << "98.765,40";
}

void TestLocaleNumber::formats()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(QString, general);
    QFETCH(QString, fixed2);
    // The nearest float to 98765.4 is 98765.3984375. Rounding to seven digits hides that error,
    // and more digits would show it.
    QCOMPARE(model::formatGeneral(model::toSingle(value), locale), general);
    QCOMPARE(model::formatFixed2(value, locale), fixed2);
}

void TestLocaleNumber::roundsHalvesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    // Exact halves go to the even neighbour, so 0.5 gives 0 and 1.5 gives 2. std::round would turn
    // 0.5 into 1 and 2.5 into 3.
    QTest::newRow("half down to even") << 0.5 << 0.0;
    QTest::newRow("one and a half up to even") << 1.5 << 2.0;
    QTest::newRow("two and a half down to even") << 2.5 << 2.0;
    QTest::newRow("negative half") << -2.5 << -2.0;
    // Only an exact half is a tie. The slightest excess rounds to the nearer whole number, here
    // the odd 3.
    QTest::newRow("just above half") << 2.5000001 << 3.0;
    QTest::newRow("below half") << 2.4999 << 2.0;
}

void TestLocaleNumber::roundsHalvesToEven()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(model::roundHalfEven(value), rounded);
}

void TestLocaleNumber::int16Conversion()
{
    // The range applies to the rounded value: 32767.4 becomes 32767 and fits, while 32767.6
    // becomes 32768 and gives no value.
    QCOMPARE(model::toInt16(32767.4), std::optional<qint16>(32767));
    QCOMPARE(model::toInt16(-32768.0), std::optional<qint16>(-32768));
    QVERIFY(!model::toInt16(32767.6).has_value());
    QVERIFY(!model::toInt16(std::nan("")).has_value());
    QCOMPARE(model::parseInt16(QStringLiteral("16"), english), std::optional<qint16>(16));
    // Parsing and rounding work together here: the German text reads as 2.5, and the tie goes to
    // the even 2.
    QCOMPARE(model::parseInt16(QStringLiteral("2,5"), german), std::optional<qint16>(2));
    // The text is a valid number, but a million does not fit in 16 bits, so the result is empty
    // and not a wrapped value.
    QVERIFY(!model::parseInt16(QStringLiteral("1e6"), english).has_value());
}

void TestLocaleNumber::plainNumberText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    // Persian digits become ASCII and the Persian decimal sign becomes a point.
    QTest::newRow("fa decimal") << persian << persian.toString(1.5) << "1.5";
    QTest::newRow("fa negative") << persian << persian.toString(-12.25) << "-12.25";
    QTest::newRow("fa exponent") << persian << model::formatGeneral(1.5e20, persian) << "1.5E+20";
    QTest::newRow("fa typed in ASCII digits") << persian << "15"
                                              << "15";
    QTest::newRow("ar digits") << arabic << arabic.toString(-0.5) << "-0.5";
    // U+2212, the typographic minus, becomes an ASCII hyphen, but the decimal comma stays. The
    // result is therefore not always readable in the C locale.
    QTest::newRow("sv minus sign") << QLocale(QLocale::Swedish, QLocale::Sweden)
                                   << QString::fromUtf8("\u22121,5") << "-1,5";
    // The narrow no-break space U+202F between the groups is dropped, and the comma stays.
    QTest::newRow("fr narrow group space")
        << QLocale(QLocale::French, QLocale::France) << QString::fromUtf8("1\u202f000,5") << "1000,5";
    // Text already in plain characters keeps even its group points, so it still has to be read
    // with its own locale.
    QTest::newRow("es left as it is") << spanish << "10.000,5"
                                      << "10.000,5";
    QTest::newRow("not a number left as it is") << english << "abc"
                                                << "abc";
}

void TestLocaleNumber::plainNumberText()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QCOMPARE(model::plainNumberText(text, locale), plain);
}

QTEST_GUILESS_MAIN(TestLocaleNumber)
#include "tst_locale_number.moc"
