#pragma once

#include "model/design.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

namespace session {
class PrincipalSession;
}

namespace ui {

// The mechanical view: the session's drawing of the box profiles as its client area, with the two columns of
// each box's angle and inclination over it. Modeless; the main window creates it on the first "VIEW" and
// deletes it when its "Close" has been pressed.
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
    session::PrincipalSession& m_session;
    std::array<QLineEdit*, model::mostBoxes> Text1{};
    std::array<QLineEdit*, model::mostBoxes> Text2{};
    QPushButton* Command1 = nullptr; // "Close"
    QPushButton* Command2 = nullptr; // "Refresh"
};

} // namespace ui
