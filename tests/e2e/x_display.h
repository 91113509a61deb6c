#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>

// A private X server (Xvfb, no window manager) and the outside tools that drive it: xdotool for real input
// events and window lookup, xwd for screenshots. Nothing here reaches inside the program under test.
class XDisplay
{
public:
    // A screen of that many pixels.
    explicit XDisplay(QSize screen = {1280, 1024});
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Starts the server; empty on success, else what went wrong.
    QString start();
    QString name() const { return m_name; }
    QProcessEnvironment environment() const;

    // Runs a tool on this display; its standard output, or empty when it failed.
    std::optional<QString> run(const QString& program, const QStringList& arguments,
                               int timeoutMs = 10000) const;

    // Visible windows whose name matches the pattern (xdotool's search --onlyvisible --name).
    QStringList windows(const QString& namePattern) const;
    // Waits until a window of that name is visible; its id.
    std::optional<QString> waitForWindow(const QString& namePattern, int timeoutMs = 20000) const;
    // Waits until no window of that name is visible.
    bool waitForNoWindow(const QString& namePattern, int timeoutMs = 20000) const;
    // Focuses the window and sends it the keys until no window of that name is visible; false when one
    // stays. On a loaded machine a key sent as the focus moves can be lost, so after a long wait the keys
    // are sent again, up to three times in all.
    bool closeWithKeys(const QString& window, const QString& namePattern, const QString& keys) const;
    // The window's place on the screen.
    std::optional<QRect> geometry(const QString& window) const;

    // Gives the window the keyboard focus (there is no window manager to do it on a click).
    bool focus(const QString& window) const;
    // Moves the window's top-left corner to that point of the screen, as a user drags a window aside.
    bool move(const QString& window, QPoint screen) const;
    bool click(QPoint screen) const;
    bool key(const QString& keys) const;
    bool type(const QString& text) const;
    // Opens the drop-down list of the window whose arrow is at that point of the screen, steps down that
    // many items with the arrow key and picks with Enter; empty on success, else what went wrong.
    QString pickFromList(const QString& window, QPoint arrow, int steps) const;

    // What the window shows, read from the server (xwd -id); null when the window is gone.
    QImage windowImage(const QString& window) const;
    // The whole screen as a user sees it: the root with every visible window laid over it in stacking order.
    // (Xvfb leaves the root's copy of a dialog's pixels black, so each window is read on its own.)
    QImage screenshot() const;

private:
    // Starts the server on that display number; empty once a client reaches it, else what went wrong.
    QString startOn(int number);
    // xwd's dump of the root ("-root") or of one window ("-id", window).
    std::optional<QByteArray> windowDump(const QString& which, const QString& window) const;

    QProcess m_server;
    QSize m_screen;
    QString m_name;
    // The clients' own runtime folder, as a desktop session would give them; their settings live in it too.
    QTemporaryDir m_runtime;
};

// Helpers of the desktop tests, in a namespace of their own.
namespace e2e {

// The layout is fixed in twips, 15 to a pixel: the centre of a control, and the arrow at a list's right end.
QPoint twipsCentre(int left, int top, int width, int height);
QPoint twipsArrow(int left, int top, int width, int height);

// A window name pattern that matches exactly this name.
QString exactName(const QString& name);

// Polls check() every 100 ms until it returns empty or the time is up; what it said last.
QString waitUntil(const std::function<QString()>& check, int timeoutMs);

} // namespace e2e

// Makes the process end when the test process ends, however it ends (a test killed at its time limit must
// leave no X server or program behind).
void endWithThisProcess(QProcess& process);

// Reads an image in X window dump format (as written by xwd) of 24 or 32 bits per pixel.
QImage readXwd(const QByteArray& bytes);
