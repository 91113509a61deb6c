#pragma once

#include <QWidget>

class QLabel;
class QListWidget;

namespace session {
class BoxTypesSession;
} // namespace session

namespace ui {

class FileChooser;

// File > "Box Types…": the list of the types the program knows with their figures, the folder of the
// user's types, "Add box file…", "Choose folder…" and "Close". Bound to its session; the file and folder
// come from the main window's chooser. Created once by the main window and only hidden.
class BoxTypesWindow final : public QWidget
{
    Q_OBJECT

public:
    BoxTypesWindow(session::BoxTypesSession& session, FileChooser*& chooser, QWidget* owner);

    // Lists the types and the folder as the session has them now.
    void showState();

private:
    session::BoxTypesSession& m_session;
    FileChooser*& m_chooser;
    QListWidget* m_types = nullptr;
    QLabel* m_folder = nullptr;
};

} // namespace ui
