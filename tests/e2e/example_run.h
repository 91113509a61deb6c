#pragma once

#include "x_display.h"

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The program opened from the command line on a copy of one of the examples, under a private X server,
// with what a desktop test's steps share: the main window found, screenshots kept only when a step failed.
class ExampleRun
{
public:
    // The main window's central area (below its menu bar) is this tall.
    static constexpr int centralHeight = 539;

    // Starts the display and the program on a copy of examples/<example>; empty on success, else why not.
    QString start(const QString& example, const QString& shotsName);
    // Waits for the main window titled with the example's name; false when none appears.
    bool findMainWindow(int timeoutMs = 60000);
    // Ends the program; the screenshots stay only when a step failed.
    void stop();

    // A step's end: a failed step is recorded and the screen kept as failure-<step>.
    void endStep(bool failed, const QString& step);
    bool failed() const { return m_failed; }

    QString waitForWindow(const QString& name, int timeoutMs = 20000) const;
    void shoot(const QString& name) const;

    const XDisplay& display() const { return m_display; }
    // The main window's id, and a point of its central area on the screen.
    const QString& window() const { return m_window; }
    QPoint at(QPoint central) const { return m_origin + central; }

private:
    XDisplay m_display;
    QProcess m_program;
    QTemporaryDir m_folder;
    QString m_example;
    QString m_shots;
    QString m_window;
    QPoint m_origin;
    bool m_failed = false;
};
