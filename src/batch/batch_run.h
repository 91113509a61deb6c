#pragma once

#include "batch/batch_script.h"
#include "coverage/audience.h"
#include "io/status.h"
#include "session/action_result.h"
#include "session/message_sink.h"

#include <QTextStream>

namespace session {
class BoxTypeLibrary;
class PrincipalSession;
} // namespace session

namespace batch {

// Answers every message box with OK after printing it as "Warning: <text>" on the error stream, so a batch
// run goes on exactly as it would for a user who read each box and pressed OK. Whether the run goes on is
// the actions' results' business, never the messages'.
class StreamMessageSink final : public session::MessageSink
{
public:
    explicit StreamMessageSink(QTextStream& err)
        : m_err(err)
    {
    }
    void show(const session::Message& message) override;
    // Nobody can answer: the question is printed as a warning and answered Cancel.
    bool confirm(const session::Message& question, const QString& goAhead) override;

private:
    QTextStream& m_err;
};

// Applies a batch command's actions one by one to the main window's session, each as the matching user
// action. Exit status: 0 done, 1 at the first refused action (a refused value, an unavailable control, a
// failed file), which ends the run.
//
// A new action is a Kind, a row in the option table (batch_script.cpp) and a step here that returns an
// ActionResult: the session's own result, or refuse(text) for a refusal the runner itself decides (it
// prints "Warning: <text>"). An export writes its bytes with io::writeOutputFile and refuses with the
// failure's description.
class BatchRunner
{
public:
    // The library resolves --box-type; the principal session is offered its types.
    BatchRunner(session::PrincipalSession& principal, session::BoxTypeLibrary& boxTypes, QTextStream& out,
                QTextStream& err);

    int run(const std::vector<BatchAction>& actions);
    // The unit of the lengths the actions give and the figures printed (--units), as View > Units sets
    // it in the window; metres unless set.
    void setLengthUnit(model::LengthUnit unit);

private:
    session::ActionResult apply(const BatchAction& action);
    // Prints the refusal the runner itself decided and returns it.
    session::ActionResult refuse(const QString& reason);
    // An export's outcome: refused with its failure, or done after printing what it warns of.
    session::ActionResult outcomeOf(const io::Status& written);
    // Done when the control is enabled, else refused with what the user must do first.
    session::ActionResult available(bool enabled, const QString& control, const QString& firstStep);
    session::ActionResult enterFields(const BatchAction& action);
    session::ActionResult chooseFromList(const BatchAction& action);
    session::ActionResult chooseAngle(const BatchAction& action);
    session::ActionResult chooseBoxType(const QString& nameOrPath);
    session::ActionResult typeText(const BatchAction& action);
    session::ActionResult save(const QString& path);
    session::ActionResult writePng(const QString& path);
    session::ActionResult chooseBand(int hz);
    session::ActionResult map();
    session::ActionResult exportMap(const BatchAction& action);
    session::ActionResult sweep(const std::vector<int>& bands);
    session::ActionResult autoSplay(const std::vector<int>& bands);
    // The calculator's options: --map-style, --palette, --levels, --air, --ear.
    session::ActionResult mapOption(const BatchAction& action);
    // --rigging: the figures on the output, one a line, warnings last; refused without rigging data.
    session::ActionResult printRigging();
    // --gain, --delay, --polarity: one box's drive changed, the others kept.
    session::ActionResult boxDrive(const BatchAction& action);
    // --probe: the probe added to the design's, as the probe window's "Add" does.
    session::ActionResult addProbe(const BatchAction& action);
    // --probe-csv, --arrivals-csv, --probe-plot: refused without probes or the box-by-box model; the first
    // after a change prints each probe's table.
    session::ActionResult exportProbes(const BatchAction& action);
    void printSummary();
    void printSummary(const std::vector<coverage::AudienceLevel>& levels);
    void printFigures(const QString& lead, const std::vector<coverage::AreaStatistics>& figures);

    session::PrincipalSession& m_principal;
    session::BoxTypeLibrary& m_boxTypes;
    QTextStream& m_out;
    QTextStream& m_err;
    bool m_mapped = false; // a map has been computed and not drawn over since
    // What the auto splays search with, as the options before them set it.
    bool m_keepTilt = false;
    bool m_legend = false; // the pictures carry the map's legend
    QString m_maxSplay;    // --max-splay as given, C form; empty: the largest splay the type allows
    double m_target = 0;   // dB per doubling
    bool m_allowMisses = false;
    model::LengthUnit m_lengthUnit = model::LengthUnit::Metres;
    bool m_shadeGains = false;
    bool m_probeTablePrinted = false; // the probes' tables are printed and nothing has changed since
};

} // namespace batch
