#include "ui/pick_list.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <utility>

namespace ui {

PickList::PickList(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMaxVisibleItems(21);
    connect(this, &QComboBox::activated, this, &PickList::onActivated);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        m_typed = true;
        emit typed(text);
    });
    connect(lineEdit(), &QLineEdit::returnPressed, this, &PickList::leaving);
}

void PickList::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // The list's own popup, a menu or another window taking the keyboard is no leaving.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::MenuBarFocusReason)
        leaving();
}

void PickList::leaving()
{
    if (std::exchange(m_typed, false))
        emit left();
}

void PickList::hidePopup()
{
    // A choice in the popup closes it and then activates the item within the same event; a popup closed
    // without a choice must not leave the flag behind for a later activation by typed text.
    m_picking = true;
    QComboBox::hidePopup();
    QTimer::singleShot(0, this, [this] { m_picking = false; });
}

void PickList::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        m_picking = true;
        QComboBox::keyPressEvent(event);
        m_picking = false;
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

void PickList::wheelEvent(QWheelEvent* event)
{
    m_picking = true;
    QComboBox::wheelEvent(event);
    m_picking = false;
}

void PickList::onActivated(int index)
{
    if (!m_picking)
        return;
    m_picking = false;
    emit picked(index);
}

} // namespace ui
