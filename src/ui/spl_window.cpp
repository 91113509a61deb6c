#include "ui/spl_window.h"

#include "session/spl_session.h"
#include "ui/window_look.h"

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
    setAutoFillBackground(true);
    setColour(*this, QPalette::Window, windowGrey());
    setFixedSize(twipsToPixels(4845), twipsToPixels(2190));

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
    Text1->installEventFilter(this);

    addLegend(this, 120, 780, 240);

    Command1 = new QPushButton(QStringLiteral("START CALCULATOR"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(1560, 1440, 1575, 495));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, &m_session, &session::SplSession::pressStart);
    Command2 = new QPushButton(QStringLiteral("Close"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(3240, 1440, 1215, 375));
    connect(Command2, &QPushButton::clicked, &m_session, &session::SplSession::pressClose);

    m_session.setBusyPointer(&m_busyCursor);
    connect(&m_session, &session::SplSession::changed, this, &SplWindow::showState);
    showState();
}

SplWindow::~SplWindow()
{
    m_session.setBusyPointer(nullptr);
}

void SplWindow::openModal()
{
    showState();
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

void SplWindow::showState()
{
    const session::SplControls& controls = m_session.controls();
    if (Combo4->count() != controls.Combo4.items.size()) {
        const QSignalBlocker blocker(Combo4);
        Combo4->clear();
        Combo4->addItems(controls.Combo4.items);
    }
    const int shown = Combo4->findText(controls.Combo4Text);
    if (Combo4->currentIndex() != shown) {
        const QSignalBlocker blocker(Combo4);
        Combo4->setCurrentIndex(shown);
    }
    if (Text1->text() != controls.Text1)
        Text1->setText(controls.Text1);
    if (Text2->text() != controls.Text2)
        Text2->setText(controls.Text2);
    Command1->setEnabled(controls.Command1.enabled);
    if (m_session.shown() && !isVisible()) {
        // Centred on the owner, as a tool window over the main window.
        if (const QWidget* owner = parentWidget())
            move(owner->geometry().center() - rect().center());
        show();
    } else if (!m_session.shown() && isVisible())
        hide();
}

void SplWindow::reject()
{
    // Escape closes the window as "Close" does.
    m_session.pressClose();
}

void SplWindow::closeEvent(QCloseEvent* event)
{
    // The window is only ever hidden, so that it keeps its state.
    event->ignore();
    m_session.pressClose();
}

bool SplWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a move to another control of this window validates: not a message box or another window
        // taking the focus.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible() &&
            !m_session.validateResolution())
            QTimer::singleShot(0, Text1, [field = Text1] { field->setFocus(Qt::OtherFocusReason); });
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ui
