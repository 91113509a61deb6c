#pragma once

#include "coverage/response_plot.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace session {
class MessageSink;
class ProbeSession;
} // namespace session

namespace ui {

// What the probe window's "Export…" writes, as the file dialog's filter chose it.
enum class ProbeExport {
    Plot,     // .png or .svg by the name's extension
    Curves,   // every probe's single frequencies and bands as CSV
    Arrivals, // every box's arrival at every probe as CSV
};

struct ProbeExportChoice
{
    QString path;
    ProbeExport kind = ProbeExport::Plot;
};

// Asks where "Export…" writes; the standard save dialog unless a test hands another.
using ProbeExportChooser = std::function<std::optional<ProbeExportChoice>(QWidget* parent)>;
std::optional<ProbeExportChoice> chooseProbeExportWithDialog(QWidget* parent);

// Draws a response plot over its whole area.
class ResponsePlotView final : public QWidget
{
    Q_OBJECT

public:
    explicit ResponsePlotView(QWidget* parent);
    void setPlot(coverage::ResponsePlot plot);
    const coverage::ResponsePlot& plot() const { return m_plot; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    coverage::ResponsePlot m_plot;
};

// Tools > "Probes…": the probe table with Add, Remove and "Place probe", the response plot, the chosen
// probe's arrivals and band levels, the classic model's band sweep and the exports; bound to the probe
// session. Not modal: it follows every change of the design while it stays open. Created once by the main
// window and only hidden.
class ProbeWindow final : public QWidget
{
    Q_OBJECT

public:
    ProbeWindow(session::ProbeSession& session, session::MessageSink& messages, QWidget* owner);

    void setExportChooser(ProbeExportChooser chooser) { m_chooseExport = std::move(chooser); }
    void openWindow();
    // Copies the session's state onto the widgets.
    void showState();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void exportChosen();

    session::ProbeSession& m_session;
    session::MessageSink& m_messages;
    ProbeExportChooser m_chooseExport = chooseProbeExportWithDialog;
    QTableWidget* m_table = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_place = nullptr;
    QCheckBox* m_snap = nullptr;
    QRadioButton* m_absolute = nullptr;
    QRadioButton* m_relative = nullptr;
    ResponsePlotView* m_plot = nullptr;
    QLabel* m_notice = nullptr;
    QPushButton* m_classicBands = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QTableWidget* m_arrivals = nullptr;
    QLabel* m_spread = nullptr;
    QTableWidget* m_bands = nullptr;
    QPushButton* m_export = nullptr;
    bool m_showing = false; // the state is being copied: the table's edits are not the user's
};

} // namespace ui
