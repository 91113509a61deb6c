#pragma once

#include "model/box_type.h"
#include "model/design.h"
#include "model/length_unit.h"
#include "model/map_options.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QUndoStack>

#include <memory>
#include <optional>
#include <vector>

namespace io {
struct ProjectContents;
}

namespace document {

// What the check of the stack under the distance to floor found, for the edits that make it.
enum class Clearance {
    Unchecked, // the edit does not move the stack or the floor
    Fits,      // the stack hangs clear of the floor
    TooLow,    // the stack reaches the floor: the design took the change, the calculator must wait
};

// What an edit came to. A refused edit left the design's values as they were (a number field keeps the text
// typed into it, with no value); an accepted one may still have found the stack too low.
struct EditOutcome
{
    // Why the edit was refused, as the user is told; empty when the design took it.
    QString refusal;
    Clearance clearance = Clearance::Unchecked;
    // The stack's clearance as the check formed it, metres in single precision; 0 when unchecked.
    float stackClearance = 0;
    // The angle choices a change of box type moved, of the boxes in use only.
    std::vector<model::AngleChange> movedAngles;

    bool isRefused() const { return !refusal.isEmpty(); }
    bool isTooLow() const { return clearance == Clearance::TooLow; }
    // Neither refused nor too low.
    bool isDone() const { return !isRefused() && !isTooLow(); }
    static EditOutcome refused(const QString& reason);
};

// What the clearance check tells the user when the stack reaches the floor.
QString tooLowMessage();
// What leaving number field n (1..13) with a text that is not a number tells the user: some of the fields'
// messages carry a leading blank, and users have always seen them so.
QString notANumberMessage(int field);

// The design being edited, its project file and the state it was last saved in (or loaded, or started).
// Every change of the design goes through one of the named edits below: each runs the rules of that change
// and says what came of it; the caller (the window's session, the batch tool through it) shows the outcome
// and redraws. The figures beside the design are written by refreshFigures() alone, which the redraw calls.
//
// A new edit is a method here that changes m_design through the rules of its change and ends in
// accept(text), which makes it one step of the design's history named by the text (the Edit menu's "Undo
// text") and tells designChanged(). A step holds the design as it was before and after: undo and redo put
// it back whole, so no edit needs a reverse of its own.
class Document : public QObject
{
    Q_OBJECT

public:
    // A document over a design of its own.
    explicit Document(const QLocale& locale);
    // A document over a design the program keeps elsewhere (its main holds the window's), and over figures
    // kept elsewhere too (a test sets them as a redraw would); the storage must outlive the document.
    Document(model::Design& design, const QLocale& locale);
    Document(model::Design& design, model::DesignFigures& figures, const QLocale& locale);

    const model::Design& design() const { return m_design; }
    const model::DesignFigures& figures() const { return m_figures; }
    // Where the design's boxes in use hang, as the design stands: built once when the hang moved (an edit,
    // an undo or a redo, a design set where the document's storage is kept), then read by every part. The
    // value is shared and never changed, so that a worker handed it keeps the hang of the design it started
    // from while the design moves on; it is asked for on the document's thread.
    const model::HangGeometry& hang() const { return *sharedHang(); }
    std::shared_ptr<const model::HangGeometry> sharedHang() const;
    // How many times the hang has been built: once for each change that moved it, and none for an undo or a
    // redo, whose step holds the hang of the design it puts back.
    int hangBuilds() const { return m_hangBuilds; }
    const QLocale& locale() const { return m_locale; }

    // The project file the design was last loaded from or saved into; empty for a design never saved.
    const QString& path() const { return m_path; }
    // Whether what Save would write now differs from what the last New, Load or Save wrote or read. No file
    // is written: the two designs are compared value by value.
    bool isModified() const;

    // The starts of a design: every box straight, every number 0, one box (the program's start); the reset
    // "&New" starts with, then its names and type (none: the design's own stays), taken once the DATA
    // window is gone. The design started so, with no file yet, is the reference of isModified() from then.
    void startUp();
    void startNew();
    void started(const QString& project, const QString& client, const std::optional<model::BoxType>& type);
    // A project read and checked whole, taken into the design; the redraw and then loaded() follow.
    void load(const io::ProjectContents& project);
    // The design was loaded from, or saved into, this file: the reference of isModified() from now.
    void loaded(const QString& path);
    void saved(const QString& path);
    // A recovery copy of the design taken back, as if loaded from that file (none: a new design), but
    // holding changes no file has, whatever it is compared with, until the next New, Load or Save.
    void restored(const QString& path);

    // Text typed and not yet accepted: number field n (1..13), the lists' shown texts, the calculator's
    // resolution. The design holds what is shown, so that a save while typing writes what the user sees.
    void typeNumber(int n, const QString& text);
    void typeAreaCountText(const QString& text);
    void typeBoxCountText(const QString& text);
    void typeAngleText(int box, const QString& text);
    void typeResolution(const QString& text);

    // Number field n (1..13) left with what was typed into it: refused with its message when it is not a
    // number; the distance to floor (13) then checks the clearance.
    EditOutcome acceptNumber(int n);
    // The whole entry of a number field.
    EditOutcome setDistance(const QString& text);
    EditOutcome setAreaField(int area, model::AreaField field, const QString& text);
    // The angle `chosen` (a text of the type's angles) for box `box` (1..mostBoxes): box 1's tilt, or the
    // splay from the box above. The inclinations from that box down shift by the change from LastAngle.
    EditOutcome pickAngle(int box, const QString& chosen);
    // An auto splay's proposal taken at once: box 1's tilt (none: kept) and the splays of boxes 2 on. Only
    // the choices that differ are picked, in the boxes' order, each as pickAngle() takes it.
    EditOutcome applyAngles(const std::optional<double>& tilt, const std::vector<double>& splays);
    // "Num. of Boxes" (1..mostBoxes) shown as `shown`; checks the clearance.
    EditOutcome setBoxCount(int count, const QString& shown);
    // "Number of areas" (1..mostAreas) shown as `shown`.
    EditOutcome setAreaCount(int count, const QString& shown);
    // The design built of another type: each angle choice the type does not allow takes the nearest one it
    // does, as if picked. The clearance is checked when asked (once the distance to floor has been given).
    EditOutcome setBoxType(const model::BoxType& type, bool checkClearance);
    EditOutcome setMapOptions(const model::MapOptions& options);
    // One box's gain, delay and polarity; refused for a box beyond the count in use. The box-by-box model
    // alone hears them: nothing else of the design moves.
    EditOutcome setBoxDrive(int box, const model::BoxDrive& drive);
    // The project's and the customer's names (Text15, Text16).
    EditOutcome setNames(const QString& project, const QString& client);
    // The listener probes replaced by these. Refused, the probes as they were, for more than
    // model::mostProbes, an empty name, a place that is no finite number, or (once the hang's numbers are
    // there) a probe nearer a box's acoustic centre than the probes may stand, that distance worded in the
    // unit and locale given.
    EditOutcome setProbes(const std::vector<model::Probe>& probes,
                          model::LengthUnit unit = model::LengthUnit::Metres,
                          const QLocale& numbers = QLocale::c());

    // Where the stored inclinations of the boxes in use part from their angle choices: the first box (1 to
    // the box count) whose stored inclination differs from box 1's tilt plus the splays down to it by more
    // than 1e-6 degrees, named with what follows each; empty when they agree. Only a file written by hand
    // or by another program holds such a design, and both accounts are kept as they are.
    QString inclinationDisagreement() const;

    // The distance to floor less the box stack, metres in single precision, as the clearance check forms it.
    float stackClearance() const;

    // The redraw's own: the largest height, the farthest end and the maximum tilt worked out again; told by
    // designChanged() when the maximum tilt's text, which a save writes, moved.
    void refreshFigures();

    // The design's history of accepted changes. New and Load (and a restored copy) start it afresh; Save
    // leaves it.
    QUndoStack& history() { return m_history; }
    // The design as the last accepted change (or New, or Load) left it, without what is typed since.
    const model::Design& accepted() const { return m_accepted; }
    // The clearance check on the design as it stands, as an edit of the distance would make it.
    EditOutcome checkClearance() const;

signals:
    // The design, its figures, its file or its saved state changed.
    void designChanged();
    // An undo or a redo put the design back as a step had it: what shows it is to redraw and check it again.
    void restoredFromHistory();

private:
    // The rules of a pick: LastAngle and the inclinations from the box down.
    void takeAngle(int box, const QString& chosen);
    // An edit taken: one step of the design's history, named by `step`, when the design changed. Steps of the
    // same merge kind in a row (typing into a name) are one.
    void accept(const QString& step, int mergeKind = -1);
    // A step's end: the design, and the figures the redraw had left when it was taken (a distance too low
    // for the stack is taken without a redraw, and so is put back).
    struct Snapshot
    {
        model::Design design;
        model::DesignFigures figures;
        std::shared_ptr<const model::HangGeometry> hang;
    };
    // A design from the history taken as the design.
    void restore(const Snapshot& snapshot);
    // The history starts again from the design as it stands.
    void startHistory();
    friend class DesignStep;
    void markUnmodified();

    model::Design m_ownDesign;
    model::DesignFigures m_ownFigures;
    model::Design& m_design;
    model::DesignFigures& m_figures;
    QLocale m_locale;
    QString m_path;
    model::Design m_savedDesign;
    model::DesignFigures m_savedFigures;
    bool m_modifiedByRestore = false;
    // The design as the last accepted change (or New, or Load) left it: what a step goes back to.
    model::Design m_accepted;
    model::DesignFigures m_acceptedFigures;
    std::shared_ptr<const model::HangGeometry> m_acceptedHang;
    QUndoStack m_history;
    // The hang last built, kept until the design's hang moves from what it was built of.
    mutable std::shared_ptr<const model::HangGeometry> m_hang;
    mutable int m_hangBuilds = 0;
};

} // namespace document
