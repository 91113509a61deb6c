/*
 * Types a small worked example into a session, triggers a redraw through the same calls the
 * window's controls make, and checks what comes out. Typing alone leaves the figures as they are,
 * so the tests follow it with chooseAreaCount, even when the count stays the same. The results are
 * then read from the figures, the captions, the readout labels and the pixels of the map image.
 * The last test feeds the same path with numbers near the limits of single precision.
 */
#include "model/design.h"
#include "model/locale_number.h"
#include "session/principal_session.h"
#include "support/session_fixture.h"

#include <QSignalSpy>
#include <QTest>

// The main window's redraw as its handlers run it: Text14, the axis captions, the pictures' pixels, the
// descending-area warning and the pointer readout.
class TestPrincipalRedraw : public QObject
{
    Q_OBJECT

private slots:
    void handlerRedrawUpdatesTiltAndCaptions();
    void descendingAreaWarnsThroughTheMessageSink();
    void pointerReadout_data();
    void pointerReadout();
    void extremeNumbersRedrawSafely_data();
    void extremeNumbersRedrawSafely();
};

namespace {

// A session with the worked example typed in (distance 10, one area 5/20/0/2) but not yet redrawn.
struct Fixture : SessionFixture
{
    // The fields are not in the order of the worked example: Text1 is the distance to the area,
    // Text4 its length, and Text2 and Text3 its near and far heights. Text2 keeps its initial 0.
    Fixture()
    {
        session.typeText(QStringLiteral("Text13"), QStringLiteral("10"));
        session.typeText(QStringLiteral("Text1"), QStringLiteral("5"));
        session.typeText(QStringLiteral("Text4"), QStringLiteral("20"));
        session.typeText(QStringLiteral("Text3"), QStringLiteral("2"));
    }
};

} // namespace

void TestPrincipalRedraw::handlerRedrawUpdatesTiltAndCaptions()
{
    Fixture f;
    QCOMPARE(f.session.figures().inclinaciomax, QStringLiteral("0")); // typing redraws nothing
    QCOMPARE(f.session.controls().captions.Label35, QStringLiteral("10"));
    // Index 0 is the one area already set, so nothing changes but the redraw that the handler
    // runs.
    f.session.chooseAreaCount(0);
    QCOMPARE(f.session.figures().inclinaciomax, QStringLiteral("21"));
    QVERIFY(f.session.controls().Text14.readOnly);
    // 25 is the distance 5 plus the length 20, and 11.00 is the height of the view. 2.20 and 8.80
    // are one fifth and four fifths of that height.
    const draw::AxisCaptions& c = f.session.controls().captions;
    QCOMPARE(QStringList({c.Label35, c.Label37, c.Label40, c.Label36, c.Label42, c.Label49}),
             QStringList({"25", "5.00", "20.00", "11.00", "2.20", "8.80"}));
    // Box 1's level ray shows on the map picture, 9.84 m up in a view 11 m high.
    const draw::ImageSurface& map = f.session.Picture44();
    // The map has height 0 at 212.4 and uses 118 units for 11 m, with y growing downwards. 9.84 m
    // is therefore 105.56 units higher, at about 106.84.
    const QPointF ray = map.toPixels({89, 212.4 - 9.84 * 118 / 11});
    const int column = static_cast<int>(ray.x());
    bool red = false;
    // Looks one row above and below as well, since rounding to whole pixels may move the line by a
    // row. The value is opaque red.
    for (int row = static_cast<int>(ray.y()) - 1; row <= static_cast<int>(ray.y()) + 1; ++row)
        red = red || map.image().pixel(column, row) == 0xffff0000;
    QVERIFY(red);
    QVERIFY(f.messages.shown.isEmpty());
}

void TestPrincipalRedraw::descendingAreaWarnsThroughTheMessageSink()
{
    Fixture f;
    // With the near end at 3 and the far end at 1, the area falls away from the array. The warning
    // does not stop the redraw: the tilt still becomes 21.
    f.session.typeText(QStringLiteral("Text2"), QStringLiteral("3"));
    f.session.typeText(QStringLiteral("Text3"), QStringLiteral("1"));
    f.session.chooseAreaCount(0);
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown.first().title, QStringLiteral("Warning"));
    QCOMPARE(f.messages.shown.first().icon, session::MessageIcon::Critical);
    QVERIFY(f.messages.shown.first().text.contains(QStringLiteral("area 1")));
    QCOMPARE(f.session.figures().inclinaciomax, QStringLiteral("21"));
}

void TestPrincipalRedraw::pointerReadout_data()
{
    QTest::addColumn<int>("picture");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    // The side view shows 25 m on 100 units across and 11 m on 110 units up from (18, 110). Its
    // left edge is thus 18 * 0.25 = 4.5 m before the origin. The map's top is 212.4 * 11 / 118 =
    // 19.8 m.
    QTest::newRow("side view, axis origin") << 1 << QPointF(18, 110) << "0.00"
                                            << "0.00";
    QTest::newRow("side view, top left corner") << 1 << QPointF(0, 0) << "-4.50"
                                                << "11.00";
    QTest::newRow("map picture, top left corner") << 44 << QPointF(0, 0) << "0.00"
                                                  << "19.80";
}

void TestPrincipalRedraw::pointerReadout()
{
    QFETCH(int, picture);
    QFETCH(QPointF, point);
    QFETCH(QString, x);
    QFETCH(QString, y);
    Fixture f;
    f.session.chooseAreaCount(0);
    // Created after the redraw, so the one signal counted belongs to the pointer movement.
    QSignalSpy changes(&f.session, &session::PrincipalSession::readoutChanged);
    if (picture == 1)
        f.session.pointerOverPicture1(point);
    else
        f.session.pointerOverPicture44(point);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(f.session.controls().Label46, x);
    QCOMPARE(f.session.controls().Label47, y);
}

void TestPrincipalRedraw::extremeNumbersRedrawSafely_data()
{
    // Numbers every field accepts, on the real pictures with sixteen boxes splayed to 110 degrees: rays and
    // boxes land far outside the pictures, or the view has almost no height.
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QStringList>("area"); // distancia, llargada, elevacioz1, elevacioz2 of area 1
    QTest::newRow("largest distance to floor") << "3e38" << QStringList{"0", "0", "0", "0"};
    QTest::newRow("audience a tenth of a millimetre long") << "10" << QStringList{"0", "0.0001", "0", "0"};
    // A single ends near 3.4e38, so distance and length are each valid while their sum is not.
    QTest::newRow("far end beyond the single range") << "10" << QStringList{"3e38", "3e38", "0", "1"};
    QTest::newRow("view 0.1 micrometre high") << "-0.9999999" << QStringList{"0", "20", "-5", "-0.9999999"};
    QTest::newRow("largest numbers of both signs")
        << "-3e38" << QStringList{"-3e38", "3e38", "-3e38", "3e38"};
    QTest::newRow("smallest numbers") << "1e-38" << QStringList{"1e-38", "1e-38", "1e-45", "1e-38"};
}

void TestPrincipalRedraw::extremeNumbersRedrawSafely()
{
    QFETCH(QString, distance);
    QFETCH(QStringList, area);
    Fixture f;
    f.session.typeText(QStringLiteral("Text13"), distance);
    // Matches the order of the row's values to the fields: distance, length, near height, far
    // height.
    const int fields[] = {1, 4, 2, 3};
    for (int i = 0; i < 4; ++i)
        f.session.typeText(QStringLiteral("Text%1").arg(fields[i]), area.at(i));
    // Areas 2 and 3 share area 1's top, so that it alone decides the view's height.
    f.session.typeText(QStringLiteral("Text7"), area.at(3));
    f.session.typeText(QStringLiteral("Text11"), area.at(3));
    // Box 1 takes up to 20 degrees and the others up to 6, so the last box hangs at 20 + 15 * 6 =
    // 110.
    f.session.chooseAngle(1, 20);
    for (int box = 2; box <= 16; ++box)
        f.session.chooseAngle(box, 6);
    f.session.chooseBoxCount(15);
    f.session.pointerOverPicture1({0, 0});
    f.session.pointerOverPicture44({178, 212.4});
    // An infinite or undefined tilt could not be parsed as a whole number, so this also catches a
    // calculation that overflowed.
    const std::optional<qint16> tilt =
        model::parseInt16(f.session.figures().inclinaciomax, f.session.locale());
    QVERIFY(tilt && *tilt >= 0 && *tilt <= 90);
    QVERIFY(!f.session.controls().Label46.isEmpty());
}

QTEST_GUILESS_MAIN(TestPrincipalRedraw)
#include "tst_principal_redraw.moc"
