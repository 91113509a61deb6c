#pragma once

#include <QComboBox>

namespace ui {

// A drop-down list with an editable text that tells a pick apart from typing: picked() fires only when an
// item is chosen in the popup, with the arrow keys or with the wheel. Typing changes only the text (typed());
// left() says when a list typed into is left or Enter is pressed in it, for the session to settle what was
// typed. QComboBox's own activation of an item matching typed text is ignored.
class PickList final : public QComboBox
{
    Q_OBJECT

public:
    explicit PickList(QWidget* parent);

    void hidePopup() override;
    // Typed into since it was last left: typing the session has not yet settled.
    bool holdsTyping() const { return m_typed; }

signals:
    void picked(int index);
    // The user typed into the list's text.
    void typed(const QString& text);
    // The focus left the list after typing, or Enter was pressed in its text.
    void left();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void onActivated(int index);

    void leaving();

    bool m_picking = false;
    bool m_typed = false; // typed into since it was last left
};

} // namespace ui
