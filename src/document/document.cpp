#include "document/document.h"

#include "coverage/probe_figures.h"
#include "io/project_file.h"
#include "model/locale_number.h"
#include "model/numeric.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace document {

// One accepted change: the design before and after it.
class DesignStep : public QUndoCommand
{
public:
    DesignStep(Document& document, const Document::Snapshot& before, const Document::Snapshot& after,
               const QString& text, int mergeKind)
        : QUndoCommand(text)
        , m_document(document)
        , m_before(before)
        , m_after(after)
        , m_mergeKind(mergeKind)
    {
    }

    void undo() override { m_document.restore(m_before); }
    // The first redo is the push: the change is already made.
    void redo() override
    {
        if (m_pushed)
            m_document.restore(m_after);
        m_pushed = true;
    }
    int id() const override { return m_mergeKind; }
    bool mergeWith(const QUndoCommand* other) override
    {
        m_after = static_cast<const DesignStep*>(other)->m_after;
        return true;
    }

private:
    Document& m_document;
    Document::Snapshot m_before;
    Document::Snapshot m_after;
    int m_mergeKind;
    bool m_pushed = false;
};

namespace {

// The merge kinds of the steps that are one while they follow each other.
constexpr int projectNameKind = 1;
constexpr int customerNameKind = 2;

QString areaFieldName(model::AreaField field)
{
    switch (field) {
    case model::AreaField::Distance:
        return QStringLiteral("distance");
    case model::AreaField::ElevationZ1:
        return QStringLiteral("Z1");
    case model::AreaField::ElevationZ2:
        return QStringLiteral("Z2");
    case model::AreaField::Length:
        break;
    }
    return QStringLiteral("length");
}

// What undoing a change from `before` to `after` is called: "Box 5 angle 3 \u2192 4".
QString changeText(const QString& what, const QString& before, const QString& after)
{
    return QStringLiteral("%1 %2 \u2192 %3").arg(what, before, after);
}

// What a change of the probes is called: one probe added, removed, renamed or moved by name, "Probes" for
// any other change (several at once).
QString probesStep(const std::vector<model::Probe>& before, const std::vector<model::Probe>& after)
{
    const auto named = [](const model::Probe& probe, const char* what) {
        return QStringLiteral("Probe \"%1\" %2").arg(probe.name, QLatin1String(what));
    };
    // The lists from these places on hold the same probes.
    const auto sameFrom = [&](std::size_t inBefore, std::size_t inAfter) {
        return before.size() - inBefore == after.size() - inAfter &&
               std::equal(before.begin() + static_cast<std::ptrdiff_t>(inBefore), before.end(),
                          after.begin() + static_cast<std::ptrdiff_t>(inAfter));
    };
    std::size_t i = 0; // the first place where they differ
    while (i < before.size() && i < after.size() && before[i] == after[i])
        ++i;
    if (after.size() == before.size() + 1 && sameFrom(i, i + 1))
        return named(after[i], "added");
    if (before.size() == after.size() + 1 && sameFrom(i + 1, i))
        return named(before[i], "removed");
    if (before.size() == after.size() && i < before.size() && sameFrom(i + 1, i + 1)) {
        const model::Probe& was = before[i];
        const model::Probe& is = after[i];
        if (was.name != is.name && was.x == is.x && was.y == is.y)
            return changeText(QStringLiteral("Probe name"), was.name, is.name);
        if (was.name == is.name)
            return named(is, "moved");
    }
    return QStringLiteral("Probes");
}

bool isNumberField(int n)
{
    return n >= 1 && n <= 13;
}

} // namespace

EditOutcome EditOutcome::refused(const QString& reason)
{
    EditOutcome outcome;
    outcome.refusal = reason;
    return outcome;
}

QString tooLowMessage()
{
    return QStringLiteral(" Too low height of array. Enter new distance to floor");
}

QString notANumberMessage(int field)
{
    const bool leadingBlank = field == 1 || field == 3 || field == 4 || field == 5;
    return leadingBlank ? QStringLiteral(" The value must be a number")
                        : QStringLiteral("The value must be a number");
}

Document::Document(const QLocale& locale)
    : Document(m_ownDesign, m_ownFigures, locale)
{
}

Document::Document(model::Design& design, const QLocale& locale)
    : Document(design, m_ownFigures, locale)
{
}

Document::Document(model::Design& design, model::DesignFigures& figures, const QLocale& locale)
    : m_design(design)
    , m_figures(figures)
    , m_locale(locale)
{
    markUnmodified();
    startHistory();
}

bool Document::isModified() const
{
    return m_modifiedByRestore ||
           !io::sameSavedForm(m_design, m_figures, m_savedDesign, m_savedFigures, m_locale);
}

void Document::markUnmodified()
{
    m_savedDesign = m_design;
    m_savedFigures = m_figures;
    m_modifiedByRestore = false;
}

void Document::startUp()
{
    // Every box hangs straight until an angle is chosen; LastAngle is what the next choice is measured from.
    for (int k = 1; k <= model::mostBoxes; ++k) {
        m_design.anglescaixes(k) = 0.0;
        m_design.LastAngle(k) = 0;
    }
    for (int n = 1; n <= 13; ++n)
        m_design.numberField(n) = model::EnteredNumber(QStringLiteral("0"), m_locale);
    // One box (numcaixes counts the boxes less one) until a design says more.
    m_design.numcaixes = 0;
    markUnmodified();
    startHistory();
    emit designChanged();
}

void Document::startNew()
{
    // One box with every angle and every length at 0, one area shown in the lists.
    for (int n = 1; n <= 13; ++n)
        m_design.numberField(n) = model::EnteredNumber(QStringLiteral("0"), m_locale);
    m_figures.maximumTilt = 0;
    m_figures.inclinaciomax = QStringLiteral("0");
    m_design.numcaixes = 0;
    for (int k = 1; k <= model::mostBoxes; ++k) {
        m_design.angles(k) = model::EnteredNumber(QStringLiteral("0"), m_locale);
        m_design.anglescaixes(k) = 0.0;
        m_design.LastAngle(k) = 0;
    }
    m_design.drives = {};
    m_design.areaCountText = QStringLiteral("1");
    m_design.boxCountText = QStringLiteral("1");
    m_design.probes.clear();
    // The list says one area: the next redraw draws what it shows rather than the areas of the design before.
    m_design.seleccio = 0;
    emit designChanged();
}

void Document::started(const QString& project, const QString& client,
                       const std::optional<model::BoxType>& type)
{
    m_design.projecte = project;
    m_design.client = client;
    if (type)
        m_design.box = *type;
    m_path.clear();
    markUnmodified();
    startHistory();
    emit designChanged();
}

void Document::load(const io::ProjectContents& project)
{
    project.applyTo(m_design, m_locale);
    m_design.numcaixes = static_cast<qint16>(project.boxCount - 1);
    m_design.seleccio = static_cast<float>(project.areaCount - 1);
    emit designChanged();
}

void Document::loaded(const QString& path)
{
    m_path = path;
    markUnmodified();
    startHistory();
    emit designChanged();
}

void Document::saved(const QString& path)
{
    m_path = path;
    markUnmodified();
    emit designChanged();
}

void Document::restored(const QString& path)
{
    m_path = path;
    markUnmodified();
    m_modifiedByRestore = true;
    startHistory();
    emit designChanged();
}

void Document::typeNumber(int n, const QString& text)
{
    if (!isNumberField(n))
        return;
    m_design.numberField(n) = model::EnteredNumber(text, m_locale);
    emit designChanged();
}

void Document::typeAreaCountText(const QString& text)
{
    m_design.areaCountText = text;
    emit designChanged();
}

void Document::typeBoxCountText(const QString& text)
{
    m_design.boxCountText = text;
    emit designChanged();
}

void Document::typeAngleText(int box, const QString& text)
{
    if (box < 1 || box > model::mostBoxes)
        return;
    m_design.angles(box) = model::EnteredNumber(text, m_locale);
    emit designChanged();
}

void Document::typeResolution(const QString& text)
{
    m_design.resolution = model::EnteredNumber(text, m_locale);
    emit designChanged();
}

EditOutcome Document::acceptNumber(int n)
{
    // A text that is not a number is never taken: the field keeps it, and the focus, until it is one.
    if (!isNumberField(n) || !m_design.numberField(n).value())
        return EditOutcome::refused(notANumberMessage(n));
    EditOutcome outcome = n == 13 ? checkClearance() : EditOutcome();
    const QString what = n == 13 ? QStringLiteral("Distance to floor")
                                 : QStringLiteral("Area %1 %2")
                                       .arg((n - 1) / 4 + 1)
                                       .arg(areaFieldName(static_cast<model::AreaField>((n - 1) % 4)));
    accept(changeText(what, m_accepted.numberField(n).text(), m_design.numberField(n).text()));
    return outcome;
}

EditOutcome Document::setDistance(const QString& text)
{
    typeNumber(13, text);
    return acceptNumber(13);
}

EditOutcome Document::setAreaField(int area, model::AreaField field, const QString& text)
{
    if (area < 1 || area > model::mostAreas)
        return EditOutcome::refused(QStringLiteral("There is no area %1").arg(area));
    const int n = model::Design::numberFieldOf(area, field);
    typeNumber(n, text);
    return acceptNumber(n);
}

EditOutcome Document::pickAngle(int box, const QString& chosen)
{
    if (box < 1 || box > model::mostBoxes)
        return EditOutcome::refused(QStringLiteral("There is no box %1").arg(box));
    const QString before = m_accepted.angles(box).text();
    takeAngle(box, chosen);
    accept(changeText(QStringLiteral("Box %1 angle").arg(box), before, chosen));
    return {};
}

void Document::takeAngle(int box, const QString& chosen)
{
    m_design.angles(box) = model::EnteredNumber(chosen, m_locale);
    const float v = m_design.angles(box).singleOr0();
    const float old = m_design.LastAngle(box);
    // An inclination held as a text that is not a number (only a damaged project file can hold one) counts
    // as 0 here rather than stopping the program.
    auto inclination = [this](int k) { return m_design.anglescaixes(k).number().value_or(0.0); };
    if (v < old) {
        const double change = static_cast<double>(old) - static_cast<double>(v);
        for (int k = box; k <= model::mostBoxes; ++k)
            m_design.anglescaixes(k) = inclination(k) - change;
        if (box == 1)
            m_design.anglescaixes(1) = m_design.angles(1);
    } else if (box >= 2) {
        const double change = static_cast<double>(v) - static_cast<double>(old);
        for (int k = box; k <= model::mostBoxes; ++k)
            m_design.anglescaixes(k) = inclination(k) + change;
    } else {
        const double change = static_cast<double>(v) - inclination(1);
        for (int k = 2; k <= model::mostBoxes; ++k)
            m_design.anglescaixes(k) = inclination(k) + change;
        m_design.anglescaixes(1) = m_design.angles(1);
    }
    m_design.LastAngle(box) = v;
}

EditOutcome Document::applyAngles(const std::optional<double>& tilt, const std::vector<double>& splays)
{
    // A pick of the value a list shows already changes nothing, and one the type does not offer is no pick.
    auto pick = [this](int box, double degrees) {
        const QString text = model::angleText(degrees, m_locale);
        const model::AngleRange& range = box == 1 ? m_design.box.tilts : m_design.box.splays;
        if (m_design.angles(box).text() != text && model::angleTexts(range, m_locale).contains(text))
            takeAngle(box, text);
    };
    if (tilt)
        pick(1, *tilt);
    for (std::size_t k = 0; k < splays.size() && k + 2 <= model::mostBoxes; ++k)
        pick(static_cast<int>(k) + 2, splays[k]);
    accept(QStringLiteral("Auto Splay"));
    return {};
}

EditOutcome Document::setBoxCount(int count, const QString& shown)
{
    if (count < 1 || count > model::mostBoxes)
        return EditOutcome::refused(QStringLiteral("There is no such box count"));
    m_design.boxCountText = shown;
    m_design.numcaixes = static_cast<qint16>(count - 1);
    EditOutcome outcome = checkClearance();
    accept(changeText(QStringLiteral("Num. of Boxes"), m_accepted.boxCountText, shown));
    return outcome;
}

EditOutcome Document::setAreaCount(int count, const QString& shown)
{
    if (count < 1 || count > model::mostAreas)
        return EditOutcome::refused(QStringLiteral("There is no such area count"));
    m_design.areaCountText = shown;
    m_design.seleccio = static_cast<float>(count - 1);
    accept(changeText(QStringLiteral("Number of areas"), m_accepted.areaCountText, shown));
    return {};
}

EditOutcome Document::setBoxType(const model::BoxType& type, bool clearanceToCheck)
{
    std::vector<double> angles;
    for (int k = 1; k <= model::mostBoxes; ++k)
        angles.push_back(m_design.angles(k).valueOr0());
    const std::vector<model::AngleChange> changes = model::fitAngles(angles, type);
    m_design.box = type;
    // Each moved angle as if the user had picked it, so the inclinations below it follow; the user hears
    // only of the boxes in use.
    EditOutcome outcome;
    for (const model::AngleChange& change : changes) {
        takeAngle(change.box, model::angleText(change.to, m_locale));
        if (change.box <= m_design.boxCount())
            outcome.movedAngles.push_back(change);
    }
    if (clearanceToCheck) {
        const EditOutcome clearance = checkClearance();
        outcome.clearance = clearance.clearance;
        outcome.stackClearance = clearance.stackClearance;
    }
    accept(changeText(QStringLiteral("Box type"), m_accepted.box.name, type.name));
    return outcome;
}

EditOutcome Document::setMapOptions(const model::MapOptions& options)
{
    m_design.options = options;
    accept(QStringLiteral("Map options"));
    return {};
}

EditOutcome Document::setNames(const QString& project, const QString& client)
{
    const bool projectChanged = project != m_design.projecte;
    m_design.projecte = project;
    m_design.client = client;
    accept(projectChanged ? QStringLiteral("Project name") : QStringLiteral("Customer name"),
           projectChanged ? projectNameKind : customerNameKind);
    return {};
}

QString Document::inclinationDisagreement() const
{
    double choices = 0;
    for (int k = 1; k <= m_design.boxCount() && k <= model::mostBoxes; ++k) {
        choices += m_design.angles(k).valueOr0();
        const std::optional<double> stored = m_design.anglescaixes(k).number();
        if (stored && std::fabs(*stored - choices) <= 1e-6)
            continue;
        return QStringLiteral(
                   "Box %1 is stored at an inclination of %2\u00b0 while its angle choices add up to "
                   "%3\u00b0: the boxes are drawn at the stored inclinations, the rays and the map "
                   "follow the angle choices")
            .arg(k)
            .arg(m_design.anglescaixes(k).text(m_locale), model::formatGeneral(choices, m_locale));
    }
    return {};
}

EditOutcome Document::setBoxDrive(int box, const model::BoxDrive& drive)
{
    if (box < 1 || box > m_design.boxCount()) {
        const int boxes = m_design.boxCount();
        return EditOutcome::refused(
            QStringLiteral("Box %1 is not in use: the design has %2")
                .arg(model::formatWhole(box, m_locale),
                     boxes == 1 ? QStringLiteral("1 box")
                                : QStringLiteral("%1 boxes").arg(model::formatWhole(boxes, m_locale))));
    }
    const model::BoxDrive before = m_design.drives(box);
    if (before == drive)
        return {};
    m_design.drives(box) = drive;
    // The step is named by what changed, in the locale's number form: "Box 3 gain -2 \u2192 -4".
    const QString what = QStringLiteral("Box %1 ").arg(box);
    if (before.gain != drive.gain)
        accept(changeText(what + QStringLiteral("gain"), model::formatGeneral(before.gain, m_locale),
                          model::formatGeneral(drive.gain, m_locale)));
    else if (before.delay != drive.delay)
        accept(changeText(what + QStringLiteral("delay"), model::formatGeneral(before.delay, m_locale),
                          model::formatGeneral(drive.delay, m_locale)));
    else
        accept(changeText(what + QStringLiteral("polarity"),
                          before.inverted ? QStringLiteral("-") : QStringLiteral("+"),
                          drive.inverted ? QStringLiteral("-") : QStringLiteral("+")));
    return {};
}

EditOutcome Document::setProbes(const std::vector<model::Probe>& probes, model::LengthUnit unit,
                                const QLocale& numbers)
{
    if (probes.size() > std::size_t{model::mostProbes})
        return EditOutcome::refused(
            QStringLiteral("A design may have %1 probes at most").arg(model::mostProbes));
    for (const model::Probe& probe : probes) {
        if (probe.name.trimmed().isEmpty())
            return EditOutcome::refused(QStringLiteral("A probe needs a name"));
        if (!std::isfinite(probe.x) || !std::isfinite(probe.y))
            return EditOutcome::refused(
                QStringLiteral("Probe \"%1\" needs its x and y in metres").arg(probe.name));
    }
    // A hang that cannot be placed yet refuses no probe: the figures say so when they are asked for.
    if (coverage::probeHangProblem(m_design).isEmpty())
        for (const model::Probe& probe : probes)
            if (const QString problem = coverage::probePlaceProblem(hang(), probe, unit, numbers);
                !problem.isEmpty())
                return EditOutcome::refused(problem);
    if (m_design.probes == probes)
        return {};
    const QString step = probesStep(m_design.probes, probes);
    m_design.probes = probes;
    accept(step);
    return {};
}

float Document::stackClearance() const
{
    const std::optional<double> distance = m_design.distanciaterra.value();
    // The hang the check is to accept or refuse, not the last redraw's.
    const double stack = hang().stackLength();
    // A distance that is not a number cannot hold the stack; the field itself refuses such a text.
    return distance ? model::toSingle(*distance - stack) : 0.0f;
}

EditOutcome Document::checkClearance() const
{
    EditOutcome outcome;
    outcome.stackClearance = stackClearance();
    outcome.clearance = outcome.stackClearance > 0 ? Clearance::Fits : Clearance::TooLow;
    return outcome;
}

void Document::refreshFigures()
{
    const QString savedFigure = m_figures.inclinaciomax;
    m_figures = model::designFigures(m_design, sharedHang(), m_locale);
    // An edit is told before the redraw works its figures out, and a save writes one of them: whoever
    // follows what a save would write hears of it once more when it moves.
    if (m_figures.inclinaciomax != savedFigure)
        emit designChanged();
}

void Document::accept(const QString& step, int mergeKind)
{
    if (m_design != m_accepted) {
        const Snapshot before{std::exchange(m_accepted, m_design),
                              std::exchange(m_acceptedFigures, m_figures),
                              std::exchange(m_acceptedHang, sharedHang())};
        m_history.push(new DesignStep(*this, before, {m_design, m_figures, m_acceptedHang}, step, mergeKind));
    }
    emit designChanged();
}

void Document::restore(const Snapshot& snapshot)
{
    m_design = snapshot.design;
    m_accepted = snapshot.design;
    m_figures = snapshot.figures;
    m_acceptedFigures = snapshot.figures;
    // The step's hang is that of its design; the design as it was then is checked against it all the same.
    if (snapshot.hang)
        m_hang = snapshot.hang;
    m_acceptedHang = m_hang;
    emit designChanged();
    emit restoredFromHistory();
}

void Document::startHistory()
{
    m_accepted = m_design;
    m_acceptedFigures = m_figures;
    // Built now, so that an undo back to this start finds it.
    m_acceptedHang = sharedHang();
    m_history.clear();
}

std::shared_ptr<const model::HangGeometry> Document::sharedHang() const
{
    model::HangInputs inputs = model::hangInputsOf(m_design);
    if (!m_hang || m_hang->inputs() != inputs) {
        m_hang = std::make_shared<const model::HangGeometry>(std::move(inputs));
        ++m_hangBuilds;
    }
    return m_hang;
}

} // namespace document
