/*
 * Shows the session's drawing and angle columns in a fixed-size window and passes the user's
 * presses and choices on to the session. Nothing is decided here: a click or a pick calls the
 * session, its changed signal runs showState, and that copies the fields, lets showRigging fill or
 * hide the panel and asks for a repaint, in which paintEvent draws the session's image. The
 * session's view may be gone while the window still stands, so both showState and paintEvent look
 * for it first.
 */
#include "ui/mecanic.h"

#include "session/principal_session.h"
#include "ui/list_view.h"
#include "ui/window_look.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace ui {

namespace {

// At 15 twips to the pixel, 4410 / 15 = 294 and 8640 / 15 = 576; the panel's 4440 give 296.
constexpr QSize drawingPixels{294, 576}; // 4410 x 8640 twips, the drawing's client area
constexpr int panelWidth = 296;          // 4440 twips: the rigging panel beside the drawing

// A list of the frame's pick points with its caption to the left, top in twips.
QComboBox* makePickList(const QString& name, const QString& caption, int top, QWidget* parent)
{
    makeLabel(caption, parent, twipsRect(120, top + 30, 1800, 300));
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setGeometry(twipsRect(2040, top, 2280, 330));
    return list;
}

} // namespace

Mecanic::Mecanic(session::PrincipalSession& session, QWidget* owner)
    : QDialog(owner)
    , m_session(session)
{
    setObjectName(QStringLiteral("Mecanic"));
    setWindowTitle(QStringLiteral("Mechanical View"));
    setUpSmallWindow(*this, drawingPixels);
    // The drawing covers the whole client area; painting the grey first would only flicker.
    setAutoFillBackground(false);
    // Qt no longer clears the window before paintEvent, which must therefore cover each pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Rows are 240 twips apart, 16 pixels: i = 2 gives top = 600 and the label B3. The object
    // names count from 0, the labels from 1.
    for (int i = 0; i < model::mostBoxes; ++i) {
        const int top = 120 + 240 * i;
        auto* label = new QLabel(QStringLiteral("B%1").arg(i + 1), this);
        label->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        label->setGeometry(twipsRect(60, top, 420, 240));
        auto makeField = [this, top](const QString& name, int left) {
            auto* field = new QLineEdit(this);
            field->setObjectName(name);
            field->setGeometry(twipsRect(left, top, 495, 240));
            field->setReadOnly(true);
            field->setAlignment(Qt::AlignRight);
            return field;
        };
        Text1[static_cast<std::size_t>(i)] = makeField(QStringLiteral("Text1(%1)").arg(i), 480);
        Text2[static_cast<std::size_t>(i)] = makeField(QStringLiteral("Text2(%1)").arg(i), 960);
    }

    Command2 = new QPushButton(QStringLiteral("Refresh"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(120, 7620, 1215, 375));
    Command2->setDefault(true);
    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(120, 8100, 1215, 375));
    connect(Command2, &QPushButton::clicked, &m_session, &session::PrincipalSession::mecanicRefresh);
    connect(Command1, &QPushButton::clicked, &m_session, &session::PrincipalSession::mecanicClose);

    // Under the columns, where the drawing seldom reaches.
    m_riggingMessage = new QLabel(this);
    m_riggingMessage->setObjectName(QStringLiteral("RiggingMessage"));
    m_riggingMessage->setGeometry(twipsRect(120, 4080, 2400, 480));
    m_riggingMessage->setWordWrap(true);
    m_riggingMessage->hide();

    // Places in twips inside the panel, fixed as the window's own are.
    m_riggingPanel = new QWidget(this);
    m_riggingPanel->setObjectName(QStringLiteral("RiggingPanel"));
    // The panel starts at x = 294, just past the drawing's edge, so it comes into sight once
    // showRigging has widened the window.
    m_riggingPanel->setGeometry(drawingPixels.width(), 0, panelWidth, drawingPixels.height());
    m_onePoint = new QRadioButton(QStringLiteral("One point"), m_riggingPanel);
    m_onePoint->setObjectName(QStringLiteral("OnePoint"));
    m_onePoint->setGeometry(twipsRect(120, 120, 1800, 300));
    m_twoPoints = new QRadioButton(QStringLiteral("Two points"), m_riggingPanel);
    m_twoPoints->setObjectName(QStringLiteral("TwoPoints"));
    m_twoPoints->setGeometry(twipsRect(2040, 120, 1800, 300));
    m_pickPoint =
        makePickList(QStringLiteral("PickPoint"), QStringLiteral("Pick point:"), 540, m_riggingPanel);
    m_frontPick =
        makePickList(QStringLiteral("FrontPick"), QStringLiteral("Front pick:"), 960, m_riggingPanel);
    m_rearPick = makePickList(QStringLiteral("RearPick"), QStringLiteral("Rear pick:"), 1380, m_riggingPanel);
    makeLabel(QStringLiteral("Minimum safety factor:"), m_riggingPanel, twipsRect(120, 1830, 2400, 300));
    m_minimumSafetyFactor = new QLineEdit(m_riggingPanel);
    m_minimumSafetyFactor->setObjectName(QStringLiteral("MinimumSafetyFactor"));
    m_minimumSafetyFactor->setGeometry(twipsRect(2520, 1800, 900, 330));
    // Read-only text rather than a caption, so that the figures can be selected and copied for a rigging
    // plot.
    m_riggingFigures = new QPlainTextEdit(m_riggingPanel);
    m_riggingFigures->setObjectName(QStringLiteral("RiggingFigures"));
    m_riggingFigures->setReadOnly(true);
    m_riggingFigures->setGeometry(twipsRect(120, 2280, 4200, 6195));
    m_riggingPanel->hide();

    // clicked comes from the user's own presses and not from setChecked, so showRigging can set
    // the mode without calling the session back.
    connect(m_onePoint, &QRadioButton::clicked, this,
            [this] { m_session.mecanicChooseRiggingMode(model::PickMode::OnePoint); });
    connect(m_twoPoints, &QRadioButton::clicked, this,
            [this] { m_session.mecanicChooseRiggingMode(model::PickMode::TwoPoints); });
    const auto choosePick = [this](QComboBox* list, session::PickList which) {
        connect(list, &QComboBox::activated, this,
                [this, which](int index) { m_session.mecanicChoosePick(which, index); });
    };
    choosePick(m_pickPoint, session::PickList::OnePoint);
    choosePick(m_frontPick, session::PickList::Front);
    choosePick(m_rearPick, session::PickList::Rear);
    // Sent on Enter or when the focus leaves, not at each key, so the session is not handed a
    // half-typed number.
    connect(m_minimumSafetyFactor, &QLineEdit::editingFinished, this,
            [this] { m_session.mecanicLeaveMinimumSafetyFactor(m_minimumSafetyFactor->text()); });

    connect(&m_session, &session::PrincipalSession::changed, this, &Mecanic::showState);
    // The session may have been filled before this window was connected, so the first state is
    // fetched by hand.
    showState();
}

void Mecanic::showState()
{
    // Between "Close" and this window's deletion the session holds no view any more.
    const session::MecanicSession* view = m_session.mecanic();
    if (!view)
        return;
    const session::MecanicControls& controls = view->controls();
    for (std::size_t i = 0; i < std::size_t(model::mostBoxes); ++i) {
        Text1[i]->setText(controls.Text1[i].text);
        Text1[i]->setEnabled(controls.Text1[i].enabled);
        Text2[i]->setText(controls.Text2[i].text);
        Text2[i]->setEnabled(controls.Text2[i].enabled);
    }
    showRigging(view->rigging());
    update();
}

// The message and the panel come first, then the window's size, then the contents. When the panel
// is not shown the function stops after the size, and the lists keep what they last held.
void Mecanic::showRigging(const session::RiggingControls& rigging)
{
    m_riggingMessage->setText(rigging.message);
    m_riggingMessage->setVisible(!rigging.message.isEmpty());
    m_riggingPanel->setVisible(rigging.shown);
    // With the panel the window is 294 + 296 = 590 pixels wide, without it 294; the height stays
    // 576.
    const QSize client =
        rigging.shown ? QSize(drawingPixels.width() + panelWidth, drawingPixels.height()) : drawingPixels;
    if (size() != client)
        setFixedSize(client);
    if (!rigging.shown)
        return;
    const bool onePoint = rigging.mode == model::PickMode::OnePoint;
    {
        const QSignalBlocker quiet(m_onePoint);
        const QSignalBlocker quietToo(m_twoPoints);
        // Radio buttons with one parent exclude each other, and Qt refuses to uncheck the one that
        // is checked. Going from one point to two, the first call changes nothing and the second
        // moves the mark.
        m_onePoint->setChecked(onePoint);
        m_twoPoints->setChecked(!onePoint);
    }
    showItems(*m_pickPoint, rigging.pickPoints, rigging.pick);
    showItems(*m_frontPick, rigging.pickPoints, rigging.front);
    showItems(*m_rearPick, rigging.pickPoints, rigging.rear);
    m_pickPoint->setEnabled(onePoint);
    m_frontPick->setEnabled(!onePoint);
    m_rearPick->setEnabled(!onePoint);
    // setText would put the cursor at the end and drop the selection, so an equal text is left
    // alone.
    if (m_minimumSafetyFactor->text() != rigging.minimumSafetyFactor)
        m_minimumSafetyFactor->setText(rigging.minimumSafetyFactor);
    const QString figures = rigging.figures.join(QLatin1Char('\n'));
    // Setting the text anew would lose the selection the user may be about to copy.
    if (m_riggingFigures->toPlainText() != figures)
        m_riggingFigures->setPlainText(figures);
}

// Escape and the title bar's close button both arrive here through QDialog; doing nothing leaves
// the window open.
void Mecanic::reject() {}

void Mecanic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const session::MecanicSession* view = m_session.mecanic();
    if (view)
        painter.drawImage(0, 0, view->surface().image());
    // The panel's side has no drawing under it.
    const int drawn = view ? drawingPixels.width() : 0;
    // With the panel open this fills x = 294 to 589; without it the strip has no width, and
    // without a view the whole window is grey.
    painter.fillRect(rect().adjusted(drawn, 0, 0, 0), windowGrey());
}

} // namespace ui
