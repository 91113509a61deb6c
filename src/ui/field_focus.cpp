#include "ui/field_focus.h"

#include "session/principal_session.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>

#include <utility>

namespace ui {

namespace {

// Focus moved by switching windows, opening a menu or a popup, or returning from one, is no editing step.
bool movesBetweenControls(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
    case Qt::NoFocusReason:
        return false;
    default:
        return true;
    }
}

} // namespace

FieldFocus::FieldFocus(QWidget& window, session::PrincipalSession& session,
                       const std::array<QLineEdit*, 13>& fields)
    : QObject(&window)
    , m_window(window)
    , m_session(session)
    , m_fields(fields)
{
    // The press that moves the focus reaches Qt's focus handling before any filter on the control it lands
    // on, and it may land on any control: only the application sees it early enough to keep it back.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &FieldFocus::focusMoved);
}

int FieldFocus::fieldNumber(const QObject* object) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (object && m_fields[i] == object)
            return static_cast<int>(i) + 1;
    return 0;
}

bool FieldFocus::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (const int n = fieldNumber(watched))
            entering(m_fields[static_cast<std::size_t>(n - 1)], static_cast<QFocusEvent*>(event)->reason());
        return false;
    case QEvent::FocusOut:
        if (const int n = fieldNumber(watched))
            return leaving(n, m_fields[static_cast<std::size_t>(n - 1)],
                           static_cast<QFocusEvent*>(event)->reason());
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return watched->isWidgetType() && filterPointer(watched, event);
    default:
        return false;
    }
}

bool FieldFocus::filterPointer(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove)
        return m_heldField == watched && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
    if (type == QEvent::MouseButtonRelease) {
        m_heldField = nullptr;
        return std::exchange(m_swallowRelease, false);
    }
    // A new press: whatever release was awaited has been lost.
    m_swallowRelease = false;
    m_heldField = nullptr;
    if (m_swallowPointer) {
        m_swallowPointer = false;
        m_swallowRelease = type != QEvent::Wheel;
        return true;
    }
    if (type == QEvent::MouseButtonPress && m_selectOnPress == watched) {
        // The press would put the cursor where it landed; the click that enters a field selects it whole.
        QLineEdit* field = std::exchange(m_selectOnPress, nullptr);
        field->selectAll();
        m_heldField = field;
        return true;
    }
    return false;
}

void FieldFocus::entering(QLineEdit* field, Qt::FocusReason reason)
{
    if (m_restoring || !movesBetweenControls(reason))
        return;
    field->selectAll();
    if (reason == Qt::MouseFocusReason) {
        // The press that gave the focus follows at once, within the same event.
        m_selectOnPress = field;
        QTimer::singleShot(0, this, [this] { m_selectOnPress = nullptr; });
    }
}

bool FieldFocus::leaving(int n, QLineEdit* field, Qt::FocusReason reason)
{
    if (m_restoring || !movesBetweenControls(reason))
        return false;
    // By the time a field hears that it lost the focus, Qt has already given it to the next control.
    QWidget* next = QApplication::focusWidget();
    if (!next || next == field || next->window() != &m_window)
        return false;
    // A field disabled while it had the focus was not left by the user.
    if (!field->isEnabled())
        return false;
    if (m_session.fieldHoldsNumber(n)) {
        m_pendingLeave = n;
        return false;
    }
    {
        // Taken back before the next control hears of it: it gets no focus-in, only this focus-out.
        const QScopedValueRollback<bool> restoring(m_restoring, true);
        field->setFocus(Qt::OtherFocusReason);
    }
    m_session.validateField(n);
    if (reason == Qt::MouseFocusReason) {
        // Armed only after the message has been closed, so that its event loop cannot disarm it before the
        // press arrives.
        m_swallowPointer = true;
        QTimer::singleShot(0, this, [this] { m_swallowPointer = false; });
    }
    return true;
}

void FieldFocus::focusMoved()
{
    if (m_restoring || m_pendingLeave == 0)
        return;
    m_session.leaveField(std::exchange(m_pendingLeave, 0));
}

} // namespace ui
