/*
 * Keeps a short list of absolute project paths and writes it back to the settings after each
 * change.
 */
#include "session/recent_projects.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace session {

namespace {

QString settingsKey()
{
    return QStringLiteral("recentProjects");
}

} // namespace

RecentProjects::RecentProjects(QSettings* settings)
    : m_settings(settings)
{
    // A longer stored list is cut to its first five entries.
    if (m_settings)
        m_paths = m_settings->value(settingsKey()).toStringList().mid(0, capacity);
}

void RecentProjects::add(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Removed before it is put first, so adding C to A, B, C gives C, A, B.
    m_paths.removeAll(absolute);
    m_paths.prepend(absolute);
    while (m_paths.size() > capacity)
        m_paths.removeLast();
    store();
}

bool RecentProjects::stillThere(const QString& path, MessageSink& messages)
{
    if (QFileInfo(path).isFile())
        return true;
    // Paths are compared as text, so the path must be in the form held in the list.
    m_paths.removeAll(path);
    store();
    messages.show({applicationTitle(),
                   QStringLiteral("%1 is no longer there; it has been taken off the recent projects.")
                       .arg(QDir::toNativeSeparators(path)),
                   MessageIcon::None});
    return false;
}

void RecentProjects::store()
{
    if (m_settings)
        m_settings->setValue(settingsKey(), m_paths);
}

} // namespace session
