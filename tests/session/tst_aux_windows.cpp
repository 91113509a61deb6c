/*
 * Checks the mechanical view and the version window through the principal session, with no real
 * windows. Signals stand for creating, showing, hiding and destroying a window, and a redraw
 * counter shows when the side view is drawn again. The mechanical view is a snapshot: it reads the
 * design when it is created or refreshed, and edits in between do not reach it. Several tests
 * therefore depend on whether a change comes before or after pressView or mecanicRefresh.
 */
#include "support/session_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Gathers the texts of all 16 rows, so that one comparison covers the column and a failure names
// the row that differs.
QStringList column(const std::array<session::MecanicField, 16>& fields)
{
    QStringList texts;
    for (const session::MecanicField& field : fields)
        texts << field.text;
    return texts;
}

QList<bool> enabledRows(const std::array<session::MecanicField, 16>& fields)
{
    QList<bool> rows;
    for (const session::MecanicField& field : fields)
        rows << field.enabled;
    return rows;
}

// The expected pattern for a design of count boxes: 3 gives three enabled rows followed by 13
// disabled ones.
QList<bool> firstRowsEnabled(int count)
{
    QList<bool> rows;
    for (int i = 0; i < 16; ++i)
        rows << (i < count);
    return rows;
}

// Counts pixels with a grey value under 100. The background of 224 stays out, so the count
// measures how much has been drawn.
int darkPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return count;
}

} // namespace

// The mechanical view's and the version window's rules, on the session.
class TestAuxWindows : public QObject
{
    Q_OBJECT

private slots:
    void firstViewCreatesAndDraws();
    void laterViewOnlyBringsItForward();
    void columnsShowAnglesAndInclinations();
    void refreshFollowsTheBoxCount();
    void inclinationThatIsNotANumberIsShownUnchanged();
    void closeDestroysThenRedraws();
    void inforCloseHidesThenRedraws();
};

void TestAuxWindows::firstViewCreatesAndDraws()
{
    SessionFixture f;
    // The view's state does not exist until it is first asked for.
    QVERIFY(!f.session.mecanic());
    QSignalSpy requests(&f.session, &session::PrincipalSession::mecanicRequested);
    f.session.pressView();
    QCOMPARE(requests.count(), 1);
    const session::MecanicSession* view = f.session.mecanic();
    QVERIFY(view);
    // Even without an open design, one box counts as in use.
    QCOMPARE(enabledRows(view->controls().Text1), firstRowsEnabled(1));
    QCOMPARE(enabledRows(view->controls().Text2), firstRowsEnabled(1));
    QCOMPARE(column(view->controls().Text1), QStringList(16, QStringLiteral("0")));
    QCOMPARE(view->surface().image().size(), QSize(294, 576));
    // The 294 by 576 pixels span 3 by 6 units, which is 98 pixels a unit across and 96 down.
    QCOMPARE(view->surface().ScaleWidth(), 3.0);
    QCOMPARE(view->surface().ScaleHeight(), 6.0);
    QVERIFY(darkPixels(view->surface().image()) > 0);
    // The mask drops the alpha byte, so only the colour of this background pixel is compared.
    QCOMPARE(view->surface().image().pixel(5, 5) & 0xffffff, qRgb(224, 224, 224) & 0xffffff);
    QCOMPARE(f.session.redrawCount(), 0); // the side view is not redrawn by opening the view
}

void TestAuxWindows::laterViewOnlyBringsItForward()
{
    SessionFixture f;
    f.openDesign();
    f.session.pressView();
    const session::MecanicSession* view = f.session.mecanic();
    // QImage shares its data until one side is changed, so this copy keeps the old picture even if
    // the view draws again.
    const QImage drawing = view->surface().image();
    f.session.chooseBoxCount(5);
    f.session.chooseAngle(1, 12);
    QSignalSpy requests(&f.session, &session::PrincipalSession::mecanicRequested);
    f.session.pressView();
    QCOMPARE(requests.count(), 1);
    // The same address means that the view was kept, not built again.
    QCOMPARE(f.session.mecanic(), view);
    QCOMPARE(view->surface().image(), drawing);
    // The design now has six boxes, but the view still shows the single one it was created with.
    QCOMPARE(enabledRows(view->controls().Text1), firstRowsEnabled(1));
    QCOMPARE(view->controls().Text1[0].text, QStringLiteral("0"));
}

void TestAuxWindows::columnsShowAnglesAndInclinations()
{
    SessionFixture f;
    f.openDesign();
    f.session.chooseBoxCount(3);
    f.session.chooseAngle(1, 10);
    f.session.chooseAngle(2, 3);
    f.session.chooseAngle(4, 2);
    // Typed into a list, not picked: the column shows the text, the inclination does not move.
    f.session.typeText(QStringLiteral("Combo3(2)"), QStringLiteral("5"));
    f.session.pressView();
    const session::MecanicControls& c = f.session.mecanic()->controls();
    // Four boxes are in use; the fifth row lies beyond them and shows 0.
    QCOMPARE(column(c.Text1).mid(0, 5), QStringList({"10", "3", "5", "2", "0"}));
    // Running sums of the picked angles: 10, then 10 + 3 = 13. The typed 5 is not added, so box 3
    // stays at 13, and box 4 comes to 13 + 2 = 15.
    QCOMPARE(column(c.Text2).mid(0, 5), QStringList({"10", "13", "13", "15", "0"}));
    QCOMPARE(enabledRows(c.Text1), firstRowsEnabled(4));
}

void TestAuxWindows::refreshFollowsTheBoxCount()
{
    SessionFixture f;
    f.openDesign();
    f.session.pressView();
    f.session.chooseBoxCount(4);
    f.session.chooseAngle(5, 2);
    // Measured before the refresh, while the picture still shows one box.
    const int darkBefore = darkPixels(f.session.mecanic()->surface().image());
    f.session.mecanicRefresh();
    const session::MecanicControls& c = f.session.mecanic()->controls();
    QCOMPARE(enabledRows(c.Text1), firstRowsEnabled(5));
    QCOMPARE(enabledRows(c.Text2), firstRowsEnabled(5));
    // Only box 5 has an angle, so its inclination is 0 + 2 = 2.
    QCOMPARE(c.Text2[4].text, QStringLiteral("2"));
    // Five boxes in place of one must add clearly more ink; the factor 3 leaves room for parts
    // that do not grow with the count.
    QVERIFY(darkPixels(f.session.mecanic()->surface().image()) > 3 * darkBefore);

    // Going down to two boxes tests the other direction, where rows have to be disabled again.
    f.session.chooseBoxCount(1);
    f.session.mecanicRefresh();
    QCOMPARE(enabledRows(c.Text1), firstRowsEnabled(2));
    // Rows out of use keep what they showed.
    QCOMPARE(c.Text1[4].text, QStringLiteral("2"));
    QCOMPARE(c.Text2[4].text, QStringLiteral("2"));
}

// Only a damaged project file can leave a text here; it is shown as it is and never stops the program.
void TestAuxWindows::inclinationThatIsNotANumberIsShownUnchanged()
{
    SessionFixture f;
    f.openDesign();
    f.session.chooseBoxCount(1);
    // Written straight into the design, since picking from the lists stores numbers.
    f.design.anglescaixes(1) = model::NumberOrText(QStringLiteral("abc"), f.session.locale());
    f.design.anglescaixes(2) = model::NumberOrText(QStringLiteral("2,5"), f.session.locale());
    f.session.pressView();
    const session::MecanicControls& c = f.session.mecanic()->controls();
    QCOMPARE(c.Text2[0].text, QStringLiteral("abc"));
    QCOMPARE(c.Text2[1].text, QStringLiteral("2,5"));
    QVERIFY(f.messages.shown.isEmpty());
}

void TestAuxWindows::closeDestroysThenRedraws()
{
    SessionFixture f;
    f.openDesign();
    f.session.pressView();
    QSignalSpy destroys(&f.session, &session::PrincipalSession::mecanicDestroyRequested);
    const int redraws = f.session.redrawCount();
    // A count is never negative, so -1 would show that the signal did not arrive.
    int redrawsAtDestroy = -1;
    bool stateGoneAtDestroy = false;
    // The slot runs inside mecanicClose, while the signal is being emitted, and so records the
    // state at that moment. Counters read afterwards could not tell the order of the steps.
    connect(&f.session, &session::PrincipalSession::mecanicDestroyRequested, this, [&] {
        redrawsAtDestroy = f.session.redrawCount();
        stateGoneAtDestroy = f.session.mecanic() == nullptr;
    });
    f.session.mecanicClose();
    QCOMPARE(destroys.count(), 1);
    QVERIFY(stateGoneAtDestroy);
    // No redraw has happened yet when the window is told to go; the one redraw follows.
    QCOMPARE(redrawsAtDestroy, redraws);
    QCOMPARE(f.session.redrawCount(), redraws + 1);

    // The next "VIEW" creates and draws it anew.
    f.session.chooseBoxCount(2);
    f.session.pressView();
    QVERIFY(f.session.mecanic());
    // The new view reads the present design, so it has three rows at once and not the one of its
    // predecessor.
    QCOMPARE(enabledRows(f.session.mecanic()->controls().Text1), firstRowsEnabled(3));
}

void TestAuxWindows::inforCloseHidesThenRedraws()
{
    SessionFixture f;
    f.openDesign();
    QSignalSpy requests(&f.session, &session::PrincipalSession::inforRequested);
    f.session.menuInfo();
    QCOMPARE(requests.count(), 1);
    const int redraws = f.session.redrawCount();
    int redrawsAtHide = -1;
    // Records the count at the moment of hiding, to prove that the redraw comes after it.
    connect(&f.session, &session::PrincipalSession::inforHideRequested, this,
            [&] { redrawsAtHide = f.session.redrawCount(); });
    const bool calculator = f.session.controls().Command2.enabled;
    f.session.inforClose();
    QCOMPARE(redrawsAtHide, redraws);
    QCOMPARE(f.session.redrawCount(), redraws + 1);
    // Closing the version window must leave the calculator button as it was, whether enabled or
    // not.
    QCOMPARE(f.session.controls().Command2.enabled, calculator);
}

// The moc file is included below because a class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestAuxWindows)
#include "tst_aux_windows.moc"
