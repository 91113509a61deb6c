#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace session {
class AutoSplaySession;
}

namespace ui {

// The "Auto Splay" window: the bands, limits and target of the search, "Optimise" with its progress, the
// figures before and after, the proposed angles beside the current ones, "Apply" and "Cancel", bound to the
// auto-splay session. Created once by the main window and only hidden; not modal, so the main window stays
// usable while a search runs.
class AutoSplayWindow final : public QDialog
{
    Q_OBJECT

public:
    AutoSplayWindow(session::AutoSplaySession& session, QWidget* owner);

    // Reads the design afresh and shows the window.
    void openWindow();
    // Copies the session's state onto the widgets.
    void showState();

    void reject() override;

private:
    session::AutoSplaySession& m_session;
    QComboBox* m_bands = nullptr;
    QLineEdit* m_bandList = nullptr;
    QCheckBox* m_keepTilt = nullptr;
    QComboBox* m_maxSplay = nullptr;
    QComboBox* m_target = nullptr;
    QLineEdit* m_targetNumber = nullptr;
    QCheckBox* m_everyBox = nullptr;
    QCheckBox* m_shadeGains = nullptr;
    QLabel* m_model = nullptr;
    QPushButton* m_optimise = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_before = nullptr;
    QLabel* m_after = nullptr;
    QLabel* m_geometric = nullptr;
    QLabel* m_gains = nullptr;
    QTableWidget* m_angles = nullptr;
    QLabel* m_plot = nullptr; // the average level along the audience, before and after
    int m_plotShown = 0;      // the session's plot version the label shows
    QPushButton* m_apply = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace ui
