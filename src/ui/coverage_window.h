#pragma once

#include "coverage/level_plot.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace session {
class CoverageSession;
class MessageSink;
} // namespace session

namespace ui {

// What "Export…" writes, as the file dialog's filter chose it.
enum class ExportKind {
    Plot,   // .png or .svg by the name's extension
    Table,  // the table as CSV
    Levels, // every point's level as CSV
};

struct ExportChoice
{
    QString path;
    ExportKind kind = ExportKind::Plot;
};

// Asks where "Export…" writes; the standard save dialog unless a test hands another.
using ExportChooser = std::function<std::optional<ExportChoice>(QWidget* parent)>;
std::optional<ExportChoice> chooseExportWithDialog(QWidget* parent);

// Draws a level plot over its whole area.
class LevelPlotView final : public QWidget
{
    Q_OBJECT

public:
    explicit LevelPlotView(QWidget* parent);
    void setPlot(coverage::LevelPlot plot);
    const coverage::LevelPlot& plot() const { return m_plot; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    coverage::LevelPlot m_plot;
};

// The coverage window: the table of each area's figures, the level-along-audience plot, the band shown,
// the sweep with its progress and Cancel, and the exports; bound to the coverage session. Not modal: it
// follows every map and sweep while it stays open. Created once by the main window and only hidden.
class CoverageWindow final : public QWidget
{
    Q_OBJECT

public:
    CoverageWindow(session::CoverageSession& session, session::MessageSink& messages, QWidget* owner);

    void setExportChooser(ExportChooser chooser) { m_chooseExport = std::move(chooser); }
    // Copies the session's table, plot and sweep state onto the widgets.
    void showState();

private:
    void exportChosen();

    session::CoverageSession& m_session;
    session::MessageSink& m_messages;
    ExportChooser m_chooseExport = chooseExportWithDialog;
    QTableWidget* m_table = nullptr;
    LevelPlotView* m_plot = nullptr;
    QComboBox* m_bands = nullptr;
    QComboBox* m_sweepList = nullptr;
    QPushButton* m_sweep = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_export = nullptr;
};

} // namespace ui
