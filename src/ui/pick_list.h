#pragma once

#include <QComboBox>

namespace ui {

// A drop-down list with an editable text that tells a pick apart from typing: picked() fires only when an
// item is chosen in the popup, with the arrow keys or with the wheel. QComboBox also activates an item when
// typed text that matches one is left; the program treats that as typing, which changes only the text.
class PickList final : public QComboBox
{
    Q_OBJECT

public:
    explicit PickList(QWidget* parent);

    void hidePopup() override;

signals:
    void picked(int index);
    // The user typed into the list's text.
    void typed(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void onActivated(int index);

    bool m_picking = false;
};

} // namespace ui
