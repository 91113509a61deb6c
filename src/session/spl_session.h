#pragma once

#include "coverage/audience.h"
#include "coverage/grid_layout.h"
#include "coverage/map_frame.h"
#include "document/document.h"
#include "draw/area_line_ends.h"
#include "draw/pictures.h"
#include "model/length_unit.h"
#include "render/map_colours.h"
#include "session/action_result.h"
#include "session/band_list.h"
#include "session/control_state.h"
#include "session/live_map.h"
#include "session/map_option_controls.h"
#include "spl/calculator_state.h"
#include "spl/cell_inputs.h"
#include "spl/map_request.h"

#include <QLocale>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QThreadPool>

#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace draw {
class ImageSurface;
class SideView;
} // namespace draw

namespace session {

class BusyPointer;
class MessageSink;

// What the calculator window shows of its controls.
struct SplControls
{
    ListState Combo4;                              // the bands, "100 Hz" to "10000 Hz"
    QString Combo4Text = QStringLiteral("100 Hz"); // the band the list shows
    QString Text2 = QStringLiteral("500 W");       // the amplifier power, read-only
    ControlState Command1;                         // "START CALCULATOR"
    MapOptionControls options;                     // the map's style, palette, air and ear height
};

// A run's work into the given state and pictures: the map computed, painted and turned, and the colour
// scale it was painted in and the frame it was turned by (empty when it was not computed). The
// calculator's own run and a sweep's worker share it, so a sweep's maps are the run's maps bit for bit. Why
// the map was not computed, if so.
// The audience lines are drawn from areaLineEnds, the side view's of the redraw the request was made after.
spl::MapProblem computeMapInto(spl::CalculatorState& state, const spl::MapRequest& request,
                               const draw::AreaLineEnds& areaLineEnds, draw::Pictures pictures,
                               render::ColourScale& scale, std::optional<coverage::MapFrame>& frame);

// A sweep's band into a worker's state and pictures: the band and its half wavelength set as the calculator's
// band choice sets them, then the run's map. The frame it was turned by, or empty when it was not computed.
std::optional<coverage::MapFrame> computeBandInto(spl::CalculatorState& state, const spl::MapRequest& request,
                                                  const draw::AreaLineEnds& areaLineEnds,
                                                  draw::Pictures pictures, int hz);

// The painting part of a run, once the state holds the cells of the request's map (spl::computeMapCells): the
// map painted and turned, with the colour scale it was painted in and the frame it was turned by.
void paintMapInto(spl::CalculatorState& state, const spl::MapRequest& request,
                  const draw::AreaLineEnds& areaLineEnds, draw::Pictures pictures, render::ColourScale& scale,
                  std::optional<coverage::MapFrame>& frame);

// A picture of the same size, scale and retained drawing as one of the main window's, for a worker's private
// run of the map.
std::shared_ptr<draw::ImageSurface> likeness(draw::DrawingSurface& picture);

// Whom a session serves: the window, which shows its pictures and may compute a map at any moment, or the
// batch tool, which reads a picture only to write it and knows from its command line whether a map comes.
enum class SessionUse { Window, Batch };

// Grids for a first map, sized and every page of them written once on a thread of their own: fresh memory
// costs the first map a page fault for every 4 KiB it writes, which no later map of the same size pays.
std::future<spl::CalculatorState> startFirstGrids();

// The calculator window as data and actions: the band, the resolution, the calculator's state and the run
// that computes, paints and turns the level map. Created once beside the main window's session and only
// hidden when closed, so the band and every field survive between openings.
class SplSession : public QObject
{
    Q_OBJECT

public:
    // Keeps references to the design, its figures, the side view, the pictures and the sink, and reads none
    // of them before its first action, so they may still be under construction; it sets the design's
    // resolution to 0.3 m in the locale's own form as it is made.
    // Reads the design and its figures from the document and edits its options and resolution there.
    // The window's session makes the grids of a first map ready as it is made; a batch session once asked.
    SplSession(document::Document& document, const draw::SideView& sideView, draw::Pictures pictures,
               MessageSink& messages, const QLocale& locale, SessionUse use = SessionUse::Window);

    const SplControls& controls() const { return m_controls; }
    // The resolution field's text (Text1), metres: the rows' height.
    const QString& resolutionText() const { return m_design.resolution.text(); }
    // The resolution as the field shows it: the design's text in metres, or feet with three decimals.
    QString shownResolutionText() const;
    // The unit lengths are shown in, which the main window's View > Units sets.
    void setLengthUnit(model::LengthUnit unit);
    model::LengthUnit lengthUnit() const { return m_lengthUnit; }
    const spl::CalculatorState& state() const { return m_state; }
    // The main window's pictures the run paints into.
    const draw::Pictures& pictures() const { return m_pictures; }
    // The threads the calculator's runs share their rows among, lent to other runs of its maps (a sweep's
    // worker): a pool takes work from any thread.
    QThreadPool& rowThreads() { return m_rowThreads; }
    // How the last map computed was turned onto the shown picture; empty until a run has computed one.
    const std::optional<coverage::MapFrame>& mapFrame() const { return m_mapFrame; }
    // The audience's levels read from the last map computed, listenerHeight metres above the areas'
    // lines; empty without a map.
    std::vector<coverage::AudienceLevel> audienceLevels(double listenerHeight) const;
    // The same at the listeners' ear height of the design's options.
    std::vector<coverage::AudienceLevel> audienceLevels() const
    {
        return audienceLevels(m_design.options.earHeight);
    }
    // The audience areas in use, each of which audienceLevels() reads, though it may give it no point.
    int audienceAreas() const;
    // The shown map's level (dB) at a point of Picture44 (its user units), read as the audience's are;
    // empty beyond the map or while no map is shown.
    std::optional<float> levelAtPointer(QPointF point) const;

    // Whether the window is showing (modally, over the main window).
    bool shown() const { return m_shown; }

    // Where the busy pointer is shown during a run; none by default.
    void setBusyPointer(BusyPointer* pointer) { m_pointer = pointer; }

    // The main window opens the calculator.
    void open();
    // A band picked in Combo4 (index into its items).
    void chooseBand(int index);
    // The resolution field's text changed (the window's field is read-only; the batch tool may set it).
    void typeResolution(const QString& text);
    // The focus leaves the resolution field: false keeps it there. Enables "START CALCULATOR" for a
    // resolution of 0.1 to 1 m and disables it, with a message, otherwise.
    bool validateResolution();
    // The whole user action on the resolution field: type the text and leave. Refused with the field's
    // message for every text that disables "START CALCULATOR".
    ActionResult enterResolution(const QString& text);
    // Starts making the grids of a first map ready on a thread of their own, unless that has been started.
    void prepareFirstMap();
    // Takes grids made ready before the session was made (startFirstGrids) for its first map, unless it
    // has started making its own.
    void takeFirstGrids(std::future<spl::CalculatorState> grids);
    // Off, "START CALCULATOR" computes its map and leaves everything read from it (the cells, the frame the
    // audience is read through, the colour scale, the turned corners, the pictures' user heights) as a
    // painted map leaves it, but paints nothing: for a batch run that writes no picture.
    void setPaintsMaps(bool on) { m_paintsMaps = on; }
    // "START CALCULATOR": computes the map and paints it, turned, into the main window's map picture.
    // Refused, with the reason shown, when the map cannot be computed; refused silently while the button
    // is disabled.
    ActionResult pressStart();
    // The same run for a map that is not shown: the cells and the frame the audience is read through, as
    // pressStart leaves them, while the pictures keep the map they show and no map is announced. For a sweep
    // of the batch tool: every band's figures, and only the last band's picture, after a run of pressStart
    // has painted the same design once.
    ActionResult computeUnshown();
    // "Close".
    void pressClose();

    // The map's style, palette, air and ear height as the design holds them.
    const model::MapOptions& mapOptions() const { return m_design.options; }
    // The option fields showing the design's options again, after an undo or a redo.
    void showMapOptions();
    // The palette and level range of the map last painted: the classes until a map is painted.
    const render::ColourScale& mapScale() const { return m_scale; }
    // The main window's legend for the map last painted.
    MapLegend mapLegend() const;
    // Options a loaded design or the batch tool brings, already checked; the fields show them.
    void setMapOptions(const model::MapOptions& options);
    // An item picked in the "Map" list (index 0 "Class bands", 1 "Level at each point"); the bands take
    // the classes' colours alone.
    void chooseMapStyle(int index);
    // An item picked in the "Palette" list (index into its items).
    void choosePalette(int index);
    // An item picked in the "Model" list (index 0 "Classic", 1 "Box by box"): the level model the next
    // maps are computed by.
    void chooseLevelModel(int index);
    // The check box "Air absorption".
    void checkAirAbsorption(bool on);
    // The user typed into one of the options' fields.
    void typeOption(OptionField which, const QString& text);
    // The focus leaves an option's field: false keeps it there (a text that is not a number). A value out
    // of its range is refused with a message naming the range, and "START CALCULATOR" is disabled until
    // every field holds a good value.
    bool validateOption(OptionField which);
    // The whole user action on an option's field: type the text and leave. Refused with the field's message.
    ActionResult enterOption(OptionField which, const QString& text);

    // The request a run would make of the current design; the run lends it the calculator's row threads.
    spl::MapRequest request() const;
    // The audience lines of the side view's last redraw, in the map pictures' user units, which a run
    // draws over its map.
    draw::AreaLineEnds areaLineEnds() const;

    // The side view was drawn again over the map: the map is no longer shown.
    void forgetMap();

    // "Live map": while on, every redraw of the side view is followed by the map of the redrawn design,
    // computed away from this thread; off (the default), the map stays until the next redraw clears it.
    bool liveMap() const { return m_liveMapOn; }
    void setLiveMap(bool on);
    // The side view has just been redrawn. With Live map on, starts the current design's map, giving up the
    // one still being computed for an earlier design; refusal, when not empty, is why no map can be
    // computed for this design at all. The map is painted when its cells are ready, without a busy pointer
    // or a message: a refusal shows in liveMapStatus().
    // When prepareRedraw has started the map, only lets it be painted.
    void followRedraw(const QString& refusal = QString());
    // The side view is about to be redrawn for a changed design, with the design's figures already
    // refreshed: with Live map on, starts the design's map as followRedraw would, so that its cells are
    // computed on the row threads while the side view is drawn (the request reads the figures and the
    // pictures' scales, which the redraw leaves as they are). The map is not painted before followRedraw.
    void prepareRedraw(const QString& refusal = QString());
    // Why the live map of the last redrawn design was refused; empty when it is painted, on its way, or
    // Live map is off.
    const QString& liveMapStatus() const { return m_liveMapStatus; }
    // Whether a live map is being computed.
    bool liveMapBusy() const { return m_liveMap.busy(); }
    // How many live maps have had their cells computed. A change that leaves every input of the classic
    // cells as the shown map's were (box 1's tilt only turns the map) paints the cells already held.
    int liveCellsComputed() const { return m_liveCellsComputed; }

signals:
    void changed();
    // A live map has been painted into the main window's pictures (after mapComputed).
    void liveMapPainted();
    // A run has computed a map and shown it.
    void mapComputed();
    // The shown map was drawn over.
    void mapCleared();
    // Lengths are read in another unit now: what shows one is drawn again.
    void lengthUnitChanged();

private:
    // A live map computed off the GUI thread into `cells`: taken and painted, or its problem shown.
    // No cells: the state's own are the request's.
    void showLiveMap(spl::MapProblem problem, spl::CalculatorState* cells, const spl::MapRequest& request);
    // Whether the state holds the complete classic cells of the request's map in the state's band.
    bool holdsCellsOf(const spl::MapRequest& request) const;
    // "START CALCULATOR", the map painted or not.
    ActionResult start(bool painted);
    // The run's map computed, painted and turned in this session's state (or only computed, with the frame
    // the painting would leave); why not, if so.
    spl::MapProblem computeMap(const spl::MapRequest& request, bool painted);
    // The resolution field's refusal, empty for a resolution of 0.1 to 1 m.
    QString resolutionRefusal() const;
    // The options' fields as the options hold them.
    void showOptions();
    // An option field's refusal, empty for a good value or a disabled field.
    QString optionRefusal(OptionField which) const;
    bool optionFieldsAccepted() const;
    // The first refusal of any option field, or of a level range with one end only.
    QString firstOptionRefusal() const;
    // The values of the fields that hold good ones into the options.
    void takeOptionFields();
    void warn(const QString& text);
    // The grids made ready for the first map lent to the state before a run, and taken back from a run
    // that computed no map, so that a refused map leaves the state as it was.
    void lendFirstGrids();
    void keepFirstGrids(spl::MapProblem problem);

    document::Document& m_document;
    const model::Design& m_design;
    const model::DesignFigures& m_figures;
    const draw::SideView& m_sideView;
    draw::Pictures m_pictures;
    MessageSink& m_messages;
    QLocale m_locale;
    model::LengthUnit m_lengthUnit = model::LengthUnit::Metres;
    // The ear height's text as the options last showed it, in the shown unit.
    QString m_shownEarHeight;
    BusyPointer* m_pointer = nullptr;
    SplControls m_controls;
    spl::CalculatorState m_state;
    // What the state's cells were computed from, when they are a complete classic map; empty otherwise.
    std::optional<spl::CellInputs> m_stateInputs;
    int m_liveCellsComputed = 0;
    std::optional<coverage::MapFrame> m_mapFrame;
    coverage::GridLayout m_layout; // of the shown map, kept for the pointer's lookups
    // The colours of the map last painted.
    render::ColourScale m_scale;
    // One thread per core, kept for the whole run of the program: starting them for each map would cost
    // more than computing the map's rows on them. Lending them to a run changes nothing shown.
    QThreadPool m_rowThreads;
    // Grids for the first map, sized and touched on a thread of their own as the session is made: fresh
    // memory costs the first map a page fault for every 4 KiB it writes, which no later map of the same size
    // pays. Taken by the first run that computes a map; the future's destructor waits for the thread.
    std::future<spl::CalculatorState> m_firstGrids;
    std::optional<spl::CalculatorState> m_readyGrids;
    bool m_firstGridsStarted = false;
    bool m_paintsMaps = true;
    bool m_shown = false;
    bool m_liveMapOn = false;
    QString m_liveMapStatus;
    // prepareRedraw has started the live map of the redraw under way.
    bool m_startedBeforeRedraw = false;
    // The audience lines of the redraw the live map on its way was started after.
    draw::AreaLineEnds m_liveLineEnds;
    // Declared last: destroyed first, so that no cells arrive for a session being taken apart.
    LiveMap m_liveMap{m_rowThreads,
                      [this](spl::MapProblem problem, spl::CalculatorState* cells,
                             const spl::MapRequest& request) { showLiveMap(problem, cells, request); }};
};

} // namespace session
