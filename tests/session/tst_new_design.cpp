/*
 * Drives a session through New and the two ways out of the DATA window, newDesignOk and
 * newDesignClose, and checks what each does to the design, the controls, the pictures and an open
 * mechanical view. Each test builds its own SessionFixture, so no state passes from one to the
 * next. Where old values must be seen to go or stay, fillDesign runs first, because a fresh
 * session could pass such checks without any reset. Where the order inside a call matters, a
 * lambda on dadesHideRequested records the state at that moment.
 */
#include "support/session_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A design with everything in use: sixteen boxes with angles, three areas with values, names typed.
void fillDesign(SessionFixture& f)
{
    // List choices are positions counted from 0, so 15 below picks sixteen boxes and 2 picks three
    // areas.
    f.openDesign(QStringLiteral("12"));
    f.session.chooseBoxCount(15);
    f.session.chooseAngle(1, 5);
    f.session.chooseAngle(4, 3);
    f.session.chooseAreaCount(2);
    // Text1 gets 2 and Text12 gets 13. No field is left at 0, so a later 0 can only come from the
    // reset.
    for (int n = 1; n <= 12; ++n)
        f.session.typeText(QStringLiteral("Text%1").arg(n), QStringLiteral("%1").arg(n + 1));
    f.session.typeText(QStringLiteral("Text15"), QStringLiteral("Old project"));
    f.session.typeText(QStringLiteral("Text16"), QStringLiteral("Old customer"));
    // As leaving the last field would, so that Text14 agrees with the design.
    f.session.DibuixarGeneral();
}

// Takes a point in the picture's own coordinates, as Line does, and rounds it to the nearest
// pixel. The mask drops the alpha byte, so white compares as 0xffffff.
QRgb pixelAt(draw::ImageSurface& surface, QPointF user)
{
    return surface.image().pixel(surface.toPixels(user).toPoint()) & 0xffffff;
}

} // namespace

class TestNewDesign : public QObject
{
    Q_OBJECT

private slots:
    void newAsksForTheDataWindow();
    void okResetsTheDesign();
    void okOpensOnlyTheDistanceAndBoxOneAngle();
    void okClearsThePicturesWithoutRedrawing();
    void okHidesTheWindowBeforeCopyingTheNames();
    void okShowsOneAreaAndUsesOne();
    void okWithEmptyNamesEmptiesTheMainWindowNames();
    void secondNewOffersTheNamesTypedBefore();
    void closeKeepsEverythingAndRedraws();
    void okZeroesAnOpenMechanicalViewWithoutRedrawingIt();
};

void TestNewDesign::newAsksForTheDataWindow()
{
    SessionFixture f;
    QSignalSpy requests(&f.session, &session::PrincipalSession::dadesRequested);
    f.session.menuNew();
    QCOMPARE(requests.count(), 1);
    // Opening the window runs nothing of its own.
    QVERIFY(!f.session.controls().Save.enabled);
    QCOMPARE(f.session.redrawCount(), 0);
}

// The box count is kept as a number and as text, and after OK the two differ on purpose: numcaixes
// is 0 while the text reads 1.
void TestNewDesign::okResetsTheDesign()
{
    SessionFixture f;
    fillDesign(f);
    f.session.menuNew();
    f.session.newDesignOk();
    for (int n = 1; n <= 14; ++n)
        QCOMPARE(f.session.fieldText(n), QStringLiteral("0"));
    QCOMPARE(f.design.numcaixes, qint16(0));
    QCOMPARE(f.design.boxCountText, QStringLiteral("1"));
    QCOMPARE(f.design.areaCountText, QStringLiteral("1"));
    for (int k = 1; k <= 16; ++k) {
        QCOMPARE(f.design.angles(k).text(), QStringLiteral("0"));
        QCOMPARE(f.design.LastAngle(k), 0.0f);
        // An entry of anglescaixes can hold text or a number. The reset must leave the number 0,
        // not the text "0" that angles holds.
        QVERIFY(!f.design.anglescaixes(k).isText());
        QCOMPARE(f.design.anglescaixes(k).number(), std::optional<double>(0.0));
    }
    QVERIFY(f.session.controls().Save.enabled);
    QVERIFY(!f.session.controls().Command2.enabled);
}

void TestNewDesign::okOpensOnlyTheDistanceAndBoxOneAngle()
{
    SessionFixture f;
    fillDesign(f);
    // OK is called without menuNew here: the reset does not depend on the window having been asked
    // for.
    f.session.newDesignOk();
    const session::PrincipalControls& c = f.session.controls();
    for (int n = 1; n <= 12; ++n)
        QVERIFY2(!c.text(n).enabled, qPrintable(QStringLiteral("Text%1").arg(n)));
    QVERIFY(c.Text13.enabled);
    QVERIFY(c.Text14.enabled && c.Text14.readOnly);
    QVERIFY(c.Text15.enabled && c.Text16.enabled);
    QVERIFY(!c.Combo1.enabled);
    QVERIFY(!c.Combo2.enabled);
    // Combo3 counts from 0, so entry 0 belongs to box 1 and the loop covers boxes 2 to 16.
    QVERIFY(c.Combo3[0].enabled);
    for (int i = 1; i < 16; ++i)
        QVERIFY(!c.Combo3[static_cast<std::size_t>(i)].enabled);
    QVERIFY(!c.Command2.enabled);
}

void TestNewDesign::okClearsThePicturesWithoutRedrawing()
{
    SessionFixture f;
    fillDesign(f);
    // Something drawn since the axes, in each picture.
    f.session.Picture1().Line({40, 40}, {80, 40}, qRgb(255, 0, 0));
    f.session.Picture33().Line({20, 100}, {120, 100}, qRgb(0, 0, 255));
    f.session.Picture44().Line({20, 100}, {120, 100}, qRgb(0, 0, 255));
    // Counted after fillDesign, which may redraw by itself, so that the comparison covers
    // newDesignOk alone.
    const int redraws = f.session.redrawCount();
    f.session.newDesignOk();
    QCOMPARE(f.session.redrawCount(), redraws);
    // The points read are the middles of the lines drawn above: x runs from 40 to 80 here, so 60
    // was red until OK cleared it.
    QCOMPARE(pixelAt(f.session.Picture1(), {60, 40}), 0xffffffu);
    QCOMPARE(pixelAt(f.session.Picture33(), {70, 100}), 0xffffffu);
    QCOMPARE(pixelAt(f.session.Picture44(), {70, 100}), 0xffffffu);
    // The side view keeps its background: the axes drawn at start-up.
    QCOMPARE(pixelAt(f.session.Picture1(), {60, 110}), 0x000000u);
}

// Fixes the order inside newDesignOk: the maps are cleared, the window is hidden, and after that
// the names are copied and the distance field opens.
void TestNewDesign::okHidesTheWindowBeforeCopyingTheNames()
{
    SessionFixture f;
    fillDesign(f);
    f.session.typeDadesText(1, QStringLiteral("Arena"));
    // The starting values are ones the checks reject, so the test also fails if the signal never
    // comes.
    bool distanceOpenAtHide = true;
    QString projectAtHide;
    QRgb mapAtHide = 0;
    // The slot runs directly inside the emit, so it sees the design halfway through newDesignOk.
    connect(&f.session, &session::PrincipalSession::dadesHideRequested, this, [&] {
        distanceOpenAtHide = f.session.controls().Text13.enabled;
        projectAtHide = f.design.projecte;
        mapAtHide = pixelAt(f.session.Picture33(), {70, 100});
    });
    f.session.Picture33().Line({20, 100}, {120, 100}, qRgb(0, 0, 255));
    f.session.newDesignOk();
    QVERIFY(!distanceOpenAtHide);
    QCOMPARE(projectAtHide, QStringLiteral("Old project"));
    QCOMPARE(mapAtHide, 0xffffffu);
    QCOMPARE(f.design.projecte, QStringLiteral("Arena"));
}

// The list says one area after a new design; the design and the area groups say so too.
void TestNewDesign::okShowsOneAreaAndUsesOne()
{
    SessionFixture f;
    fillDesign(f);
    // Makes sure there is something to reset. seleccio is one less than the number of areas: 2
    // stands for three areas, 0 for one.
    QCOMPARE(f.design.seleccio, 2.0f);
    f.session.newDesignOk();
    QCOMPARE(f.design.seleccio, 0.0f);
    QCOMPARE(f.design.areaCount(), 1);
    QVERIFY(!f.session.controls().Frame3.enabled);
    QVERIFY(!f.session.controls().Frame4.enabled);
}

// Nothing is typed in the DATA window, so OK copies two empty names over "Old project" and "Old
// customer". Empty names are taken as they are, not skipped.
void TestNewDesign::okWithEmptyNamesEmptiesTheMainWindowNames()
{
    SessionFixture f;
    fillDesign(f);
    f.session.menuNew();
    f.session.newDesignOk();
    QCOMPARE(f.design.projecte, QString());
    QCOMPARE(f.design.client, QString());
}

// The DATA window keeps its own copy of the names. An edit in the main window does not flow back
// to it, so the second OK puts "Arena" over "Edited".
void TestNewDesign::secondNewOffersTheNamesTypedBefore()
{
    SessionFixture f;
    f.session.menuNew();
    f.session.typeDadesText(1, QStringLiteral("Arena"));
    f.session.typeDadesText(2, QStringLiteral("ACME"));
    f.session.newDesignOk();
    QCOMPARE(f.design.projecte, QStringLiteral("Arena"));
    QCOMPARE(f.design.client, QStringLiteral("ACME"));

    f.session.typeText(QStringLiteral("Text15"), QStringLiteral("Edited"));
    f.session.typeText(QStringLiteral("Text13"), QStringLiteral("9"));
    f.session.menuNew();
    QCOMPARE(f.session.dades().Text1, QStringLiteral("Arena"));
    QCOMPARE(f.session.dades().Text2, QStringLiteral("ACME"));
    f.session.newDesignOk();
    QCOMPARE(f.design.projecte, QStringLiteral("Arena"));
    QCOMPARE(f.design.distanciaterra.text(), QStringLiteral("0"));
}

void TestNewDesign::closeKeepsEverythingAndRedraws()
{
    SessionFixture f;
    fillDesign(f);
    f.session.typeDadesText(1, QStringLiteral("Not taken"));
    // Design and controls are copied by value. A reference would follow the session and make the
    // later comparisons prove nothing.
    const model::Design before = f.design;
    QStringList textsBefore;
    for (int n = 1; n <= 16; ++n)
        textsBefore << f.session.fieldText(n);
    const session::PrincipalControls controlsBefore = f.session.controls();
    QSignalSpy hides(&f.session, &session::PrincipalSession::dadesHideRequested);
    // No redraw count is ever -1, so a signal that never comes fails the check below.
    int redrawsAtHide = -1;
    connect(&f.session, &session::PrincipalSession::dadesHideRequested, this,
            [&] { redrawsAtHide = f.session.redrawCount(); });
    const int redraws = f.session.redrawCount();

    f.session.menuNew();
    f.session.newDesignClose();

    QCOMPARE(hides.count(), 1);
    // The window is hidden first and the single redraw follows.
    QCOMPARE(redrawsAtHide, redraws);
    QCOMPARE(f.session.redrawCount(), redraws + 1);
    QVERIFY(f.session.controls().Save.enabled);
    for (int n = 1; n <= 16; ++n)
        QCOMPARE(f.session.fieldText(n), textsBefore.at(n - 1));
    QCOMPARE(f.design.numcaixes, before.numcaixes);
    QCOMPARE(f.design.seleccio, before.seleccio);
    QVERIFY(f.design.angles == before.angles);
    QVERIFY(f.design.anglescaixes == before.anglescaixes);
    QVERIFY(f.design.LastAngle == before.LastAngle);
    QCOMPARE(f.session.controls().Command2.enabled, controlsBefore.Command2.enabled);
    QCOMPARE(f.session.controls().Frame4.enabled, controlsBefore.Frame4.enabled);
    // The name stays in the window for the next New, while the loop above shows that Text15 did
    // not take it.
    QCOMPARE(f.session.dades().Text1, QStringLiteral("Not taken"));
}

void TestNewDesign::okZeroesAnOpenMechanicalViewWithoutRedrawingIt()
{
    SessionFixture f;
    fillDesign(f);
    f.session.pressView();
    const session::MecanicSession* view = f.session.mecanic();
    QVERIFY(view);
    // The last row holds a value other than 0 beforehand, so the zeros after OK are a real change.
    QCOMPARE(view->controls().Text2[15].text, QStringLiteral("8"));
    // QImage shares its pixels until one side is written to, so this copy keeps the old drawing
    // even if the view paints again.
    const QImage drawing = view->surface().image();
    f.session.newDesignOk();
    // The same object must still be there: OK changes the open view's fields and does not replace
    // the view.
    QCOMPARE(f.session.mecanic(), view);
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(view->controls().Text1[static_cast<std::size_t>(i)].text, QStringLiteral("0"));
        QCOMPARE(view->controls().Text2[static_cast<std::size_t>(i)].text, QStringLiteral("0"));
        // Rows keep their enabled state until the view is drawn again.
        QVERIFY(view->controls().Text1[static_cast<std::size_t>(i)].enabled);
    }
    QCOMPARE(view->surface().image(), drawing);
}

QTEST_GUILESS_MAIN(TestNewDesign)
#include "tst_new_design.moc"
