/*
 * Keeps a copy of an unsaved design on disk and offers copies left by ended programs at a later
 * start. Changes start a timer; when it fires, the state is taken from the source and a write is
 * queued for one writer thread, which runs writes and removals in the order they were queued. The
 * lock guards the queue, the busy and ending flags and the last outcome, while the kept bytes are
 * used outside the writer. Outcomes return to the object's own thread through a queued call.
 * Process number and window number in the file name tell whose copy it is.
 */
#include "session/recovery_copy.h"

#include "io/ini_store.h"
#include "io/output_file.h"
#include "session/message_sink.h"
#include "session/principal_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace session {

namespace {

const QString fileKey = QStringLiteral("File");
const QString projectTextKey = QStringLiteral("Text15");
const QString customerTextKey = QStringLiteral("Text16");
const QString stampKey = QStringLiteral("Stamp");

// The first group is the process number, which tells whether the copy's owner still runs; the
// second is the window number.
const QRegularExpression& copyName()
{
    static const QRegularExpression name(QStringLiteral("^recovery-(\\d+)-(\\d+)\\.ini$"));
    return name;
}

// Percent-encoding the UTF-8 bytes leaves plain ASCII, so the text does not depend on the encoding
// of the file around it: "é" becomes "%C3%A9".
QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString decoded(const QString& text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toLatin1()));
}

// When the process of that number started, from /proc; none where it cannot be told.
std::optional<QDateTime> processStart(qint64 pid, bool& zombie)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command's name, in parentheses, may hold blanks and parentheses of its own.
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    // Skips the closing parenthesis and the blank after it, so the state is at index 0 and the
    // start time at index 19.
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    // After the name: the state, then the start time as the 20th field, in clock ticks after boot.
    if (fields.size() < 20)
        return std::nullopt;
    // Set before the remaining steps that can fail, so the caller learns of an ended process even
    // when no start time is returned.
    zombie = fields.at(0) == "Z" || fields.at(0) == "X";
    QFile uptime(QStringLiteral("/proc/stat"));
    if (!uptime.open(QIODevice::ReadOnly))
        return std::nullopt;
    qint64 bootSeconds = -1;
    for (const QByteArray& entry : uptime.readAll().split('\n'))
        if (entry.startsWith("btime "))
            bootSeconds = entry.mid(6).trimmed().toLongLong();
    const long ticks = ::sysconf(_SC_CLK_TCK);
    bool number = false;
    const qint64 startTicks = fields.at(19).toLongLong(&number);
    if (bootSeconds < 0 || ticks <= 0 || !number)
        return std::nullopt;
    // Boot time plus ticks turned into milliseconds: boot at 1000 s and 250 ticks at 100 a second
    // give 1002500 ms.
    return QDateTime::fromMSecsSinceEpoch(bootSeconds * 1000 + startTicks * 1000 / ticks);
}

// Whether the program that kept a copy last changed at `changed` is gone. A process of the same number
// that started after that is another program that was given the number again.
bool programIsGone(qint64 pid, const QDateTime& changed)
{
    // Signal 0 sends nothing and only tests for the process. Only ESRCH means there is none; a
    // refusal for lack of rights means it exists. Numbers of 0 or less are ruled out first,
    // because kill() takes them for groups of processes.
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
        return true;
    bool zombie = false;
    // An unknown start time counts as the program still running, so its copy is left alone.
    const std::optional<QDateTime> started = processStart(pid, zombie);
    // The boot time is known to the second: a second's doubt is taken as the program still being there.
    return zombie || (started && *started > changed.addSecs(1));
}

// A name in the folder for a copy that cannot be read, which no search for copies takes again.
QString setAsideName(const QString& path)
{
    const QFileInfo info(path);
    const QString base = QStringLiteral("unreadable-%1").arg(info.completeBaseName());
    QString candidate = info.dir().filePath(base + QStringLiteral(".ini"));
    // For recovery-12-1.ini the names tried are unreadable-recovery-12-1.ini, then
    // unreadable-recovery-12-1-2.ini, and so on until one is free.
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = info.dir().filePath(QStringLiteral("%1-%2.ini").arg(base).arg(n));
    return candidate;
}

} // namespace

// An empty folder turns the copy off: the path stays empty, and noteChange() and remove() return
// at once.
RecoveryCopy::RecoveryCopy(const QString& folder, int window, Source source, MessageSink& messages,
                           std::chrono::milliseconds interval)
    : m_folder(folder)
    , m_path(folder.isEmpty()
                 ? QString()
                 : QDir(folder).filePath(QStringLiteral("recovery-%1-%2.ini").arg(::getpid()).arg(window)))
    , m_source(std::move(source))
    , m_messages(messages)
{
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    m_timer.setSingleShot(true);
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryCopy::writeNow);
    // Started last, when the members that work() uses have been set up.
    m_writer = std::thread([this] { work(); });
}

RecoveryCopy::~RecoveryCopy()
{
    {
        // The flag is set under the lock, so the writer cannot miss it between testing its
        // condition and going to sleep. The join then waits until all queued jobs are done.
        const std::lock_guard<std::mutex> lock(m_lock);
        m_ending = true;
    }
    m_wake.notify_all();
    m_writer.join();
}

// Jobs run one at a time in the order given, so a removal queued after a write also removes what
// that write made.
void RecoveryCopy::queue(std::function<io::Status()> job)
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void RecoveryCopy::work()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
        // What was handed over is done before the end: a removal at the window's end is never dropped.
        if (m_jobs.empty())
            return;
        std::function<io::Status()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Marks the job as under way once it has left the queue; without it waitForWrites() could
        // return during a write.
        m_busy = true;
        // Released while the job runs, so a slow disk does not hold up those who queue more work.
        lock.unlock();
        const io::Status status = job();
        lock.lock();
        m_busy = false;
        if (status) {
            m_lastSucceeded = true;
        } else {
            m_lastFailure = status;
            m_lastSucceeded = false;
        }
        // The same condition also wakes waitForWrites(), which waits for an empty queue and no
        // busy writer.
        m_wake.notify_all();
        // Queued, so that the message and the kept bytes are handled on the object's thread and
        // not on the writer's.
        QMetaObject::invokeMethod(this, &RecoveryCopy::reportWrites, Qt::QueuedConnection);
    }
}

void RecoveryCopy::noteChange()
{
    if (m_folder.isEmpty())
        return;
    // A design without unsaved changes needs no copy: the pending write is dropped and the file
    // removed at once.
    if (!m_source().modified) {
        m_timer.stop();
        remove();
        return;
    }
    // A running timer is not started again, so steady editing cannot put the write off: with an
    // interval of 10 s, changes at 0, 4 and 8 s give one write at 10 s.
    if (!m_timer.isActive())
        m_timer.start();
}

void RecoveryCopy::writeNow()
{
    m_timer.stop();
    const RecoveryState state = m_source();
    if (!state.modified) {
        remove();
        return;
    }
    // Without bytes the last copy on disk stays, and the same bytes are not written twice.
    if (!state.bytes || *state.bytes == m_kept)
        return;
    // Noted when queued, before the outcome is known; reportWrites() clears it after a failure.
    // The job gets its own path and bytes, so it reads no members.
    m_kept = *state.bytes;
    queue([path = m_path, bytes = m_kept] { return io::writeOutputFile(path, bytes); });
}

void RecoveryCopy::reportWrites()
{
    std::optional<io::Status> failure;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        // Takes the failure out, so that it is handled once. Failures that came before this call
        // are reported as the latest one.
        failure.swap(m_lastFailure);
        if (m_lastSucceeded && !failure)
            m_failureShown = false;
    }
    if (!failure)
        return;
    // Written again at the next change.
    m_kept.clear();
    // A run of failures gives one message; the next is shown only after a write or removal has
    // succeeded in between.
    if (m_failureShown)
        return;
    m_failureShown = true;
    m_messages.show({applicationTitle(),
                     QStringLiteral("The recovery copy of the unsaved design cannot be kept: %1")
                         .arg(failure->description()),
                     MessageIcon::None});
}

// Takes bytes already in the file as the kept ones, so writeNow() does not write the same again.
void RecoveryCopy::adopt(const QByteArray& bytes)
{
    m_kept = bytes;
}

void RecoveryCopy::remove()
{
    if (m_path.isEmpty())
        return;
    // Forgotten along with the file, so that the same design is written again if it is modified
    // later.
    m_kept.clear();
    queue([path = m_path] {
        // A copy already gone is no failure.
        QFile::remove(path);
        return io::Status::success();
    });
}

void RecoveryCopy::discard()
{
    // The order matters: with the timer stopped no new write follows, the removal comes after
    // writes already queued, and the wait lasts until it has run.
    m_timer.stop();
    remove();
    waitForWrites();
}

void RecoveryCopy::waitForWrites()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_wake.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

QString recoverySection()
{
    return QStringLiteral("Recovery");
}

RecoveryState recoveryState(const PrincipalSession& session)
{
    RecoveryState state;
    state.modified = session.isModified();
    if (!state.modified)
        return state;
    // Letters a project file cannot hold are written as their nearest and kept whole in the copy's own
    // section.
    const io::Result<QByteArray> project = io::writeProject(
        {}, session.design(), session.figures(), session.locale(), io::UnheldCharacters::NearestLetters);
    // The text is read back as a check. If that fails, the state is modified but has no bytes, and
    // writeNow() leaves the earlier copy in place.
    if (!project || !io::readProject(project.value(), session.locale()))
        return state;
    state.bytes =
        io::writeIniKeys(project.value(), recoverySection(),
                         {{fileKey, encoded(session.projectPath())},
                          {projectTextKey, encoded(session.design().projecte)},
                          {customerTextKey, encoded(session.design().client)},
                          {stampKey, session.projectStamp() ? session.projectStamp()->text() : QString()}});
    return state;
}

void followDocument(RecoveryCopy& copy, const document::Document& document)
{
    QObject::connect(&document, &document::Document::designChanged, &copy, &RecoveryCopy::noteChange);
}

io::Result<RecoveredDesign> readRecoveryCopy(const QByteArray& bytes, const QLocale& locale)
{
    const QStringList own = {fileKey, projectTextKey, customerTextKey, stampKey};
    // Both kinds of keys are required: a plain project file lacks the recovery section, and
    // another program's file lacks the project's.
    if (!io::holdsAnyIniKey(bytes, recoverySection(), own) ||
        !io::holdsAnyIniKey(bytes, io::projectSection(), io::projectKeys()))
        return io::Status::failure(QStringLiteral("it is not a recovery copy of this program"));
    const io::Result<io::ProjectContents> project = io::readProject(bytes, locale);
    if (!project)
        return project.status();
    // The values come in the order of the key list: file, the two texts, stamp.
    const QStringList values = io::readIniKeys(bytes, recoverySection(), own);
    RecoveredDesign design{project.value(), decoded(values.at(0)), io::FileStamp::fromText(values.at(3))};
    // Replaces the texts read from the project part, where some letters may have been changed to
    // their nearest.
    design.project.texts(15) = decoded(values.at(1));
    design.project.texts(16) = decoded(values.at(2));
    return design;
}

QStringList orphanedRecoveryCopies(const QString& folder)
{
    QFileInfoList orphans;
    // Sorted by time with the newest first, so the latest design is offered first.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Time);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch match = copyName().match(entry.fileName());
        // Renaming a file changes its status time, so a copy just claimed by another start counts as that
        // start's own.
        if (match.hasMatch() && programIsGone(match.captured(1).toLongLong(), entry.metadataChangeTime()))
            orphans << entry;
    }
    QStringList paths;
    for (const QFileInfo& orphan : orphans)
        paths << orphan.filePath();
    return paths;
}

bool offerRecovery(PrincipalSession& session, RecoveryCopy& copy)
{
    if (copy.folder().isEmpty())
        return false;
    // std::rename replaces a file already at the target, which QFile::rename would refuse to do,
    // and it fails when another start has moved the source away.
    const auto moved = [](const QString& from, const QString& to) {
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    for (const QString& orphan : orphanedRecoveryCopies(copy.folder())) {
        // Read before the move, after which the old path no longer exists; the question below
        // shows this time.
        const QDateTime kept = QFileInfo(orphan).lastModified();
        const io::Result<QByteArray> bytes = io::readIniFile(orphan);
        const io::Result<RecoveredDesign> recovered = bytes
                                                          ? readRecoveryCopy(bytes.value(), session.locale())
                                                          : io::Result<RecoveredDesign>(bytes.status());
        // Two starts may find the same copy: each rename is a claim, and only one of them succeeds.
        if (!recovered) {
            const QString aside = setAsideName(orphan);
            if (moved(orphan, aside))
                session.messages().show(
                    {applicationTitle(),
                     QStringLiteral("The recovery copy %1 cannot be read: %2. It is kept as %3.")
                         .arg(QDir::toNativeSeparators(orphan), recovered.description(),
                              QDir::toNativeSeparators(aside)),
                     MessageIcon::None});
            continue;
        }
        // Under its new name the copy carries this process's number, so other starts see its owner
        // running. If the claim fails, the next copy is tried.
        if (!moved(orphan, copy.path()))
            continue;
        const QString question =
            QStringLiteral("Restore the unsaved design from %1?").arg(kept.toString(QStringLiteral("HH:mm")));
        if (!session.messages().confirm({applicationTitle(), question, MessageIcon::None},
                                        QStringLiteral("&Restore"))) {
            // A declined copy is deleted, and the loop goes on to the next older one.
            QFile::remove(copy.path());
            continue;
        }
        // Adopted before the design is restored, so that a write following the restore is skipped
        // if the bytes are the same.
        copy.adopt(bytes.value());
        session.restoreDesign(recovered.value().project, recovered.value().projectPath,
                              recovered.value().stamp);
        // One design is restored for each call; copies not yet reached stay in the folder for a
        // later start.
        return true;
    }
    return false;
}

} // namespace session
