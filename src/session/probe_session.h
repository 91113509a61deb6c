#pragma once

#include "coverage/probe_figures.h"
#include "coverage/response_plot.h"
#include "io/status.h"
#include "session/action_result.h"
#include "session/control_state.h"
#include "session/worker_job.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace session {

class MessageSink;
class PrincipalSession;

// One row of the probe table as the window shows it: the name, and x and y in the unit lengths are read in
// (View > Units), in the locale's form.
struct ProbeRow
{
    QString name;
    QString x;
    QString y;
};

// One row of the arrivals table: the box, its distance (in the unit lengths are read in), its arrival time
// (ms) and its level alone (dB).
struct ArrivalRow
{
    QString box;
    QString distance;
    QString time;
    QString level;
};

// One row of the band table: the band's nominal centre and the probe's level in it.
struct BandRow
{
    QString band;  // "1000 Hz"
    QString level; // dB, "–" where there is none yet
};

// What the probe window shows, control by control.
struct ProbeControls
{
    std::vector<ProbeRow> rows;
    QString unit = QStringLiteral("m"); // the unit of x, y and the distances: "m" or "ft"
    int current = -1;                   // the row whose arrivals and bands are shown; -1 with no probes
    ControlState add;                   // "Add"
    ControlState remove;                // "Remove"
    ControlState place;                 // "Place probe"
    bool placing = false;      // "Place probe" is down: the next click in the side view places a probe
    bool snap = true;          // "Snap to the audience at ear height"
    bool relative = false;     // "Relative to the first probe" (else "Absolute")
    QString notice;            // why the figures are not all shown; empty when they are
    ControlState classicBands; // "Band levels from the classic maps", with the classic model
    bool sweeping = false;     // the classic sweep runs: its progress and "Cancel" are shown
    int sweepDone = 0;
    int sweepTotal = 0;
    ControlState exportPlot;          // "Export plot…"
    ControlState exportCsv;           // "Export CSV…"
    ControlState exportArrivals;      // "Export arrivals…"
    std::vector<ArrivalRow> arrivals; // the current probe's, box by box
    QString spread;                   // "Arrival spread: 0.432 ms", empty without arrivals
    std::vector<BandRow> bands;       // the current probe's, 100 Hz to 10 kHz
};

// The sentence the probe window shows with the classic model.
QString classicProbeNotice();

// The probe window as data and actions: the table of the design's probes and their edits, placing a probe
// by a click in the side view, and the figures of the probes heard box by box (computed again on every
// change while the window is open) or, with the classic model, their band levels read from the classic
// maps by a sweep on a worker thread. Owned by the main window's session; every change of the probes goes
// through its setProbes.
class ProbeSession : public QObject
{
    Q_OBJECT

public:
    ProbeSession(PrincipalSession& principal, MessageSink& messages);
    ~ProbeSession() override;

    const ProbeControls& controls() const { return m_controls; }
    // The box-by-box figures last computed; none with the classic model or a refused hang.
    const std::optional<coverage::ProbeFigures>& figures() const { return m_figures; }
    // The response plot of the figures, absolute or relative as chosen.
    coverage::ResponsePlot plot() const;

    // Tools > "Probes…": the window shows and its figures follow each change until it closes.
    void open();
    void close();
    bool isOpen() const { return m_open; }

    void add();
    void remove();
    void chooseRow(int row);
    // A table cell left: column 0 the name, 1 x, 2 y (in the unit lengths are read in, by the locale).
    // Refused with a message, the probe as it was, for a number that is none or a place the probes may not
    // take.
    ActionResult editCell(int row, int column, const QString& text);
    void pressPlace();
    void checkSnap(bool on);
    void chooseRelative(bool on);
    // A click in the side view at these metres: while placing, a probe there (on the audience's line at ear
    // height when snapping and near one); otherwise nothing. Whether the click was taken.
    bool clickSideView(QPointF metres);

    // With the classic model: the band levels of every probe from one classic map per band, off this
    // thread; progress through changed().
    ActionResult startClassicBands();
    void cancelClassicBands();

    io::Status writePlot(const QString& path) const;
    io::Status writeCsv(const QString& path) const;
    io::Status writeArrivals(const QString& path) const;

    // Computes the figures again and shows them, when the window is open.
    void follow();

signals:
    void changed();

private:
    using ClassicLevels = std::vector<std::vector<std::optional<float>>>;

    void showState();
    void finishSweep(ClassicLevels swept);
    ActionResult refuse(const QString& text);
    QString nextName() const;

    PrincipalSession& m_principal;
    MessageSink& m_messages;
    ProbeControls m_controls;
    bool m_open = false;
    std::optional<coverage::ProbeFigures> m_figures;
    // The classic band levels, probe by probe and band by band; none where not read.
    ClassicLevels m_classicBands;
    std::vector<model::Probe> m_classicProbes; // the probes the classic levels were read for
    // The classic sweep, its steps the bands read. Declared last: a running sweep is cancelled and waited
    // for before the rest of the session goes.
    WorkerJob m_sweep;
};

} // namespace session
