#pragma once

#include "document/document.h"
#include "draw/image_surface.h"
#include "draw/pointer_readout.h"
#include "draw/side_view.h"
#include "io/file_stamp.h"
#include "io/project_file.h"
#include "io/status.h"
#include "model/design.h"
#include "model/length_unit.h"
#include "session/action_result.h"
#include "session/auto_splay_session.h"
#include "session/box_gains_session.h"
#include "session/control_state.h"
#include "session/coverage_session.h"
#include "session/dades_controls.h"
#include "session/mecanic_session.h"
#include "session/message_sink.h"
#include "session/probe_session.h"
#include "session/spl_session.h"

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QPointF>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace session {

// What the main window shows of its controls besides their texts (the texts live in the design).
struct PrincipalControls
{
    ControlState Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8;
    ControlState Text9, Text10, Text11, Text12, Text13, Text14, Text15, Text16;
    ListState Combo1;                               // "Number of areas"
    ListState Combo2;                               // "Num. of Boxes"
    std::array<ListState, model::mostBoxes> Combo3; // the angle lists, Combo3[0] is box 1's
    ListState boxType;                              // "Box type:", the names of the types offered
    ControlState Frame3;                            // the "Area 2" frame and its four captions
    ControlState Frame4;                            // the "Area 3" frame and its four captions
    ControlState Command1;                          // "VIEW"
    ControlState Command2;                          // "SPL CALCULATOR"
    ControlState New, Load, Save, Exit, Info;       // menu entries
    QString Label46 = QStringLiteral("0");          // pointer readout X, in the shown length unit
    QString Label47 = QStringLiteral("0");          // pointer readout Y, in the shown length unit
    QString coordinatesTitle = QStringLiteral("Coordinates (m)"); // the readout's frame, naming the unit
    QString pointerLevel = QStringLiteral("\u2013"); // the shown map's level at the pointer, "–" off the map
    draw::AxisCaptions captions;

    // TextN, N = 1..16.
    ControlState& text(int n);
    const ControlState& text(int n) const;
};

// Where a request to close the main window comes from.
enum class CloseSource {
    WindowCommand, // the window's own close command (Alt+F4)
    Other,         // the system, a task manager, the program's own end
};

// What may follow once the user has been asked about unsaved changes.
enum class UnsavedChanges {
    Kept,       // nothing is lost: there was nothing to save, it is saved, or the user discarded it
    Cancelled,  // the action is to be given up; nothing has changed
    ChooseFile, // the user wants to save a design that has no file yet: ask for one, then save with saveAs
};

// The main window as data and actions: every rule of the window, with no widget. The window (or the batch
// tool) turns user input into these actions and shows the state back; changed() says when to look again.
class PrincipalSession : public QObject
{
    Q_OBJECT

public:
    // The session edits the design held in `design` through its document.
    PrincipalSession(model::Design& design, MessageSink& messages, const QLocale& locale,
                     SessionUse use = SessionUse::Window);

    const PrincipalControls& controls() const { return m_controls; }
    const model::Design& design() const { return m_document.design(); }
    // What the last redraw worked out from the design: the largest height, the farthest end, Text14.
    const model::DesignFigures& figures() const { return m_document.figures(); }
    // The design, its file and its saved state; every change of the design is one of its edits.
    const document::Document& document() const { return m_document; }
    // The design's history, which the Edit menu's Undo and Redo walk.
    QUndoStack& history() { return m_document.history(); }
    // The text field TextN shows, N = 1..16: for the lengths Text1..Text13 in the shown length unit.
    QString fieldText(int n) const;
    const QLocale& locale() const { return m_locale; }
    MessageSink& messages() { return m_messages; }
    const draw::SideView& sideView() const { return m_sideView; }
    draw::ImageSurface& Picture1() { return m_picture1; }
    draw::ImageSurface& Picture33() { return m_picture33; }
    draw::ImageSurface& Picture44() { return m_picture44; }
    // The map picture as the window shows it: Picture44, but while a live map is on its way after a change
    // the last complete map, so that a map is never seen half painted nor flickers off between changes.
    const QImage& shownMap() const;
    // The calculator window's session, created once with this one.
    SplSession& spl() { return m_spl; }
    const SplSession& spl() const { return m_spl; }
    // The coverage window's session, following the calculator's maps.
    CoverageSession& coverage() { return m_coverage; }
    // The auto-splay window's session.
    AutoSplaySession& autoSplay() { return m_autoSplay; }
    // The "Box Gains and Delays" window's session.
    BoxGainsSession& boxGains() { return m_boxGains; }
    ProbeSession& probes() { return m_probes; }
    const ProbeSession& probes() const { return m_probes; }
    // The clearance of the last clearance check, metres.
    float clearance() const { return m_clearance; }
    // The distance to floor less the box stack, metres in single precision, as the clearance check forms it.
    float stackClearance() const;

    // The user typed into a field or a list: only its shown text changes. Names are the controls' own
    // ("Text13", "Combo2", "Combo3(0)").
    void typeText(const QString& control, const QString& text);
    // The focus left a list the user typed into (or Enter was pressed in it): a text that is one of its items
    // is a pick of that item, its handler runs; any other text is put back to what the list showed before.
    void leaveList(const QString& control);

    // An item picked in "Number of areas" (index 0..2), in "Num. of Boxes" (index 0..15), or in box j's
    // angle list (j = 1..16, item index into that list).
    // A box count that leaves no clearance under the stack is refused (the count stays chosen, "SPL
    // CALCULATOR" goes, and the user is told why).
    void chooseAreaCount(int index);
    ActionResult chooseBoxCount(int index);
    // One box's gain, delay and polarity, which only the box-by-box model hears; refused, with a message, for
    // a box beyond the count in use. The side view does not change; with the box-by-box model a live map
    // follows the change, and a map shown otherwise stays until the next one.
    ActionResult setBoxDrive(int box, const model::BoxDrive& drive);
    void chooseAngle(int box, int index);
    // Box `box`'s angle list picked at the item that reads `text`; refused when the list offers none such.
    ActionResult pickAngle(int box, const QString& text);
    // An auto splay's angles applied as one change: box 1's tilt (none: kept) and the splays from box 2 on.
    void applyAngles(const std::optional<double>& tilt, const std::vector<double>& splays);

    // The types "Box type:" (and the DATA window's list) offer, in its order: the built-in ones until the
    // program hands over its library's. The design's own type is offered after them when it is none of
    // them (a project brought it).
    const std::vector<model::BoxType>& boxTypes() const { return m_boxTypes; }
    void offerBoxTypes(const std::vector<model::BoxType>& types);
    // The item of "Box type:" that names the design's type.
    int boxTypeIndex() const;
    // A type picked in "Box type:" (index into its items): the design is built of it from now on. Each
    // angle the type allows stays, any other takes the nearest one it allows and the user is told which
    // moved; the angle lists offer the type's angles, and the stack's clearance is checked again once the
    // distance to floor has been given.
    ActionResult chooseBoxType(int index);

    // The pointer moved over the side view or over the shown map picture, at a point in its user units.
    void pointerOverPicture1(QPointF point);
    void pointerOverPicture44(QPointF point);
    // A click in the side view (Picture1's user units) or over the map (Picture44's): while the probe
    // window's "Place probe" is down, a probe where the readout says. Whether the click was taken.
    bool clickPicture1(QPointF point);
    bool clickPicture44(QPointF point);

    // Refused when the button is disabled (nothing shown: the window offers no way to it) or when the
    // audience has no extent.
    ActionResult pressSplCalculator();
    void pressView();
    // View > "Rays over the map": while on, every map shown is drawn over with the side view's lines, the
    // boxes' rays and their landing dots among them, as the report draws them; off, the map alone again.
    void setRaysOverMap(bool on);
    bool raysOverMap() const { return m_raysOverMap; }
    // View > Units: the unit every length is typed and read in. The design keeps metres whatever the unit,
    // so a change of unit changes what is shown and nothing that is saved; a text typed and not yet
    // accepted is shown again in the new unit.
    void setLengthUnit(model::LengthUnit unit);
    model::LengthUnit lengthUnit() const { return m_lengthUnit; }
    void menuInfo();
    void menuExit();

    // The design's listener probes replaced by these, as the probe window or the batch tool gives them.
    // Refused with a message, the design as it was, for more than model::mostProbes, an empty name, a place
    // that is no finite number, or a probe nearer a box than the probes may stand (the distance worded in
    // the unit lengths are read in, its number in the window's locale or, as the batch tool writes numbers,
    // in the one given).
    ActionResult setProbes(const std::vector<model::Probe>& probes);
    ActionResult setProbes(const std::vector<model::Probe>& probes, const QLocale& numbers);
    // "&Save" and "&Load" with the file the user chose in the file dialog; no file is a cancel, which ends
    // the command silently and counts as done. Save is offered only once a design is open (Save.enabled):
    // the window disables the entry and the batch tool checks it first.
    ActionResult menuSave(const std::optional<QString>& path);
    ActionResult menuLoad(const std::optional<QString>& path);
    // The design of a recovery copy, taken as Load takes a project, but marked modified and named after the
    // project file it was kept for (none: a design never saved), so that Save writes it there.
    // stamp: the project file as the design's last Load or Save left it, as the copy kept it.
    void restoreDesign(const io::ProjectContents& project, const QString& projectPath,
                       const std::optional<io::FileStamp>& stamp = std::nullopt);
    // On, a save over the project file asks first when the file changed on disk since it was loaded or
    // saved here (size, modification time or content). Off by default: the batch tool, which keeps no
    // earlier state of a file, saves as asked.
    void setAsksBeforeOverwritingChanges(bool on) { m_asksBeforeOverwritingChanges = on; }
    // The project file as the last Load or Save here left it; none for a design without a file.
    const std::optional<io::FileStamp>& projectStamp() const { return m_projectStamp; }
    // Whether the window may close.
    bool acceptsClose(CloseSource source) const;

    // The project file the design was last loaded from or saved into; empty for a design never saved.
    const QString& projectPath() const { return m_document.path(); }
    // Whether the design differs from what the last New, Load or Save left: what Save would write now
    // is not what was written or read then.
    bool isModified() const;
    // The main window's caption: the project file's name ("Untitled" for an open design that has none),
    // marked with "*" while modified.
    QString windowTitle() const;
    // Before New, Load or Exit: when the design is modified, asks whether to save it, and saves it into its
    // file when the user says so.
    UnsavedChanges askToKeepChanges();
    // "Save" with the file the design came from, when it has one; false when there is none or the save
    // failed (the failure has been shown).
    bool saveToProjectFile();
    // Saves into the chosen file (Save As, or Save of a design with no file yet); whether it was saved.
    bool saveAs(const QString& path);
    // File > Export Report... and File > Export Picture... into the chosen file (none: a cancel). The
    // writer comes from the report layer, which reads this session and so cannot be called from it; a
    // writer's refusal (a report while no map is shown) or file failure is shown as any file failure.
    using ExportWriter = std::function<io::Status(const QString& path)>;
    ActionResult menuExport(const std::optional<QString>& path, const ExportWriter& write);

    // The side-view redraw every change ends in.
    void DibuixarGeneral();
    // On, the pictures are painted only once something reads them: the batch tool redraws after each of
    // its choices and mostly shows no picture. What is read is the same either way. A batch session's
    // pictures are painted so from the start.
    void setPicturesPaintWhenRead(bool on);
    // Off, nothing reads the pictures for the rest of the session (a batch run that writes none): its maps
    // are computed and read as painted ones but never painted, and no probe's marker is drawn. What is
    // computed, printed and saved is the same either way.
    void setPicturesRead(bool read);
    // The too-low-height message.
    void missatge();

    void Area2EnabledTrue();
    void Area2EnabledFalse();
    void Area3EnabledTrue();
    void Area3EnabledFalse();

    // The number fields Text1..Text13 (n = 1..13). Whether TextN's text passes the number test; shows
    // nothing.
    bool fieldHoldsNumber(int n) const;
    // The check before the focus leaves TextN. False keeps the focus there: the field's message has been
    // shown and, for the fields that guard the calculator, "SPL CALCULATOR" disabled.
    bool validateField(int n);
    // What leaving TextN does once the focus has gone: a redraw; for the distance to floor the clearance
    // check and, when it passes, the rest of the design opened for input. Refused when the clearance is not
    // there.
    ActionResult leaveField(int n);
    // The whole user action on a number field: type the text, try to leave, leave. Refused with the
    // field's message when the text is kept, or with the clearance message.
    ActionResult enterField(int n, const QString& text);
    // The distance to floor, or area `area`'s field, entered whole (typed and left).
    ActionResult setDistance(const QString& text);
    ActionResult setAreaField(int area, model::AreaField field, const QString& text);
    // The project's and the customer's names (Text15, Text16) as the user typed them.
    void setNames(const QString& project, const QString& client);

    // A new design: "&New" asks for the DATA window, whose "Ok" resets the design and whose "Close" keeps it.
    void menuNew();
    const DadesControls& dades() const { return m_dades; }
    // The user typed into the DATA window's field Text1 (project) or Text2 (customer).
    void typeDadesText(int n, const QString& text);
    // A type picked in the DATA window's "Box type:" (index into the main window's list): the type the next
    // "Ok" starts the design with.
    void chooseDadesBoxType(int index);
    void newDesignOk();
    void newDesignClose();

    // The mechanical view's state, from the first "VIEW" until its "Close"; null while it does not exist.
    const MecanicSession* mecanic() const { return m_mecanic ? &*m_mecanic : nullptr; }
    MecanicSession* mecanic() { return m_mecanic ? &*m_mecanic : nullptr; }
    void mecanicRefresh();
    void mecanicClose();
    // The mechanical view's rigging panel: "One point" or "Two points", a pick list's item (index 0..),
    // leaving the minimum safety factor's field (a refusal is shown and the text put back).
    void mecanicChooseRiggingMode(model::PickMode mode);
    void mecanicChoosePick(PickList list, int index);
    void mecanicLeaveMinimumSafetyFactor(const QString& text);
    // The mechanics of the hang as the design holds it now; none when its box type has no rigging data.
    std::optional<model::Rigging> hangMechanics() const;
    // How it is hung: as the mechanical view's panel has it while the view is open, else from the
    // proposed pick, the frame's end picks and the type's minimum safety factor; none without rigging data.
    std::optional<model::RiggingChoice> riggingChoice() const;

    // "Close" of the version window.
    void inforClose();

    // How many side-view redraws have run since start-up: what a user sees change, counted.
    int redrawCount() const { return m_redrawCount; }

signals:
    void changed();
    // Only the pointer readout (Label46, Label47) changed: it follows every pointer move, so the window
    // updates those two labels rather than everything.
    void readoutChanged();
    void exitRequested();
    void splRequested();
    void mecanicRequested();
    void inforRequested();
    void dadesRequested();
    // The DATA window is to be hidden now, in the middle of its button's handler.
    void dadesHideRequested();
    // The mechanical view's window is to be destroyed now; its state is already gone.
    void mecanicDestroyRequested();
    void inforHideRequested();
    // "Ok" of the DATA window has started a new design; the distance to floor is the first input.
    void designStarted();
    // The design was saved: its file and its modified mark may have changed, nothing else.
    void documentChanged();

private:
    void startUp();
    // With Live map on, the map of the design as it stands, computed anew.
    void followWithLiveMap();
    // Why the design as last redrawn can have no live map; empty when it can.
    QString liveMapRefusal() const;
    // The angle lists as the design's type offers them, and "Box type:" naming the types.
    void offerTypeAngles();
    // Enables "SPL CALCULATOR" when the edit found the stack clear of the floor, else says why.
    ActionResult followClearance(const document::EditOutcome& edit);
    void setArea2Enabled(bool on);
    void setArea3Enabled(bool on);
    void warn(const QString& text);
    // Shows a file command's failure and refuses the command with it.
    ActionResult fileFailure(const QString& description);
    // Shows what a file command that succeeded still has to say (a replaced file's lost owner), if anything.
    void showFileWarning(const io::Status& done);
    // The design put back by an undo or a redo: the lists and groups follow it, then the redraw, the
    // clearance check and the live map as after the change itself.
    void followHistory();
    // A project's values put into the design and the controls opened, as Load does.
    void takeProject(const io::ProjectContents& project);
    // Whether the save into the path may go ahead: asked when it would replace the project file changed by
    // someone else since this session last read or wrote it.
    bool mayOverwrite(const QString& path);
    // What a list showed when the user began to type into it, kept until the list is left.
    void rememberListText(const QString& control, const QString& shown);
    void showReadout(const draw::PointerReadout& readout);
    // The pointer readout and the axis captions in the shown unit, from the last pointer place and the
    // last redraw's scale.
    void showLengths();
    // The text the design holds for a length field's typed text, and the shown text of a length field.
    QString acceptTypedLength(int n, const QString& typed);
    QString shownLength(int n) const;
    // The level under the pointer's last place over the map, "–" when it is elsewhere or no map is shown.
    void showPointerLevel();
    // The shown map changed or went: the level at the pointer, read again, and shown when it differs.
    void readPointerLevelAgain();
    // A map was painted: with "Rays over the map" on, the side view's lines drawn over it.
    void drawRaysOverMap();
    // The probes' markers over the side view and over a shown map, each drawn again from the picture as
    // the last redraw or map left it.
    void drawProbeMarkers();
    // The mechanical view's state on the first "VIEW": every field disabled, then drawn.
    void createMecanic();
    // Draws the mechanical view anew from the design: its boxes, its columns and the hang's mechanics.
    void drawMecanic();
    draw::Pictures pictures() { return {m_picture1, m_picture33, m_picture44}; }

    document::Document m_document;
    // The document's design and figures, read often enough to be named.
    const model::Design& m_design;
    const model::DesignFigures& m_figures;
    MessageSink& m_messages;
    QLocale m_locale;
    PrincipalControls m_controls;
    draw::SideView m_sideView;
    draw::ImageSurface m_picture1;
    draw::ImageSurface m_picture33;
    draw::ImageSurface m_picture44;
    // Made in the constructor's list from the constructor's own arguments; of the members it takes only
    // references (the side view, the pictures), which it does not use before its first action, so it does not
    // depend on the order of the members.
    SplSession m_spl;
    // Connects to m_spl's signals as it is made, so it is declared, and made, after it.
    CoverageSession m_coverage;
    // Reads this session only in its actions, never while it is made.
    AutoSplaySession m_autoSplay;
    // Reads this session only in its actions, never while it is made.
    BoxGainsSession m_boxGains;
    ProbeSession m_probes;
    float m_clearance = 0;
    DadesControls m_dades;
    std::optional<MecanicSession> m_mecanic;
    int m_redrawCount = 0;
    bool m_asksBeforeOverwritingChanges = false;
    std::optional<io::FileStamp> m_projectStamp;
    // Where the pointer last moved over Picture44 (its user units); empty once it has moved over the side
    // view.
    std::optional<QPointF> m_pointerOverMap;
    // Where the pointer last moved over either picture, in that picture's user units; empty before it moved.
    struct PointerPlace
    {
        bool overMap = false;
        QPointF point;
    };
    std::optional<PointerPlace> m_lastPointer;
    model::LengthUnit m_lengthUnit = model::LengthUnit::Metres;
    // What the user typed into a length field in feet, shown until the field is left, with the text it put
    // into the design: once the design holds another text (a load, a new design), the design's is shown.
    struct TypedLength
    {
        QString typed;
        QString stored;
    };
    QHash<int, TypedLength> m_typedLengths;
    QHash<QString, QString> m_listTextBeforeTyping;
    std::vector<model::BoxType> m_boxTypes = model::builtInBoxTypes();
    // "SPL CALCULATOR" was on until a refused number took it away: correcting that field brings it back
    // when the stack still fits.
    bool m_calculatorTakenByRefusal = false;
    bool m_raysOverMap = false;
    bool m_picturesRead = true;
    // The shown map as it was painted, before the rays were drawn over it; null when they are not.
    QImage m_mapUnderRays;
    // The last complete map, held while the live map of a change is on its way (see shownMap).
    QImage m_heldMap;
    // Picture1 and Picture44 as they were before the probes' markers went on; null while none are on.
    QImage m_sideUnderProbes;
    QImage m_mapUnderProbes;
};

} // namespace session
