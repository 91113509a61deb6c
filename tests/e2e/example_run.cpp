/*
 * Runs the program on a copy of an example on its own X display and lets a test's steps find and
 * photograph its windows. start() comes first, as it sets the example name and screenshot folder
 * the others use; findMainWindow() then fills in the window id and origin. One failed endStep()
 * marks the whole run, and stop() then keeps the pictures.
 */
#include "example_run.h"

#include <QDir>
#include <QFile>

QString ExampleRun::start(const QString& example, const QString& shotsName)
{
    m_example = example;
    m_shots = QStringLiteral(E2E_SHOTS_DIR "/") + shotsName;
    QDir(m_shots).removeRecursively();
    QDir().mkpath(m_shots);
    if (!m_folder.isValid())
        return QStringLiteral("no temporary folder");
    const QString project = m_folder.filePath(example);
    if (!QFile::copy(QStringLiteral(EXAMPLES_DIR "/") + example, project))
        return QStringLiteral("the example %1 could not be copied").arg(example);
    // QFile::copy() carries the permissions over, so a read-only example would give a copy that
    // can't be saved to.
    QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);
    if (const QString failure = m_display.start(); !failure.isEmpty())
        return failure;
    endWithThisProcess(m_program);
    m_program.setProcessEnvironment(m_display.environment());
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.setWorkingDirectory(m_folder.path());
    // The bare file name resolves because the working directory holds the copy.
    m_program.start(QStringLiteral(SPLMAPPING_PATH), {example});
    if (!m_program.waitForStarted(10000))
        return m_program.errorString();
    return {};
}

bool ExampleRun::findMainWindow(int timeoutMs)
{
    m_window = waitForWindow(m_example + QStringLiteral(" \u2013 SPL MAPPING v.1.0"), timeoutMs);
    const std::optional<QRect> place = m_window.isEmpty() ? std::nullopt : m_display.geometry(m_window);
    if (!place)
        return false;
    // Measured up from the bottom edge, so the menu bar's height need not be known: a window at y
    // 10, 570 tall, gives 10 + 570 - 539 = 41.
    m_origin = QPoint(place->x(), place->y() + place->height() - centralHeight);
    return true;
}

void ExampleRun::stop()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(3000);
    }
    if (!m_failed)
        QDir(m_shots).removeRecursively();
}

void ExampleRun::endStep(bool failed, const QString& step)
{
    if (!failed)
        return;
    m_failed = true;
    shoot(QStringLiteral("failure-") + step);
}

QString ExampleRun::waitForWindow(const QString& name, int timeoutMs) const
{
    return m_display.waitForWindow(e2e::exactName(name), timeoutMs).value_or(QString());
}

void ExampleRun::shoot(const QString& name) const
{
    m_display.screenshot().save(QStringLiteral("%1/%2.png").arg(m_shots, name));
}
