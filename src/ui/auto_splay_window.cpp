/*
 * Builds the Auto Splay dialog and keeps it in step with the auto-splay session, which holds the
 * settings, the search and its results. What the user does goes from a widget's signal straight to
 * a session method; the session answers with changed, and showState copies its controls back onto
 * the widgets. Closing takes the same road: the session is told first, and the window hides when
 * closeRequested comes back.
 */
#include "ui/auto_splay_window.h"

#include "session/auto_splay_session.h"
#include "ui/list_view.h"
#include "ui/window_look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

// Pixels: the plot's image.
const QSize plotSize(420, 240);

} // namespace

// Makes the widgets, lays them out and ties them to the session, but gives them no values: lists,
// texts and angles come with showState, which openWindow calls before the window appears. The
// widgets belong to this window through their parent; the session is only referenced and must
// outlive it.
AutoSplayWindow::AutoSplayWindow(session::AutoSplaySession& session, QWidget* owner)
    : QDialog(owner)
    , m_session(session)
{
    setObjectName(QStringLiteral("AutoSplay"));
    setWindowTitle(QStringLiteral("Auto Splay"));
    setModal(false);

    m_bands = new QComboBox(this);
    m_bands->setObjectName(QStringLiteral("Bands"));
    m_bandList = new QLineEdit(this);
    m_bandList->setObjectName(QStringLiteral("BandList"));
    m_keepTilt = new QCheckBox(QStringLiteral("keep the tilt"), this);
    m_keepTilt->setObjectName(QStringLiteral("KeepTilt"));
    m_maxSplay = new QComboBox(this);
    m_maxSplay->setObjectName(QStringLiteral("MaxSplay"));
    m_target = new QComboBox(this);
    m_target->setObjectName(QStringLiteral("Target"));
    m_targetNumber = new QLineEdit(this);
    m_targetNumber->setObjectName(QStringLiteral("TargetNumber"));
    m_everyBox = new QCheckBox(QStringLiteral("every box on the audience"), this);
    m_everyBox->setObjectName(QStringLiteral("EveryBoxOnAudience"));
    m_shadeGains = new QCheckBox(QStringLiteral("shade the &gains"), this);
    m_shadeGains->setObjectName(QStringLiteral("ShadeGains"));
    m_model = new QLabel(this);
    m_model->setObjectName(QStringLiteral("Model"));
    auto* settings = new QFormLayout;
    settings->addRow(QStringLiteral("Bands:"), m_bands);
    settings->addRow(QStringLiteral("List (Hz):"), m_bandList);
    settings->addRow(QString(), m_keepTilt);
    settings->addRow(QStringLiteral("Largest splay:"), m_maxSplay);
    settings->addRow(QStringLiteral("&Target:"), m_target);
    settings->addRow(QStringLiteral("dB per doubling:"), m_targetNumber);
    settings->addRow(QString(), m_everyBox);
    settings->addRow(QString(), m_shadeGains);
    settings->addRow(QString(), m_model);

    m_optimise = new QPushButton(QStringLiteral("&Optimise"), this);
    m_optimise->setObjectName(QStringLiteral("Optimise"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("Progress"));
    // showState puts the session's progress here unscaled, so it has to run from 0 to 1000: 250
    // fills a quarter of the bar.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    auto* run = new QHBoxLayout;
    run->addWidget(m_optimise);
    run->addWidget(m_progress, 1);

    m_before = new QLabel(this);
    m_before->setObjectName(QStringLiteral("Before"));
    m_after = new QLabel(this);
    m_after->setObjectName(QStringLiteral("After"));
    m_geometric = new QLabel(this);
    m_geometric->setObjectName(QStringLiteral("Geometric"));
    m_gains = new QLabel(this);
    m_gains->setObjectName(QStringLiteral("Gains"));
    for (QLabel* label : {m_before, m_after, m_geometric, m_gains})
        label->setWordWrap(true);
    auto* figures = new QFormLayout;
    figures->addRow(QStringLiteral("Before:"), m_before);
    figures->addRow(QStringLiteral("After:"), m_after);
    figures->addRow(QStringLiteral("Geometric start:"), m_geometric);
    figures->addRow(QString(), m_gains);

    m_angles = new QTableWidget(0, 2, this);
    m_angles->setObjectName(QStringLiteral("Angles"));
    m_angles->setHorizontalHeaderLabels({QStringLiteral("Current"), QStringLiteral("Proposed")});
    m_angles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_angles->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    m_plot = new QLabel(this);
    m_plot->setObjectName(QStringLiteral("Plot"));
    m_plot->setFixedSize(plotSize);

    m_apply = new QPushButton(QStringLiteral("&Apply"), this);
    m_apply->setObjectName(QStringLiteral("Apply"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(settings);
    layout->addLayout(run);
    layout->addLayout(figures);
    layout->addWidget(m_angles, 1);
    layout->addWidget(m_plot);
    layout->addLayout(buttons);
    resize(480, 820);

    // Lists report activated and fields textEdited, which come only from the user, so showState
    // can fill both without the session hearing its own values back. The check boxes report
    // toggled, which setChecked sends too; hence the signal blockers in showState.
    connect(m_bands, qOverload<int>(&QComboBox::activated), &m_session,
            &session::AutoSplaySession::chooseBands);
    connect(m_bandList, &QLineEdit::textEdited, &m_session, &session::AutoSplaySession::typeBandList);
    connect(m_keepTilt, &QCheckBox::toggled, &m_session, &session::AutoSplaySession::setKeepTilt);
    connect(m_maxSplay, qOverload<int>(&QComboBox::activated), &m_session,
            &session::AutoSplaySession::chooseMaxSplay);
    connect(m_target, qOverload<int>(&QComboBox::activated), &m_session,
            &session::AutoSplaySession::chooseTarget);
    connect(m_targetNumber, &QLineEdit::textEdited, &m_session, &session::AutoSplaySession::typeTarget);
    connect(m_everyBox, &QCheckBox::toggled, &m_session, &session::AutoSplaySession::setEveryBoxOnAudience);
    connect(m_shadeGains, &QCheckBox::toggled, &m_session, &session::AutoSplaySession::setShadeGains);
    connect(m_optimise, &QPushButton::clicked, &m_session, &session::AutoSplaySession::pressOptimise);
    connect(m_apply, &QPushButton::clicked, &m_session, &session::AutoSplaySession::pressApply);
    connect(m_cancel, &QPushButton::clicked, &m_session, &session::AutoSplaySession::pressCancel);
    connect(&m_session, &session::AutoSplaySession::changed, this, &AutoSplayWindow::showState);
    // Hides directly rather than through reject, which would send pressCancel to the session
    // again.
    connect(&m_session, &session::AutoSplaySession::closeRequested, this, &QDialog::hide);
}

void AutoSplayWindow::openWindow()
{
    // The session reads the design first, so that showState copies fresh values; calling it here
    // fills the widgets even if open sends no changed.
    m_session.open();
    showState();
    show();
    raise();
    activateWindow();
}

// Escape and the title bar's close button both end up here in a QDialog. The base method is not
// called, so the window stays visible until the session sends closeRequested; while it is still
// visible, QDialog ignores the close event.
void AutoSplayWindow::reject()
{
    // The window's own close is "Cancel": a running search stops, else the window goes.
    m_session.pressCancel();
}

// Runs on opening and whenever the session sends changed, so it has to cope with a user who is
// typing and with a running search.
void AutoSplayWindow::showState()
{
    const session::AutoSplayControls& c = m_session.controls();
    showItems(*m_bands, c.Bands.items, c.bandsChoice);
    // Written only when different: setText moves the caret to the end, which would disturb someone
    // typing in the middle of the list.
    if (m_bandList->text() != c.BandList)
        m_bandList->setText(c.BandList);
    m_bandList->setEnabled(c.BandListField.enabled && !c.running);
    {
        const QSignalBlocker quiet(m_keepTilt);
        m_keepTilt->setChecked(c.KeepTilt);
    }
    showItems(*m_maxSplay, c.MaxSplay.items, c.maxSplayChoice);
    showItems(*m_target, c.Target.items, c.targetChoice);
    if (m_targetNumber->text() != c.TargetNumber)
        m_targetNumber->setText(c.TargetNumber);
    m_targetNumber->setEnabled(c.TargetField.enabled && !c.running);
    {
        const QSignalBlocker quiet(m_everyBox);
        m_everyBox->setChecked(c.EveryBoxOnAudience);
    }
    {
        const QSignalBlocker quiet(m_shadeGains);
        m_shadeGains->setChecked(c.ShadeGains);
    }
    m_model->setText(c.Model);
    // These six depend on the search alone, while the two text fields also need the session's own
    // flag. Cancel is left out and stays usable, since it is what stops a running search. The
    // casts give the braced list one element type.
    for (QWidget* setting : {static_cast<QWidget*>(m_bands), static_cast<QWidget*>(m_keepTilt),
                             static_cast<QWidget*>(m_maxSplay), static_cast<QWidget*>(m_target),
                             static_cast<QWidget*>(m_everyBox), static_cast<QWidget*>(m_shadeGains)})
        setting->setEnabled(!c.running);
    m_optimise->setEnabled(c.Optimise.enabled && !c.running);
    m_progress->setValue(c.running ? c.progress : 0);
    m_before->setText(c.before);
    m_after->setText(c.after);
    m_geometric->setText(c.geometric);
    m_gains->setText(c.gains);
    m_gains->setVisible(!c.gains.isEmpty());
    m_apply->setEnabled(c.Apply.enabled && !c.running);
    // The current angles set the number of rows. The proposed ones may be fewer or none: with 8
    // current and 0 proposed angles, the second column gets 8 empty texts, which also wipes an
    // earlier proposal.
    const int rows = static_cast<int>(c.current.size());
    m_angles->setRowCount(rows);
    QStringList boxes;
    for (int row = 0; row < rows; ++row) {
        boxes << (row == 0 ? QStringLiteral("Box 1 (tilt)") : QStringLiteral("Box %1").arg(row + 1));
        const QString proposed = row < c.proposed.size() ? c.proposed.at(row) : QString();
        for (const auto& [column, text] : {std::pair{0, c.current.at(row)}, std::pair{1, proposed}}) {
            // Cells are made once and then reused; a row new to the table has none yet. setItem
            // hands the item to the table, which deletes it with its row.
            QTableWidgetItem* item = m_angles->item(row, column);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignCenter);
                m_angles->setItem(row, column, item);
            }
            item->setText(text);
        }
    }
    m_angles->setVerticalHeaderLabels(boxes);
    // The image is drawn again only when the session's plot version differs from the one shown.
    // m_plotShown starts at 0, so version 0 leaves the label empty. Anything added below this
    // return is skipped while the plot is unchanged.
    if (m_plotShown == m_session.plotVersion())
        return;
    m_plotShown = m_session.plotVersion();
    if (const coverage::LevelPlot plot = m_session.plot(); plot.empty()) {
        m_plot->clear();
    } else {
        QImage image(plotSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        coverage::drawLevelPlot(image, plot);
        m_plot->setPixmap(QPixmap::fromImage(image));
    }
}

} // namespace ui
