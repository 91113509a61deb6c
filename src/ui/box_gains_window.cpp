/*
 * Shows the box-gains session as a table and sends the user's edits back to it. A typed gain or
 * delay goes through the table's itemChanged to takeCell, a polarity from the row's own list
 * straight to the session; after the session's changed, showState writes its rows over the cells.
 * Writing a cell raises the same itemChanged as typing, so showState mutes the table while it
 * works.
 */
#include "ui/box_gains_window.h"

#include "session/box_gains_session.h"
#include "ui/list_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

// The order of the header labels set in the constructor; both have to change together.
constexpr int gainColumn = 0;
constexpr int delayColumn = 1;
constexpr int polarityColumn = 2;

// The position carries the meaning: index 1 is the inverted state, both when the list is filled
// and when a choice is read.
const QStringList polarityItems = {QStringLiteral("+"), QStringLiteral("-")};

} // namespace

BoxGainsWindow::BoxGainsWindow(session::BoxGainsSession& session, QWidget* owner)
    : QDialog(owner)
    , m_session(session)
{
    setObjectName(QStringLiteral("BoxGains"));
    setWindowTitle(QStringLiteral("Box Gains and Delays"));
    setModal(false);

    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("Drives"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Gain (dB)"), QStringLiteral("Delay (ms)"), QStringLiteral("Polarity")});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("Note"));
    m_note->setWordWrap(true);
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("Close"));
    // A push button in a dialog otherwise answers Enter, so pressing it in the table could close
    // the window.
    m_close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_note);
    layout->addLayout(buttons);
    resize(380, 560);

    connect(m_table, &QTableWidget::itemChanged, this, &BoxGainsWindow::takeCell);
    connect(m_close, &QPushButton::clicked, this, &QDialog::hide);
    connect(&m_session, &session::BoxGainsSession::changed, this, &BoxGainsWindow::showState);
}

void BoxGainsWindow::openWindow()
{
    // Filled before the current cell is set, as the first time the table has no rows until then.
    showState();
    show();
    raise();
    activateWindow();
    m_table->setFocus();
    if (m_table->rowCount() > 0)
        m_table->setCurrentCell(0, gainColumn);
}

void BoxGainsWindow::takeCell(QTableWidgetItem* item)
{
    if (item->column() != gainColumn && item->column() != delayColumn)
        return;
    // The box number comes from the row, row 0 being box 1, so the session's rows must run from
    // box 1 upwards without a gap.
    m_session.enterCell(item->row() + 1,
                        item->column() == gainColumn ? session::DriveField::Gain : session::DriveField::Delay,
                        item->text());
}

void BoxGainsWindow::showState()
{
    const std::vector<session::BoxGainsRow> rows = m_session.rows();
    const bool editable = m_session.editable();
    // The texts put back below are the session's, not the user's: they are not to be taken again.
    const QSignalBlocker quiet(m_table);
    m_table->setRowCount(static_cast<int>(rows.size()));
    QStringList boxes;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const session::BoxGainsRow& r = rows[static_cast<std::size_t>(row)];
        boxes << QStringLiteral("Box %1").arg(r.box);
        for (const auto& [column, text] : {std::pair{gainColumn, r.gain}, std::pair{delayColumn, r.delay}}) {
            QTableWidgetItem* item = m_table->item(row, column);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignCenter);
                m_table->setItem(row, column, item);
            }
            item->setText(text);
            item->setFlags(editable ? item->flags() | Qt::ItemIsEditable
                                    : item->flags() & ~Qt::ItemIsEditable);
        }
        auto* polarity = qobject_cast<QComboBox*>(m_table->cellWidget(row, polarityColumn));
        // The list is made once per row and keeps the box number it was made with, so a row must
        // stay with its box while the list lives. It reports activated, which only the user
        // causes, so the update below stays silent although the blocker covers just the table.
        if (!polarity) {
            polarity = new QComboBox;
            polarity->setObjectName(QStringLiteral("Polarity%1").arg(r.box));
            const int box = r.box;
            connect(polarity, qOverload<int>(&QComboBox::activated), this,
                    [this, box](int index) { m_session.choosePolarity(box, index == 1); });
            m_table->setCellWidget(row, polarityColumn, polarity);
        }
        showItems(*polarity, polarityItems, r.inverted ? 1 : 0);
        polarity->setEnabled(editable);
    }
    m_table->setVerticalHeaderLabels(boxes);
    m_note->setText(m_session.note());
    m_note->setVisible(!m_session.note().isEmpty());
}

} // namespace ui
