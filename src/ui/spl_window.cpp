/*
 * Lays out the calculator dialog and keeps it in step with its session. Picks, typing and button
 * presses go to the session, and its changed signal runs showState, which copies texts, enabled
 * states and visibility back. The window does not decide by itself to open or close: each way of
 * closing it calls the session's pressClose, and showState hides it once the session no longer
 * counts it as shown. An event filter on the entry fields validates a field when the focus leaves
 * it for another control and brings the focus back if the session refuses the value.
 */
#include "ui/spl_window.h"

#include "session/spl_session.h"
#include "ui/list_view.h"
#include "ui/window_look.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace ui {

namespace {

QLineEdit* makeDisplayField(const QString& name, QWidget* parent, const QRect& where)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setGeometry(where);
    field->setReadOnly(true);
    setColour(*field, QPalette::Base, displayCyan());
    return field;
}

} // namespace

SplWindow::SplWindow(session::SplSession& session, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_session(session)
{
    setObjectName(QStringLiteral("SPL"));
    setWindowTitle(QStringLiteral("SPL Mapping"));
    setWindowModality(Qt::ApplicationModal);
    QFont small = font();
    small.setPointSize(7);
    setFont(small);
    // Together with the palette's Window colour set next, this paints the dialog's whole
    // background grey.
    setAutoFillBackground(true);
    setColour(*this, QPalette::Window, windowGrey());
    // The original client of 4845 x 2190 twips, and the map's options below it.
    setFixedSize(twipsToPixels(4845), twipsToPixels(4530));

    makeLabel(QStringLiteral("Frequency (1/3 Octave) :"), this, twipsRect(1440, 240, 1920, 315));
    Combo4 = new QComboBox(this);
    Combo4->setObjectName(QStringLiteral("Combo4"));
    Combo4->setGeometry(twipsRect(3360, 240, 1095, 315));
    Combo4->setMaxVisibleItems(21);
    // A pick with the pointer or the keys; the list takes no typing.
    connect(Combo4, &QComboBox::activated, &m_session, &session::SplSession::chooseBand);

    makeLabel(QStringLiteral("Power :"), this, twipsRect(1440, 600, 1920, 285));
    Text2 = makeDisplayField(QStringLiteral("Text2"), this, twipsRect(3360, 600, 735, 285));
    makeLabel(QStringLiteral("Vertical Resolution:"), this, twipsRect(1440, 960, 1920, 285));
    Text1 = makeDisplayField(QStringLiteral("Text1"), this, twipsRect(3360, 960, 735, 285));
    // The filter lets the session validate the resolution when the focus leaves this field.
    Text1->installEventFilter(this);

    addLegend(this, 120, 780, 240);

    Command1 = new QPushButton(QStringLiteral("START CALCULATOR"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(1560, 1440, 1575, 495));
    // Enter presses this button unless another button that takes Enter has the focus.
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, &m_session, &session::SplSession::pressStart);
    Command2 = new QPushButton(QStringLiteral("Close"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(3240, 1440, 1215, 375));
    connect(Command2, &QPushButton::clicked, &m_session, &session::SplSession::pressClose);
    m_coverage = new QPushButton(QStringLiteral("Coverage\u2026"), this);
    m_coverage->setObjectName(QStringLiteral("CoverageButton"));
    m_coverage->setGeometry(twipsRect(3240, 1845, 1215, 300));
    // The coverage window is not modal: the calculator makes way for it, as "Close" would.
    connect(m_coverage, &QPushButton::clicked, this, [this] {
        // The order matters: this dialog is application-modal and would block input to the
        // coverage window if it were still shown when that one opens.
        m_session.pressClose();
        emit coverageRequested();
    });

    buildOptions();

    // The session keeps a pointer to a member of this window, so the destructor has to take it
    // back.
    m_session.setBusyPointer(&m_busyCursor);
    connect(&m_session, &session::SplSession::changed, this, &SplWindow::showState);
    showState();
}

void SplWindow::buildOptions()
{
    using session::OptionField;
    makeLabel(QStringLiteral("Map"), this, twipsRect(120, 2160, 840, 315));
    m_mapStyle = new QComboBox(this);
    m_mapStyle->setObjectName(QStringLiteral("mapStyle"));
    m_mapStyle->setGeometry(twipsRect(960, 2160, 1815, 315));
    // activated reports the user's picks only, not an index set by the program, so showOptions can
    // update the list without the session hearing of it. The other lists rely on this too.
    connect(m_mapStyle, &QComboBox::activated, &m_session, &session::SplSession::chooseMapStyle);
    makeLabel(QStringLiteral("Palette"), this, twipsRect(2880, 2160, 720, 315));
    m_palette = new QComboBox(this);
    m_palette->setObjectName(QStringLiteral("palette"));
    m_palette->setGeometry(twipsRect(3600, 2160, 1095, 315));
    connect(m_palette, &QComboBox::activated, &m_session, &session::SplSession::choosePalette);

    makeLabel(QStringLiteral("Levels (dB)"), this, twipsRect(120, 2580, 1200, 285));
    makeOptionField(OptionField::LowestLevel, QStringLiteral("lowestLevel"), twipsRect(1320, 2580, 615, 285));
    makeLabel(QStringLiteral("to"), this, twipsRect(2010, 2580, 300, 285));
    makeOptionField(OptionField::HighestLevel, QStringLiteral("highestLevel"),
                    twipsRect(2340, 2580, 615, 285));

    m_air = new QCheckBox(QStringLiteral("Air absorption"), this);
    m_air->setObjectName(QStringLiteral("airAbsorption"));
    m_air->setGeometry(twipsRect(120, 3000, 1800, 285));
    // clicked, unlike toggled, stays silent when showOptions sets the box.
    connect(m_air, &QCheckBox::clicked, &m_session, &session::SplSession::checkAirAbsorption);
    makeLabel(QStringLiteral("Temperature (\u00b0C)"), this, twipsRect(120, 3360, 1440, 285));
    makeOptionField(OptionField::Temperature, QStringLiteral("temperature"), twipsRect(1560, 3360, 615, 285));
    makeLabel(QStringLiteral("Humidity (%)"), this, twipsRect(2400, 3360, 1200, 285));
    makeOptionField(OptionField::Humidity, QStringLiteral("humidity"), twipsRect(3600, 3360, 615, 285));

    makeLabel(QStringLiteral("Ear height"), this, twipsRect(120, 3720, 1440, 285));
    makeOptionField(OptionField::EarHeight, QStringLiteral("earHeight"), twipsRect(1560, 3720, 615, 285));

    makeLabel(QStringLiteral("Model"), this, twipsRect(120, 4080, 840, 315));
    m_levelModel = new QComboBox(this);
    m_levelModel->setObjectName(QStringLiteral("levelModel"));
    m_levelModel->setGeometry(twipsRect(960, 4080, 1815, 315));
    connect(m_levelModel, &QComboBox::activated, &m_session, &session::SplSession::chooseLevelModel);
    makeLabel(QStringLiteral("Frequencies per band"), this, twipsRect(2880, 4080, 1320, 315));
    makeOptionField(OptionField::Frequencies, QStringLiteral("frequencies"), twipsRect(4200, 4080, 495, 285));
}

// Each option field is wired in three ways: its typing goes to the session at once, the event
// filter validates it when the focus leaves, and its entry in m_optionFields lets showOptions and
// eventFilter find its option. A new option made here needs no further code in those two.
QLineEdit* SplWindow::makeOptionField(session::OptionField which, const QString& name, const QRect& where)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setGeometry(where);
    field->setAlignment(Qt::AlignRight);
    field->installEventFilter(this);
    // textEdited fires for the user's typing and not for setText, so a text copied from the
    // session does not come back as an entry.
    connect(field, &QLineEdit::textEdited, this,
            [this, which](const QString& text) { m_session.typeOption(which, text); });
    m_optionFields.emplace_back(field, which);
    return field;
}

void SplWindow::showOptions()
{
    const session::MapOptionControls& options = m_session.controls().options;
    showListState(*m_mapStyle, options.mapStyle, options.mapStyleText);
    showListState(*m_palette, options.palette, options.paletteText);
    showListState(*m_levelModel, options.levelModel, options.levelModelText);
    m_air->setChecked(options.airAbsorption);
    for (const auto& [field, which] : m_optionFields) {
        const session::OptionText& state = options.field(which);
        // Setting a text moves the cursor to the end and drops the field's undo history. Skipping
        // equal texts keeps both while the user types and the session reports changes.
        if (field->text() != state.text)
            field->setText(state.text);
        field->setEnabled(state.enabled);
    }
}

SplWindow::~SplWindow()
{
    // The body runs before the members are destroyed, so the session lets go of the busy cursor
    // while it still exists.
    m_session.setBusyPointer(nullptr);
}

void SplWindow::openModal()
{
    // showState does the actual showing. If the session has not been opened the window stays
    // hidden, and the lines below do nothing.
    showState();
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

void SplWindow::showState()
{
    const session::SplControls& controls = m_session.controls();
    // The list is refilled only when its number of items differs from the session's. The blocker
    // keeps the refill from emitting index changes.
    if (Combo4->count() != controls.Combo4.items.size()) {
        const QSignalBlocker blocker(Combo4);
        Combo4->clear();
        Combo4->addItems(controls.Combo4.items);
    }
    // findText gives -1 for a text that is not in the list, and setting that index leaves the list
    // without a selection.
    const int shown = Combo4->findText(controls.Combo4Text);
    if (Combo4->currentIndex() != shown) {
        const QSignalBlocker blocker(Combo4);
        Combo4->setCurrentIndex(shown);
    }
    if (const QString shown = m_session.shownResolutionText(); Text1->text() != shown)
        Text1->setText(shown);
    if (Text2->text() != controls.Text2)
        Text2->setText(controls.Text2);
    Command1->setEnabled(controls.Command1.enabled);
    showOptions();
    // The coverage window can be asked for only while the session has a map frame.
    m_coverage->setEnabled(m_session.mapFrame().has_value());
    // Acts only when the session and the widget disagree about visibility. A refresh of an open
    // window therefore does not move it, while each new opening centres it again.
    if (m_session.shown() && !isVisible()) {
        // Centred on the owner, as a tool window over the main window.
        if (const QWidget* owner = parentWidget())
            move(owner->geometry().center() - rect().center());
        show();
    } else if (!m_session.shown() && isVisible())
        hide();
}

// The base class's reject is not called, so the dialog neither hides itself nor emits rejected;
// hiding is left to showState.
void SplWindow::reject()
{
    // Escape closes the window as "Close" does.
    m_session.pressClose();
}

void SplWindow::closeEvent(QCloseEvent* event)
{
    // The window is only ever hidden, so that it keeps its state.
    event->ignore();
    // The ignored event leaves the window open for now; it is hidden when the session's change
    // reaches showState.
    m_session.pressClose();
}

bool SplWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return QDialog::eventFilter(watched, event);
    // The cast relies on the type check above: a FocusOut event is a QFocusEvent.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Only a move to another control of this window validates: not a message box or another window taking
    // the focus.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !isVisible())
        return QDialog::eventFilter(watched, event);
    auto keepFocus = [](QLineEdit* field) {
        // The zero timer puts the refocusing off until the focus change now under way is over,
        // which would otherwise still move the focus on. With the field as context, the call is
        // dropped if the field is destroyed first.
        QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
    };
    // The session is asked only about the field that lost the focus, since the comparison comes
    // first in the condition.
    if (watched == Text1 && !m_session.validateResolution())
        keepFocus(Text1);
    for (const auto& [field, which] : m_optionFields)
        if (watched == field && !m_session.validateOption(which))
            keepFocus(field);
    // The event is not swallowed even after a refusal, so the field still handles its own loss of
    // focus.
    return QDialog::eventFilter(watched, event);
}

} // namespace ui
