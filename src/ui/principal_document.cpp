// The main window's document conventions: the question before unsaved changes are lost, opening a project
// from the command line, a drop or the recent list, closing by the window system, and fitting the screen.
#include "session/length_unit_setting.h"
#include "session/principal_session.h"
#include "session/recent_projects.h"
#include "ui/principal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace ui {

namespace {

// The one local project file among what is dragged over the window, or empty.
QString droppedProject(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().first();
    if (!url.isLocalFile() || !url.toLocalFile().endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
        return {};
    return url.toLocalFile();
}

} // namespace

void Principal::setRecentProjects(session::RecentProjects& recent)
{
    m_recent = &recent;
    showRecentProjects();
}

void Principal::setLengthUnitSetting(session::LengthUnitSetting& setting)
{
    m_lengthUnitSetting = &setting;
    m_session.setLengthUnit(setting.unit());
    showState();
}

void Principal::whenChangesAreSafe(const std::function<void()>& action)
{
    switch (m_session.askToKeepChanges()) {
    case session::UnsavedChanges::Kept:
        action();
        return;
    case session::UnsavedChanges::Cancelled:
        return;
    case session::UnsavedChanges::ChooseFile:
        saveWithChosenFile(action);
        return;
    }
}

void Principal::saveWithChosenFile(const std::function<void()>& then)
{
    m_fileChooser->chooseFileToSave(this, [this, then](const std::optional<QString>& path) {
        if (path && m_session.saveAs(*path) && then)
            then();
    });
}

void Principal::openProject(const QString& path)
{
    whenChangesAreSafe([this, path] { m_session.menuLoad(path); });
}

void Principal::exitProgram()
{
    whenChangesAreSafe([this] { m_session.menuExit(); });
}

void Principal::closeEvent(QCloseEvent* event)
{
    // A spontaneous close comes from the window system (its close button, Alt+F4). The window does not
    // close by itself: it runs what File > Exit runs, question and all, once this event is done. The
    // program's own end sends a close that is not spontaneous and goes ahead.
    const session::CloseSource source =
        event->spontaneous() ? session::CloseSource::WindowCommand : session::CloseSource::Other;
    if (m_session.acceptsClose(source)) {
        event->accept();
        return;
    }
    event->ignore();
    QTimer::singleShot(0, this, &Principal::exitProgram);
}

void Principal::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedProject(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Principal::dropEvent(QDropEvent* event)
{
    const QString path = droppedProject(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // The drag's source waits for the drop to end; the question and the load come after it.
    QTimer::singleShot(0, this, [this, path] { openProject(path); });
}

void Principal::showRecentProjects()
{
    if (!m_recentMenu)
        return;
    const QString current = m_session.projectPath();
    if (m_recent && !current.isEmpty() && current != m_lastRecorded) {
        m_recent->add(current);
        m_lastRecorded = current;
    }
    m_recentMenu->clear();
    const QStringList paths = m_recent ? m_recent->paths() : QStringList();
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths.at(i);
        QAction* entry =
            m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        entry->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        entry->setToolTip(path);
        connect(entry, &QAction::triggered, this, [this, path] {
            if (m_recent->stillThere(path, m_session.messages())) {
                openProject(path);
            } else {
                // Taken off the list: the menu shows what is left once this entry's signal is done.
                QTimer::singleShot(0, this, &Principal::showRecentProjects);
            }
        });
    }
    m_recentMenu->setEnabled(!paths.isEmpty());
}

void Principal::fitToScreen(QWidget* central)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize available = screen->availableGeometry().size();
    // The window's whole size as the layout asks for it; a window manager's frame comes on top of that, so
    // a little room is kept for it.
    const QSize whole = sizeHint();
    const QSize frameRoom(16, 48);
    if (whole.width() + frameRoom.width() <= available.width() &&
        whole.height() + frameRoom.height() <= available.height())
        return;
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(takeCentralWidget());
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCentralWidget(scroll);
    const int menuHeight = whole.height() - central->height();
    const QSize content(central->width() + scroll->verticalScrollBar()->sizeHint().width(),
                        central->height() + scroll->horizontalScrollBar()->sizeHint().height() + menuHeight);
    setMaximumSize(content);
    resize(content.boundedTo(available - frameRoom));
}

} // namespace ui
