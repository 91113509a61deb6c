#include "session/spl_session.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// The window's side of Live map: the View menu's check item and the status line under the side view.
class TestLiveMapWindow : public QObject
{
    Q_OBJECT

private slots:
    void theCheckItemIsOffAtFirst();
    void aRefusalShowsUnderTheSideViewUntilAMapComes();
};

void TestLiveMapWindow::theCheckItemIsOffAtFirst()
{
    WindowFixture f;
    QAction* live = f.find<QAction>(QStringLiteral("LiveMap"));
    QVERIFY(live);
    QCOMPARE(live->text(), QStringLiteral("&Live map"));
    QVERIFY(live->isCheckable());
    QVERIFY(!live->isChecked());
    QVERIFY(!f.session.spl().liveMap());
    live->trigger();
    QVERIFY(f.session.spl().liveMap());
    live->trigger();
    QVERIFY(!f.session.spl().liveMap());
}

void TestLiveMapWindow::aRefusalShowsUnderTheSideViewUntilAMapComes()
{
    WindowFixture f;
    QVERIFY(f.showExposed());
    f.openDesign();
    QLabel* status = f.find<QLabel>(QStringLiteral("liveMapStatus"));
    QVERIFY(status);
    QVERIFY(status->isHidden());
    f.find<QAction>(QStringLiteral("LiveMap"))->trigger();
    // A new design has no audience yet: no map can be computed for it.
    f.session.chooseAngle(1, 3);
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), QStringLiteral("Audience area lenght is 0"));
    QVERIFY(f.messages.shown.isEmpty());
    QSignalSpy painted(&f.session.spl(), &session::SplSession::liveMapPainted);
    f.session.enterField(4, QStringLiteral("20"));
    QVERIFY(painted.wait(30000));
    QVERIFY(status->isHidden());
}

QTEST_MAIN(TestLiveMapWindow)
#include "tst_live_map_window.moc"
