#include "session/box_gains_session.h"
#include "session/spl_session.h"
#include "support/session_fixture.h"

#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(session::DriveField)

namespace {

using session::DriveField;

// A design of three boxes over an audience 20 m long, opened as a user opens one and saved.
struct GainsFixture : SessionFixture
{
    GainsFixture()
    {
        openDesign();
        session.enterField(4, QStringLiteral("20"));
        session.chooseBoxCount(2);
        // Saved, so that whether an edit leaves it modified tells whether Save would write anything new.
        if (!folder.isValid() || !session.saveAs(folder.filePath(QStringLiteral("three.ini"))))
            qFatal("the design could not be saved");
    }
    QTemporaryDir folder;
    session::BoxGainsSession& gains() { return session.boxGains(); }
};

} // namespace

// The "Box Gains and Delays" window as data: a row for each box in use, cells refused outside their ranges
// and put back, and the note for the classic model, which does not hear them.
class TestBoxGainsSession : public QObject
{
    Q_OBJECT

private slots:
    void rowsAreTheBoxesInUseAtTheirDefaults();
    void cellsTakeNumbersInTheirRange_data();
    void cellsTakeNumbersInTheirRange();
    void cellsReadNumbersByTheLocale();
    void polarityIsPickedAndPutBack();
    void noteSaysTheClassicModelIgnoresThem();
    void nothingIsEditableBeforeADesignIsOpen();
    void aClassicMapIsNotComputedAgainForADrive();
};

void TestBoxGainsSession::rowsAreTheBoxesInUseAtTheirDefaults()
{
    GainsFixture f;
    const std::vector<session::BoxGainsRow> rows = f.gains().rows();
    QCOMPARE(rows.size(), std::size_t(3));
    for (int k = 1; k <= 3; ++k) {
        const session::BoxGainsRow& row = rows[static_cast<std::size_t>(k - 1)];
        QCOMPARE(row.box, k);
        QCOMPARE(row.gain, QStringLiteral("0"));
        QCOMPARE(row.delay, QStringLiteral("0"));
        QVERIFY(!row.inverted);
    }
    // A box taken out of use keeps its values for when it comes back, as its angle does.
    QVERIFY(f.gains().enterCell(3, DriveField::Gain, QStringLiteral("-4.5")));
    f.session.chooseBoxCount(1);
    QCOMPARE(f.gains().rows().size(), std::size_t(2));
    f.session.chooseBoxCount(2);
    QCOMPARE(f.gains().rows().at(2).gain, QStringLiteral("-4.5"));
    QVERIFY(f.messages.shown.isEmpty());
}

void TestBoxGainsSession::cellsTakeNumbersInTheirRange_data()
{
    QTest::addColumn<DriveField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");   // the cell afterwards
    QTest::addColumn<QString>("message"); // empty when taken
    const QString gainRange = QStringLiteral("Box 2's gain must be a number from -40 to 10 dB");
    const QString delayRange = QStringLiteral("Box 2's delay must be a number from 0 to 100 ms");
    QTest::newRow("the lowest gain") << DriveField::Gain << "-40"
                                     << "-40" << QString();
    QTest::newRow("the highest gain") << DriveField::Gain << "10"
                                      << "10" << QString();
    QTest::newRow("a fraction of a decibel") << DriveField::Gain << " -2.25 "
                                             << "-2.25" << QString();
    QTest::newRow("a gain past the top") << DriveField::Gain << "10.5"
                                         << "0" << gainRange;
    QTest::newRow("a gain below the bottom") << DriveField::Gain << "-40.01"
                                             << "0" << gainRange;
    QTest::newRow("a word for a gain") << DriveField::Gain << "loud"
                                       << "0" << gainRange;
    QTest::newRow("an empty gain") << DriveField::Gain << ""
                                   << "0" << gainRange;
    QTest::newRow("no delay") << DriveField::Delay << "0"
                              << "0" << QString();
    QTest::newRow("the longest delay") << DriveField::Delay << "100"
                                       << "100" << QString();
    QTest::newRow("a delay in tenths") << DriveField::Delay << "1.7"
                                       << "1.7" << QString();
    QTest::newRow("a negative delay") << DriveField::Delay << "-0.1"
                                      << "0" << delayRange;
    QTest::newRow("a delay past the top") << DriveField::Delay << "100.5"
                                          << "0" << delayRange;
}

void TestBoxGainsSession::cellsTakeNumbersInTheirRange()
{
    QFETCH(DriveField, field);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    GainsFixture f;
    const session::ActionResult result = f.gains().enterCell(2, field, text);
    QCOMPARE(result.isDone(), message.isEmpty());
    QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    const session::BoxGainsRow row = f.gains().rows().at(1);
    QCOMPARE(field == DriveField::Gain ? row.gain : row.delay, shown);
    // The other boxes and the other column are untouched.
    QCOMPARE(field == DriveField::Gain ? row.delay : row.gain, QStringLiteral("0"));
    QVERIFY(f.design.drives(1).isDefault());
    QVERIFY(f.design.drives(3).isDefault());
    // A value taken is an edit of the design, which Save would write.
    QCOMPARE(f.session.isModified(), message.isEmpty() && shown != QStringLiteral("0"));
}

void TestBoxGainsSession::cellsReadNumbersByTheLocale()
{
    model::Design design;
    RecordingMessageSink messages;
    session::PrincipalSession principal(design, messages, QLocale(QLocale::German, QLocale::Germany));
    principal.menuNew();
    principal.newDesignOk();
    QVERIFY(principal.enterField(13, QStringLiteral("10")));
    QVERIFY(principal.boxGains().enterCell(1, DriveField::Gain, QStringLiteral("-3,5")));
    QVERIFY(principal.boxGains().enterCell(1, DriveField::Delay, QStringLiteral("0,25")));
    QCOMPARE(design.drives(1).gain, -3.5);
    QCOMPARE(design.drives(1).delay, 0.25);
    QCOMPARE(principal.boxGains().rows().at(0).gain, QStringLiteral("-3,5"));
    QCOMPARE(principal.boxGains().rows().at(0).delay, QStringLiteral("0,25"));
}

void TestBoxGainsSession::polarityIsPickedAndPutBack()
{
    GainsFixture f;
    QVERIFY(f.gains().choosePolarity(3, true));
    QVERIFY(f.design.drives(3).inverted);
    QVERIFY(f.gains().rows().at(2).inverted);
    QVERIFY(f.session.isModified());
    QVERIFY(f.gains().choosePolarity(3, false));
    QVERIFY(f.design.drives(3).isDefault());
    QVERIFY(!f.session.isModified());
}

void TestBoxGainsSession::noteSaysTheClassicModelIgnoresThem()
{
    GainsFixture f;
    QVERIFY(f.gains().note().contains(QStringLiteral("The classic model ignores")));
    f.session.spl().chooseLevelModel(1);
    QCOMPARE(f.gains().note(), QString());
    f.session.spl().chooseLevelModel(0);
    QVERIFY(!f.gains().note().isEmpty());
}

void TestBoxGainsSession::nothingIsEditableBeforeADesignIsOpen()
{
    SessionFixture f;
    QVERIFY(!f.session.boxGains().editable());
    f.openDesign();
    QVERIFY(f.session.boxGains().editable());
    // A box beyond the count in use is refused with its own message.
    const session::ActionResult refused =
        f.session.boxGains().enterCell(2, DriveField::Gain, QStringLiteral("-3"));
    QVERIFY(!refused);
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Box 2 is not in use: the design has 1 box")});
}

// The classic model does not hear a drive: its live map is not computed again for one.
void TestBoxGainsSession::aClassicMapIsNotComputedAgainForADrive()
{
    GainsFixture f;
    f.session.spl().setLiveMap(true);
    QVERIFY(f.gains().enterCell(1, DriveField::Gain, QStringLiteral("-6")));
    QVERIFY(!f.session.spl().liveMapBusy());
    f.session.spl().chooseLevelModel(1);
    QVERIFY(f.gains().enterCell(1, DriveField::Gain, QStringLiteral("-7")));
    QVERIFY(f.session.spl().liveMapBusy());
}

QTEST_GUILESS_MAIN(TestBoxGainsSession)
#include "tst_box_gains_session.moc"
