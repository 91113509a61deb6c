#pragma once

#include "model/design.h"
#include "ui/file_chooser.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace session {
class LengthUnitSetting;
class BoxTypeLibrary;
class BoxTypesSession;
class PrincipalSession;
class RecentProjects;
} // namespace session

namespace ui {

class CoverageWindow;
class Dades;
class FieldFocus;
class Infor;
class LegendBar;
class AutoSplayWindow;
class BoxGainsWindow;
class BoxTypesWindow;
class Mecanic;
class PickList;
class PictureWidget;
class ProbeWindow;

// The main window: its widgets, bound to the session that holds its state and rules. It turns the user's
// picks, clicks, keys and pointer moves into session actions and shows the session's state back.
class Principal final : public QMainWindow
{
    Q_OBJECT

public:
    explicit Principal(session::PrincipalSession& session, QWidget* parent = nullptr);
    ~Principal() override;

    session::PrincipalSession& session() { return m_session; }

    // Copies the session's texts and enabled states onto the widgets.
    void showState();

    // Where "&Load" and "&Save" ask for their file; the standard file dialogs unless replaced. The chooser
    // must outlive the window.
    void setFileChooser(FileChooser& chooser);
    // Where File > Recent keeps its list; none unless set. The list must outlive the window.
    void setRecentProjects(session::RecentProjects& recent);
    // Where View > Units keeps the user's unit; the session takes the unit it holds. Metres, kept for this
    // run only, unless set. The setting must outlive the window.
    void setLengthUnitSetting(session::LengthUnitSetting& setting);
    // The box types File > "Box Types…" lists and adds to; a library of the built-in types that lives as
    // long as the window unless set. The library must outlive the window.
    void setBoxTypeLibrary(session::BoxTypeLibrary& library);

    // Opens a project as File > Load does with that file, asking first about unsaved changes.
    void openProject(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildArraySettings(QWidget* central);
    void buildPictures(QWidget* central);
    void buildAudience(QWidget* central);
    void buildRightColumn(QWidget* central);
    // The row below the window's first controls: "Box type:".
    void buildBoxTypeRow(QWidget* central);
    void buildMenus();
    void connectFileCommands();
    QLineEdit* makeField(int n, QWidget* parent, const QRect& place);
    void showDades();
    void showInfor();
    void showCoverage();
    // Creates File > "Box Types…" on its first use, then only brings it forward.
    void showBoxTypes();
    void showProbes();
    // Creates the mechanical view on the first "VIEW", then only brings it forward.
    void showMecanic();
    void destroyMecanic();
    // Runs the action once unsaved changes are safe: saved, discarded, or none; never after Cancel.
    void whenChangesAreSafe(const std::function<void()>& action);
    void saveWithChosenFile(const std::function<void()>& then);
    void exitProgram();
    void showRecentProjects();
    // Puts the window's content in a scroll area and the window within the screen, where it would not fit.
    void fitToScreen(QWidget* central);

    session::PrincipalSession& m_session;

    std::array<QLineEdit*, 16> m_texts{}; // Text1..Text16, objectNames "Text1".."Text16"
    PickList* Combo1 = nullptr;
    PickList* Combo2 = nullptr;
    std::array<PickList*, model::mostBoxes> Combo3{};
    QComboBox* m_boxType = nullptr; // "Box type:"
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    std::array<QLabel*, 8> m_areaCaptions{}; // Label6..Label13: captions of areas 2 and 3
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    PictureWidget* Picture1 = nullptr;
    PictureWidget* Picture33 = nullptr;
    PictureWidget* Picture44 = nullptr;
    QLabel* Label46 = nullptr;
    QLabel* Label47 = nullptr;
    QList<QWidget*> m_legendSwatches;         // the level classes' swatches and captions
    LegendBar* m_legendBar = nullptr;         // in their place for a map in a continuous palette
    std::array<QLabel*, 11> m_axisCaptions{}; // Label34.. in the order of draw::AxisCaptions
    QAction* New = nullptr;
    QAction* Load = nullptr;
    QAction* Save = nullptr;
    QAction* m_saveAs = nullptr;
    QAction* m_exportReport = nullptr;
    QAction* m_exportPicture = nullptr;
    QMenu* m_recentMenu = nullptr;
    QAction* m_boxTypesAction = nullptr; // File > "Box Types…"
    QAction* Exit = nullptr;
    QAction* Info = nullptr;
    QAction* m_autoSplayAction = nullptr;   // Tools > "Auto Splay…", while a design is open
    AutoSplayWindow* m_autoSplay = nullptr; // created with this window, then only hidden
    QAction* m_boxGainsAction = nullptr;    // Tools > "Box Gains and Delays…", while a design is open
    BoxGainsWindow* m_boxGains = nullptr;   // created with this window, then only hidden
    QAction* m_liveMap = nullptr;           // "Live map" in the View menu
    QAction* m_raysOverMap = nullptr;       // "Rays over the map" in the View menu
    QAction* m_metres = nullptr;            // View > Units > "Metres", one of two checked in turn
    QAction* m_feet = nullptr;              // View > Units > "Feet"
    QGroupBox* m_coordinates = nullptr;     // "Coordinates (m)", titled with the shown unit
    session::LengthUnitSetting* m_lengthUnitSetting = nullptr;
    QLabel* m_liveMapStatus = nullptr;    // why the live map was refused
    QAction* m_coverageAction = nullptr;  // Tools > "Coverage…"
    QAction* m_probesAction = nullptr;    // Tools > "Probes…", while a design is open
    ProbeWindow* m_probes = nullptr;      // created with this window, then only hidden
    QLabel* m_pointerLevel = nullptr;     // the level at the pointer, below the coordinates
    CoverageWindow* m_coverage = nullptr; // created with this window, then only hidden
    FileDialogChooser m_fileDialogs;
    FileChooser* m_fileChooser = nullptr;
    session::RecentProjects* m_recent = nullptr;
    std::unique_ptr<session::BoxTypeLibrary> m_ownBoxTypes; // the library while none was set
    session::BoxTypeLibrary* m_boxTypeLibrary = nullptr;
    std::unique_ptr<session::BoxTypesSession> m_boxTypesSession;
    BoxTypesWindow* m_boxTypes = nullptr; // created on the first "Box Types…", then only hidden
    QString m_lastRecorded;               // the project file last put on the recent list
    FieldFocus* m_fieldFocus = nullptr;
    Dades* m_dades = nullptr;     // created on the first "&New", then only hidden
    Infor* m_infor = nullptr;     // created on the first "&Info", then only hidden
    Mecanic* m_mecanic = nullptr; // from the first "VIEW" until its "Close"
};

} // namespace ui
