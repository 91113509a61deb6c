#pragma once

#include "io/file_stamp.h"
#include "io/project_file.h"
#include "io/status.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace document {
class Document;
}

namespace session {

class MessageSink;
class PrincipalSession;

// What a recovery copy is to keep of its document now.
struct RecoveryState
{
    // Whether the document holds changes no file has; without them there is nothing to keep.
    bool modified = false;
    // The copy's bytes; none while the design holds an edit a load would refuse (a text being typed), so
    // that the copy kept before it stays.
    std::optional<QByteArray> bytes;
};

// One window's recovery copy: while its document holds unsaved changes, a project file of the design in
// the recovery folder, replaced at most once per interval after a change, by the project writer's own
// path, on a thread of its own so that a slow disk never holds up the window. It goes when the document
// has nothing unsaved, and on discard() at a clean end. Made by whoever makes the window, one per window;
// the file is named after the process and the window (recovery-<pid>-<window>.ini), so windows and
// instances never share one.
class RecoveryCopy : public QObject
{
    Q_OBJECT

public:
    using Source = std::function<RecoveryState()>;

    // folder: the recovery folder (made when missing; empty: no copy is kept); window: the window's number
    // within the process.
    RecoveryCopy(const QString& folder, int window, Source source, MessageSink& messages,
                 std::chrono::milliseconds interval = std::chrono::seconds(2));
    ~RecoveryCopy() override;

    const QString& folder() const { return m_folder; }
    // The copy's file, whether or not it exists now.
    const QString& path() const { return m_path; }

    // The document changed or was saved: the copy follows once the interval is over, or goes now when
    // nothing is unsaved.
    void noteChange();
    // What the interval's end does: the copy written from the document as it is now, unless it already
    // holds those bytes.
    void writeNow();
    // Whether a write waits for the interval's end.
    bool writePending() const { return m_timer.isActive(); }
    // Takes the file at path() as this copy's own, holding these bytes (a copy claimed from an earlier run).
    void adopt(const QByteArray& bytes);
    // Removes the copy and waits until it is gone: the clean end of the window.
    void discard();
    // Waits until every write and removal started so far is done.
    void waitForWrites();

private:
    void remove();
    // Hands a write or a removal to the writer's thread, after those handed before it.
    void queue(std::function<io::Status()> job);
    // The writer's thread: each job in turn until the copy is destroyed.
    void work();
    // Shows the failures the writer met since the last look; called on this object's thread.
    void reportWrites();

    QString m_folder;
    QString m_path;
    Source m_source;
    MessageSink& m_messages;
    QTimer m_timer;
    // The bytes last handed to the writer; empty while no copy is meant to exist.
    QByteArray m_kept;
    // A failure has been shown; the next one is not until a write succeeds again.
    bool m_failureShown = false;
    // One thread, so that writes and removals reach the disk in the order they were started. What it shares
    // with this object's thread is guarded by m_lock.
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<io::Status()>> m_jobs;
    bool m_busy = false;
    bool m_ending = false;
    std::optional<io::Status> m_lastFailure;
    bool m_lastSucceeded = false;
    std::thread m_writer;
};

// The section of a recovery copy that a project file lacks: the project file the design was kept for, and
// the free texts as typed (a project file holds only Windows-1252).
QString recoverySection();

// What a recovery copy of the session's design holds now.
RecoveryState recoveryState(const PrincipalSession& session);

// Keeps the copy following every change of the document, its saves, loads, undos and redos among them.
void followDocument(RecoveryCopy& copy, const document::Document& document);

// A design read back from a recovery copy.
struct RecoveredDesign
{
    io::ProjectContents project;
    QString projectPath; // the file it was kept for; empty for a design never saved
    // That file as the design's last Load or Save left it, for the question before a save replaces it.
    std::optional<io::FileStamp> stamp;
};

io::Result<RecoveredDesign> readRecoveryCopy(const QByteArray& bytes, const QLocale& locale);

// The recovery copies in the folder whose program is gone (ended without removing them), newest first.
QStringList orphanedRecoveryCopies(const QString& folder);

// At start: claims the newest orphaned copy for this window's own copy and asks whether to restore it
// ("Restore the unsaved design from HH:MM?"); restored, the session holds its design, marked modified; not
// restored, the copy is removed. A copy that cannot be read is set aside under another name, never
// removed, and the user told where; the next one is tried. Returns whether a design was restored.
bool offerRecovery(PrincipalSession& session, RecoveryCopy& copy);

} // namespace session
