/*
 * Filters the ShortcutOverride event that Qt sends before a key press, and so settles whether a
 * line edit or the window's shortcuts get an undo or redo key. A callback tells whether the edit
 * holds typing of its own.
 */
#include "ui/undo_keys.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <utility>

namespace ui {

UndoKeys::UndoKeys(HoldsTyping holdsTyping, QObject* parent)
    : QObject(parent)
    , m_holdsTyping(std::move(holdsTyping))
{
}

void UndoKeys::watch(QLineEdit* edit)
{
    if (auto* list = qobject_cast<QComboBox*>(edit->focusProxy()); list && list->lineEdit() == edit)
        list->installEventFilter(this);
    else
        edit->installEventFilter(this);
}

bool UndoKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* edit = qobject_cast<const QLineEdit*>(watched);
    if (const auto* list = qobject_cast<const QComboBox*>(watched))
        edit = list->lineEdit();
    const auto* key = static_cast<const QKeyEvent*>(event);
    const bool undoKey = key->matches(QKeySequence::Undo);
    // Ctrl+Y is tested by itself because the platform's standard redo keys need not include it.
    const bool redoKey = key->matches(QKeySequence::Redo) ||
                         key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
    if (!edit || !(undoKey || redoKey) || m_holdsTyping(*edit))
        return false;
    // Not taken by the line edit: the key goes on to the window's shortcuts.
    event->ignore();
    // Stops the event here, before the edit could accept it and claim the key.
    return true;
}

} // namespace ui
