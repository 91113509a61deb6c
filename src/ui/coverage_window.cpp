/*
 * Shows the coverage session's figures as a table and a plot, starts and cancels sweeps, and
 * exports. The controls call the session, and its changed signal makes showState rebuild the
 * table, the choices, the plot and the state of the buttons; sweepProgress moves only the bar. An
 * export takes a chosen path and kind to one of the session's write methods, whose result becomes
 * a message when there is something to tell.
 */
#include "ui/coverage_window.h"

#include "session/coverage_session.h"
#include "session/message_sink.h"
#include "ui/export_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

// showState fills the cells by position, and the text for an area without points spans columns 3
// to 6, Min to Spread; a column added or moved here has to be followed there.
const QStringList tableColumns = {QStringLiteral("Area"),        QStringLiteral("Band"),
                                  QStringLiteral("Points"),      QStringLiteral("Min (dB)"),
                                  QStringLiteral("Max (dB)"),    QStringLiteral("Mean (dB)"),
                                  QStringLiteral("Spread (dB)"), QStringLiteral("Beyond the map")};

// The flags leave out editing, which a new item allows by default. The caller owns the item until
// a table takes it.
QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

std::optional<ExportChoice> chooseExportWithDialog(QWidget* parent)
{
    const std::optional<std::pair<QString, int>> chosen = chooseExportFile(
        parent, {QStringLiteral("Plot as PNG image (*.png)"), QStringLiteral("Plot as SVG drawing (*.svg)"),
                 QStringLiteral("Table as CSV (*.csv)"), QStringLiteral("Levels as CSV (*.csv)")});
    if (!chosen)
        return std::nullopt;
    // chosen->second is the position in the list of filters above, so the two must keep the same
    // order. 0 and 1 both become Plot: the kind no longer tells PNG from SVG, and only the path
    // goes on.
    const ExportKind kind = chosen->second == 2   ? ExportKind::Table
                            : chosen->second == 3 ? ExportKind::Levels
                                                  : ExportKind::Plot;
    return ExportChoice{chosen->first, kind};
}

LevelPlotView::LevelPlotView(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(480, 300);
    // Qt then does not clear the background before a paint, so paintEvent has to cover the whole
    // widget or old pixels stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LevelPlotView::setPlot(coverage::LevelPlot plot)
{
    m_plot = std::move(plot);
    update();
}

void LevelPlotView::paintEvent(QPaintEvent*)
{
    paintPlotArea(
        *this, m_plot.empty(), QStringLiteral("No map is shown"),
        [this](QPainter& painter, const QRectF& area) { coverage::drawLevelPlot(painter, area, m_plot); });
}

CoverageWindow::CoverageWindow(session::CoverageSession& session, session::MessageSink& messages,
                               QWidget* owner)
    : QWidget(owner, Qt::Window)
    , m_session(session)
    , m_messages(messages)
{
    setObjectName(QStringLiteral("Coverage"));
    setWindowTitle(QStringLiteral("Coverage"));

    m_table = new QTableWidget(0, static_cast<int>(tableColumns.size()), this);
    m_table->setObjectName(QStringLiteral("CoverageTable"));
    m_table->setHorizontalHeaderLabels(tableColumns);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->setMinimumHeight(140);

    m_plot = new LevelPlotView(this);
    m_plot->setObjectName(QStringLiteral("CoveragePlot"));

    m_bands = new QComboBox(this);
    m_bands->setObjectName(QStringLiteral("CoverageBands"));
    connect(m_bands, &QComboBox::activated, &m_session, &session::CoverageSession::choosePlot);

    m_sweepList = new QComboBox(this);
    m_sweepList->setObjectName(QStringLiteral("SweepList"));
    m_sweepList->setEditable(true);
    m_sweepList->addItems({QStringLiteral("octaves"), QStringLiteral("thirds")});
    m_sweepList->setToolTip(QStringLiteral("octaves, thirds, or bands in Hz such as 125,1000,4000"));
    m_sweep = new QPushButton(QStringLiteral("Sweep\u2026"), this);
    m_sweep->setObjectName(QStringLiteral("Sweep"));
    // The list is editable, so currentText may be anything typed; it goes to the session as it
    // stands.
    connect(m_sweep, &QPushButton::clicked, this,
            [this] { m_session.startSweep(m_sweepList->currentText()); });
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("SweepProgress"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelSweep"));
    connect(m_cancel, &QPushButton::clicked, &m_session, &session::CoverageSession::cancelSweep);
    m_export = new QPushButton(QStringLiteral("Export\u2026"), this);
    m_export->setObjectName(QStringLiteral("Export"));
    connect(m_export, &QPushButton::clicked, this, &CoverageWindow::exportChosen);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("Plot:"), this));
    controls->addWidget(m_bands);
    controls->addSpacing(16);
    controls->addWidget(m_sweepList);
    controls->addWidget(m_sweep);
    controls->addWidget(m_progress, 1);
    controls->addWidget(m_cancel);
    controls->addStretch();
    controls->addWidget(m_export);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_plot, 3);
    layout->addWidget(m_table, 1);
    resize(900, 640);

    connect(&m_session, &session::CoverageSession::changed, this, &CoverageWindow::showState);
    connect(&m_session, &session::CoverageSession::sweepProgress, this, [this](int done, int total) {
        // The range comes first because a value outside it is ignored: with the initial range of 0
        // to 100, 150 of 200 would not show.
        m_progress->setRange(0, total);
        m_progress->setValue(done);
    });
    // Without this the progress bar and Cancel would be visible, and the table empty, until the
    // first changed.
    showState();
}

void CoverageWindow::showState()
{
    const QLocale locale;
    const std::vector<session::CoverageRow> rows = m_session.table();
    // Spans outlast both new rows and new items; one left over would hide the Max, Mean and Spread
    // of a row that now has points.
    m_table->clearSpans();
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const session::CoverageRow& row = rows[static_cast<std::size_t>(r)];
        const coverage::AreaStatistics& f = row.figures;
        // Two tests work together: hasPoints chooses between figures and the sentence, points > 0
        // between a number and a dash. A row with hasPoints true but points 0 shows four dashes;
        // 93.26 shows as 93.3, with the decimal sign of the locale.
        const auto decibels = [&](double value) {
            return f.points > 0 ? locale.toString(value, 'f', 1) : QStringLiteral("\u2013");
        };
        // An area without a single point says so across the four figures' cells.
        const QStringList figures = f.hasPoints() ? QStringList{decibels(f.minimum), decibels(f.maximum),
                                                                decibels(f.mean), decibels(f.spread())}
                                                  : QStringList{session::noAudiencePoints(), {}, {}, {}};
        if (!f.hasPoints())
            m_table->setSpan(r, 3, 1, 4);
        // Eight texts in either case, 3 + 4 + 1: the three empty ones beside the sentence keep the
        // last figure in column 7.
        const QStringList texts =
            QStringList{QStringLiteral("Area %1").arg(row.area), row.band, locale.toString(f.points)} +
            figures + QStringList{locale.toString(f.beyond)};
        for (int c = 0; c < texts.size(); ++c) {
            QTableWidgetItem* item = cell(texts[c]);
            QFont font = item->font();
            font.setBold(row.hz == 0);
            item->setFont(font);
            m_table->setItem(r, c, item);
        }
    }
    const QStringList choices = m_session.plotChoices();
    QStringList shown;
    for (int i = 0; i < m_bands->count(); ++i)
        shown << m_bands->itemText(i);
    // The list is rebuilt only when its texts differ, so an unchanged one is not cleared at each
    // refresh. The choice is set in either case, as a rebuild drops it and the session may have
    // moved it.
    if (shown != choices) {
        const QSignalBlocker blocker(m_bands);
        m_bands->clear();
        m_bands->addItems(choices);
    }
    {
        const QSignalBlocker blocker(m_bands);
        m_bands->setCurrentIndex(m_session.plotChoice());
    }
    m_plot->setPlot(m_session.plot());
    const bool sweeping = m_session.sweeping();
    m_bands->setEnabled(m_session.available() && !sweeping);
    m_sweep->setEnabled(m_session.available() && !sweeping);
    m_export->setEnabled(m_session.available() && !sweeping);
    m_progress->setVisible(sweeping);
    m_cancel->setVisible(sweeping);
}

void CoverageWindow::exportChosen()
{
    const std::optional<ExportChoice> choice = m_chooseExport(this);
    if (!choice)
        return;
    const io::Status written = choice->kind == ExportKind::Table    ? m_session.writeTable(choice->path)
                               : choice->kind == ExportKind::Levels ? m_session.writeLevels(choice->path)
                                                                    : m_session.writePlot(choice->path);
    // A failed write gives a critical message, a successful one with a warning gives a message
    // without an icon, and a plain success says nothing.
    if (!written)
        m_messages.show({session::warningTitle(), written.description(), session::MessageIcon::Critical});
    else if (!written.warning().isEmpty())
        m_messages.show({session::warningTitle(), written.warning(), session::MessageIcon::None});
}

} // namespace ui
