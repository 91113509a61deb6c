/*
 * Drives the program from outside, through the windows, keys, clicks and pictures of an X display,
 * and judges it by what it paints. start() copies an example into a temporary folder, brings up
 * the display and launches the program; findMainWindow() must then succeed before the central area
 * is clicked or pictured, as it sets the window id and offsets the others share. Since painting
 * gives no signal, waiting means polling until two successive readings agree. A failed step sets
 * m_failed, which skips the later steps and keeps the pictures.
 */
#include "desktop_test.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

DesktopTest::DesktopTest(const QString& shotsName)
    : m_shots(QStringLiteral(E2E_SHOTS_DIR "/") + shotsName)
{
    // Pictures from an earlier run go first, so that what lies here afterwards comes from this
    // one.
    QDir(m_shots).removeRecursively();
    QDir().mkpath(m_shots);
}

namespace e2e {

const QPoint splButton = twipsCentre(8160 + 240, 7200 + 240, 1215, 495);
// Measured from the corner of the SPL Mapping window, to which mapAfterPicking() adds it;
// splButton goes through at() instead.
const QPoint startButton = twipsCentre(1560, 1440, 1575, 495);

// The loops run over a's size, so b must be at least as large.
int differingPixels(const QImage& a, const QImage& b)
{
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differ += a.pixel(x, y) != b.pixel(x, y);
    return differ;
}

// A null image has no pixels to differ and counts as one colour, so settledImage() tests for null
// separately.
bool oneColour(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

// The mask drops the alpha byte: 0xffffffff and 0x00ffffff both count as white. A null image does
// too, so callers must rule that out first.
bool isWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0xffffff)
                return false;
    return true;
}

// Returns once two successive reads, about 200 ms apart, give the same non-empty bytes, so a file
// still being written is not taken half done. Reads of "", "ab", "abcd", "abcd" return at the
// fourth. When time runs out the last bytes read come back, perhaps incomplete or empty.
QByteArray waitForFile(const QString& path, int timeoutMs)
{
    QByteArray bytes;
    for (const QDeadlineTimer deadline(timeoutMs); !deadline.hasExpired(); QTest::qWait(200)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray now = file.readAll();
            if (!now.isEmpty() && now == bytes)
                return bytes;
            bytes = now;
        }
    }
    return bytes;
}

} // namespace e2e

// Returns an empty string on success, otherwise the reason. Without an example the program starts
// with no file and m_project stays as it is, which findMainWindow() and projectPath() go by.
QString DesktopTest::start(const QString& example, const QString& name)
{
    if (!m_folder.isValid())
        return QStringLiteral("no temporary folder");
    QStringList arguments;
    if (!example.isEmpty()) {
        m_project = name.isEmpty() ? example : name;
        const QString copy = m_folder.filePath(m_project);
        if (!QFile::copy(QStringLiteral(EXAMPLES_DIR "/") + example, copy))
            return QStringLiteral("the example %1 could not be copied").arg(example);
        // QFile::copy() carries the permissions over, so the copy of a read-only example could not
        // be saved to.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        // The bare name is enough because startOn() makes the folder the working directory.
        arguments << m_project;
    }
    if (const QString failure = m_display.start(); !failure.isEmpty())
        return failure;
    return startOn(m_program, m_display, arguments);
}

QString DesktopTest::startOn(QProcess& program, const XDisplay& display, const QStringList& arguments,
                             const QMap<QString, QString>& extra)
{
    endWithThisProcess(program);
    QProcessEnvironment environment = display.environment();
    // The program's recovery copies go to the test's own folder, never to the user's.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataFolder());
    // Inserted last, so an entry in extra wins over the display's variables and over
    // XDG_DATA_HOME.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        environment.insert(it.key(), it.value());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // The file dialogs open in the working folder: the test's own, where nothing else lies.
    program.setWorkingDirectory(m_folder.path());
    program.start(QStringLiteral(SPLMAPPING_PATH), arguments);
    if (!program.waitForStarted(10000))
        return program.errorString();
    return {};
}

// The central area is taken to be the lowest centralHeight pixels of the window, whatever stands
// above it. If centralHeight were 600, a window 640 high at y = 10 would give m_centralTop 40 and
// an origin at y = 50.
bool DesktopTest::findMainWindow(int timeoutMs)
{
    // The title names the file only once it has loaded.
    const QString caption = QStringLiteral("SPL MAPPING v.1.0");
    m_window = waitForWindow(m_project.isEmpty() ? caption : m_project + QStringLiteral(" \u2013 ") + caption,
                             timeoutMs);
    const std::optional<QRect> place = m_window.isEmpty() ? std::nullopt : m_display.geometry(m_window);
    if (!place || place->height() < centralHeight)
        return false;
    m_centralTop = place->height() - centralHeight;
    m_origin = QPoint(place->x(), place->y() + m_centralTop);
    return true;
}

QString DesktopTest::waitForWindow(const QString& name, int timeoutMs) const
{
    return waitForWindow(m_display, name, timeoutMs);
}

// An empty string means that no such window came up in time.
QString DesktopTest::waitForWindow(const XDisplay& display, const QString& name, int timeoutMs)
{
    return display.waitForWindow(e2e::exactName(name), timeoutMs).value_or(QString());
}

// The region is in the central area's coordinates. The offset comes from the picture's own height,
// not from m_centralTop, so it holds after a change of the window's height.
QImage DesktopTest::centralRegion(const QRect& region) const
{
    const QImage window = m_display.windowImage(m_window);
    if (window.isNull())
        return {};
    return window.copy(region.translated(0, window.height() - centralHeight));
}

// Opens the SPL window, picks an entry in the list at the given point, starts the run and returns
// the region once the map is painted. A null image means that some step failed or timed out.
QImage DesktopTest::mapAfterPicking(QPoint list, int entry, const QRect& region, const QString& shot)
{
    const XDisplay& display = m_display;
    if (!display.focus(m_window) || !display.click(at(e2e::splButton)))
        return {};
    const QString spl = waitForWindow(QStringLiteral("SPL Mapping"));
    if (spl.isEmpty())
        return {};
    const std::optional<QRect> place = display.geometry(spl);
    // No window manager: no frame, the window's place is its client area's.
    if (!place || !display.focus(spl) || !display.click(place->topLeft() + list))
        return {};
    // The list's popup opens on the click and takes the keys: the first entry, then as many down.
    QTest::qWait(300);
    if (!display.key(entry == 0 ? QStringLiteral("Home Return") : QStringLiteral("Home Down Return")))
        return {};
    QTest::qWait(300);
    if (!shot.isEmpty())
        shoot(shot);
    if (!display.click(place->topLeft() + e2e::startButton))
        return {};
    // The run hides the window first and paints the map when it is done; a sanitizer build takes its time.
    if (!display.waitForNoWindow(e2e::exactName(QStringLiteral("SPL Mapping")), 60000))
        return {};
    // The map is there once the picture stops changing.
    QImage last;
    for (const QDeadlineTimer deadline(30000); !deadline.hasExpired(); QTest::qWait(300)) {
        const QImage now = centralRegion(region);
        // White is refused because an unpainted map is just as steady as a finished one. On the
        // first pass last is null, so at least two pictures are compared.
        if (!now.isNull() && !e2e::isWhite(now) && now == last)
            return now;
        last = now;
    }
    return {};
}

QImage DesktopTest::centralArea() const
{
    const QImage window = m_display.windowImage(m_window);
    if (window.isNull())
        return window;
    return window.copy(0, m_centralTop, window.width(), centralHeight);
}

// On timeout the last picture is returned, which may be null or still changing.
QImage DesktopTest::settledImage(const QString& window) const
{
    QImage image;
    for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QTest::qWait(100)) {
        const QImage again = m_display.windowImage(window);
        // Before the program first draws it, the window is one colour.
        if (!again.isNull() && again == image && !e2e::oneColour(again))
            break;
        image = again;
    }
    return image;
}

// Gives one image for each text, in order, null where the box did not appear; the list is empty if
// the probe did not start.
QList<QImage> DesktopTest::referenceMessageBoxes(const QStringList& texts)
{
    QStringList arguments;
    for (int i = 0; i < texts.size(); ++i)
        arguments << QStringLiteral("Reference %1").arg(i + 1) << texts[i];
    QProcess boxes;
    endWithThisProcess(boxes);
    boxes.setProcessEnvironment(m_display.environment());
    boxes.setProcessChannelMode(QProcess::ForwardedChannels);
    boxes.start(QStringLiteral(DESKTOP_PROBE_PATH), QStringList{QStringLiteral("--boxes")} + arguments);
    QList<QImage> images;
    if (!boxes.waitForStarted(10000))
        return images;
    for (int i = 0; i < texts.size(); ++i) {
        // The anchors keep "Reference 1" from matching "Reference 10".
        const std::optional<QString> window =
            m_display.waitForWindow(QStringLiteral("^Reference %1$").arg(i + 1));
        images << (window ? settledImage(*window) : QImage());
    }
    // The probe shows its boxes until it is ended.
    boxes.kill();
    boxes.waitForFinished(5000);
    return images;
}

// Empty both when the probe fails and when the clipboard holds no text.
QString DesktopTest::clipboardText() const
{
    return m_display.run(QStringLiteral(DESKTOP_PROBE_PATH), {QStringLiteral("--clipboard")})
        .value_or(QString());
}

// Returns an empty string if the box shows the text. The second text, unlike, is a control: it
// proves that the comparison can tell two messages apart.
QString DesktopTest::messageBoxShows(const QString& window, const QString& text, const QString& unlike)
{
    // Pictured before the reference boxes open on the same display, where they could cover it.
    const QImage shown = settledImage(window);
    const QList<QImage> references = referenceMessageBoxes({text, unlike});
    if (shown.isNull() || references.size() != 2 || references[0].isNull() || references[1].isNull())
        return QStringLiteral("a message box could not be read");
    // Only the message's row: the button below it looks different with and without the focus.
    const auto messageRow = [](const QImage& box) { return box.copy(0, 0, box.width(), box.height() / 2); };
    if (messageRow(references[0]) == messageRow(references[1]))
        return QStringLiteral("\"%1\" and \"%2\" look the same").arg(text, unlike);
    if (messageRow(shown) == messageRow(references[0]))
        return {};
    shown.save(m_shots + QStringLiteral("/message-shown.png"));
    references[0].save(m_shots + QStringLiteral("/message-expected.png"));
    return QStringLiteral("the message box does not show \"%1\"").arg(text);
}

void DesktopTest::shoot(const QString& name) const
{
    shoot(m_display, name);
}

void DesktopTest::shoot(const XDisplay& display, const QString& name) const
{
    display.screenshot().save(QStringLiteral("%1/%2.png").arg(m_shots, name));
}

QString DesktopTest::dataFolder() const
{
    return m_folder.filePath(QStringLiteral("data"));
}

QString DesktopTest::projectPath() const
{
    return m_project.isEmpty() ? QString() : m_folder.filePath(m_project);
}

void DesktopTest::init()
{
    if (m_failed)
        QSKIP("an earlier step failed");
}

void DesktopTest::cleanup()
{
    if (!QTest::currentTestFailed())
        return;
    // Set before the picture is taken; init() then skips each later test function, whose starting
    // state would be wrong.
    m_failed = true;
    shoot(QStringLiteral("failure-") + QString::fromLatin1(QTest::currentTestFunction()));
}

void DesktopTest::cleanupTestCase()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(3000);
    }
    // After a run without failures the pictures have no further use.
    if (!m_failed)
        QDir(m_shots).removeRecursively();
}
