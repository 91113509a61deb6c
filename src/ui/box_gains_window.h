#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace session {
class BoxGainsSession;
}

namespace ui {

// The "Box Gains and Delays" window: a row for each box in use with its gain and delay, typed into the
// cells, and its polarity picked in a list, bound to the box-gains session; under the table what the level
// model in use makes of them. Created once by the main window and only hidden; not modal, so the design
// stays at hand while the table is open.
class BoxGainsWindow final : public QDialog
{
    Q_OBJECT

public:
    BoxGainsWindow(session::BoxGainsSession& session, QWidget* owner);

    // Shows the window over the main window, box 1's gain ready for typing.
    void openWindow();
    // Copies the session's state onto the widgets.
    void showState();

private:
    // A cell's text was changed by the user and the edit closed.
    void takeCell(QTableWidgetItem* item);

    session::BoxGainsSession& m_session;
    QTableWidget* m_table = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace ui
