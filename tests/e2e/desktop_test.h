#pragma once

#include "x_display.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace e2e {

// "SPL CALCULATOR" (Command2) in the main window's central area, and "START CALCULATOR" in the calculator
// window, in pixels.
extern const QPoint splButton;
extern const QPoint startButton;

// Waits until the file is there and no longer growing; its bytes, as far as they came in time.
QByteArray waitForFile(const QString& path, int timeoutMs = 30000);

// How many pixels differ between two pictures of one size.
int differingPixels(const QImage& a, const QImage& b);
// Whether every pixel of the picture is one colour, as a window is before the program first draws it.
bool oneColour(const QImage& image);
// Whether every pixel of the picture is white.
bool isWhite(const QImage& image);

} // namespace e2e

// The base of every desktop test: a private X server, the program started on it in a folder of the test's
// own (on a copy of an example when the test names one), its main window found by its title, and the slots
// run as steps in order. After a failed step the later ones are skipped and the screen is kept as
// failure-<step> in the test's screenshot folder, which is removed again when every step passed.
//
// A test derives from it, gives its screenshot folder's name to the constructor, starts the program from
// its own initTestCase() and declares only its steps as private slots; init(), cleanup() and
// cleanupTestCase() are these.
class DesktopTest : public QObject
{
    Q_OBJECT

public:
    // The main window's central area (below its menu bar) is this tall: the controls it has always had, 539
    // pixels, and the "Box type:" row below them.
    static constexpr int centralHeight = 539 + 28;

protected:
    // shotsName: the test's folder below the desktop tests' screenshots, emptied now.
    explicit DesktopTest(const QString& shotsName);

    // Starts the display and the program on it, in the test's folder. With an example, the program opens a
    // copy of examples/<example> named `name` (the example's own name when empty), given on the command line
    // as a user names a file in the folder it lies in. Empty on success, else why not.
    QString start(const QString& example = {}, const QString& name = {});
    // Starts the program on another display with extra environment, in the test's folder; empty on success.
    QString startOn(QProcess& program, const XDisplay& display, const QStringList& arguments,
                    const QMap<QString, QString>& extra = {});
    // Waits for the main window, titled with the project's name when it opened one; false when none appears.
    bool findMainWindow(int timeoutMs = 60000);

    // The id of the visible window of exactly that name; empty when none appears in time.
    QString waitForWindow(const QString& name, int timeoutMs = 20000) const;
    static QString waitForWindow(const XDisplay& display, const QString& name, int timeoutMs = 20000);
    // A point of the main window's central area (in pixels from its top-left corner) on the screen.
    QPoint at(QPoint central) const { return m_origin + central; }
    // The main window's central area as the server shows it now; null when the window is gone.
    QImage centralArea() const;
    // A part of the main window's central area (in pixels from its top-left corner) as the server shows it
    // now; null when the window is gone.
    QImage centralRegion(const QRect& region) const;
    // "SPL CALCULATOR", then in the calculator the entry (0 or 1) of the list at that point of its window
    // picked with the keys (the screen kept as `shot` when named), then "START CALCULATOR"; the region of
    // the central area once the run has painted a map there, null when it never was.
    QImage mapAfterPicking(QPoint list, int entry, const QRect& region, const QString& shot = {});
    // What the window shows once it has been drawn: the first picture that the next one repeats.
    QImage settledImage(const QString& window) const;
    // The picture of the message boxes shown with these texts, as this display draws them.
    QList<QImage> referenceMessageBoxes(const QStringList& texts);
    // The text on the display's clipboard; empty when there is none.
    QString clipboardText() const;
    // Whether the message box (a window's id) shows the text, read by comparing its message row with boxes
    // this display draws with known texts; unlike, a text that must look different, shows the comparison
    // can tell them apart. Empty when it does, else why not, the pictures kept in the screenshot folder.
    QString messageBoxShows(const QString& window, const QString& text, const QString& unlike);
    // The screen kept as <name>.png in the test's screenshot folder.
    void shoot(const QString& name) const;
    void shoot(const XDisplay& display, const QString& name) const;
    // The test's screenshot folder, for pictures a failed check keeps beside the screen.
    const QString& shots() const { return m_shots; }
    bool failed() const { return m_failed; }
    // The user data folder the program is given (XDG_DATA_HOME), inside the test's folder.
    QString dataFolder() const;
    // The copy of the example the program opened; empty when it opened none.
    QString projectPath() const;

    XDisplay m_display;
    QProcess m_program;
    QTemporaryDir m_folder;
    QString m_window;     // the main window's id, once found
    QPoint m_origin;      // its central area's top-left corner on the screen
    int m_centralTop = 0; // its central area's top, in the window

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();

private:
    QString m_shots;
    QString m_project;
    bool m_failed = false;
};
