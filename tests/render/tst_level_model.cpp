#include "coverage/grid_layout.h"
#include "coverage/level_lookup.h"
#include "coverage/level_model.h"
#include "coverage/model_cells.h"
#include "render/map_turn.h"
#include "support/image_pictures.h"
#include "support/map_designs.h"

#include <QTest>

#include <vector>

Q_DECLARE_METATYPE(model::MapModel)

namespace {

// A request as the calculator makes it for the main window's pictures, the map's edges in metres included.
spl::MapRequest requestFor(const BoxAngles& angles, double top, float alturamax, float offsetmax,
                           model::MapModel which, ImagePictures& pictures)
{
    spl::MapRequest request = mapRequest(angles, top, alturamax, offsetmax);
    request.design.resolution = entered(0.3);
    request.design.options.levelModel = which;
    request.figures.maximumTilt = 12;
    request.view = render::mapViewOf(pictures.map());
    request.mapRight = 178 * static_cast<double>(offsetmax) / 118;
    request.mapTop = 212.4 * (static_cast<double>(alturamax) + 1) / 118;
    return request;
}

} // namespace

// A level model answers a point of the side view in metres with the level the painted, turned map shows
// there, holding no picture: its own frame is the frame the painting leaves on the pictures.
class TestLevelModel : public QObject
{
    Q_OBJECT

private slots:
    void pointsReadTheShownMap_data();
    void pointsReadTheShownMap();
    void theViewsFrameIsThePicturesFrame_data();
    void theViewsFrameIsThePicturesFrame();
};

void TestLevelModel::pointsReadTheShownMap_data()
{
    QTest::addColumn<model::MapModel>("which");
    QTest::addColumn<BoxAngles>("angles");
    QTest::addColumn<bool>("turned");
    QTest::newRow("classic, curved and tilted")
        << model::MapModel::Classic << BoxAngles{5, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6} << true;
    QTest::newRow("classic, straight and level") << model::MapModel::Classic << straightArray(8) << false;
    QTest::newRow("box by box, tilted") << model::MapModel::BoxByBox << BoxAngles{6, 2, 2, 4} << false;
}

void TestLevelModel::pointsReadTheShownMap()
{
    QFETCH(model::MapModel, which);
    QFETCH(BoxAngles, angles);
    QFETCH(bool, turned);
    ImagePictures pictures;
    const spl::MapRequest request = requestFor(angles, 10, 10, 38, which, pictures);
    const coverage::LevelModel& levels = coverage::levelModelOf(which);
    QCOMPARE(levels.turn(request) != 0, turned);
    const std::vector<QPointF> points = {{2, 1.2}, {12.5, 3}, {30, 1.6}, {37, 8}, {-20, 1}, {20, 40}};
    spl::CalculatorState cells = stateAt(1000);
    spl::MapProblem problem = spl::MapProblem::NotANumber;
    const std::vector<std::optional<float>> answered = levels.levelsAt(cells, request, points, &problem);
    QCOMPARE(problem, spl::MapProblem::None);
    QCOMPARE(answered.size(), points.size());

    // The map as a run computes and turns it into the pictures, read through the pictures' own frame.
    spl::CalculatorState shown = stateAt(1000);
    QCOMPARE(coverage::computeModelCells(shown, request), spl::MapProblem::None);
    render::Rotate(shown, request, pictures.Picture1, pictures.Picture44, pictures.Picture33,
                   levels.turn(request));
    const coverage::MapFrame frame = render::mapFrameOf(request, pictures.map(), levels.turn(request));
    const coverage::GridLayout layout = coverage::GridLayout::of(shown);
    int onTheMap = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::optional<float> read =
            coverage::levelAt(frame, layout, shown.matriudB, points[i].x(), points[i].y());
        QCOMPARE(answered[i], read);
        onTheMap += read.has_value();
    }
    // Beside the array and above the map's top edge there is no level; the audience's points have one.
    QCOMPARE(answered[4], std::optional<float>());
    QCOMPARE(answered[5], std::optional<float>());
    QCOMPARE(onTheMap, 4);
}

void TestLevelModel::theViewsFrameIsThePicturesFrame_data()
{
    QTest::addColumn<double>("angle");
    QTest::newRow("not turned") << 0.0;
    QTest::newRow("turned down") << 0.19;
    QTest::newRow("turned up") << -0.05;
}

void TestLevelModel::theViewsFrameIsThePicturesFrame()
{
    QFETCH(double, angle);
    ImagePictures pictures;
    const spl::MapRequest request =
        requestFor(straightArray(8, 10), 6, 6, 40, model::MapModel::Classic, pictures);
    const coverage::MapFrame fromView = coverage::mapFrameOf(request, angle);
    const coverage::MapFrame fromPictures = render::mapFrameOf(request, pictures.map(), angle);
    QCOMPARE(fromView.offsetmax, fromPictures.offsetmax);
    QCOMPARE(fromView.alturamax, fromPictures.alturamax);
    QCOMPARE(fromView.W1, fromPictures.W1);
    QCOMPARE(fromView.H1, fromPictures.H1);
    QCOMPARE(fromView.H44, fromPictures.H44);
    QCOMPARE(fromView.shown.origin, fromPictures.shown.origin);
    QCOMPARE(fromView.shown.perUnit, fromPictures.shown.perUnit);
    QCOMPARE(fromView.unturned.perUnit, fromPictures.unturned.perUnit);
    QCOMPARE(fromView.pivot, fromPictures.pivot);
    QCOMPARE(fromView.angle, fromPictures.angle);
    // The default view is the main window's.
    QCOMPARE(mapRequest(straightArray(8, 10), 6, 6, 40).view.pixels, request.view.pixels);
    QCOMPARE(mapRequest(straightArray(8, 10), 6, 6, 40).view.outer, request.view.outer);
    QCOMPARE(mapRequest(straightArray(8, 10), 6, 6, 40).view.units, request.view.units);
}

QTEST_GUILESS_MAIN(TestLevelModel)
#include "tst_level_model.moc"
