/*
 * Checks lengths that are kept in metres but may be typed and shown in feet. Plain conversions
 * come first, then the two text paths: typed text to stored metres, and stored metres to shown
 * text. The last test joins both paths and limits what a round trip may lose. Numbers are read and
 * written by the locale passed in, so the tables repeat cases with a decimal point and a decimal
 * comma.
 */
#include "model/length_unit.h"
#include "model/locale_number.h"

#include <QTest>

// Lets the enum travel in a QVariant, which addColumn and QFETCH need. The macro has to stand at
// global scope, ahead of the first use of the type as a column.
Q_DECLARE_METATYPE(model::LengthUnit)

namespace {

// The two locales swap the roles of point and comma, so a mix-up of decimal and group separators
// changes a result.
const QLocale point(QLocale::English, QLocale::UnitedStates);
const QLocale comma(QLocale::German, QLocale::Germany);

} // namespace

class TestLengthUnit : public QObject
{
    Q_OBJECT

private slots:
    void convertsByTheInternationalFoot_data();
    void convertsByTheInternationalFoot();
    void typedLengthIsStoredInMetres_data();
    void typedLengthIsStoredInMetres();
    void storedLengthIsShownInTheUnit_data();
    void storedLengthIsShownInTheUnit();
    void shownFeetReadBackToTheStoredValue_data();
    void shownFeetReadBackToTheStoredValue();
};

void TestLengthUnit::convertsByTheInternationalFoot_data()
{
    QTest::addColumn<double>("metres");
    QTest::addColumn<double>("feet");
    QTest::newRow("one foot") << 0.3048 << 1.0;
    QTest::newRow("a hundred feet") << 30.48 << 100.0;
    // 5280 * 0.3048 = 1609.344, with no rounding on either side.
    QTest::newRow("a statute mile") << 1609.344 << 5280.0;
    QTest::newRow("a yard below the floor") << -0.9144 << -3.0;
    QTest::newRow("nothing") << 0.0 << 0.0;
}

void TestLengthUnit::convertsByTheInternationalFoot()
{
    QFETCH(double, metres);
    QFETCH(double, feet);
    // Exact definitions: only the last bit of a double may differ.
    QVERIFY(qFuzzyCompare(1.0 + model::toShownLength(metres, model::LengthUnit::Feet), 1.0 + feet));
    // The 1.0 added to both sides serves the zero row: qFuzzyCompare scales its tolerance by the
    // smaller operand, so against 0 it would allow no difference.
    QVERIFY(qFuzzyCompare(1.0 + model::toMetres(feet, model::LengthUnit::Feet), 1.0 + metres));
    QCOMPARE(model::toShownLength(metres, model::LengthUnit::Metres), metres);
    QCOMPARE(model::toMetres(metres, model::LengthUnit::Metres), metres);
}

void TestLengthUnit::typedLengthIsStoredInMetres_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<model::LengthUnit>("unit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    const model::LengthUnit feet = model::LengthUnit::Feet;
    // 32.8084 * 0.3048 is 10.00000032, which six significant digits shorten to 10.
    QTest::newRow("ten metres typed in feet") << point << feet << "32.8084"
                                              << "10";
    QTest::newRow("ten metres typed with a decimal comma") << comma << feet << "32,8084"
                                                           << "10";
    QTest::newRow("one foot") << point << feet << "1"
                              << "0.3048";
    QTest::newRow("six significant digits") << point << feet << "10.5"
                                            << "3.2004";
    QTest::newRow("rounded to six digits") << point << feet << "33"
                                           << "10.0584";
    // The stored text keeps the decimal separator of the locale it was typed in.
    QTest::newRow("decimal comma kept in the file") << comma << feet << "33"
                                                    << "10,0584";
    QTest::newRow("grouped thousands") << point << feet << "1,000"
                                       << "304.8";
    // The result is 3048 and not 3,048: separators are accepted in typed text but left out of
    // stored text.
    QTest::newRow("no groups in the file") << point << feet << "10,000"
                                           << "3048";
    QTest::newRow("below the floor") << point << feet << "-3.28084"
                                     << "-1";
    QTest::newRow("zero") << point << feet << "0"
                          << "0";
    // Parsing "-0" can give a negative zero, whose sign must not reach the stored text.
    QTest::newRow("negative zero") << point << feet << "-0"
                                   << "0";
    // Text that cannot be read passes through unchanged, so that a later check still sees what was
    // typed.
    QTest::newRow("no number stays to be refused") << point << feet << "abc"
                                                   << "abc";
    QTest::newRow("empty stays to be refused") << point << feet << ""
                                               << "";
    // Metres skip both conversion and rounding. Six significant digits would have cut this text to
    // 10.
    QTest::newRow("metres as typed") << point << model::LengthUnit::Metres << "10.00000001"
                                     << "10.00000001";
    QTest::newRow("metres with blanks as typed") << comma << model::LengthUnit::Metres << " 2,5"
                                                 << " 2,5";
}

void TestLengthUnit::typedLengthIsStoredInMetres()
{
    QFETCH(QLocale, locale);
    QFETCH(model::LengthUnit, unit);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(model::storedLengthText(typed, unit, locale), stored);
}

void TestLengthUnit::storedLengthIsShownInTheUnit_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<model::LengthUnit>("unit");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("shown");
    const model::LengthUnit feet = model::LengthUnit::Feet;
    QTest::newRow("ten metres") << point << feet << "10" << 2 << "32.81";
    QTest::newRow("ten metres with a decimal comma") << comma << feet << "10" << 2 << "32,81";
    // Shown text has group separators, unlike stored text: 1000 / 0.3048 = 3280.8399, shown as
    // 3,280.84.
    QTest::newRow("a kilometre grouped") << point << feet << "1000" << 2 << "3,280.84";
    QTest::newRow("a kilometre grouped in German") << comma << feet << "1000" << 2 << "3.280,84";
    // The caller chooses the decimals: 0.3 / 0.3048 = 0.98425 gives 0.984, where two decimals
    // would give 0.98.
    QTest::newRow("resolution with three decimals") << point << feet << "0.3" << 3 << "0.984";
    QTest::newRow("below the floor") << point << feet << "-1" << 2 << "-3.28";
    QTest::newRow("no number shown as it is") << point << feet << "x" << 2 << "x";
    // In metres the stored text is returned untouched, so the decimals argument has no effect and
    // the trailing zeros stay.
    QTest::newRow("metres as stored") << point << model::LengthUnit::Metres << "10.000" << 2 << "10.000";
}

void TestLengthUnit::storedLengthIsShownInTheUnit()
{
    QFETCH(QLocale, locale);
    QFETCH(model::LengthUnit, unit);
    QFETCH(QString, stored);
    QFETCH(int, decimals);
    QFETCH(QString, shown);
    QCOMPARE(model::shownLengthText(stored, unit, locale, decimals), shown);
}

void TestLengthUnit::shownFeetReadBackToTheStoredValue_data()
{
    QTest::addColumn<double>("metres");
    // 8 m is 26.2467 ft, shown as 26.25, which reads back as 8.001 m. The loss of 0.001 m is
    // within the allowed 0.005 ft, or 0.001524 m.
    QTest::newRow("distance to floor") << 8.0;
    QTest::newRow("area length") << 37.5;
    QTest::newRow("small elevation") << 0.05;
    QTest::newRow("long throw") << 123.4;
}

// What a field shows in feet, typed again, lands within the field's two decimals of the stored metres.
void TestLengthUnit::shownFeetReadBackToTheStoredValue()
{
    QFETCH(double, metres);
    const QString shown = model::formatFeet(metres, point);
    const std::optional<double> back =
        model::parseNumber(model::storedLengthText(shown, model::LengthUnit::Feet, point), point);
    // Must come before the next check, which dereferences the optional.
    QVERIFY(back);
    QVERIFY2(std::abs(*back - metres) <= 0.005 * model::metresPerFoot, qPrintable(shown));
    // The fallbacks differ on purpose: if both parses failed, -1 / 0.3048 and -2 would still not
    // match, so a double failure cannot pass as agreement.
    QCOMPARE(model::parseLength(shown, model::LengthUnit::Feet, point).value_or(-1) / model::metresPerFoot,
             model::parseNumber(shown, point).value_or(-2));
}

QTEST_GUILESS_MAIN(TestLengthUnit)
#include "tst_length_unit.moc"
