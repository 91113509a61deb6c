#include "session/principal_session.h"

#include "draw/painter_surface.h"
#include "draw/probe_markers.h"
#include "draw/side_view_scale.h"
#include "model/locale_number.h"
#include "model/numeric.h"
#include "render/point_painting.h"

#include <QPainter>
#include <QRegularExpression>

#include <utility>

namespace session {

namespace {

// Client areas and outer sizes of the pictures in pixels, and their user frames. The side view has a
// two-pixel border; the map pictures have none, so their images are their whole outer size.
constexpr QSize picture1Pixels{617, 289};
constexpr QSizeF picture1Outer{621, 293};
constexpr QSizeF picture1Scale{118, 118};
constexpr QSize mapPixels{786, 488};
constexpr QSizeF mapOuter{786, 487.8}; // 11790 x 7317 twips
constexpr QSizeF mapScale{178, 212.4};

QString noAudienceMessage()
{
    return QStringLiteral("Audience area lenght is 0");
}

} // namespace

ControlState& PrincipalControls::text(int n)
{
    return const_cast<ControlState&>(static_cast<const PrincipalControls&>(*this).text(n));
}

const ControlState& PrincipalControls::text(int n) const
{
    const std::array<const ControlState*, 16> fields = {&Text1,  &Text2,  &Text3,  &Text4,  &Text5,  &Text6,
                                                        &Text7,  &Text8,  &Text9,  &Text10, &Text11, &Text12,
                                                        &Text13, &Text14, &Text15, &Text16};
    Q_ASSERT(n >= 1 && n <= 16);
    return *fields[static_cast<std::size_t>(n - 1)];
}

QString PrincipalSession::fieldText(int n) const
{
    if (n >= 1 && n <= 13)
        return shownLength(n);
    if (n == 14)
        return m_figures.inclinaciomax;
    Q_ASSERT(n == 15 || n == 16);
    return n == 15 ? m_design.projecte : m_design.client;
}

PrincipalSession::PrincipalSession(model::Design& design, MessageSink& messages, const QLocale& locale,
                                   SessionUse use)
    : m_document(design, locale)
    , m_design(m_document.design())
    , m_figures(m_document.figures())
    , m_messages(messages)
    , m_locale(locale)
    , m_picture1(picture1Pixels, picture1Scale, picture1Outer)
    , m_picture33(mapPixels, mapScale, mapOuter)
    , m_picture44(mapPixels, mapScale, mapOuter)
    , m_spl(m_document, m_sideView, pictures(), messages, locale, use)
    , m_coverage(m_spl, messages)
    , m_autoSplay(*this, messages)
    , m_boxGains(*this, messages)
    , m_probes(*this, messages)
{
    // A pointer resting over the map reads the map now shown, not the one it last moved over.
    connect(&m_spl, &SplSession::mapComputed, this, &PrincipalSession::readPointerLevelAgain);
    connect(&m_spl, &SplSession::mapCleared, this, &PrincipalSession::readPointerLevelAgain);
    connect(&m_spl, &SplSession::mapComputed, this, &PrincipalSession::drawRaysOverMap);
    connect(&m_spl, &SplSession::mapCleared, this, [this] { m_mapUnderRays = QImage(); });
    connect(&m_spl, &SplSession::mapComputed, this, [this] { m_heldMap = QImage(); });
    connect(&m_document, &document::Document::restoredFromHistory, this, &PrincipalSession::followHistory);
    // The markers go over each new map, after its rays.
    connect(&m_spl, &SplSession::mapComputed, this, [this] {
        m_mapUnderProbes = QImage();
        drawProbeMarkers();
    });
    connect(&m_spl, &SplSession::mapCleared, this, [this] { m_mapUnderProbes = QImage(); });
    // The probe window follows every change of the design while it is open.
    connect(this, &PrincipalSession::changed, &m_probes, &ProbeSession::follow);
    setPicturesPaintWhenRead(use == SessionUse::Batch);
    // The window shows its pictures from the start: their images are made now, not by the first map.
    if (use == SessionUse::Window)
        for (draw::ImageSurface* picture : {&m_picture1, &m_picture33, &m_picture44})
            picture->retainedImage();
    startUp();
}

void PrincipalSession::setPicturesPaintWhenRead(bool on)
{
    for (draw::ImageSurface* picture : {&m_picture1, &m_picture33, &m_picture44})
        picture->setPaintsWhenRead(on);
}

void PrincipalSession::setPicturesRead(bool read)
{
    m_picturesRead = read;
    m_spl.setPaintsMaps(read);
}

void PrincipalSession::startUp()
{
    // pi, IniciEixX and IniciEixY need no setting: they are constants of the model.
    m_document.startUp();
    // One to three areas, one to 16 boxes, the splays and the tilt of box 1 the type allows.
    m_controls.Combo1.items = numberItems(1, model::mostAreas);
    m_controls.Combo2.items = numberItems(1, model::mostBoxes);
    offerTypeAngles();
    // The side view's area and ray flags need no clearing: a new draw::SideView starts with them cleared,
    // and the calculator's session sets up its own state (speed of sound, band).
    // Before New or Load nothing of a design can be edited: the menus, "VIEW", Text15 and Text16 stay.
    m_controls.Combo1.enabled = false;
    m_controls.Combo2.enabled = false;
    for (ListState& list : m_controls.Combo3)
        list.enabled = false;
    m_controls.boxType.enabled = false;
    for (int n : {1, 4, 2, 3, 13, 14})
        m_controls.text(n).enabled = false;
    // The Area 2 and Area 3 groups are disabled by design.
    setArea2Enabled(false);
    setArea3Enabled(false);
    m_controls.Command2.enabled = false;
    m_controls.Save.enabled = false;
    // The axes are drawn while retained drawing is on, so they belong to the side view's retained image and
    // stay through every clear until "SPL CALCULATOR" switches it on again for good.
    m_picture1.setAutoRedraw(true);
    m_sideView.Pintareixos(m_picture1);
    m_picture1.setAutoRedraw(false);
    m_picture33.setAutoRedraw(false);
    m_picture44.setAutoRedraw(false);
    // The maximum tilt is worked out by each redraw, never typed.
    m_controls.Text14.readOnly = true;
}

void PrincipalSession::typeText(const QString& control, const QString& text)
{
    static const QRegularExpression textField(QStringLiteral("^Text(\\d+)$"));
    static const QRegularExpression angleList(QStringLiteral("^Combo3\\((\\d+)\\)$"));
    if (const QRegularExpressionMatch m = textField.match(control); m.hasMatch()) {
        const int n = m.captured(1).toInt();
        if (n >= 1 && n <= 13)
            m_document.typeNumber(n, acceptTypedLength(n, text));
        else if (n == 15)
            m_document.setNames(text, m_design.client);
        else if (n == 16)
            m_document.setNames(m_design.projecte, text);
    } else if (control == QLatin1String("Combo1")) {
        rememberListText(control, m_design.areaCountText);
        m_document.typeAreaCountText(text);
    } else if (control == QLatin1String("Combo2")) {
        rememberListText(control, m_design.boxCountText);
        m_document.typeBoxCountText(text);
    } else if (const QRegularExpressionMatch m = angleList.match(control); m.hasMatch()) {
        const int index = m.captured(1).toInt();
        if (index >= 0 && index < model::mostBoxes) {
            rememberListText(control, m_design.angles(index + 1).text());
            m_document.typeAngleText(index + 1, text);
        }
    }
    emit changed();
}

void PrincipalSession::chooseAreaCount(int index)
{
    if (index < 0 || index >= m_controls.Combo1.items.size())
        return;
    m_listTextBeforeTyping.remove(QStringLiteral("Combo1"));
    m_document.setAreaCount(index + 1, m_controls.Combo1.items.at(index));
    setArea2Enabled(index >= 1);
    setArea3Enabled(index >= 2);
    DibuixarGeneral();
    emit changed();
}

ActionResult PrincipalSession::chooseBoxCount(int index)
{
    if (index < 0 || index >= m_controls.Combo2.items.size())
        return ActionResult::refused(QStringLiteral("There is no such box count"));
    m_listTextBeforeTyping.remove(QStringLiteral("Combo2"));
    const document::EditOutcome edit = m_document.setBoxCount(index + 1, m_controls.Combo2.items.at(index));
    const int n = model::parseInt16(m_design.boxCountText, m_locale).value_or(index + 1);
    for (int i = 1; i < model::mostBoxes; ++i)
        m_controls.Combo3[static_cast<std::size_t>(i)].enabled = i <= n - 1;
    DibuixarGeneral();
    const ActionResult clearance = followClearance(edit);
    emit changed();
    return clearance;
}

void PrincipalSession::chooseAngle(int box, int index)
{
    if (box < 1 || box > model::mostBoxes)
        return;
    const QStringList& items = m_controls.Combo3[static_cast<std::size_t>(box - 1)].items;
    if (index < 0 || index >= items.size())
        return;
    m_listTextBeforeTyping.remove(QStringLiteral("Combo3(%1)").arg(box - 1));
    m_document.pickAngle(box, items.at(index));
    DibuixarGeneral();
    emit changed();
}

ActionResult PrincipalSession::pickAngle(int box, const QString& text)
{
    const int index =
        box >= 1 && box <= model::mostBoxes
            ? static_cast<int>(m_controls.Combo3[static_cast<std::size_t>(box - 1)].items.indexOf(text))
            : -1;
    if (index < 0)
        return ActionResult::refused(
            QStringLiteral("The \"Angle\" list of box %1 has no %2").arg(box).arg(text));
    chooseAngle(box, index);
    return ActionResult::done();
}

void PrincipalSession::applyAngles(const std::optional<double>& tilt, const std::vector<double>& splays)
{
    for (int box = 1; box <= model::mostBoxes; ++box)
        m_listTextBeforeTyping.remove(QStringLiteral("Combo3(%1)").arg(box - 1));
    m_document.applyAngles(tilt, splays);
    DibuixarGeneral();
    emit changed();
}

void PrincipalSession::followHistory()
{
    m_listTextBeforeTyping.clear();
    offerTypeAngles();
    // Before the distance to floor is given the lists stay closed, and there is no clearance to check.
    const bool distanceGiven = m_controls.Combo2.enabled;
    if (distanceGiven)
        for (int i = 0; i < model::mostBoxes; ++i)
            m_controls.Combo3[static_cast<std::size_t>(i)].enabled = i < m_design.boxCount();
    setArea2Enabled(m_design.areaCount() >= 2);
    setArea3Enabled(m_design.areaCount() >= 3);
    m_spl.showMapOptions();
    // As after an entered distance: a stack too low for it is told of, and not redrawn.
    if (!distanceGiven || followClearance(m_document.checkClearance()))
        DibuixarGeneral();
    emit changed();
}

float PrincipalSession::stackClearance() const
{
    return m_document.stackClearance();
}

ActionResult PrincipalSession::followClearance(const document::EditOutcome& edit)
{
    m_clearance = edit.stackClearance;
    if (!edit.isTooLow()) {
        m_controls.Command2.enabled = true;
        m_calculatorTakenByRefusal = false;
        return ActionResult::done();
    }
    missatge();
    m_controls.Command2.enabled = false;
    return ActionResult::refused(document::tooLowMessage());
}

void PrincipalSession::missatge()
{
    warn(document::tooLowMessage());
}

void PrincipalSession::warn(const QString& text)
{
    m_messages.show({warningTitle(), text, MessageIcon::Critical});
}

ActionResult PrincipalSession::setBoxDrive(int box, const model::BoxDrive& drive)
{
    const bool changes = box >= 1 && box <= m_design.boxCount() && !(m_design.drives(box) == drive);
    if (const document::EditOutcome outcome = m_document.setBoxDrive(box, drive); outcome.isRefused()) {
        warn(outcome.refusal);
        return ActionResult::refused(outcome.refusal);
    }
    if (!changes)
        return ActionResult::done();
    // Only the box-by-box model hears a drive: the side view stays, and a live map follows it.
    if (m_design.options.levelModel == model::MapModel::BoxByBox)
        followWithLiveMap();
    emit changed();
    return ActionResult::done();
}

void PrincipalSession::pointerOverPicture1(QPointF point)
{
    m_pointerOverMap.reset();
    m_lastPointer = PointerPlace{false, point};
    m_controls.pointerLevel = QStringLiteral("\u2013");
    showReadout(draw::readPointerOverPicture1(point, m_figures, m_picture1, m_locale, m_lengthUnit));
}

void PrincipalSession::pointerOverPicture44(QPointF point)
{
    m_pointerOverMap = point;
    m_lastPointer = PointerPlace{true, point};
    showPointerLevel();
    showReadout(draw::readPointerOverPicture44(point, m_figures, m_picture1, m_locale, m_lengthUnit));
}

bool PrincipalSession::clickPicture1(QPointF point)
{
    return m_probes.clickSideView(draw::metresOverPicture1(point, m_figures, m_picture1));
}

bool PrincipalSession::clickPicture44(QPointF point)
{
    return m_probes.clickSideView(draw::metresOverPicture44(point, m_figures, m_picture1));
}

void PrincipalSession::drawProbeMarkers()
{
    if (!m_picturesRead)
        return;
    const std::vector<model::Probe>& probes = m_design.probes;
    const draw::SideViewScale scale =
        draw::SideViewScale::of(m_figures.offsetmax, m_figures.alturamax, pictures());
    const auto overlay = [&](draw::ImageSurface& picture, QImage& under, draw::ProbeFrame frame) {
        if (probes.empty() && under.isNull())
            return;
        QImage& shown = *picture.retainedImage();
        if (under.isNull())
            under = shown;
        else
            shown = under;
        if (probes.empty()) {
            under = QImage();
            return;
        }
        QPainter painter(&shown);
        draw::drawProbeMarkers(painter, picture, QRectF(QPointF(0, 0), QSizeF(shown.size())), scale, frame,
                               probes);
    };
    overlay(m_picture1, m_sideUnderProbes, draw::ProbeFrame::SideView);
    if (m_spl.mapFrame())
        overlay(m_picture44, m_mapUnderProbes, draw::ProbeFrame::Map);
}

void PrincipalSession::showPointerLevel()
{
    const std::optional<float> level =
        m_pointerOverMap ? m_spl.levelAtPointer(*m_pointerOverMap) : std::nullopt;
    m_controls.pointerLevel =
        level ? m_locale.toString(static_cast<double>(*level), 'f', 1) + QStringLiteral(" dB")
              : QStringLiteral("\u2013");
}

void PrincipalSession::readPointerLevelAgain()
{
    const QString before = m_controls.pointerLevel;
    showPointerLevel();
    if (m_controls.pointerLevel != before)
        emit readoutChanged();
}

void PrincipalSession::showReadout(const draw::PointerReadout& readout)
{
    m_controls.Label46 = readout.Label46;
    m_controls.Label47 = readout.Label47;
    emit readoutChanged();
}

ActionResult PrincipalSession::pressSplCalculator()
{
    if (!m_controls.Command2.enabled)
        return ActionResult::refused(QStringLiteral("\"SPL CALCULATOR\" is not available"));
    m_picture1.setAutoRedraw(true);
    m_picture33.setAutoRedraw(true);
    m_picture44.setAutoRedraw(true);
    DibuixarGeneral();
    emit changed();
    if (m_figures.offsetmax <= 0.001f) {
        warn(noAudienceMessage());
        return ActionResult::refused(noAudienceMessage());
    }
    m_spl.open();
    emit splRequested();
    return ActionResult::done();
}

void PrincipalSession::setRaysOverMap(bool on)
{
    if (on == m_raysOverMap)
        return;
    m_raysOverMap = on;
    if (on)
        drawRaysOverMap();
    else if (!m_mapUnderRays.isNull())
        *m_picture44.retainedImage() = std::exchange(m_mapUnderRays, QImage());
    emit changed();
}

void PrincipalSession::drawRaysOverMap()
{
    if (!m_raysOverMap || !m_spl.mapFrame())
        return;
    QImage& shown = *m_picture44.retainedImage();
    m_mapUnderRays = shown;
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::Antialiasing);
    // The redraw again on a copy of the side view, so that nothing the window holds changes; only the map
    // picture's lines are drawn, the other two pictures' nowhere.
    draw::SideView view = m_sideView;
    draw::AxisCaptions captions;
    draw::PainterSurface side(painter, m_picture1, QRectF());
    draw::PainterSurface unturned(painter, m_picture33, QRectF());
    draw::PainterSurface over(painter, m_picture44, QRectF(QPointF(0, 0), QSizeF(shown.size())));
    view.DibuixarGeneral(m_design, m_figures, {side, unturned, over}, captions, m_locale,
                         [](const QString&) {});
}

void PrincipalSession::pressView()
{
    if (!m_mecanic)
        createMecanic();
    emit mecanicRequested();
}

void PrincipalSession::menuInfo()
{
    emit inforRequested();
}

void PrincipalSession::menuExit()
{
    emit exitRequested();
}

bool PrincipalSession::acceptsClose(CloseSource source) const
{
    return source != CloseSource::WindowCommand;
}

const QImage& PrincipalSession::shownMap() const
{
    if (!m_heldMap.isNull() && m_spl.liveMapBusy())
        return m_heldMap;
    return m_picture44.image();
}

void PrincipalSession::DibuixarGeneral()
{
    ++m_redrawCount;
    // The map on show stays in the window until the live map of this change is complete; a change that
    // comes while one is on its way keeps the map already held.
    const bool holding = !m_heldMap.isNull() && m_spl.liveMapBusy();
    if (m_spl.liveMap() && m_spl.mapFrame() && !holding)
        m_heldMap = m_picture44.image();
    else if (!holding)
        m_heldMap = QImage();
    m_document.refreshFigures();
    m_spl.prepareRedraw(liveMapRefusal());
    const std::array<draw::ImageSurface*, 3> redrawn = {&m_picture1, &m_picture33, &m_picture44};
    m_sideView.DibuixarGeneral(m_design, m_figures, pictures(), m_controls.captions, m_locale,
                               [this](const QString& text) { warn(text); });
    if (m_lengthUnit != model::LengthUnit::Metres)
        draw::updateAxisCaptions(m_controls.captions, m_figures.offsetmax, m_figures.alturamax, m_locale,
                                 m_lengthUnit);
    for (draw::DrawingSurface* picture : redrawn)
        render::drawListeningLines(m_sideView.areaLineEnds(), m_design, m_figures, m_design.options.earHeight,
                                   *picture);
    m_spl.forgetMap();
    m_controls.Text14.readOnly = true;
    followWithLiveMap();
}

void PrincipalSession::followWithLiveMap()
{
    m_spl.followRedraw(liveMapRefusal());
    m_sideUnderProbes = QImage();
    drawProbeMarkers();
}

QString PrincipalSession::liveMapRefusal() const
{
    return m_figures.offsetmax <= 0.001f ? noAudienceMessage() : QString();
}

void PrincipalSession::setArea2Enabled(bool on)
{
    m_controls.Frame3.enabled = on;
    for (int n = 5; n <= 8; ++n)
        m_controls.text(n).enabled = on;
}

void PrincipalSession::setArea3Enabled(bool on)
{
    m_controls.Frame4.enabled = on;
    for (int n = 9; n <= 12; ++n)
        m_controls.text(n).enabled = on;
}

void PrincipalSession::Area2EnabledTrue()
{
    setArea2Enabled(true);
}

void PrincipalSession::Area2EnabledFalse()
{
    setArea2Enabled(false);
}

void PrincipalSession::Area3EnabledTrue()
{
    setArea3Enabled(true);
}

void PrincipalSession::Area3EnabledFalse()
{
    setArea3Enabled(false);
}

} // namespace session
