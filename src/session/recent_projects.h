#pragma once

#include "session/message_sink.h"

#include <QString>
#include <QStringList>

class QSettings;

namespace session {

// The last five project files loaded or saved, newest first, kept in the user's settings so that they
// outlive the run. Made in app/ and handed to the window; without settings the list lives only in memory.
class RecentProjects
{
public:
    explicit RecentProjects(QSettings* settings = nullptr);

    static constexpr int capacity = 5;

    QStringList paths() const { return m_paths; }
    // Puts the file first (by its absolute path), once.
    void add(const QString& path);
    // Whether the file is still there to be opened; one that is gone is taken off the list, and the message
    // says so.
    bool stillThere(const QString& path, MessageSink& messages);

private:
    void store();

    QSettings* m_settings;
    QStringList m_paths;
};

} // namespace session
