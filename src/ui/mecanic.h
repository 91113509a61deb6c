#pragma once

#include "model/design.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace session {
class PrincipalSession;
struct RiggingControls;
} // namespace session

namespace ui {

// The mechanical view: the session's drawing of the box profiles as its client area, with the two columns of
// each box's angle and inclination over it. For a box type with rigging data the window widens by a panel
// beside the drawing: the way of hanging, the pick points, the minimum safety factor and the figures; for
// one without, the drawing keeps the whole window and a line over it says so. Modeless; the main window
// creates it on the first "VIEW" and deletes it when its "Close" has been pressed.
class Mecanic final : public QDialog
{
    Q_OBJECT

public:
    Mecanic(session::PrincipalSession& session, QWidget* owner);

    // Copies the session's columns onto the fields and repaints the drawing.
    void showState();

public slots:
    // Left only through "Close".
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showRigging(const session::RiggingControls& rigging);

    session::PrincipalSession& m_session;
    std::array<QLineEdit*, model::mostBoxes> Text1{};
    std::array<QLineEdit*, model::mostBoxes> Text2{};
    QPushButton* Command1 = nullptr; // "Close"
    QPushButton* Command2 = nullptr; // "Refresh"
    QLabel* m_riggingMessage = nullptr;
    QWidget* m_riggingPanel = nullptr;
    QRadioButton* m_onePoint = nullptr;
    QRadioButton* m_twoPoints = nullptr;
    QComboBox* m_pickPoint = nullptr;
    QComboBox* m_frontPick = nullptr;
    QComboBox* m_rearPick = nullptr;
    QLineEdit* m_minimumSafetyFactor = nullptr;
    QPlainTextEdit* m_riggingFigures = nullptr;
};

} // namespace ui
