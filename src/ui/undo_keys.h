#pragma once

#include <QObject>

#include <functional>

class QLineEdit;

namespace ui {

// Lets the undo and redo keys (Ctrl+Z; Ctrl+Shift+Z, Ctrl+Y) reach the Edit menu's Undo and Redo while a
// line edit holds no typing of its own to take back: a line edit takes them for itself whenever it has the
// focus. With typing not yet accepted they undo that typing, as a line edit does.
//
// An editable list's line edit never has the focus itself: the list has it and hands the line edit the
// keys' shortcut question directly, past the line edit's filters, so the list is watched in its stead.
class UndoKeys final : public QObject
{
public:
    using HoldsTyping = std::function<bool(const QLineEdit&)>;
    UndoKeys(HoldsTyping holdsTyping, QObject* parent);

    // The line edit, or the list whose line edit it is when it passes its focus on to one.
    void watch(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HoldsTyping m_holdsTyping;
};

} // namespace ui
