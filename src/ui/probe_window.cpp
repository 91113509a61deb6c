/*
 * Binds tables, buttons and a response plot to a probe session. What the user does goes out as
 * calls to the session, and the session's changed signal brings its state back through showState,
 * which rewrites the widgets. The m_showing flag keeps the two directions apart for the probe
 * table, so that cells filled by showState are not taken for edits. openWindow opens the session
 * before the window appears, and closing the window closes the session. An export asks a
 * replaceable chooser for a path and a kind, runs the matching writer of the session and reports
 * failures and warnings to the message sink.
 */
#include "ui/probe_window.h"

#include "session/message_sink.h"
#include "session/probe_session.h"
#include "ui/export_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

QTableWidgetItem* readOnlyCell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Leaving out Qt::ItemIsEditable is what makes the cell read-only; it can still be selected.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidget* tableOf(const QStringList& columns, const QString& name, QWidget* parent)
{
    // The number of columns follows the headings, so three headings give three columns; the table
    // starts without rows.
    auto* table = new QTableWidget(0, static_cast<int>(columns.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(columns);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

// Fills a read-only table with rows of texts.
template <typename Row, typename Texts>
void fillTable(QTableWidget* table, const std::vector<Row>& rows, Texts texts)
{
    // Shrinking the row count deletes the surplus rows' items, and setItem below deletes the item
    // it replaces, so the table can be refilled any number of times without clearing it first.
    table->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const QStringList cells = texts(rows[static_cast<std::size_t>(r)]);
        for (int c = 0; c < cells.size(); ++c)
            table->setItem(r, c, readOnlyCell(cells[c]));
    }
}

} // namespace

std::optional<ProbeExportChoice> chooseProbeExportWithDialog(QWidget* parent)
{
    // The order of these filters matters: the choice comes back as an index into the list, which
    // the code below turns into a kind.
    const std::optional<std::pair<QString, int>> chosen = chooseExportFile(
        parent,
        {QStringLiteral("Plot as PNG image (*.png)"), QStringLiteral("Plot as SVG drawing (*.svg)"),
         QStringLiteral("Curves and bands as CSV (*.csv)"), QStringLiteral("Arrivals as CSV (*.csv)")});
    if (!chosen)
        return std::nullopt;
    // Index 2 is the curves' filter and 3 the arrivals'. Both picture filters, 0 and 1, fall
    // through to Plot, because the path alone tells PNG from SVG. A filter added before the CSV
    // ones would shift these numbers.
    const ProbeExport kind = chosen->second == 2   ? ProbeExport::Curves
                             : chosen->second == 3 ? ProbeExport::Arrivals
                                                   : ProbeExport::Plot;
    return ProbeExportChoice{chosen->first, kind};
}

ResponsePlotView::ResponsePlotView(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(480, 280);
    // Qt does not erase the background before paintEvent, which must therefore cover the whole
    // widget, or old pixels would stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ResponsePlotView::setPlot(coverage::ResponsePlot plot)
{
    m_plot = std::move(plot);
    // Only schedules a repaint: several plots set in a row before control returns to the event
    // loop are painted once, with the last one.
    update();
}

void ResponsePlotView::paintEvent(QPaintEvent*)
{
    paintPlotArea(
        *this, m_plot.empty(), QStringLiteral("No response to show"),
        [this](QPainter& painter, const QRectF& area) { coverage::drawResponsePlot(painter, area, m_plot); });
}

ProbeWindow::ProbeWindow(session::ProbeSession& session, session::MessageSink& messages, QWidget* owner)
    : QWidget(owner, Qt::Window)
    , m_session(session)
    , m_messages(messages)
{
    setObjectName(QStringLiteral("Probes"));
    setWindowTitle(QStringLiteral("Probes"));

    m_table = tableOf({QStringLiteral("Name"), QStringLiteral("x (m)"), QStringLiteral("y (m)")},
                      QStringLiteral("ProbeTable"), this);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_table, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // cellChanged also fires when showState sets a text, hence the guard. Without it the
        // window would send the session's own texts back as edits.
        if (!m_showing)
            m_session.editCell(row, column, m_table->item(row, column)->text());
    });
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The row is -1 when the table loses its current cell, for instance when its last row
        // goes; no probe is chosen then.
        if (!m_showing && row >= 0)
            m_session.chooseRow(row);
    });
    m_add = new QPushButton(QStringLiteral("&Add"), this);
    m_add->setObjectName(QStringLiteral("AddProbe"));
    connect(m_add, &QPushButton::clicked, &m_session, &session::ProbeSession::add);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    m_remove->setObjectName(QStringLiteral("RemoveProbe"));
    connect(m_remove, &QPushButton::clicked, &m_session, &session::ProbeSession::remove);
    m_place = new QPushButton(QStringLiteral("&Place probe"), this);
    m_place->setObjectName(QStringLiteral("PlaceProbe"));
    // A click toggles the button by itself, before the session has its say; showState then sets it
    // to the session's own placing state.
    m_place->setCheckable(true);
    connect(m_place, &QPushButton::clicked, &m_session, &session::ProbeSession::pressPlace);
    m_snap = new QCheckBox(QStringLiteral("Snap to the audience at ear height"), this);
    m_snap->setObjectName(QStringLiteral("SnapProbe"));
    // toggled also fires when showState changes the box, so the session can be handed its own
    // value back. Setting an unchanged value emits nothing, which ends the round.
    connect(m_snap, &QCheckBox::toggled, &m_session, &session::ProbeSession::checkSnap);

    m_absolute = new QRadioButton(QStringLiteral("Absolute"), this);
    m_absolute->setObjectName(QStringLiteral("ResponseAbsolute"));
    m_relative = new QRadioButton(QStringLiteral("Relative to the first probe"), this);
    m_relative->setObjectName(QStringLiteral("ResponseRelative"));
    // One connection serves both buttons. They share a parent and exclude each other, so picking
    // "Absolute" unchecks this one and toggled delivers false.
    connect(m_relative, &QRadioButton::toggled, &m_session, &session::ProbeSession::chooseRelative);
    m_plot = new ResponsePlotView(this);
    m_plot->setObjectName(QStringLiteral("ResponsePlot"));
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("ProbeNotice"));
    m_notice->setWordWrap(true);
    m_classicBands = new QPushButton(QStringLiteral("Band levels from the classic maps"), this);
    m_classicBands->setObjectName(QStringLiteral("ClassicBands"));
    connect(m_classicBands, &QPushButton::clicked, &m_session, &session::ProbeSession::startClassicBands);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ClassicBandsProgress"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelClassicBands"));
    connect(m_cancel, &QPushButton::clicked, &m_session, &session::ProbeSession::cancelClassicBands);
    m_export = new QPushButton(QStringLiteral("&Export\u2026"), this);
    m_export->setObjectName(QStringLiteral("ExportProbes"));
    connect(m_export, &QPushButton::clicked, this, &ProbeWindow::exportChosen);

    m_arrivals = tableOf({QStringLiteral("Box"), QStringLiteral("Distance (m)"), QStringLiteral("Time (ms)"),
                          QStringLiteral("Level alone (dB)")},
                         QStringLiteral("ArrivalTable"), this);
    m_spread = new QLabel(this);
    m_spread->setObjectName(QStringLiteral("ArrivalSpread"));
    m_bands =
        tableOf({QStringLiteral("Band"), QStringLiteral("Level (dB)")}, QStringLiteral("ProbeBands"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addWidget(m_place);
    auto* left = new QVBoxLayout;
    left->addWidget(m_table, 1);
    left->addLayout(buttons);
    left->addWidget(m_snap);
    auto* choice = new QHBoxLayout;
    choice->addWidget(m_absolute);
    choice->addWidget(m_relative);
    choice->addStretch();
    choice->addWidget(m_export);
    auto* sweep = new QHBoxLayout;
    sweep->addWidget(m_classicBands);
    sweep->addWidget(m_progress, 1);
    sweep->addWidget(m_cancel);
    auto* right = new QVBoxLayout;
    right->addLayout(choice);
    right->addWidget(m_plot, 1);
    right->addWidget(m_notice);
    right->addLayout(sweep);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 2);
    auto* arrivals = new QVBoxLayout;
    arrivals->addWidget(m_arrivals, 1);
    arrivals->addWidget(m_spread);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(arrivals, 2);
    bottom->addWidget(m_bands, 1);
    auto* layout = new QVBoxLayout(this);
    // The stretch factors share the height 3 to 2: of 720 pixels about 432 go to the top and 288
    // to the bottom, before margins, spacing and minimum sizes.
    layout->addLayout(top, 3);
    layout->addLayout(bottom, 2);
    resize(1000, 720);

    connect(&m_session, &session::ProbeSession::changed, this, &ProbeWindow::showState);
    // The signal reports later changes only, so the first state is copied by hand.
    showState();
}

void ProbeWindow::openWindow()
{
    // The session opens first, so that the state copied next is that of an open session and the
    // window does not appear with old contents.
    m_session.open();
    showState();
    show();
    raise();
    activateWindow();
}

void ProbeWindow::closeEvent(QCloseEvent* event)
{
    // Closing only hides the widget, as it is not set to delete itself on close; openWindow can
    // open the session and show the same window again.
    m_session.close();
    QWidget::closeEvent(event);
}

void ProbeWindow::showState()
{
    const session::ProbeControls& c = m_session.controls();
    // Set before the first change to the table, because changing rows, texts or the current cell
    // emits the signals that the constructor's handlers listen to.
    m_showing = true;
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("x (%1)").arg(c.unit), QStringLiteral("y (%1)").arg(c.unit)});
    m_arrivals->horizontalHeaderItem(1)->setText(QStringLiteral("Distance (%1)").arg(c.unit));
    m_table->setRowCount(static_cast<int>(c.rows.size()));
    for (int r = 0; r < static_cast<int>(c.rows.size()); ++r) {
        const session::ProbeRow& row = c.rows[static_cast<std::size_t>(r)];
        const QStringList texts = {row.name, row.x, row.y};
        for (int col = 0; col < texts.size(); ++col) {
            // Existing items are kept and rewritten only where the text differs. New ones are
            // plain items with Qt's default flags and so can be edited, unlike those of
            // readOnlyCell.
            QTableWidgetItem* item = m_table->item(r, col);
            if (!item)
                m_table->setItem(r, col, new QTableWidgetItem(texts[col]));
            else if (item->text() != texts[col])
                item->setText(texts[col]);
        }
    }
    // A negative current row leaves the table's own current cell as it is.
    if (c.current >= 0 && m_table->currentRow() != c.current)
        m_table->setCurrentCell(c.current, 0);
    m_add->setEnabled(c.add.enabled);
    m_remove->setEnabled(c.remove.enabled);
    m_place->setEnabled(c.place.enabled);
    m_place->setChecked(c.placing);
    m_snap->setChecked(c.snap);
    m_relative->setChecked(c.relative);
    m_absolute->setChecked(!c.relative);
    m_plot->setPlot(m_session.plot());
    m_notice->setText(c.notice);
    m_notice->setVisible(!c.notice.isEmpty());
    // During a sweep the button stays in view even when it is disabled; it disappears only when
    // there is neither a sweep to start nor one running.
    m_classicBands->setVisible(c.classicBands.enabled || c.sweeping);
    m_classicBands->setEnabled(c.classicBands.enabled);
    m_progress->setVisible(c.sweeping);
    // The range goes before the value, since a progress bar ignores a value outside its range:
    // with 0 to 10 left from an earlier sweep, 15 of 20 would be dropped. A total of 0 makes the
    // bar a busy indicator without a percentage.
    m_progress->setRange(0, c.sweepTotal);
    m_progress->setValue(c.sweepDone);
    m_cancel->setVisible(c.sweeping);
    m_export->setEnabled(c.exportPlot.enabled);
    fillTable(m_arrivals, c.arrivals, [](const session::ArrivalRow& a) {
        return QStringList{a.box, a.distance, a.time, a.level};
    });
    m_spread->setText(c.spread);
    fillTable(m_bands, c.bands, [](const session::BandRow& b) { return QStringList{b.band, b.level}; });
    m_showing = false;
}

void ProbeWindow::exportChosen()
{
    // The chooser runs first and may return nothing, in which case no file is written and no
    // message is shown.
    const std::optional<ProbeExportChoice> choice = m_chooseExport(this);
    if (!choice)
        return;
    const io::Status written = choice->kind == ProbeExport::Curves     ? m_session.writeCsv(choice->path)
                               : choice->kind == ProbeExport::Arrivals ? m_session.writeArrivals(choice->path)
                                                                       : m_session.writePlot(choice->path);
    // A failure shows its description with the critical icon. A file written with a warning shows
    // that warning without an icon, and a plain success stays silent.
    if (!written)
        m_messages.show({session::warningTitle(), written.description(), session::MessageIcon::Critical});
    else if (!written.warning().isEmpty())
        m_messages.show({session::warningTitle(), written.warning(), session::MessageIcon::None});
}

} // namespace ui
