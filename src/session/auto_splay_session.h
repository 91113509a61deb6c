#pragma once

#include "coverage/auto_splay.h"
#include "session/action_result.h"
#include "session/control_state.h"
#include "session/worker_job.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <optional>
#include <vector>

namespace session {

class MessageSink;
class PrincipalSession;

// What the auto-splay window shows.
struct AutoSplayControls
{
    ListState Bands;     // the calculator's band, octaves 125 to 8000 Hz, or a list
    int bandsChoice = 1; // index into Bands.items
    QString BandList;    // the list typed for the last choice, as --bands takes it
    ControlState BandListField{false, false};
    bool KeepTilt = false; // "keep the tilt"
    ListState
        MaxSplay; // the largest splay allowed: the type's splays above 0, "1" to "6" for the classic box
    int maxSplayChoice = 5; // index into MaxSplay.items
    ListState Target;       // "Even", -1.5 or -3 dB per doubling, or a number
    int targetChoice = 0;   // index into Target.items
    QString TargetNumber;   // dB per doubling typed for the last choice, -6..0
    ControlState TargetField{false, false};
    bool EveryBoxOnAudience = true;   // "every box on the audience": a candidate that misses is none
    bool ShadeGains = false;          // "shade the gains": the proposal's boxes given gains too
    QString Model;                    // which model judges the candidates
    ControlState Optimise;            // "Optimise"
    ControlState Apply{false, false}; // "Apply": a proposal to apply
    ControlState Cancel;              // "Cancel": stops a search, else closes leaving the design as it is
    int progress = 0;                 // permille of the running search
    bool running = false;
    // "Spread 16.5 dB, Q90-Q10 9.8 dB, mean 108.0 dB, slope -2.1 dB/doubling, 14 of 16 boxes on the
    // audience" for the design as it stands
    QString before;
    QString after;        // the same for the proposal
    QString geometric;    // the same for the geometric start
    QStringList current;  // box by box: the tilt, then each splay, as the lists show them
    QStringList proposed; // the proposal's, beside them; empty without one
    QString gains;        // "Gains: 0 0 -0.5 -1 dB", box 1 first, for a shaded proposal; else empty
};

// The auto-splay window as data and actions: the bands and limits the search runs with, the search itself on
// a worker thread, its proposal beside the current angles, and applying it through the angle lists. Owned
// by the main window's session.
class AutoSplaySession : public QObject
{
    Q_OBJECT

public:
    AutoSplaySession(PrincipalSession& principal, MessageSink& messages);
    ~AutoSplaySession() override;

    const AutoSplayControls& controls() const { return m_controls; }
    const std::optional<coverage::AutoSplayResult>& result() const { return m_result; }
    // The average level along the audience before and after, for the last search's bands, its distances
    // marked in the calculator's length unit; empty without a proposal.
    coverage::LevelPlot plot() const;
    // Counts the plots made and the unit's changes, so that a window redraws only a plot that looks new.
    int plotVersion() const { return m_plotVersion; }
    // The bands the current choice stands for; empty, with the reason, when the typed list is wrong.
    std::vector<int> chosenBands(QString* error = nullptr) const;

    // The window opens: the current angles and the calculator's band are read afresh.
    void open();
    void chooseBands(int index);
    void typeBandList(const QString& text);
    void setKeepTilt(bool keep);
    void chooseMaxSplay(int index);
    void chooseTarget(int index);
    void typeTarget(const QString& text);
    void setEveryBoxOnAudience(bool every);
    void setShadeGains(bool shade);
    // dB per doubling: the target the current choice stands for; empty, with the reason, when the typed
    // number is wrong.
    std::optional<double> chosenTarget(QString* error = nullptr) const;

    // "Optimise": the search on a worker thread, with progress; the window stays usable. Refused, with a
    // message, without an open design, when the stack does not clear the floor, on a wrong band list or
    // while a search runs.
    ActionResult pressOptimise();
    // The same search on this thread, for the batch tool, and its proposal applied.
    ActionResult optimiseNow(const coverage::AutoSplaySettings& settings);
    // Stops a running search (nothing is proposed), or closes the window leaving the design untouched.
    void pressCancel();
    // "Apply": each proposed angle picked in its list, box 1 first, so that every rule of a pick runs; then
    // a shaded proposal's gains set as the boxes' gains.
    ActionResult pressApply();

    // "Auto splay over 1000, 2000 Hz by the box-by-box model: spread 23.4 dB -> 9.1 dB, mean 101.2 dB ->
    // 104.0 dB; tilt 6; splays 1 1 2, target 0 dB/doubling, Q90-Q10 3.1 dB, 4 of 4 boxes on the
    // audience": the last search's figures in one line.
    QString summary() const;

signals:
    void changed();
    void closeRequested();

private:
    // The largest-splay list as the design's type offers it: its splays above 0. A choice the new list
    // also holds stays, unless it was the old list's largest, which the default is; else the largest.
    void offerLargestSplays();
    // Degrees: the largest splay chosen in the list as it stands for the design's type now.
    double chosenLargestSplay();
    // Checks what the search needs and makes its optimiser; empty, with the message shown, when refused.
    std::optional<coverage::AutoSplay> prepare(const coverage::AutoSplaySettings& settings, QString& refusal);
    // Why the search proposes nothing, for a result without a proposal that was not cancelled.
    QString nothingProposed() const;
    void finish(const coverage::AutoSplayResult& result, coverage::LevelPlot plot);
    // The search's result and its plot, handed over from the worker.
    struct Searched
    {
        coverage::AutoSplayResult result;
        coverage::LevelPlot plot;
    };
    void finishWorker(Searched searched);
    void showCurrent();
    void warn(const QString& text);

    PrincipalSession& m_principal;
    MessageSink& m_messages;
    AutoSplayControls m_controls;
    coverage::AutoSplaySettings m_searched;
    // Degrees: the splay each item of MaxSplay stands for.
    std::vector<double> m_largestSplays = {1, 2, 3, 4, 5, 6};
    std::optional<coverage::AutoSplayResult> m_result;
    coverage::LevelPlot m_plot;
    int m_plotVersion = 0;
    QThreadPool m_threads;
    // The running search, its steps permille; it shares its work with m_threads. Declared last: a running
    // search is cancelled and waited for before the rest of the session, its threads among them, goes.
    WorkerJob m_search;
};

} // namespace session
