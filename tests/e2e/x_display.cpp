/*
 * Runs a private Xvfb server and works the programs on it through the command line tools xdotool
 * and xwd. start() must succeed first: it sets m_name, which environment() passes on as DISPLAY to
 * the tools. Input and queries go through run(), one short xdotool process per call, and a failure
 * comes back as false, an empty value or a message, so that the calling test decides what it
 * means. Pictures take another path: windowDump() fetches the raw bytes from xwd and readXwd()
 * turns them into a QImage.
 */
#include "x_display.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <csignal>
#include <sys/prctl.h>

XDisplay::XDisplay(QSize screen)
    : m_screen(screen)
{
}

XDisplay::~XDisplay()
{
    if (m_server.state() != QProcess::NotRunning) {
        // Asked to terminate, Xvfb can remove its lock file and socket; it is killed only if it
        // has not ended after 3 seconds. The last wait reaps a killed server.
        m_server.terminate();
        if (!m_server.waitForFinished(3000))
            m_server.kill();
        m_server.waitForFinished(1000);
    }
}

QString XDisplay::start()
{
    // Each server takes a display number drawn from a wide range rather than the lowest free one: on a
    // machine where many desktop tests start and end their servers at once, the lowest numbers change
    // hands all the time, and a client could reach a server that was just ending, or none.
    QString failure;
    for (int attempt = 0; attempt < 8; ++attempt) {
        // The upper bound is exclusive, so the numbers run from 1000 to 29999. When all eight
        // attempts fail, the caller gets the reason of the last.
        const int number = QRandomGenerator::global()->bounded(1000, 30000);
        failure = startOn(number);
        if (failure.isEmpty())
            return {};
    }
    return failure;
}

QString XDisplay::startOn(int number)
{
    // This has to precede start(), since the modifier runs in the child just before Xvfb is
    // executed.
    endWithThisProcess(m_server);
    m_server.setProgram(QStringLiteral("Xvfb"));
    m_server.setArguments({QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("%1x%2x24").arg(m_screen.width()).arg(m_screen.height()),
                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    m_server.start();
    if (!m_server.waitForStarted(5000))
        return QStringLiteral("Xvfb did not start: ") + m_server.errorString();
    // The name is set before the server is known to answer, because the probing xdotool below
    // finds the display through environment(). The failure paths after this clear it again.
    m_name = QStringLiteral(":%1").arg(number);
    // The server is ready once a client can ask it for its screen; one whose number is taken ends at once.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (m_server.state() == QProcess::NotRunning) {
            m_name.clear();
            return QStringLiteral("Xvfb ended: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        }
        if (run(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}, 2000))
            return {};
        QThread::msleep(50);
    }
    // The process must be over before startOn() is called again, as the next attempt starts the
    // same QProcess object.
    m_server.kill();
    m_server.waitForFinished(1000);
    m_name.clear();
    return QStringLiteral("Xvfb on %1 never answered").arg(number);
}

QProcessEnvironment XDisplay::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_name);
    // A bare X server, not the desktop the tests may have been started from: no desktop's platform theme
    // (its own file dialogs), style or scaling, which would move the controls off their places in twips.
    for (const char* name :
         {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE",
          "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
          "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
          "XDG_SESSION_TYPE", "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION"})
        env.remove(QString::fromLatin1(name));
    if (m_runtime.isValid()) {
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        // Nothing the programs remember (recent files and the like) reaches the user's own settings.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_runtime.filePath(QStringLiteral("config")));
    }
    return env;
}

std::optional<QString> XDisplay::run(const QString& program, const QStringList& arguments,
                                     int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    // waitForFinished() is also false when the program could not be started, so a missing tool, a
    // timeout, a crash and a nonzero exit code all end as nullopt. Success without output is an
    // empty string, which still counts as a value.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The pattern is a regular expression matched against window names. A failed search and a search
// without a match both give an empty list.
QStringList XDisplay::windows(const QString& namePattern) const
{
    const std::optional<QString> out =
        run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), namePattern});
    if (!out)
        return {};
    return out->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::optional<QString> XDisplay::waitForWindow(const QString& namePattern, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    // The search runs at least once, even with a timeout of 0.
    do {
        const QStringList found = windows(namePattern);
        // Qt also maps tiny helper windows; the program's windows are the ones with an area.
        for (const QString& window : found)
            if (const std::optional<QRect> place = geometry(window); place && place->width() > 10)
                return window;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

bool XDisplay::waitForNoWindow(const QString& namePattern, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        bool any = false;
        // The width test is the one waitForWindow() uses, so Qt's tiny helper windows do not hold
        // this up. A window that goes between the search and the geometry query counts as gone.
        for (const QString& window : windows(namePattern))
            if (const std::optional<QRect> place = geometry(window); place && place->width() > 10)
                any = true;
        if (!any)
            return true;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
}

bool XDisplay::closeWithKeys(const QString& window, const QString& namePattern, const QString& keys) const
{
    // The keys are sent up to three times, with 8 seconds for the window to go after each. Success
    // is judged by the name pattern, so another window matching it counts as still open.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A window that went between two attempts can no longer take the focus: it closed.
        if (!focus(window) || !key(keys))
            return waitForNoWindow(namePattern, 2000);
        if (waitForNoWindow(namePattern, 8000))
            return true;
    }
    return false;
}

std::optional<QRect> XDisplay::geometry(const QString& window) const
{
    const std::optional<QString> out = run(
        QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    if (!out)
        return std::nullopt;
    // xdotool prints one NAME=value pair per line, so ^ and $ have to match at line ends; lines
    // with other names are skipped. The sign is allowed because a window may lie left of or above
    // the screen's corner.
    static const QRegularExpression field(QStringLiteral("^(X|Y|WIDTH|HEIGHT)=(-?\\d+)$"),
                                          QRegularExpression::MultilineOption);
    int x = 0, y = 0, w = 0, h = 0;
    for (auto it = field.globalMatch(*out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int value = m.captured(2).toInt();
        const QString name = m.captured(1);
        if (name == QLatin1String("X"))
            x = value;
        else if (name == QLatin1String("Y"))
            y = value;
        else if (name == QLatin1String("WIDTH"))
            w = value;
        else
            h = value;
    }
    // A field that was not printed stays 0. X=130 and WIDTH=621 give a rectangle whose right() is
    // 750, the last column inside it.
    return QRect(x, y, w, h);
}

bool XDisplay::focus(const QString& window) const
{
    // windowfocus sets the input focus directly and needs no window manager, which this server
    // lacks; --sync waits until the focus has changed, so keys sent next reach the window.
    return run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window})
        .has_value();
}

bool XDisplay::move(const QString& window, QPoint screen) const
{
    // True means that the command ran, not that the program has already handled the move.
    return run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), window, QString::number(screen.x()),
                                           QString::number(screen.y())})
        .has_value();
}

bool XDisplay::click(QPoint screen) const
{
    // The point is in screen coordinates. Moving and pressing in one xdotool call keeps the
    // pointer from being moved by another call in between.
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
                QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}

bool XDisplay::key(const QString& keys) const
{
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
    // Spaces separate key strokes: "Home Down Return" becomes three arguments, while "ctrl+s"
    // stays one chord.
    arguments << keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return run(QStringLiteral("xdotool"), arguments).has_value();
}

bool XDisplay::type(const QString& text) const
{
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text})
        .has_value();
}

// Returns an empty string on success, otherwise what went wrong. The steps count down from the
// entry that is current when the list opens, so 0 takes that entry again.
QString XDisplay::pickFromList(const QString& window, QPoint arrow, int steps) const
{
    if (!focus(window))
        return QStringLiteral("the window could not take the focus");
    // This must be taken before the click: the popup is recognised as a window missing from this
    // list.
    const QStringList before = windows(QString());
    if (!click(arrow))
        return QStringLiteral("the click on the list failed");
    // The list's popup is a window of its own, with no name of its own, that opens at the list.
    QString popup;
    // A new window counts as the popup only if it spans the arrow's column: one from x 100 to 219
    // fits an arrow at 210, but not one at 230.
    for (const QDeadlineTimer deadline(20000); popup.isEmpty() && !deadline.hasExpired(); QThread::msleep(50))
        for (const QString& candidate : windows(QString()))
            if (const std::optional<QRect> place = geometry(candidate);
                !before.contains(candidate) && place && place->width() > 10 && place->left() <= arrow.x() &&
                arrow.x() <= place->right())
                popup = candidate;
    if (popup.isEmpty())
        return QStringLiteral("the list did not open");
    // Two steps give "Down Down Return".
    QStringList keys(steps, QStringLiteral("Down"));
    keys << QStringLiteral("Return");
    if (!key(keys.join(QLatin1Char(' '))))
        return QStringLiteral("the keys could not be sent");
    // Waiting for the popup to go keeps the caller's next click or key from landing in it.
    bool open = true;
    for (const QDeadlineTimer deadline(20000); open && !deadline.hasExpired(); QThread::msleep(50))
        open = windows(QString()).contains(popup);
    return open ? QStringLiteral("the list stayed open") : QString();
}

QImage XDisplay::windowImage(const QString& window) const
{
    const std::optional<QByteArray> dump = windowDump(QStringLiteral("-id"), window);
    return dump ? readXwd(*dump) : QImage();
}

QImage XDisplay::screenshot() const
{
    const std::optional<QByteArray> dump = windowDump(QStringLiteral("-root"), {});
    if (!dump)
        return {};
    QImage screen = readXwd(*dump);
    // Painting in that order lets the upper windows cover the lower ones. Windows of the screen's
    // own size are left out, as they would hide the rest of the picture.
    QPainter painter(&screen);
    // xdotool lists the windows as the server keeps them, bottom of the stack first.
    for (const QString& window : windows(QStringLiteral("")))
        if (const std::optional<QRect> place = geometry(window); place && place->size() != screen.size())
            if (const QImage image = windowImage(window); !image.isNull())
                painter.drawImage(place->topLeft(), image);
    return screen;
}

// Does not use run(), which decodes the output as text and would spoil the binary dump.
std::optional<QByteArray> XDisplay::windowDump(const QString& which, const QString& window) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    QStringList arguments{QStringLiteral("-silent"), which};
    if (!window.isEmpty())
        arguments << window;
    process.start(QStringLiteral("xwd"), arguments);
    if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

void endWithThisProcess(QProcess& process)
{
    // The destructor does not run when a test crashes or is killed; this Linux request makes the
    // kernel kill the child then. The signal is tied to the thread that started the process, so
    // that thread must live as long as the child is needed.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

QImage readXwd(const QByteArray& bytes)
{
    constexpr int headerFields = 25;
    if (bytes.size() < headerFields * 4)
        return {};
    // The header is a row of 32-bit big-endian numbers, whatever the byte order of the pixels, so
    // field i begins at byte 4 * i.
    auto field = [&](int i) { return qFromBigEndian<quint32>(bytes.constData() + 4 * i); };
    const quint32 headerSize = field(0);
    const quint32 width = field(4);
    const quint32 height = field(5);
    const quint32 byteOrder = field(7);
    const quint32 bitsPerPixel = field(11);
    const quint32 bytesPerLine = field(12);
    const quint32 redMask = field(14);
    const quint32 greenMask = field(15);
    const quint32 blueMask = field(16);
    const quint32 colours = field(19);
    // The pixels follow the header and a colour table of 12 bytes per entry: a header of 107 bytes
    // and 256 colours put them at 107 + 3072 = 3179. The 64-bit sum cannot wrap around.
    const qint64 start = qint64(headerSize) + qint64(colours) * 12;
    // Other pixel sizes, an empty or very large picture, or a dump shorter than its lines add up
    // to give a null image.
    if ((bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 || width > 16384 ||
        height > 16384 || start + qint64(bytesPerLine) * height > bytes.size())
        return {};
    // Counts the zero bits below a mask, 16 for 0xff0000. An empty mask gives 0 instead of looping
    // forever.
    auto shiftOf = [](quint32 mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return shift;
    };
    const int redShift = shiftOf(redMask), greenShift = shiftOf(greenMask), blueShift = shiftOf(blueMask);
    const int bytesPerPixel = int(bitsPerPixel / 8);
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (quint32 y = 0; y < height; ++y) {
        const uchar* line =
            reinterpret_cast<const uchar*>(bytes.constData()) + start + qint64(y) * bytesPerLine;
        for (quint32 x = 0; x < width; ++x) {
            const uchar* p = line + x * quint32(bytesPerPixel);
            quint32 pixel = 0;
            // Byte order 0 means the lowest byte first: the bytes 11 22 33 (hex) become 0x332211,
            // and with any other value 0x112233.
            for (int b = 0; b < bytesPerPixel; ++b)
                pixel |= quint32(p[b]) << (byteOrder == 0 ? 8 * b : 8 * (bytesPerPixel - 1 - b));
            // The masks drop any padding byte. The shifted values fit qRgb only with colour masks
            // of at most eight bits.
            image.setPixel(int(x), int(y),
                           qRgb(int((pixel & redMask) >> redShift), int((pixel & greenMask) >> greenShift),
                                int((pixel & blueMask) >> blueShift)));
        }
    }
    return image;
}

namespace e2e {

QPoint twipsCentre(int left, int top, int width, int height)
{
    // A pixel is 15 twips at 96 dpi. A control at 960, 4080 of size 1815 x 315 has its centre at
    // (124, 282), as both divisions round down.
    return {(left + width / 2) / 15, (top + height / 2) / 15};
}

QPoint twipsArrow(int left, int top, int width, int height)
{
    // The arrow is taken to lie 120 twips, 8 pixels, inside the right edge: for the same control x
    // is (960 + 1815 - 120) / 15 = 177.
    return {(left + width - 120) / 15, (top + height / 2) / 15};
}

QString exactName(const QString& name)
{
    // The anchors keep "SPL MAPPING" from also matching a main window title that ends in "SPL
    // MAPPING v.1.0"; escaping makes the dots in such a name literal.
    return QLatin1Char('^') + QRegularExpression::escape(name) + QLatin1Char('$');
}

// The check returns an empty string once all is well, otherwise the problem. It runs at least
// once, and on a timeout the caller gets the latest problem. The sleep processes no Qt events, so
// the check cannot rely on timers or signals of this thread.
QString waitUntil(const std::function<QString()>& check, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QString problem;
    do {
        problem = check();
        if (problem.isEmpty())
            return problem;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return problem;
}

} // namespace e2e
