/*
 * Drives a calculator session without its window and checks that choosing a map style, palette,
 * level model, air loss or ear height changes the controls, the stored options and the computed
 * map together. A test sets options on its own fixture, runs the calculation through a shared
 * helper, then compares pictures, level grids, the colour scale or audience figures, either
 * between two runs or with the field model evaluated directly. Fields are tested both as typed and
 * as validated, since a typed value may still be refused when the run starts. Lists and bands are
 * chosen by zero-based index.
 */
#include "coverage/grid_layout.h"
#include "coverage/level_lookup.h"
#include "field/hang_input.h"
#include "field/point_levels.h"
#include "model/hang_geometry.h"
#include "session/spl_session.h"
#include "support/spl_fixture.h"

#include <QTest>

#include <cmath>
#include <utility>
#include <vector>

// Lets the enum travel through Qt Test's data table, where a column and its QFETCH need a
// registered type. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(session::OptionField)

namespace {

using session::OptionField;

// The first run's pictures and levels, for a second run to be compared with.
struct Run
{
    QImage picture;
    spl::Grid<float> levels;
};

// Opens the calculator, starts a run and keeps its results by value, so a later run on the same
// fixture can be compared with them. It can be called repeatedly on one fixture after options
// change.
Run runOf(SplFixture& f)
{
    f.spl.open();
    // A refused run ends the whole test program here, because QVERIFY cannot be used in a function
    // that returns a value. Tests that expect a refusal therefore call pressStart themselves.
    if (!f.spl.pressStart())
        qFatal("the run was refused");
    return {f.Picture44.image(), f.spl.state().matriudB};
}

// The shown map's level at a few points of the side view is the model's at the centre of the 0.3 m cell
// each point lies in.
void compareCellsWith(const session::SplSession& spl, const field::FieldInput& input)
{
    // A failed check below returns from this helper alone; the calling test is marked failed but
    // carries on after the call.
    for (const auto& [x, y] : {std::pair{10.0, 1.5}, {24.0, 0.2}, {0.4, 5.9}, {3.0, 9.0}}) {
        // The single-precision step is widened on purpose to match the map's own cell size, which
        // is slightly above 0.3. It decides the cell for points on an edge: 1.5 / res is just
        // under 5, so the row is 4 and its centre 4.5 x 0.3 = 1.35, not 1.65.
        const double res = 0.3f;
        const double cx = (std::floor(x / res) + 0.5) * res;
        const double cy = (std::floor(y / res) + 0.5) * res;
        // The point is given in side view metres and converted to the map's units, so the level is
        // read by the same path as for the pointer.
        const std::optional<float> shown = spl.levelAtPointer(spl.mapFrame()->toMapUnits(x, y));
        QVERIFY(shown);
        // The model's double is narrowed to single precision first, as the grid stores floats;
        // QCOMPARE then allows floats a small relative difference.
        QCOMPARE(*shown, model::toSingle(field::bandLevelAt(input, cx, cy)));
    }
}

} // namespace

// The calculator window's options: the map's style and palette, the air and the ear height.
class TestMapOptions : public QObject
{
    Q_OBJECT

private slots:
    void defaultsShowAsToday();
    void paletteListFollowsTheStyle();
    // Qt Test calls the slot ending in _data first to fill the table, then runs the slot of the
    // same name once per row. The two names must stay paired.
    void optionFieldChecks_data();
    void optionFieldChecks();
    void enterWithABadFieldComputesNothing();
    void modelListAndItsCount();
    void boxByBoxMapIsTheModelsLevelAtEachCell();
    void backToClassicGivesTheClassicMap();
    void drivesPlayInTheBoxByBoxMapAlone();
    void pointStyleChangesThePicture();
    void airLowersTheHighBands();
    void earHeightLiftsTheAudience();
    void loadedOptionsShowInTheFields();
};

void TestMapOptions::defaultsShowAsToday()
{
    SplFixture f;
    const session::MapOptionControls& c = f.spl.controls().options;
    QCOMPARE(c.mapStyleText, QStringLiteral("Class bands"));
    QCOMPARE(c.paletteText, QStringLiteral("Classes"));
    QCOMPARE(c.palette.items, QStringList({"Classes"}));
    QVERIFY(!c.lowestLevel.enabled && !c.highestLevel.enabled);
    QVERIFY(!c.airAbsorption);
    QCOMPARE(c.temperature.text, QStringLiteral("20"));
    QCOMPARE(c.humidity.text, QStringLiteral("50"));
    QVERIFY(!c.temperature.enabled && !c.humidity.enabled);
    QCOMPARE(c.earHeight.text, QStringLiteral("0"));
    QVERIFY(f.spl.mapOptions() == model::MapOptions());
    QVERIFY(f.spl.controls().Command1.enabled);
}

void TestMapOptions::paletteListFollowsTheStyle()
{
    SplFixture f;
    f.spl.chooseMapStyle(1);
    // This reference is read again after each later choice, so the test depends on the session
    // updating the same controls object in place.
    const session::MapOptionControls& c = f.spl.controls().options;
    QCOMPARE(c.mapStyleText, QStringLiteral("Level at each point"));
    QCOMPARE(c.palette.items, QStringList({"Classes", "Inferno", "Cividis"}));
    f.spl.choosePalette(2);
    QCOMPARE(c.paletteText, QStringLiteral("Cividis"));
    QVERIFY(c.lowestLevel.enabled && c.highestLevel.enabled);
    f.spl.typeOption(OptionField::LowestLevel, QStringLiteral("60"));
    f.spl.typeOption(OptionField::HighestLevel, QStringLiteral("110"));
    // The highest field alone is validated, yet the options checked next hold both ends of the
    // range.
    QVERIFY(f.spl.validateOption(OptionField::HighestLevel));
    QVERIFY(f.spl.mapOptions().levels == (model::LevelRange{60, 110}));
    // Back to the bands: the classes alone, the range gone.
    f.spl.chooseMapStyle(0);
    QCOMPARE(c.palette.items, QStringList({"Classes"}));
    QCOMPARE(c.paletteText, QStringLiteral("Classes"));
    QCOMPARE(c.lowestLevel.text, QString());
    // Comparing the whole structure proves that the palette and the range went back to their
    // defaults along with the style.
    QVERIFY(f.spl.mapOptions() == model::MapOptions());
}

void TestMapOptions::optionFieldChecks_data()
{
    QTest::addColumn<OptionField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: accepted
    // The result expected from validateOption. It is false just for text that is no number at all,
    // such as "warm"; a number out of range, an empty ear height or 6.5 frequencies gives a
    // message but still lets the focus go.
    QTest::addColumn<bool>("focusLeaves");
    const QString temperature = QStringLiteral("The temperature must be a number from -20 to 50 \u00b0C");
    const QString humidity = QStringLiteral("The humidity must be a number from 0 to 100 %");
    const QString ear = QStringLiteral("The ear height must be a number from 0 to 3 m");
    QTest::newRow("temperature -20") << OptionField::Temperature << "-20" << QString() << true;
    QTest::newRow("temperature 50") << OptionField::Temperature << "50" << QString() << true;
    QTest::newRow("temperature 50.5") << OptionField::Temperature << "50.5" << temperature << true;
    QTest::newRow("temperature text") << OptionField::Temperature << "warm" << temperature << false;
    QTest::newRow("humidity 0") << OptionField::Humidity << "0" << QString() << true;
    QTest::newRow("humidity 101") << OptionField::Humidity << "101" << humidity << true;
    QTest::newRow("ear 3") << OptionField::EarHeight << "3" << QString() << true;
    QTest::newRow("ear -0.1") << OptionField::EarHeight << "-0.1" << ear << true;
    QTest::newRow("ear empty") << OptionField::EarHeight << "" << ear << true;
    QTest::newRow("lowest above 200") << OptionField::LowestLevel << "201"
                                      << "The lowest level must be a number from 0 to 200 dB" << true;
    // The limit here is the highest level of 100 that the test body enters beforehand: 120 is
    // within 0 to 200 but not below 100, while 99.5 in a later row passes.
    QTest::newRow("lowest not below highest") << OptionField::LowestLevel << "120"
                                              << "The lowest level must be below the highest" << true;
    QTest::newRow("lowest empty until the start") << OptionField::LowestLevel << "" << QString() << true;
    QTest::newRow("lowest just below highest") << OptionField::LowestLevel << "99.5" << QString() << true;
    const QString count = QStringLiteral("The frequencies per band must be a whole number from 1 to 31");
    QTest::newRow("frequencies 1") << OptionField::Frequencies << "1" << QString() << true;
    QTest::newRow("frequencies 31") << OptionField::Frequencies << "31" << QString() << true;
    QTest::newRow("frequencies 0") << OptionField::Frequencies << "0" << count << true;
    QTest::newRow("frequencies 32") << OptionField::Frequencies << "32" << count << true;
    QTest::newRow("frequencies 6.5") << OptionField::Frequencies << "6.5" << count << true;
    QTest::newRow("frequencies text") << OptionField::Frequencies << "many" << count << false;
}

void TestMapOptions::optionFieldChecks()
{
    QFETCH(OptionField, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, focusLeaves);
    SplFixture f;
    // The choices up to the level model enable the fields that the rows type into. Without them a
    // bad value could pass unnoticed, as a bad count does under the classic model.
    f.spl.checkAirAbsorption(true);
    f.spl.chooseMapStyle(1);
    f.spl.choosePalette(1);
    f.spl.typeOption(OptionField::LowestLevel, QStringLiteral("50"));
    f.spl.typeOption(OptionField::HighestLevel, QStringLiteral("100"));
    f.spl.chooseLevelModel(1);
    // Taken before the row's text is typed, so that a refused value can be shown to leave the
    // stored options as they were.
    const model::MapOptions before = f.spl.mapOptions();
    f.spl.typeOption(field, text);
    QCOMPARE(f.spl.validateOption(field), focusLeaves);
    // Comparing the full list also catches a message shown twice, or one shown for an accepted
    // value.
    QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList() : QStringList({message}));
    QCOMPARE(f.spl.controls().Command1.enabled, message.isEmpty());
    if (!message.isEmpty())
        QVERIFY(f.spl.mapOptions() == before);
}

// "Model": the classic model by default, its count of frequencies taken only box by box.
void TestMapOptions::modelListAndItsCount()
{
    SplFixture f;
    const session::MapOptionControls& c = f.spl.controls().options;
    QCOMPARE(c.levelModel.items, QStringList({"Classic", "Box by box"}));
    QCOMPARE(c.levelModelText, QStringLiteral("Classic"));
    QCOMPARE(c.frequencies.text, QStringLiteral("7"));
    QVERIFY(!c.frequencies.enabled);
    // A bad count in the disabled field stops nothing.
    f.spl.typeOption(OptionField::Frequencies, QStringLiteral("0"));
    QVERIFY(f.spl.validateOption(OptionField::Frequencies));
    QVERIFY(f.messages.texts().isEmpty());
    // Box by box takes it, and refuses it.
    f.spl.chooseLevelModel(1);
    QCOMPARE(c.levelModelText, QStringLiteral("Box by box"));
    QVERIFY(c.frequencies.enabled);
    // The 0 typed while the field was disabled is still there, so enabling the field makes it
    // count at once and the start is barred before anything new is typed.
    QVERIFY(!f.spl.controls().Command1.enabled);
    // Typing and validating in one call; a good value also lifts the bar on the start button.
    QVERIFY(f.spl.enterOption(OptionField::Frequencies, QStringLiteral("3")));
    QVERIFY(f.spl.controls().Command1.enabled);
    QCOMPARE(f.spl.mapOptions().levelModel, model::MapModel::BoxByBox);
    QCOMPARE(f.spl.mapOptions().frequencies, 3);
    f.spl.chooseLevelModel(0);
    QCOMPARE(f.spl.mapOptions().levelModel, model::MapModel::Classic);
    QVERIFY(!c.frequencies.enabled);
}

// The map box by box, unturned, each cell the model's level at its centre, and the figures read from it.
void TestMapOptions::boxByBoxMapIsTheModelsLevelAtEachCell()
{
    SplFixture f;
    f.design.angles(1) = entered(QStringLiteral("6"));
    f.spl.chooseLevelModel(1);
    f.spl.chooseBand(*session::bandIndexOf(2000));
    runOf(f);
    QVERIFY(f.spl.mapFrame());
    QCOMPARE(f.spl.mapFrame()->angle, 0.0);
    const spl::CalculatorState& state = f.spl.state();
    QCOMPARE(state.resoluciox, 0.3f);
    // Out to the map picture's edges, 178 / 118 of the side view's width and 1.8 of its height, not beyond.
    QCOMPARE(state.numcolumnes, qint16(std::ceil(25 * 178.0 / 118 / 0.3f)));
    QCOMPARE(state.numfiles, qint16(std::ceil(7 * 1.8 / 0.3f)));
    std::vector<double> angles(8, 0.0);
    // The design counts its angles from 1 and this vector from 0, so this is the same 6 that was
    // entered at angles(1). The model must be built from the same hang as the session's, or the
    // cells would differ.
    angles[0] = 6;
    const model::HangGeometry hang(model::classicBoxType(), 6, angles, angles);
    field::BandOptions band;
    band.centre = 2000;
    const field::FieldInput input = field::fieldInputOf(hang, model::classicBoxType(), band);
    compareCellsWith(f.spl, input);
    // The loudest seats face the array: the audience's figures are read from this grid.
    const std::vector<coverage::AudienceLevel> seats = f.spl.audienceLevels();
    // Without this check an empty list would let the loop below pass having compared nothing.
    QVERIFY(!seats.empty());
    for (const coverage::AudienceLevel& seat : seats) {
        QVERIFY(seat.level);
        QCOMPARE(*seat.level, *coverage::levelAt(*f.spl.mapFrame(), coverage::GridLayout::of(state),
                                                 state.matriudB, seat.point.x, seat.point.y));
    }
}

void TestMapOptions::backToClassicGivesTheClassicMap()
{
    // A fixture that has never left the classic model gives the reference, so that anything the
    // box-by-box run leaves behind in the other fixture would show.
    SplFixture plain;
    const Run classic = runOf(plain);
    SplFixture f;
    f.spl.chooseLevelModel(1);
    const Run boxByBox = runOf(f);
    // Makes sure that the model switch had an effect; otherwise the comparison after switching
    // back would prove nothing.
    QVERIFY(boxByBox.picture != classic.picture);
    f.spl.chooseLevelModel(0);
    const Run again = runOf(f);
    QCOMPARE(again.picture, classic.picture);
    QVERIFY(again.levels.cells() == classic.levels.cells());
}

// Each box's gain, delay and polarity reach its own source in the box-by-box map; the classic map does not
// hear them.
void TestMapOptions::drivesPlayInTheBoxByBoxMapAlone()
{
    SplFixture plain;
    const Run classic = runOf(plain);
    SplFixture f;
    // The drives are set before the classic run, so its equality with the plain fixture's run
    // shows that they are ignored there.
    f.design.drives(1).gain = -6;
    f.design.drives(2).inverted = true;
    f.design.drives(3).delay = 0.4;
    const Run classicDriven = runOf(f);
    QCOMPARE(classicDriven.picture, classic.picture);
    QVERIFY(classicDriven.levels.cells() == classic.levels.cells());
    f.spl.chooseLevelModel(1);
    f.spl.chooseBand(*session::bandIndexOf(1000));
    runOf(f);
    const model::HangGeometry hang(model::classicBoxType(), 6, std::vector<double>(8, 0.0),
                                   std::vector<double>(8, 0.0));
    field::BandOptions band;
    band.centre = 1000;
    field::FieldInput input = field::fieldInputOf(hang, model::classicBoxType(), band);
    // Drives count from 1 and sources from 0, so drives(1) is sources[0]. An inverted drive is a
    // polarity of -1, and the design's delay is a thousand times the model's: 0.4 there is 0.0004
    // here.
    input.sources[0].gain = -6;
    input.sources[1].polarity = -1;
    input.sources[2].delay = 0.0004;
    compareCellsWith(f.spl, input);
}

void TestMapOptions::enterWithABadFieldComputesNothing()
{
    SplFixture f;
    f.spl.checkAirAbsorption(true);
    // Typed, and the default button pressed before the field was left.
    f.spl.typeOption(OptionField::Humidity, QStringLiteral("150"));
    f.spl.open();
    // The field was never validated, so the start itself has to check it. The reason returned must
    // be the same text as the one message shown.
    const session::ActionResult result = f.spl.pressStart();
    QVERIFY(!result);
    QCOMPARE(result.reason(), QStringLiteral("The humidity must be a number from 0 to 100 %"));
    QCOMPARE(f.messages.texts(), QStringList({result.reason()}));
    // No rows means that the refusal came before any grid was laid out.
    QCOMPARE(f.spl.state().numfiles, qint16(0));
    // Half a range is refused too.
    f.spl.typeOption(OptionField::Humidity, QStringLiteral("50"));
    f.spl.chooseMapStyle(1);
    f.spl.choosePalette(1);
    f.spl.typeOption(OptionField::LowestLevel, QStringLiteral("60"));
    QVERIFY(!f.spl.pressStart());
    QCOMPARE(f.spl.state().numfiles, qint16(0));
}

void TestMapOptions::pointStyleChangesThePicture()
{
    SplFixture f;
    const Run bands = runOf(f);
    QVERIFY(!f.spl.mapScale().continuous());
    f.spl.chooseMapStyle(1);
    const Run points = runOf(f);
    QVERIFY(points.picture != bands.picture);
    // The levels are the same; only their painting differs.
    QVERIFY(points.levels == bands.levels);
    f.spl.choosePalette(1);
    const Run inferno = runOf(f);
    QVERIFY(inferno.picture != points.picture);
    QVERIFY(f.spl.mapScale().continuous());
    // Both range fields are empty here, which is accepted, unlike half a range; the scale then
    // spans 40 dB of its own choosing.
    QCOMPARE(f.spl.mapScale().max - f.spl.mapScale().min, 40.0f);
    // Back to the bands: the very picture of the first run.
    f.spl.chooseMapStyle(0);
    QCOMPARE(runOf(f).picture, bands.picture);
}

void TestMapOptions::airLowersTheHighBands()
{
    SplFixture f;
    f.spl.chooseBand(19); // 8000 Hz
    const Run still = runOf(f);
    f.spl.checkAirAbsorption(true);
    const Run air = runOf(f);
    int lower = 0;
    // The grid's indices start at 1 and include the last row and column.
    for (int r = 1; r <= air.levels.rows(); ++r)
        for (int c = 1; c <= air.levels.columns(); ++c) {
            QVERIFY(air.levels(r, c) <= still.levels(r, c));
            // The comparison adds 1 for a cell that lost more than 10 dB. Nearer cells need only
            // be no louder than without air.
            lower += air.levels(r, c) < still.levels(r, c) - 10;
        }
    // 105 dB/km: more than 10 dB lost beyond some 95 m.
    QVERIFY(lower > 0);
    QVERIFY(air.picture != still.picture);
}

void TestMapOptions::earHeightLiftsTheAudience()
{
    SplFixture f;
    runOf(f);
    const std::vector<coverage::AudienceLevel> floor = f.spl.audienceLevels();
    f.spl.typeOption(OptionField::EarHeight, QStringLiteral("1.5"));
    QVERIFY(f.spl.validateOption(OptionField::EarHeight));
    QCOMPARE(f.spl.mapOptions().earHeight, 1.5f);
    // Read again without a second run: the new ear height applies to the audience figures from the
    // levels already computed.
    const std::vector<coverage::AudienceLevel> ears = f.spl.audienceLevels();
    // The loop indexes both lists together, so their sizes must agree first.
    QCOMPARE(ears.size(), floor.size());
    QVERIFY(!ears.empty());
    int differ = 0;
    for (std::size_t i = 0; i < ears.size(); ++i) {
        QCOMPARE(ears[i].point.x, floor[i].point.x);
        QCOMPARE(ears[i].point.y, floor[i].point.y + 1.5);
        // A seat that gains or loses its level counts as different too, since optionals are
        // compared. One changed seat is enough, as some may read an equal level at the new height.
        differ += ears[i].level != floor[i].level;
    }
    QVERIFY(differ > 0);
}

void TestMapOptions::loadedOptionsShowInTheFields()
{
    // A locale with a decimal comma, so that the texts below show whether the loaded numbers are
    // written in the user's format.
    SplFixture f(QLocale(QLocale::Spanish, QLocale::Spain));
    model::MapOptions options;
    options.style = model::MapStyle::PointLevels;
    options.palette = model::MapPalette::Inferno;
    options.levels = model::LevelRange{62.5f, 118};
    options.air = true;
    options.celsius = -5;
    options.earHeight = 1.2f;
    f.spl.setMapOptions(options);
    const session::MapOptionControls& c = f.spl.controls().options;
    QCOMPARE(c.mapStyleText, QStringLiteral("Level at each point"));
    QCOMPARE(c.paletteText, QStringLiteral("Inferno"));
    QCOMPARE(c.lowestLevel.text, QStringLiteral("62,5"));
    QCOMPARE(c.highestLevel.text, QStringLiteral("118"));
    // Loading the options has to enable the dependent fields too, just as ticking the air box by
    // hand does.
    QVERIFY(c.airAbsorption && c.temperature.enabled);
    QCOMPARE(c.temperature.text, QStringLiteral("-5"));
    QCOMPARE(c.earHeight.text, QStringLiteral("1,2"));
    // What the fields show is what a run takes.
    runOf(f);
    // The options must survive the trip through the fields unchanged: 62.5 is shown as "62,5" and
    // has to be read back as 62.5, not refused or rounded.
    QVERIFY(f.spl.mapOptions() == options);
    // With both ends given the scale takes them as they are, 55.5 dB wide, instead of the 40 dB
    // used when they are empty.
    QVERIFY(f.spl.mapScale() == (render::ColourScale{model::MapPalette::Inferno, 62.5f, 118}));
}

// Starts the tests with a core application and no GUI one, so they need no display. The moc
// include after it is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestMapOptions)
#include "tst_map_options.moc"
