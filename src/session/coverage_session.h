#pragma once

#include "coverage/band_average.h"
#include "coverage/level_plot.h"
#include "io/status.h"
#include "session/worker_job.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace session {

class MessageSink;
class SplSession;

// One row of the coverage table: an area at one band, or its average over a sweep.
struct CoverageRow
{
    int area = 0;
    int hz = 0;   // the band's centre; 0 for the average
    QString band; // "2000 Hz", or "Average"
    coverage::AreaStatistics figures;
};

// What the figures of an area without a single audience point say in their place.
QString noAudiencePoints();

// The coverage window as data and actions: the audience's levels of the shown map or of the last sweep,
// the table and plot made of them, the band the plot shows, and the sweep itself, which computes its bands
// on a worker thread. Owned beside the calculator's session; follows each map it computes and clears when
// the map is drawn over.
class CoverageSession : public QObject
{
    Q_OBJECT

public:
    CoverageSession(SplSession& spl, MessageSink& messages);
    ~CoverageSession() override;

    // Whether a map or a sweep is shown.
    bool available() const { return !m_bands.empty(); }
    const std::vector<coverage::BandLevels>& bands() const { return m_bands; }
    // The energy mean over the sweep's bands; empty for a single map.
    const std::vector<coverage::AudienceLevel>& average() const { return m_average; }

    // One row per area and band, then per area for the average.
    std::vector<CoverageRow> table() const;

    // What the band list offers: for a sweep "All bands", each band, "Average"; for one map its band.
    QStringList plotChoices() const;
    int plotChoice() const { return m_plotChoice; }
    void choosePlot(int index);
    // The plot of the chosen entry, its distances marked in the calculator's length unit.
    coverage::LevelPlot plot() const;

    // Shows a sweep whose bands were run one by one on this thread (the batch tool's way): each band's
    // levels, in the order run, and their average.
    void showSweep(std::vector<coverage::BandLevels> bands);
    // The auto splay's average curves before and after, offered as the last plot choice while a map or a
    // sweep is shown, until the next search replaces them; an empty plot takes the choice away.
    void showComparison(const coverage::LevelPlot& plot);
    // The same on a worker thread: progress as sweepProgress(), the last band shown when it ends. False,
    // with a message, when a sweep is running already or there is no map to sweep.
    bool startSweep(const QString& list);
    // Stops the running sweep after its current band; what was shown stays.
    void cancelSweep();
    bool sweeping() const { return m_sweep.running(); }
    int sweepDone() const { return m_done; }
    int sweepTotal() const { return m_total; }

    // The plot as an image (.png) or a drawing (.svg), by the extension; the table and the levels as CSV.
    // Each through io::OutputFile: a failure leaves the path as it was and says why.
    io::Status writePlot(const QString& path) const;
    io::Status writeTable(const QString& path) const;
    io::Status writeLevels(const QString& path) const;

signals:
    void changed();
    void sweepProgress(int done, int total);

private:
    coverage::LevelPlot chosenPlot() const;
    void showMap();
    void clear();
    void finishSweep(std::vector<coverage::BandLevels> swept, bool cancelled);
    void warn(const QString& text);

    SplSession& m_spl;
    MessageSink& m_messages;
    std::vector<coverage::BandLevels> m_bands;
    std::vector<coverage::AudienceLevel> m_average;
    int m_areaCount = 0; // the audience areas in use when the levels were read
    coverage::LevelPlot m_comparison;
    int m_plotChoice = 0;

    // The running sweep's bands; its steps are the bands the worker has read.
    std::vector<int> m_sweepBands;
    int m_done = 0;
    int m_total = 0;
    bool m_inSweep = false;
    // Declared last: a running sweep is cancelled and waited for before the rest of the session goes.
    WorkerJob m_sweep;
};

} // namespace session
