#include "document/document.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>

Q_DECLARE_METATYPE(document::Clearance)

using Picks = QVector<QPair<int, QString>>;
// An edit made to a document, or to the design storage it is kept over.
using Edit = std::function<void(document::Document&, model::Design&)>;
Q_DECLARE_METATYPE(Edit)

namespace {

// Every placement of the two hangs, box by box, is the same.
bool samePlacements(const model::HangGeometry& a, const model::HangGeometry& b)
{
    if (a.boxCount() != b.boxCount() || a.stackLength() != b.stackLength())
        return false;
    const auto same = [](const model::BoxPlacement& p, const model::BoxPlacement& q) {
        return p.inclination == q.inclination && p.frontTop == q.frontTop && p.frontBottom == q.frontBottom &&
               p.frontMiddle == q.frontMiddle && p.axis == q.axis && p.rearTop == q.rearTop &&
               p.rearBottom == q.rearBottom;
    };
    for (int k = 1; k <= a.boxCount(); ++k)
        if (!same(a.drawn(k), b.drawn(k)) || !same(a.aimed(k), b.aimed(k)))
            return false;
    return true;
}

} // namespace

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    void picksKeepTheRunningSum_data();
    void picksKeepTheRunningSum();
    void raisedTiltTurnsAStoredHangWhole_data();
    void raisedTiltTurnsAStoredHangWhole();
    void clearanceAtTheFloor_data();
    void clearanceAtTheFloor();
    void notANumberIsRefused_data();
    void notANumberIsRefused();
    void modifiedFollowsTheSavedState();
    void redrawTellsTheFigureASaveWrites();
    void autoSplayAnglesAreOneChange();
    void aNewTypeMovesTheAnglesItLacks();
    void aBoxDriveIsAnEditOfTheBoxesInUse();
    void theHangIsBuiltOncePerChange_data();
    void theHangIsBuiltOncePerChange();
    void anUndoGivesBackTheHangOfItsDesign();
};

// Whatever the order of the picks, each box hangs at box 1's tilt plus the splays down to it, and LastAngle
// holds each box's own choice.
void TestDocument::picksKeepTheRunningSum_data()
{
    QTest::addColumn<Picks>("picks");
    QTest::newRow("splays down the hang") << Picks{{2, "2"}, {3, "4"}, {4, "6"}};
    QTest::newRow("a splay taken back") << Picks{{2, "5"}, {3, "3"}, {2, "1"}};
    QTest::newRow("the tilt after the splays") << Picks{{2, "2"}, {3, "2"}, {1, "4"}};
    QTest::newRow("the tilt lowered") << Picks{{1, "6"}, {2, "3"}, {1, "2"}};
    QTest::newRow("the last box") << Picks{{16, "6"}, {1, "1"}, {16, "0"}};
}

void TestDocument::picksKeepTheRunningSum()
{
    QFETCH(Picks, picks);
    document::Document doc(QLocale::c());
    doc.startUp();
    for (const auto& [box, text] : picks)
        QVERIFY(doc.pickAngle(box, text).isDone());
    double sum = 0;
    for (int k = 1; k <= model::mostBoxes; ++k) {
        sum += doc.design().angles(k).valueOr0();
        QVERIFY2(std::fabs(doc.design().anglescaixes(k).number().value_or(1e9) - sum) < 1e-9,
                 qPrintable(QStringLiteral("box %1").arg(k)));
        QCOMPARE(double(doc.design().LastAngle(k)), doc.design().angles(k).valueOr0());
    }
}

// A file written elsewhere may store box 1 at another inclination than its tilt choice. Raising the tilt then
// sets box 1 to it and turns the boxes below with it: each keeps its place relative to box 1, whatever the
// choice it is raised from.
void TestDocument::raisedTiltTurnsAStoredHangWhole_data()
{
    QTest::addColumn<double>("storedTop");
    QTest::addColumn<QString>("tilt");
    QTest::newRow("stored above the choice") << 10.0 << "6";
    QTest::newRow("stored below the choice") << 1.0 << "6";
    QTest::newRow("stored above the raised tilt") << 14.0 << "8";
}

void TestDocument::raisedTiltTurnsAStoredHangWhole()
{
    QFETCH(double, storedTop);
    QFETCH(QString, tilt);
    model::Design design;
    document::Document doc(design, QLocale::c());
    doc.startUp();
    QVERIFY(!doc.setBoxCount(3, QStringLiteral("3")).isRefused());
    // The choices say a tilt of 4 and no splay; the stored hang says otherwise.
    design.angles(1) = model::EnteredNumber(QStringLiteral("4"), QLocale::c());
    design.LastAngle(1) = 4;
    const double below[] = {0, 2, 5};
    for (int k = 1; k <= 3; ++k)
        design.anglescaixes(k) = storedTop + below[k - 1];
    QVERIFY(doc.pickAngle(1, tilt).isDone());
    const double top = doc.design().anglescaixes(1).number().value_or(-1);
    QCOMPARE(top, tilt.toDouble());
    for (int k = 2; k <= 3; ++k)
        QVERIFY2(std::fabs(doc.design().anglescaixes(k).number().value_or(-1) - top - below[k - 1]) < 1e-9,
                 qPrintable(QStringLiteral("box %1 at %2")
                                .arg(k)
                                .arg(doc.design().anglescaixes(k).number().value_or(-1))));
}

// The stack reaching down to the floor, exactly or beyond, is too low; any room under it fits.
void TestDocument::clearanceAtTheFloor_data()
{
    QTest::addColumn<int>("boxes");
    QTest::addColumn<double>("room"); // metres between the stack's bottom and the floor
    QTest::addColumn<document::Clearance>("expected");
    QTest::newRow("one box, a metre clear") << 1 << 1.0 << document::Clearance::Fits;
    QTest::newRow("eight boxes, 10 cm clear") << 8 << 0.1 << document::Clearance::Fits;
    QTest::newRow("eight boxes on the floor") << 8 << 0.0 << document::Clearance::TooLow;
    QTest::newRow("sixteen boxes through it") << 16 << -0.5 << document::Clearance::TooLow;
}

void TestDocument::clearanceAtTheFloor()
{
    QFETCH(int, boxes);
    QFETCH(double, room);
    QFETCH(document::Clearance, expected);
    document::Document doc(QLocale::c());
    doc.startUp();
    const double front = double(doc.design().box.alturacaixa);
    const double distance = boxes * front + room;
    QVERIFY(doc.setDistance(QString::number(distance + 20, 'g', 17)).isDone());
    const document::EditOutcome counted = doc.setBoxCount(boxes, QString::number(boxes));
    QVERIFY(!counted.isRefused());
    QCOMPARE(counted.clearance, document::Clearance::Fits);
    const document::EditOutcome lowered = doc.setDistance(QString::number(distance, 'g', 17));
    QCOMPARE(lowered.clearance, expected);
    QCOMPARE(lowered.isTooLow(), expected == document::Clearance::TooLow);
    QVERIFY(std::fabs(double(lowered.stackClearance) - room) < 1e-5);
    // The distance is taken either way: the calculator waits, the design holds what was entered.
    QCOMPARE(doc.design().distanciaterra.value().value_or(-1), distance);
}

void TestDocument::notANumberIsRefused_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("area 1 distance") << 1 << " The value must be a number";
    QTest::newRow("area 1 Z1") << 2 << "The value must be a number";
    QTest::newRow("area 2 distance") << 5 << " The value must be a number";
    QTest::newRow("area 3 length") << 12 << "The value must be a number";
    QTest::newRow("distance to floor") << 13 << "The value must be a number";
}

void TestDocument::notANumberIsRefused()
{
    QFETCH(int, field);
    QFETCH(QString, message);
    document::Document doc(QLocale::c());
    doc.startUp();
    doc.typeNumber(field, QStringLiteral("ten"));
    const document::EditOutcome outcome = doc.acceptNumber(field);
    QVERIFY(outcome.isRefused());
    QCOMPARE(outcome.refusal, message);
    QCOMPARE(doc.design().numberField(field).text(), QStringLiteral("ten"));
    QVERIFY(!doc.design().numberField(field).value());
}

void TestDocument::modifiedFollowsTheSavedState()
{
    document::Document doc(QLocale::c());
    doc.startUp();
    QSignalSpy changed(&doc, &document::Document::designChanged);
    QVERIFY(!doc.isModified());
    doc.setAreaField(2, model::AreaField::Length, QStringLiteral("12"));
    QVERIFY(doc.isModified());
    QVERIFY(!changed.isEmpty());
    doc.setAreaField(2, model::AreaField::Length, QStringLiteral("0"));
    QVERIFY(!doc.isModified());
    doc.setNames(QStringLiteral("Hall"), QString());
    QVERIFY(doc.isModified());
    doc.saved(QStringLiteral("/tmp/hall.ini"));
    QVERIFY(!doc.isModified());
    QCOMPARE(doc.path(), QStringLiteral("/tmp/hall.ini"));
}

// The maximum tilt is worked out by the redraw after an edit has been told, and a save writes it: the redraw
// tells it again when it moved, and only then.
void TestDocument::redrawTellsTheFigureASaveWrites()
{
    document::Document doc(QLocale::c());
    doc.startUp();
    doc.setDistance(QStringLiteral("10"));
    doc.setAreaField(1, model::AreaField::Distance, QStringLiteral("5"));
    doc.setAreaField(1, model::AreaField::Length, QStringLiteral("20"));
    QCOMPARE(doc.figures().inclinaciomax, QStringLiteral("0"));
    QSignalSpy changed(&doc, &document::Document::designChanged);
    doc.refreshFigures();
    QVERIFY(doc.figures().inclinaciomax != QStringLiteral("0"));
    QCOMPARE(changed.count(), 1);
    doc.refreshFigures();
    QCOMPARE(changed.count(), 1);
}

// Only angles the type offers are taken; the tilt may be kept.
void TestDocument::autoSplayAnglesAreOneChange()
{
    document::Document doc(QLocale::c());
    doc.startUp();
    doc.pickAngle(1, QStringLiteral("3"));
    QSignalSpy changed(&doc, &document::Document::designChanged);
    QVERIFY(doc.applyAngles(std::nullopt, {1, 2, 0.25, 4}).isDone());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(doc.design().angles(1).text(), QStringLiteral("3"));
    QCOMPARE(doc.design().angles(2).text(), QStringLiteral("1"));
    QCOMPARE(doc.design().angles(3).text(), QStringLiteral("2"));
    QCOMPARE(doc.design().angles(4).text(), QStringLiteral("0")); // no quarter degrees on the classic box
    QCOMPARE(doc.design().angles(5).text(), QStringLiteral("4"));
    QCOMPARE(doc.design().anglescaixes(5).number(), std::optional<double>(10.0));
}

// Half degrees and splays past the classic box's 6 degrees move to its nearest; the boxes below follow, and
// only the boxes in use are told of.
void TestDocument::aNewTypeMovesTheAnglesItLacks()
{
    document::Document doc(QLocale::c());
    doc.startUp();
    const model::BoxType* medium = nullptr;
    for (const model::BoxType& type : model::builtInBoxTypes())
        if (type.splays.step == 0.5)
            medium = &type;
    QVERIFY(medium);
    QVERIFY(doc.setBoxType(*medium, false).movedAngles.empty());
    doc.setBoxCount(2, QStringLiteral("2"));
    doc.pickAngle(2, QStringLiteral("2.5"));
    doc.pickAngle(3, QStringLiteral("8"));
    const document::EditOutcome outcome = doc.setBoxType(model::classicBoxType(), false);
    QCOMPARE(outcome.clearance, document::Clearance::Unchecked);
    QCOMPARE(outcome.movedAngles.size(), std::size_t(1));
    QCOMPARE(outcome.movedAngles.front().box, 2);
    QCOMPARE(doc.design().angles(2).text(), QStringLiteral("2"));
    QCOMPARE(doc.design().angles(3).text(), QStringLiteral("6"));
    QCOMPARE(doc.design().anglescaixes(3).number(), std::optional<double>(8.0));
    QCOMPARE(doc.design().box, model::classicBoxType());
}

// A drive is set only for a box in use, marks the design modified until it is put back, and a new design
// starts with every box at the defaults.
void TestDocument::aBoxDriveIsAnEditOfTheBoxesInUse()
{
    document::Document doc(QLocale::c());
    doc.startUp();
    QVERIFY(!doc.setBoxCount(4, QStringLiteral("4")).isRefused());
    doc.saved(QStringLiteral("four.ini"));
    QSignalSpy changed(&doc, &document::Document::designChanged);
    const document::EditOutcome beyond = doc.setBoxDrive(5, {-3, 0, false});
    QCOMPARE(beyond.refusal, QStringLiteral("Box 5 is not in use: the design has 4 boxes"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(doc.setBoxDrive(4, {-3, 1.5, true}).isDone());
    QCOMPARE(changed.count(), 1);
    QVERIFY(doc.design().drives(4) == (model::BoxDrive{-3, 1.5, true}));
    QVERIFY(doc.isModified());
    QVERIFY(doc.setBoxDrive(4, {}).isDone());
    QVERIFY(!doc.isModified());
    QVERIFY(doc.setBoxDrive(2, {0, 0, true}).isDone());
    doc.startNew();
    QVERIFY(doc.design().drives(2).isDefault());
}

// A change that moves the hang builds it once, however many readers then ask; a change that leaves it
// builds nothing. The redraw, the clearance check and the probes read that one value.
void TestDocument::theHangIsBuiltOncePerChange_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<int>("builds");
    const auto c = QLocale::c();
    QTest::newRow("a splay picked") << Edit([](document::Document& doc, model::Design&) {
        doc.pickAngle(2, QStringLiteral("4"));
    }) << 1;
    QTest::newRow("the tilt and splays of an auto splay")
        << Edit([](document::Document& doc, model::Design&) {
               doc.applyAngles(2.0, {1, 3});
           })
        << 1;
    QTest::newRow("the distance to floor")
        << Edit([](document::Document& doc, model::Design&) { doc.setDistance(QStringLiteral("12")); }) << 1;
    QTest::newRow("the distance typed, not yet taken")
        << Edit([](document::Document& doc, model::Design&) { doc.typeNumber(13, QStringLiteral("11")); })
        << 1;
    QTest::newRow("the box count") << Edit([](document::Document& doc, model::Design&) {
        doc.setBoxCount(5, QStringLiteral("5"));
    }) << 1;
    QTest::newRow("the box type") << Edit([](document::Document& doc, model::Design&) {
        for (const model::BoxType& type : model::builtInBoxTypes())
            if (type != doc.design().box) {
                doc.setBoxType(type, true);
                return;
            }
    }) << 1;
    QTest::newRow("the design set where it is kept") << Edit([c](document::Document&, model::Design& design) {
        design.distanciaterra = model::EnteredNumber(QStringLiteral("9"), c);
    }) << 1;
    QTest::newRow("an area's length") << Edit([](document::Document& doc, model::Design&) {
        doc.setAreaField(1, model::AreaField::Length, QStringLiteral("30"));
    }) << 0;
    QTest::newRow("the project's name") << Edit([](document::Document& doc, model::Design&) {
        doc.setNames(QStringLiteral("Hall"), QString());
    }) << 0;
    QTest::newRow("a box's gain") << Edit([](document::Document& doc, model::Design&) {
        doc.setBoxDrive(2, {-3, 0, false});
    }) << 0;
    QTest::newRow("a probe added") << Edit([](document::Document& doc, model::Design&) {
        doc.setProbes({{QStringLiteral("Mix"), 20, 1.2}});
    }) << 0;
    QTest::newRow("a splay picked again as it is")
        << Edit([](document::Document& doc, model::Design&) { doc.pickAngle(2, QStringLiteral("2")); }) << 0;
}

void TestDocument::theHangIsBuiltOncePerChange()
{
    QFETCH(Edit, edit);
    QFETCH(int, builds);
    model::Design design;
    document::Document doc(design, QLocale::c());
    doc.startUp();
    QVERIFY(doc.setDistance(QStringLiteral("10")).isDone());
    QVERIFY(doc.setBoxCount(3, QStringLiteral("3")).isDone());
    QVERIFY(doc.pickAngle(2, QStringLiteral("2")).isDone());
    doc.refreshFigures();
    const std::shared_ptr<const model::HangGeometry> before = doc.sharedHang();
    const int built = doc.hangBuilds();

    edit(doc, design);
    for (int reader = 0; reader < 3; ++reader) {
        (void)doc.hang();
        (void)doc.stackClearance();
        (void)doc.checkClearance();
    }
    doc.refreshFigures();
    QCOMPARE(doc.hangBuilds() - built, builds);
    QCOMPARE(doc.sharedHang() == before, builds == 0);
    // The redraw's figures hold the very value the other readers read.
    QCOMPARE(doc.figures().hang, doc.sharedHang());
    QVERIFY(samePlacements(doc.hang(), model::hangGeometryOf(doc.design())));
    // The front faces laid end to end: as many box heights as boxes.
    QCOMPARE(doc.hang().stackLength(),
             doc.design().boxCount() * static_cast<double>(doc.design().box.alturacaixa));
}

// An undo and a redo give every reader the hang of the design they bring back, the one it had, with nothing
// built again; a reader that took the hang before the undo keeps the hang it took.
void TestDocument::anUndoGivesBackTheHangOfItsDesign()
{
    document::Document doc(QLocale::c());
    doc.startUp();
    const std::shared_ptr<const model::HangGeometry> started = doc.sharedHang();
    QVERIFY(doc.setDistance(QStringLiteral("10")).isDone());
    // Back to the start, the first step of the history: the start's own hang.
    const int firstBuilt = doc.hangBuilds();
    doc.history().undo();
    QCOMPARE(doc.sharedHang(), started);
    QCOMPARE(doc.hangBuilds(), firstBuilt);
    doc.history().redo();
    QVERIFY(doc.setBoxCount(3, QStringLiteral("3")).isDone());
    const std::shared_ptr<const model::HangGeometry> straight = doc.sharedHang();
    QVERIFY(doc.pickAngle(2, QStringLiteral("6")).isDone());
    const std::shared_ptr<const model::HangGeometry> splayed = doc.sharedHang();
    QVERIFY(splayed != straight);
    const int built = doc.hangBuilds();

    doc.history().undo();
    QCOMPARE(doc.sharedHang(), straight);
    QCOMPARE(doc.hang().aimed(2).inclination, 0.0);
    QCOMPARE(doc.hang().aimed(3).inclination, 0.0);
    QVERIFY(samePlacements(doc.hang(), model::hangGeometryOf(doc.design())));
    doc.refreshFigures();
    QCOMPARE(doc.figures().hang, straight);
    // Taken before the undo, as a map's worker holds it: still the splayed hang, box 2 and box 3 turned 6°.
    QCOMPARE(splayed->aimed(2).inclination, 6.0);
    QCOMPARE(splayed->aimed(3).inclination, 6.0);
    QCOMPARE(splayed->drawn(3).inclination, 6.0);

    doc.history().redo();
    QCOMPARE(doc.sharedHang(), splayed);
    QVERIFY(samePlacements(doc.hang(), model::hangGeometryOf(doc.design())));
    QCOMPARE(doc.hangBuilds(), built);
}

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
