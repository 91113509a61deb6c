#include "session/spl_session.h"

#include "coverage/grid_layout.h"
#include "coverage/level_lookup.h"
#include "coverage/level_model.h"
#include "coverage/model_cells.h"
#include "draw/drawing_surface.h"
#include "draw/image_surface.h"
#include "draw/side_view.h"
#include "model/locale_number.h"
#include "render/map_painting.h"
#include "render/map_turn.h"
#include "render/point_painting.h"
#include "session/busy_pointer.h"
#include "session/message_sink.h"
#include "spl/air_absorption.h"
#include "spl/array_case.h"
#include "spl/cell_level.h"
#include "spl/map_cells.h"
#include "spl/map_grid.h"

#include <array>
#include <utility>

namespace session {

namespace {

// A band as the band list names it: "100 Hz".
QString bandText(int hz)
{
    return QStringLiteral("%1 Hz").arg(hz);
}

constexpr float defaultResolution = 0.3f; // metres

// The band a map is computed at, and its half wavelength at the state's speed of sound.
void setBand(spl::CalculatorState& state, int hz)
{
    state.frequencia = static_cast<qint16>(hz);
    state.landamig = model::toSingle(static_cast<double>(state.velso) / (2.0 * hz));
}

// The cells of the grids made ready for the first map: at the window's 0.3 m a grid has 1612 columns, and 100
// rows reach a highest point of about 15.7 m. A larger grid is sized afresh, as every grid was.
constexpr int firstGridColumns = 1612;
constexpr int firstGridRows = 100;

// Grids of firstGridRows x firstGridColumns cells, every page of them written once.
spl::CalculatorState touchedGrids()
{
    spl::CalculatorState grids;
    for (spl::Grid<float>* grid :
         {&grids.matriuX, &grids.matriuY, &grids.matriuSPL, &grids.matriuangle, &grids.matriudB})
        grid->resize(firstGridRows, firstGridColumns);
    grids.matriuNField.resize(firstGridRows, firstGridColumns);
    grids.matriuforaarray.resize(firstGridRows, firstGridColumns);
    return grids;
}

QString problemText(spl::MapProblem problem)
{
    switch (problem) {
    case spl::MapProblem::NotANumber:
        return QStringLiteral("The map needs a number in the distance to floor, in the resolution and in the "
                              "angle of every box in use");
    case spl::MapProblem::ArrayBelowGrid:
        return QStringLiteral("The array hangs too low for the map: its centre must lie above the floor");
    case spl::MapProblem::GridTooLarge:
        return QStringLiteral("The map would be too large to compute: lower the distance to floor or the "
                              "elevations of the areas");
    case spl::MapProblem::None:
        break;
    }
    return {};
}

} // namespace

std::future<spl::CalculatorState> startFirstGrids()
{
    return std::async(std::launch::async, touchedGrids);
}

std::shared_ptr<draw::ImageSurface> likeness(draw::DrawingSurface& picture)
{
    const QImage* image = picture.retainedImage();
    auto copy = std::make_shared<draw::ImageSurface>(image ? image->size() : QSize(1, 1),
                                                     QSizeF(picture.ScaleWidth(), picture.ScaleHeight()),
                                                     QSizeF(picture.Width(), picture.Height()));
    copy->setScale(picture.ScaleLeft(), picture.ScaleTop(), picture.ScaleWidth(), picture.ScaleHeight());
    copy->setAutoRedraw(picture.AutoRedraw());
    return copy;
}

SplSession::SplSession(document::Document& document, const draw::SideView& sideView, draw::Pictures pictures,
                       MessageSink& messages, const QLocale& locale, SessionUse use)
    : m_document(document)
    , m_design(document.design())
    , m_figures(document.figures())
    , m_sideView(sideView)
    , m_pictures(pictures)
    , m_messages(messages)
    , m_locale(locale)
{
    m_rowThreads.setExpiryTimeout(-1);
    if (use == SessionUse::Window)
        prepareFirstMap();
    for (const int hz : bandTable())
        m_controls.Combo4.items << bandText(hz);
    // 0.3 m in the locale's own form ("0,3" under a decimal comma), so that it always reads back as 0.3.
    m_document.typeResolution(model::formatGeneral(defaultResolution, m_locale));
    showOptions();
}

void SplSession::prepareFirstMap()
{
    if (m_firstGridsStarted)
        return;
    m_firstGridsStarted = true;
    m_firstGrids = startFirstGrids();
}

void SplSession::takeFirstGrids(std::future<spl::CalculatorState> grids)
{
    if (m_firstGridsStarted)
        return;
    m_firstGridsStarted = true;
    m_firstGrids = std::move(grids);
}

void SplSession::open()
{
    m_shown = true;
    emit changed();
}

void SplSession::chooseBand(int index)
{
    if (index < 0 || index >= m_controls.Combo4.items.size())
        return;
    m_controls.Combo4Text = m_controls.Combo4.items.at(index);
    for (const int hz : bandTable())
        if (m_controls.Combo4Text == bandText(hz))
            m_state.frequencia = static_cast<qint16>(hz);
    setBand(m_state, m_state.frequencia);
    // A live map on its way is of the band before: it would hand its band back with its cells.
    m_liveMap.cancel();
    emit changed();
}

void SplSession::typeResolution(const QString& text)
{
    m_document.typeResolution(text);
    emit changed();
}

QString SplSession::shownResolutionText() const
{
    return model::shownLengthText(resolutionText(), m_lengthUnit, m_locale, 3);
}

void SplSession::setLengthUnit(model::LengthUnit unit)
{
    if (unit == m_lengthUnit)
        return;
    m_lengthUnit = unit;
    showOptions();
    emit changed();
    emit lengthUnitChanged();
}

QString SplSession::resolutionRefusal() const
{
    const std::optional<double> value = m_design.resolution.value();
    if (!value)
        return QStringLiteral("The value must be a number");
    if (*value < 0)
        return QStringLiteral("Negative value!");
    if (*value < 0.1)
        return QStringLiteral("Too much low value!");
    if (*value > 1)
        return QStringLiteral("Too much high value!");
    return {};
}

bool SplSession::validateResolution()
{
    const QString refusal = resolutionRefusal();
    m_controls.Command1.enabled = refusal.isEmpty() && optionFieldsAccepted();
    emit changed();
    if (!refusal.isEmpty())
        warn(refusal);
    // Only a text that is not a number keeps the focus; the other refusals take "START CALCULATOR" away.
    return m_design.resolution.value().has_value();
}

ActionResult SplSession::enterResolution(const QString& text)
{
    typeResolution(text);
    validateResolution();
    if (!m_controls.Command1.enabled)
        return ActionResult::refused(resolutionRefusal());
    return ActionResult::done();
}

spl::MapRequest SplSession::request() const
{
    spl::MapRequest request;
    request.design = m_design;
    request.figures = m_figures;
    request.hang = m_document.sharedHang();
    request.view = render::mapViewOf(m_pictures);
    // The map pictures' edges in metres, as the painting scales them: the side view's width spans offsetmax.
    if (const double sideWidth = m_pictures.Picture1.ScaleWidth(); sideWidth > 0)
        request.mapRight = m_pictures.Picture44.ScaleWidth() * m_figures.offsetmax / sideWidth;
    request.mapTop =
        render::mapScaleHeight * (static_cast<double>(m_figures.alturamax) + 1) / render::sideViewScaleHeight;
    return request;
}

draw::AreaLineEnds SplSession::areaLineEnds() const
{
    return m_sideView.areaLineEnds();
}

ActionResult SplSession::pressStart()
{
    return start(true);
}

ActionResult SplSession::computeUnshown()
{
    return start(false);
}

ActionResult SplSession::start(bool painted)
{
    if (!m_controls.Command1.enabled)
        return ActionResult::refused(QStringLiteral("\"START CALCULATOR\" is not available"));
    // Enter presses the button while an option's field may still hold what was typed: nothing is computed
    // on a bad value.
    if (const QString refusal = firstOptionRefusal(); !refusal.isEmpty()) {
        warn(refusal);
        return ActionResult::refused(refusal);
    }
    takeOptionFields();
    // This run paints the current design's map: a live one on its way would only paint it again.
    m_liveMap.cancel();
    spl::MapRequest mapRequest = request();
    mapRequest.rowThreads = &m_rowThreads;
    // The grid reaches 1.5 x 200 = 300 m from the array, whatever the audience.
    m_state.distanciamax = 200;
    // Each run starts the pictures one pixel wide, whatever the last drawing left.
    draw::setDrawWidth(m_pictures, 1);
    // The boxes' power needs no setting: it comes with the design's box type.
    // The window goes while the map is computed; the busy pointer shows the work.
    m_shown = false;
    emit changed();
    spl::MapProblem problem = spl::MapProblem::None;
    {
        const BusyPointerGuard busy(m_pointer);
        problem = computeMap(mapRequest, painted);
    }
    if (problem != spl::MapProblem::None)
        warn(problemText(problem));
    // The window stays gone after the map, and after a warning that there is none.
    m_shown = false;
    emit changed();
    if (problem != spl::MapProblem::None)
        return ActionResult::refused(problemText(problem));
    return ActionResult::done();
}

spl::MapProblem computeMapInto(spl::CalculatorState& state, const spl::MapRequest& request,
                               const draw::AreaLineEnds& areaLineEnds, draw::Pictures pictures,
                               render::ColourScale& scale, std::optional<coverage::MapFrame>& frame)
{
    frame.reset();
    // The cells first, touching no picture, so that a refused map leaves the pictures as they were.
    if (const spl::MapProblem problem = coverage::computeModelCells(state, request);
        problem != spl::MapProblem::None)
        return problem;
    // The end of CalcularNearField's grid.
    draw::setDrawWidth(pictures, 1);
    paintMapInto(state, request, areaLineEnds, pictures, scale, frame);
    return spl::MapProblem::None;
}

std::optional<coverage::MapFrame> computeBandInto(spl::CalculatorState& state, const spl::MapRequest& request,
                                                  const draw::AreaLineEnds& areaLineEnds,
                                                  draw::Pictures pictures, int hz)
{
    setBand(state, hz);
    std::optional<coverage::MapFrame> frame;
    render::ColourScale scale;
    if (computeMapInto(state, request, areaLineEnds, pictures, scale, frame) != spl::MapProblem::None)
        return std::nullopt;
    return frame;
}

void paintMapInto(spl::CalculatorState& state, const spl::MapRequest& request,
                  const draw::AreaLineEnds& areaLineEnds, draw::Pictures pictures, render::ColourScale& scale,
                  std::optional<coverage::MapFrame>& frame)
{
    // The colours the options ask for, then the cells painted as class bands or as points.
    scale = render::colourScale(request.design.options, state);
    const bool boxByBox = request.design.options.levelModel == model::MapModel::BoxByBox;
    // The box-by-box levels rise and fall along a row, lobe by lobe: their bands are the cells themselves,
    // each in its class's colour, where the classic bands gather a row's cells of a class into one run.
    // The map turned by box 1's tilt over the side view; the frame keeps the turn, so that the figures read
    // each point where the picture shows it.
    // The box-by-box geometry already holds the tilt: its map is copied as computed.
    const double angle = coverage::levelModelOf(request.design.options.levelModel).turn(request);
    if (request.design.options.style == model::MapStyle::PointLevels || boxByBox) {
        render::paintLevelPointsAndTurn(state, request, pictures, scale, angle);
    } else {
        // The turn clears Picture44 before it copies the map onto it: only the unturned picture needs the
        // bands' pixels.
        render::FerDistribucionsSPL(state, request, pictures, state.numfiles, state.resoluciox,
                                    state.resolucioy, render::Painter::Fast,
                                    render::BandPictures::UnturnedOnly);
        render::Rotate(state, request, pictures.Picture1, pictures.Picture44, pictures.Picture33, angle);
    }
    frame = render::mapFrameOf(request, pictures, angle);
    // The audience lines last, over the turned map that would cover them.
    render::RepintarAreas(request, areaLineEnds, pictures);
}

namespace {

// Swaps the grids alone: the states' bands and figures stay.
void swapGrids(spl::CalculatorState& a, spl::CalculatorState& b)
{
    std::swap(a.matriuX, b.matriuX);
    std::swap(a.matriuY, b.matriuY);
    std::swap(a.matriuSPL, b.matriuSPL);
    std::swap(a.matriuangle, b.matriuangle);
    std::swap(a.matriudB, b.matriudB);
    std::swap(a.matriuNField, b.matriuNField);
    std::swap(a.matriuforaarray, b.matriuforaarray);
}

} // namespace

void SplSession::lendFirstGrids()
{
    // A map computed without them needs them no more.
    m_firstGridsStarted = true;
    if (m_firstGrids.valid())
        m_readyGrids = m_firstGrids.get();
    // A run sizes every grid before it writes a cell, and a grid sized smaller keeps its memory.
    if (m_readyGrids)
        swapGrids(m_state, *m_readyGrids);
}

void SplSession::keepFirstGrids(spl::MapProblem problem)
{
    if (!m_readyGrids)
        return;
    // A refusal comes before any grid is sized: the state's own grids come back as they were.
    if (problem != spl::MapProblem::None)
        swapGrids(m_state, *m_readyGrids);
    else
        m_readyGrids.reset();
}

spl::MapProblem SplSession::computeMap(const spl::MapRequest& request, bool painted)
{
    m_stateInputs.reset();
    lendFirstGrids();
    spl::MapProblem problem = spl::MapProblem::None;
    if (painted && m_paintsMaps) {
        problem =
            computeMapInto(m_state, request, m_sideView.areaLineEnds(), m_pictures, m_scale, m_mapFrame);
    } else {
        m_mapFrame.reset();
        problem = coverage::computeModelCells(m_state, request);
        const double angle = coverage::levelModelOf(request.design.options.levelModel).turn(request);
        // What a painting would leave that is read without looking at a picture.
        if (problem == spl::MapProblem::None && painted) {
            m_scale = render::colourScale(request.design.options, m_state);
            render::setMapScaleHeights(m_pictures);
            if (const std::optional<std::array<QPoint, 3>> corners = render::turnedCorners(
                    request, m_pictures.Picture1, m_pictures.Picture44, m_pictures.Picture33, angle))
                m_state.puntsdesti = *corners;
        }
        // The painting changes no picture's scale once a map has been painted, so the frame is the one
        // a painted run would leave.
        if (problem == spl::MapProblem::None)
            m_mapFrame = render::mapFrameOf(request, m_pictures, angle);
    }
    keepFirstGrids(problem);
    m_layout = problem == spl::MapProblem::None ? coverage::GridLayout::of(m_state) : coverage::GridLayout();
    if (problem == spl::MapProblem::None && request.design.options.levelModel == model::MapModel::Classic)
        m_stateInputs = spl::CellInputs::of(m_state, request);
    if (problem == spl::MapProblem::None && painted)
        emit mapComputed();
    return problem;
}

std::optional<float> SplSession::levelAtPointer(QPointF point) const
{
    if (!m_mapFrame)
        return std::nullopt;
    const QPointF metres = m_mapFrame->toMetres(point);
    return coverage::levelAt(*m_mapFrame, m_layout, m_state.matriudB, metres.x(), metres.y());
}

void SplSession::forgetMap()
{
    if (!m_mapFrame)
        return;
    m_mapFrame.reset();
    emit mapCleared();
}

void SplSession::setLiveMap(bool on)
{
    if (on == m_liveMapOn)
        return;
    m_liveMapOn = on;
    if (!on) {
        m_liveMap.cancel();
        m_liveMapStatus.clear();
    }
    emit changed();
}

void SplSession::prepareRedraw(const QString& refusal)
{
    if (!m_liveMapOn)
        return;
    // The audience lines the map is painted with are the redraw's: the map waits for them.
    m_liveMap.setDeliveryHeld(true);
    m_startedBeforeRedraw = false;
    followRedraw(refusal);
    m_startedBeforeRedraw = true;
}

void SplSession::followRedraw(const QString& refusal)
{
    if (std::exchange(m_startedBeforeRedraw, false)) {
        m_liveLineEnds = m_sideView.areaLineEnds();
        m_liveMap.setDeliveryHeld(false);
        return;
    }
    if (!m_liveMapOn)
        return;
    m_liveMapStatus = refusal;
    if (!refusal.isEmpty()) {
        m_liveMap.cancel();
        return;
    }
    spl::CalculatorState band;
    band.frequencia = m_state.frequencia;
    band.velso = m_state.velso;
    band.landamig = m_state.landamig;
    band.distanciamax = 200;
    m_liveLineEnds = m_sideView.areaLineEnds();
    const spl::MapRequest next = request();
    if (holdsCellsOf(next))
        m_liveMap.startWithHeldCells(next);
    else
        m_liveMap.start(next, band);
}

bool SplSession::holdsCellsOf(const spl::MapRequest& request) const
{
    if (!m_stateInputs || request.design.options.levelModel != model::MapModel::Classic)
        return false;
    // Laid on the state's own figures, in the band a live map is computed in.
    spl::CalculatorState figures = spl::figuresOf(m_state);
    figures.distanciamax = 200;
    return spl::laidCellInputs(figures, request) == m_stateInputs;
}

void SplSession::showLiveMap(spl::MapProblem problem, spl::CalculatorState* cells,
                             const spl::MapRequest& request)
{
    if (problem != spl::MapProblem::None) {
        m_liveMapStatus = problemText(problem);
        emit changed();
        return;
    }
    if (cells) {
        std::swap(m_state, *cells);
        m_layout = coverage::GridLayout::of(m_state);
        ++m_liveCellsComputed;
        m_stateInputs.reset();
        if (request.design.options.levelModel == model::MapModel::Classic)
            m_stateInputs = spl::CellInputs::of(m_state, request);
    }
    m_liveMapStatus.clear();
    draw::setDrawWidth(m_pictures, 1);
    paintMapInto(m_state, request, m_liveLineEnds, m_pictures, m_scale, m_mapFrame);
    emit mapComputed();
    emit changed();
    emit liveMapPainted();
}

std::vector<coverage::AudienceLevel> SplSession::audienceLevels(double listenerHeight) const
{
    if (!m_mapFrame)
        return {};
    const coverage::GridLayout layout = coverage::GridLayout::of(m_state);
    return coverage::readAudience(coverage::audiencePoints(m_design, layout, listenerHeight), *m_mapFrame,
                                  layout, m_state.matriudB);
}

int SplSession::audienceAreas() const
{
    return m_design.areaCount();
}

void SplSession::pressClose()
{
    m_shown = false;
    emit changed();
}

void SplSession::warn(const QString& text)
{
    m_messages.show({warningTitle(), text, MessageIcon::Critical});
}

} // namespace session
