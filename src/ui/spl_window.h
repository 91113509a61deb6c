#pragma once

#include "ui/busy_cursor.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace session {
class SplSession;
}

namespace ui {

// The calculator window "SPL Mapping": the band list, the power and resolution fields and the two buttons,
// bound to the calculator's session. Created once by the main window and only hidden, so what it shows
// survives between openings; shown application-modal over the main window while the session says so.
class SplWindow final : public QDialog
{
    Q_OBJECT

public:
    SplWindow(session::SplSession& session, QWidget* owner);
    ~SplWindow() override;

    // Shows the window modally when the session has been opened.
    void openModal();
    // Copies the session's texts, enabled states and visibility onto the widgets.
    void showState();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    session::SplSession& m_session;
    BusyCursor m_busyCursor;
    QComboBox* Combo4 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
};

} // namespace ui
