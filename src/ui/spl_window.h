#pragma once

#include "ui/busy_cursor.h"

#include <QDialog>

#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace session {
class SplSession;
enum class OptionField;
} // namespace session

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

signals:
    // "Coverage…": the calculator closes and the coverage window is to open.
    void coverageRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The map's options below the original controls.
    void buildOptions();
    QLineEdit* makeOptionField(session::OptionField which, const QString& name, const QRect& where);
    void showOptions();

    session::SplSession& m_session;
    BusyCursor m_busyCursor;
    QComboBox* Combo4 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QComboBox* m_mapStyle = nullptr;
    QComboBox* m_palette = nullptr;
    QComboBox* m_levelModel = nullptr; // "Model"
    QCheckBox* m_air = nullptr;
    // The options' fields, each with the field it stands for.
    std::vector<std::pair<QLineEdit*, session::OptionField>> m_optionFields;
    QPushButton* m_coverage = nullptr; // "Coverage…"
};

} // namespace ui
