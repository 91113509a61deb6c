#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace session {
class PrincipalSession;
}

namespace ui {

// The DATA window of "&New": a project and a customer name, the box type, "Ok" to start the design, "Close"
// to keep the one there is. Created on its first showing and only hidden afterwards; owned by the main
// window.
class Dades final : public QDialog
{
    Q_OBJECT

public:
    Dades(session::PrincipalSession& session, QWidget* owner);

    // Shows it over its owner, which takes no input until one of the two buttons has been pressed.
    void showModally();

public slots:
    // The window is left only through its buttons: Escape and the window system's close do nothing.
    void reject() override;

private:
    session::PrincipalSession& m_session;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QComboBox* m_boxType = nullptr; // "Box type:", in a row below the names
};

} // namespace ui
