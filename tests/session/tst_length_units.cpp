/*
 * Checks that the length unit changes only what is shown and typed, while the design, the saved
 * files and the curves of the plots stay in metres. The tests run a session in feet beside one in
 * metres, or switch one session between the two, and compare texts, held values, file bytes or
 * curves. shownText fetches a figure by its name, first moving the pointer or setting up a probe
 * where the figure needs it. openTheatre loads the example several tests share and opens the
 * calculator.
 */
#include "coverage/level_plot.h"
#include "model/length_unit.h"
#include "model/locale_number.h"
#include "model/numeric.h"
#include "session/auto_splay_session.h"
#include "session/box_type_library.h"
#include "session/box_types_session.h"
#include "session/coverage_session.h"
#include "session/principal_session.h"
#include "session/probe_session.h"
#include "session/spl_session.h"
#include "support/file_bytes.h"
#include "support/session_fixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads and writes the compared texts: a dot before the decimals and a comma between thousands, as
// in "1,000.00".
const QLocale english(QLocale::English, QLocale::UnitedStates);

// A point over the side view and one over the map, in their user units, where the readout is read.
const QPointF overSideView(60, 50);
const QPointF overMap(90, 120);

// The text of a length the main window or the calculator shows, by its control's name; the readout's
// labels after the pointer moved over the side view (".side") or the map (".map"); "box type N", the front
// height File > "Box Types…" shows for the Nth type.
QString shownText(session::PrincipalSession& session, const QString& figure)
{
    if (figure.startsWith(QLatin1String("Text")))
        return session.fieldText(figure.mid(4).toInt());
    if (figure == QLatin1String("resolution"))
        return session.spl().shownResolutionText();
    if (figure == QLatin1String("ear height"))
        return session.spl().controls().options.earHeight.text;
    if (figure.startsWith(QLatin1String("box type "))) {
        session::BoxTypeLibrary library;
        // mid(9) leaves the number after "box type "; value() gives an empty line for an index
        // past the end instead of failing on it.
        const QString line = session::BoxTypesSession(library, session).lines().value(figure.mid(9).toInt());
        // Takes the first word after ": front ", so a line with ": front 1.05 ft" gives "1.05".
        return line.section(QLatin1String(": front "), 1).section(QLatin1Char(' '), 0, 0);
    }
    if (figure.startsWith(QLatin1String("probe"))) {
        session.spl().chooseLevelModel(1);
        // The x has more than two decimals so that a rounded metres text would be noticed: 12.3456
        // m is 40.50 ft, but 12.35 m would be 40.52 ft.
        session.setProbes({{QStringLiteral("Mix"), 12.3456, 1.2}});
        session.probes().open();
        const session::ProbeControls& probes = session.probes().controls();
        // rows[0] and arrivals[0] need an entry each. Without one the notice is returned in a text
        // that is no number, so the calling test fails and prints it.
        if (probes.rows.empty() || probes.arrivals.empty())
            return QStringLiteral("<no probe figures: %1>").arg(probes.notice);
        return figure == QLatin1String("probe x")   ? probes.rows[0].x
               : figure == QLatin1String("probe y") ? probes.rows[0].y
                                                    : probes.arrivals[0].distance;
    }
    // Label46 and Label47 serve both views, so the suffix decides which view the pointer moves
    // over just before they are read.
    if (figure.endsWith(QLatin1String(".side")))
        session.pointerOverPicture1(overSideView);
    if (figure.endsWith(QLatin1String(".map")))
        session.pointerOverPicture44(overMap);
    const session::PrincipalControls& c = session.controls();
    // Cuts the suffix off: "Label46.side" becomes "Label46", and a name without a dot stays whole.
    const QString name = figure.section(QLatin1Char('.'), 0, 0);
    const QHash<QString, const QString*> labels{
        {"Label46", &c.Label46},          {"Label47", &c.Label47},          {"Label35", &c.captions.Label35},
        {"Label36", &c.captions.Label36}, {"Label37", &c.captions.Label37}, {"Label38", &c.captions.Label38},
        {"Label39", &c.captions.Label39}, {"Label40", &c.captions.Label40}, {"Label41", &c.captions.Label41},
        {"Label42", &c.captions.Label42}, {"Label48", &c.captions.Label48}, {"Label49", &c.captions.Label49}};
    // An unknown name gives a text that is no number, so the test fails and prints the name.
    return labels.contains(name) ? *labels.value(name) : QStringLiteral("<no %1>").arg(figure);
}

// The theatre example opened, with its map's resolution field as the calculator starts.
void openTheatre(SessionFixture& f)
{
    // QVERIFY returns without a value from the function it stands in, so this helper has to return
    // void.
    QVERIFY(f.session.menuLoad(QStringLiteral(EXAMPLES_DIR "/theatre.ini")).isDone());
    f.session.spl().open();
}

} // namespace

class TestLengthUnits : public QObject
{
    Q_OBJECT

private slots:
    void everyLengthIsShownInFeet_data();
    void everyLengthIsShownInFeet();
    void savedBytesDoNotDependOnTheUnit_data();
    void savedBytesDoNotDependOnTheUnit();
    void lengthTypedInFeetIsKeptInMetres_data();
    void lengthTypedInFeetIsKeptInMetres();
    void backToMetresShowsWhatItShowedBefore();
    void earHeightIsTypedInFeet_data();
    void earHeightIsTypedInFeet();
    void plotMarksTheDistancesInTheUnit_data();
    void plotMarksTheDistancesInTheUnit();
    void plotsShownFollowAChangeOfUnit();
    void probePlaceTypedInFeetIsKeptInMetres();
};

void TestLengthUnits::everyLengthIsShownInFeet_data()
{
    QTest::addColumn<QString>("figure");
    QTest::addColumn<int>("decimals");
    // How far, in feet, the text may lie from the conversion of the metres text: none where the metres
    // text is the value itself; half a hundredth of a metre and of a foot where both are rounded to two
    // decimals, and that for each step of a caption that is a multiple of a rounded step.
    QTest::addColumn<double>("tolerance");
    // With 0.3048 m to the foot this is 0.0164 + 0.005, about 0.0214 ft.
    const double rounded = 0.005 / model::metresPerFoot + 0.005;
    for (int n = 1; n <= 13; ++n)
        QTest::newRow(qPrintable(QStringLiteral("Text%1").arg(n)))
            << QStringLiteral("Text%1").arg(n) << 2 << 0.0;
    QTest::newRow("vertical resolution") << "resolution" << 3 << 0.0;
    QTest::newRow("ear height") << "ear height" << 2 << 0.0;
    for (int n = 0; n < static_cast<int>(model::builtInBoxTypes().size()); ++n)
        QTest::newRow(qPrintable(QStringLiteral("box type %1's front").arg(n)))
            << QStringLiteral("box type %1").arg(n) << 2 << 0.0;
    QTest::newRow("pointer X over the side view") << "Label46.side" << 2 << rounded;
    QTest::newRow("pointer Y over the side view") << "Label47.side" << 2 << rounded;
    QTest::newRow("pointer X over the map") << "Label46.map" << 2 << rounded;
    QTest::newRow("pointer Y over the map") << "Label47.map" << 2 << rounded;
    QTest::newRow("farthest caption") << "Label35" << 2 << 0.0;
    QTest::newRow("a probe's x") << "probe x" << 2 << 0.0;
    QTest::newRow("a probe's y") << "probe y" << 2 << 0.0;
    QTest::newRow("a box's distance to a probe") << "probe arrival" << 2 << rounded;
    QTest::newRow("highest caption") << "Label36" << 2 << rounded;
    // The order matters, Label42 before Label41 included: a name's place in its group of four is
    // the multiple of the step it shows, and sets its tolerance.
    const char* between[] = {"Label37", "Label38", "Label39", "Label40",
                             "Label42", "Label41", "Label48", "Label49"};
    // i % 4 + 1 runs from 1 to 4 and starts again at Label42, so Label37 and Label42 may be off by
    // about 0.026 ft, Label40 and Label49 by about 0.091 ft. The last 0.005 is for rounding the
    // caption itself.
    for (int i = 0; i < 8; ++i)
        QTest::newRow(between[i]) << QString::fromLatin1(between[i]) << 2 << rounded * (i % 4 + 1) + 0.005;
}

void TestLengthUnits::everyLengthIsShownInFeet()
{
    QFETCH(QString, figure);
    QFETCH(int, decimals);
    QFETCH(double, tolerance);
    SessionFixture metres;
    openTheatre(metres);
    SessionFixture feet;
    // The unit is set before the file is opened, so loading itself has to produce the texts in
    // feet.
    feet.session.setLengthUnit(model::LengthUnit::Feet);
    openTheatre(feet);

    const QString metresText = shownText(metres.session, figure);
    const QString feetText = shownText(feet.session, figure);
    const std::optional<double> metresValue = model::parseNumber(metresText, english);
    QVERIFY2(metresValue, qPrintable(metresText));
    // The expected text is worked out from the metres text: "10" gives 10 / 0.3048 = 32.808,
    // written "32.81" with two decimals.
    const QString exact = english.toString(*metresValue / model::metresPerFoot, 'f', decimals);
    // The 0.0 is a marker written in the table, not a computed value, so == is exact here; such
    // rows must match character for character.
    if (tolerance == 0.0) {
        QCOMPARE(feetText, exact);
    } else {
        const std::optional<double> feetValue = model::parseNumber(feetText, english);
        QVERIFY2(feetValue, qPrintable(feetText));
        QVERIFY2(std::abs(*feetValue - *metresValue / model::metresPerFoot) <= tolerance,
                 qPrintable(QStringLiteral("%1 ft for %2 m").arg(feetText, metresText)));
        // The difference alone would let "32.8" pass for "32.80", so the digits after the decimal
        // point are counted as well.
        QCOMPARE(feetText.section(english.decimalPoint(), 1).size(), decimals);
    }
}

void TestLengthUnits::savedBytesDoNotDependOnTheUnit_data()
{
    QTest::addColumn<QString>("example");
    QTest::newRow("theatre") << "theatre.ini";
    QTest::newRow("arena") << "arena.ini";
    QTest::newRow("club") << "club.ini";
}

// The fields are shown in feet but never edited: each keeps the text the file gave it.
void TestLengthUnits::savedBytesDoNotDependOnTheUnit()
{
    QFETCH(QString, example);
    const QTemporaryDir dir;
    // Indexed by the unit's own number, so Metres and Feet have to be 0 and 1.
    QByteArray saved[2];
    for (const model::LengthUnit unit : {model::LengthUnit::Metres, model::LengthUnit::Feet}) {
        SessionFixture f;
        f.session.setLengthUnit(unit);
        QVERIFY(f.session.menuLoad(QStringLiteral(EXAMPLES_DIR "/") + example).isDone());
        // Leaving a field must not turn its shown text back into metres: 10 m is shown as 32.81
        // ft, which would come back as 10.0005 m and change the file.
        for (int n = 1; n <= 13; ++n)
            f.session.leaveField(n);
        const QString path = dir.filePath(QStringLiteral("%1.ini").arg(static_cast<int>(unit)));
        QVERIFY(f.session.saveAs(path));
        saved[static_cast<int>(unit)] = readBytes(path);
    }
    // Two files that could not be read would be equal too; this shows that the fields were saved.
    QVERIFY(saved[0].contains("Text13"));
    QCOMPARE(saved[1], saved[0]);
}

void TestLengthUnits::lengthTypedInFeetIsKeptInMetres_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typedInFeet");
    QTest::addColumn<QString>("typedInMetres");
    QTest::addColumn<QString>("shownOnceLeft");
    const QLocale german(QLocale::German, QLocale::Germany);
    // 32.8084 ft is 10.00000032 m, kept to six significant digits as "10"; once left, the field
    // shows it with two decimals, 32.81.
    QTest::newRow("distance to floor") << english << 13 << "32.8084"
                                       << "10"
                                       << "32.81";
    QTest::newRow("area 1 length") << english << 4 << "100"
                                   << "30.48"
                                   << "100.00";
    QTest::newRow("area 1 distance") << english << 1 << "10.5"
                                     << "3.2004"
                                     << "10.50";
    // The kept text follows the locale as well: 33 x 0.3048 is written with a decimal comma.
    QTest::newRow("area 1 far height in German") << german << 3 << "33"
                                                 << "10,0584"
                                                 << "33,00";
    // The comma separates thousands: 1000 ft is kept as 304.8 m, and the shown text is grouped
    // again.
    QTest::newRow("a long throw grouped") << english << 4 << "1,000"
                                          << "304.8"
                                          << "1,000.00";
}

// Runs the same entry twice, typed in metres and typed in feet, and asks for the same text in the
// design and the same bytes in the file.
void TestLengthUnits::lengthTypedInFeetIsKeptInMetres()
{
    QFETCH(QLocale, locale);
    QFETCH(int, field);
    QFETCH(QString, typedInFeet);
    QFETCH(QString, typedInMetres);
    QFETCH(QString, shownOnceLeft);
    const QTemporaryDir dir;
    const QString control = QStringLiteral("Text%1").arg(field);
    QByteArray saved[2];
    for (const model::LengthUnit unit : {model::LengthUnit::Metres, model::LengthUnit::Feet}) {
        // Built by hand because the locale varies by row. The design and the messages are declared
        // first, as the session works on them and has to be destroyed before them.
        model::Design design;
        RecordingMessageSink messages;
        session::PrincipalSession session(design, messages, locale);
        session.setLengthUnit(unit);
        session.menuNew();
        session.newDesignOk();
        const bool inFeet = unit == model::LengthUnit::Feet;
        // A new design opens fields 1 to 4 only once the distance to floor passes its check, so
        // that is entered first. Both runs need the same distance: 40 ft in one, the 12.192 m it
        // comes to in the other.
        if (field != 13)
            session.enterField(13, inFeet ? QStringLiteral("40")
                                          : model::storedLengthText("40", model::LengthUnit::Feet, locale));
        session.typeText(control, inFeet ? typedInFeet : typedInMetres);
        // Until the field is left it shows what was typed, as typed.
        QCOMPARE(session.fieldText(field), inFeet ? typedInFeet : typedInMetres);
        QVERIFY(session.validateField(field));
        session.leaveField(field);
        QCOMPARE(design.numberField(field).text(), typedInMetres);
        if (inFeet)
            QCOMPARE(session.fieldText(field), shownOnceLeft);
        const QString path = dir.filePath(QStringLiteral("%1.ini").arg(static_cast<int>(unit)));
        QVERIFY(session.saveAs(path));
        saved[static_cast<int>(unit)] = readBytes(path);
    }
    QCOMPARE(saved[1], saved[0]);
}

void TestLengthUnits::backToMetresShowsWhatItShowedBefore()
{
    SessionFixture f;
    // A copy, not a reference, since the session's own controls change with the unit.
    const session::PrincipalControls before = f.session.controls();
    f.session.setLengthUnit(model::LengthUnit::Feet);
    QCOMPARE(f.session.controls().coordinatesTitle, QStringLiteral("Coordinates (ft)"));
    QCOMPARE(f.session.controls().captions.Label35, QStringLiteral("32.81"));
    QCOMPARE(f.session.controls().captions.Label36, QStringLiteral("16.40"));
    f.session.setLengthUnit(model::LengthUnit::Metres);
    QCOMPARE(f.session.controls().coordinatesTitle, before.coordinatesTitle);
    QCOMPARE(f.session.controls().captions.Label35, before.captions.Label35);
    QCOMPARE(f.session.controls().captions.Label37, before.captions.Label37);
    QCOMPARE(f.session.controls().captions.Label36, before.captions.Label36);

    // A typed text not yet accepted is shown again in the new unit, from the value it gave the design.
    openTheatre(f);
    f.session.pointerOverPicture1(overSideView);
    // The pointer is not moved again, so the readout has to come back to this text through both
    // changes of unit by itself.
    const QString x = f.session.controls().Label46;
    const QString distance = f.session.fieldText(13);
    f.session.setLengthUnit(model::LengthUnit::Feet);
    // Typed but neither validated nor left, and still it reaches the design: 50 x 0.3048 is 15.24.
    f.session.typeText(QStringLiteral("Text13"), QStringLiteral("50"));
    f.session.setLengthUnit(model::LengthUnit::Metres);
    QCOMPARE(f.session.fieldText(13), QStringLiteral("15.24"));
    QCOMPARE(f.session.controls().Label46, x);
    // Shows that the typed value replaced the loaded one; were the two equal, the check of 15.24
    // would prove nothing.
    QVERIFY(distance != f.session.fieldText(13));
}

void TestLengthUnits::earHeightIsTypedInFeet_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<double>("metres"); // the ear height the design holds after, < 0: as it was
    QTest::newRow("five feet") << "5"
                               << "" << 1.524;
    // "<shown>" is replaced by the text in the box itself. Entering it must not change the value
    // through rounding: 1.2 m, for instance, is shown as 3.94 ft, and that is 1.200912 m.
    QTest::newRow("the shown text again") << "<shown>"
                                          << "" << -1.0;
    // The limit of 9.84 ft is 3 m, and 9.9 ft is 3.018 m.
    QTest::newRow("above the highest in feet") << "9.9"
                                               << "The ear height must be a number from 0 to 9.84 ft" << -1.0;
    // Taken as metres, 3 would be held as it stands; in feet it is 3 x 0.3048 = 0.9144 m.
    QTest::newRow("three feet, no metres") << "3"
                                           << "" << 0.9144;
}

void TestLengthUnits::earHeightIsTypedInFeet()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(double, metres);
    SessionFixture f;
    f.session.setLengthUnit(model::LengthUnit::Feet);
    openTheatre(f);
    const float before = f.design.options.earHeight;
    session::SplSession& calculator = f.session.spl();
    const QString text =
        typed == QLatin1String("<shown>") ? calculator.controls().options.earHeight.text : typed;
    const session::ActionResult result = calculator.enterOption(session::OptionField::EarHeight, text);
    QCOMPARE(result.isDone(), refusal.isEmpty());
    if (!refusal.isEmpty())
        QVERIFY2(f.messages.texts().contains(refusal), qPrintable(f.messages.texts().join(" | ")));
    // A negative number in the table means that the value must stay as it was. The design holds a
    // float, so an expected height is brought to single precision before it is compared.
    if (metres < 0)
        QCOMPARE(f.design.options.earHeight, before);
    else
        QCOMPARE(f.design.options.earHeight, model::toSingle(metres));
}

void TestLengthUnits::plotMarksTheDistancesInTheUnit_data()
{
    QTest::addColumn<model::LengthUnit>("unit");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("otherCaption");
    QTest::newRow("metres") << model::LengthUnit::Metres << "Distance from the array (m)"
                            << "Distance from the array (ft)";
    QTest::newRow("feet") << model::LengthUnit::Feet << "Distance from the array (ft)"
                          << "Distance from the array (m)";
}

void TestLengthUnits::plotMarksTheDistancesInTheUnit()
{
    QFETCH(model::LengthUnit, unit);
    QFETCH(QString, caption);
    QFETCH(QString, otherCaption);
    const QTemporaryDir dir;
    SessionFixture f;
    f.session.setLengthUnit(unit);
    QVERIFY(f.session.menuLoad(QStringLiteral(EXAMPLES_DIR "/theatre.ini")).isDone());
    QVERIFY(f.session.pressSplCalculator().isDone());
    QVERIFY(f.session.spl().pressStart().isDone());
    const coverage::LevelPlot plot = f.session.coverage().plot();
    QCOMPARE(plot.unit, unit);
    QVERIFY(!plot.empty());
    // The curves keep metres whatever the unit: the same as in metres.
    SessionFixture metres;
    QVERIFY(metres.session.menuLoad(QStringLiteral(EXAMPLES_DIR "/theatre.ini")).isDone());
    QVERIFY(metres.session.pressSplCalculator().isDone());
    QVERIFY(metres.session.spl().pressStart().isDone());
    QCOMPARE(plot.xMax, metres.session.coverage().plot().xMax);
    QCOMPARE(plot.curves.front().runs, metres.session.coverage().plot().curves.front().runs);
    const QString path = dir.filePath(QStringLiteral("plot.svg"));
    QVERIFY(f.session.coverage().writePlot(path));
    const QByteArray svg = readBytes(path);
    QVERIFY2(svg.contains(caption.toUtf8()), svg.left(300).constData());
    QVERIFY(!svg.contains(otherCaption.toUtf8()));
}

// The coverage window's plot and the auto splay's are marked anew as the unit changes, their curves as they
// were.
void TestLengthUnits::plotsShownFollowAChangeOfUnit()
{
    SessionFixture f;
    QVERIFY(f.session.menuLoad(QStringLiteral(EXAMPLES_DIR "/club.ini")).isDone());
    session::AutoSplaySession& autoSplay = f.session.autoSplay();
    coverage::AutoSplaySettings settings;
    settings.bands = {1000};
    QVERIFY(autoSplay.optimiseNow(settings).isDone());
    QVERIFY(f.session.pressSplCalculator().isDone());
    QVERIFY(f.session.spl().pressStart().isDone());
    session::CoverageSession& coverage = f.session.coverage();
    // Copies, as the sessions' own plots are marked anew in each pass of the loop.
    const coverage::LevelPlot coverageBefore = coverage.plot();
    const coverage::LevelPlot autoSplayBefore = autoSplay.plot();
    QVERIFY(!coverageBefore.empty() && !autoSplayBefore.empty());
    // Feet comes first: the session starts in metres, so each pass is a real change of unit.
    for (const model::LengthUnit unit : {model::LengthUnit::Feet, model::LengthUnit::Metres}) {
        // New spies in each pass, so a signal from the pass before cannot satisfy the checks.
        QSignalSpy coverageChanged(&coverage, &session::CoverageSession::changed);
        QSignalSpy autoSplayChanged(&autoSplay, &session::AutoSplaySession::changed);
        const int version = autoSplay.plotVersion();
        f.session.setLengthUnit(unit);
        QVERIFY(!coverageChanged.isEmpty());
        QVERIFY(!autoSplayChanged.isEmpty());
        QVERIFY(autoSplay.plotVersion() != version);
        // std::pair holds the plots by value, so the loop's references stay valid through the
        // comparisons. Both passes are compared with the plots taken in metres, and only the unit
        // may differ.
        for (const auto& [now, before] :
             {std::pair{coverage.plot(), coverageBefore}, std::pair{autoSplay.plot(), autoSplayBefore}}) {
            QCOMPARE(now.unit, unit);
            QCOMPARE(now.curves.size(), before.curves.size());
            QCOMPARE(now.curves.front().runs, before.curves.front().runs);
            QCOMPARE(now.xMax, before.xMax);
        }
    }
}

// A probe's x typed in feet is held as its metres to six significant digits, as a field's length is, and
// shown again in feet; a text that is no number is refused naming feet.
void TestLengthUnits::probePlaceTypedInFeetIsKeptInMetres()
{
    SessionFixture f;
    f.session.setLengthUnit(model::LengthUnit::Feet);
    openTheatre(f);
    QVERIFY(f.session.setProbes({{QStringLiteral("Mix"), 12, 1.2}}).isDone());
    session::ProbeSession& probes = f.session.probes();
    // Column 1 is x; column 2, edited below, is y.
    QVERIFY(probes.editCell(0, 1, QStringLiteral("33.3")).isDone());
    // 33.3 x 0.3048 is 10.14984, held as 10.1498; going back to feet gives 33.2999, shown as
    // 33.30.
    QCOMPARE(f.design.probes[0].x, 10.1498);
    QCOMPARE(probes.controls().rows[0].x, QStringLiteral("33.30"));
    QCOMPARE(probes.controls().rows[0].y, QStringLiteral("3.94"));
    QCOMPARE(probes.controls().unit, QStringLiteral("ft"));
    QVERIFY(!probes.editCell(0, 2, QStringLiteral("high")));
    QCOMPARE(f.messages.shown.back().text, QStringLiteral("The y of probe \"Mix\" must be a number of feet"));
    QCOMPARE(f.design.probes[0].y, 1.2);
}

// Unlike the guiless main, this one creates a GUI application object when the GUI module is linked
// in. The moc file is included because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestLengthUnits)
#include "tst_length_units.moc"
