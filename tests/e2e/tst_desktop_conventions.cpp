#include "desktop_test.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QTest>

// What a desktop user expects of the program, driven from outside with real input under a private X server:
// a project named on the command line opens with its name in the title, a change marks it, Exit asks before
// changes are lost (Cancel keeps the program, Save saves and ends), and on a small screen at 200 % every
// button can still be reached.
class TestDesktopConventions : public DesktopTest
{
    Q_OBJECT

public:
    TestDesktopConventions()
        : DesktopTest(QStringLiteral("conventions"))
    {
    }

private slots:
    void initTestCase();

    void commandLineFileOpensWithItsNameInTheTitle();
    void calculatorMapThenReportAndPicture();
    void changeMarksTheTitle();
    void exitAsksAndCancelKeepsTheProgram();
    void saveAnswerSavesAndEnds();
    void largeScaleScreenReachesEveryButton();
};

namespace {

const QString caption = QStringLiteral("SPL MAPPING v.1.0");
const QString dash = QStringLiteral(" \u2013 ");

using e2e::exactName;
using e2e::twipsCentre;

const QPoint projectField = twipsCentre(2040 + 1200, 7080 + 240, 4680, 285); // Text15 in "Data"
const QPoint viewButton = twipsCentre(8160 + 240, 6360 + 300, 1215, 435);    // Command1
using e2e::splButton;
using e2e::startButton;
using e2e::waitForFile;
// In the calculator window: the band list's arrow.
const QPoint bandArrow((3360 + 1095 - 120) / 15, (240 + 315 / 2) / 15);

} // namespace

void TestDesktopConventions::initTestCase()
{
    // Named as a user names it in the folder it lies in.
    const QString failure = start(QStringLiteral("arena.ini"), QStringLiteral("hall.ini"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestDesktopConventions::commandLineFileOpensWithItsNameInTheTitle()
{
    QVERIFY2(findMainWindow(), "no window \"hall.ini – SPL MAPPING v.1.0\" appeared");
}

void TestDesktopConventions::calculatorMapThenReportAndPicture()
{
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.click(at(splButton)));
    const QString spl = waitForWindow(QStringLiteral("SPL Mapping"));
    QVERIFY2(!spl.isEmpty(), "no window \"SPL Mapping\" appeared");
    const std::optional<QRect> place = m_display.geometry(spl);
    QVERIFY(place);
    // "1000 Hz", eight entries below the "100 Hz" it shows.
    QVERIFY(m_display.focus(spl));
    QVERIFY(m_display.click(place->topLeft() + bandArrow));
    QTest::qWait(500);
    QVERIFY(m_display.key(QStringLiteral("Down Down Down Down Down Down Down Down Return")));
    QTest::qWait(300);
    QVERIFY(m_display.click(place->topLeft() + startButton));
    QVERIFY(m_display.waitForNoWindow(exactName(QStringLiteral("SPL Mapping")), 60000));
    // Once the map has been painted, the window as a user sees it is kept for the README.
    QImage shown;
    for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QTest::qWait(300)) {
        const QImage again = m_display.windowImage(m_window);
        if (!again.isNull() && again == shown)
            break;
        shown = again;
    }
    QVERIFY(!shown.isNull());
    QDir().mkpath(QStringLiteral(DOCS_SHOT_DIR));
    QVERIFY(shown.save(QStringLiteral(DOCS_SHOT_DIR "/splmapping-window.png")));

    // File > Export Report...: the report of the shown map, into the name typed.
    const QString report = m_folder.filePath(QStringLiteral("hall.pdf"));
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.key(QStringLiteral("alt+f p")));
    QString dialog = waitForWindow(QStringLiteral("Save As"));
    QVERIFY2(!dialog.isEmpty(), "Export Report asked for no file");
    QVERIFY(m_display.focus(dialog));
    QVERIFY(m_display.type(report));
    QVERIFY(m_display.key(QStringLiteral("Return")));
    QVERIFY(m_display.waitForNoWindow(exactName(QStringLiteral("Save As"))));
    QVERIFY2(waitForFile(report).startsWith("%PDF"), "no report was written");

    // File > Export Picture...: a name typed without an extension becomes a PNG image, with the legend
    // beside the picture while the dialog's "Legend" check is on, as it is when the dialog opens.
    const auto exportPicture = [this](const QString& name, const QString& keysBeforeSaving) {
        if (!m_display.focus(m_window) || !m_display.key(QStringLiteral("alt+f i")))
            return QImage();
        const QString asked = waitForWindow(QStringLiteral("Save As"));
        if (asked.isEmpty() || !m_display.focus(asked) || !m_display.type(m_folder.filePath(name)))
            return QImage();
        if (!keysBeforeSaving.isEmpty() && !m_display.key(keysBeforeSaving))
            return QImage();
        if (!m_display.key(QStringLiteral("Return")) ||
            !m_display.waitForNoWindow(exactName(QStringLiteral("Save As"))))
            return QImage();
        return QImage::fromData(waitForFile(m_folder.filePath(name + QStringLiteral(".png"))), "png");
    };
    const QImage picture = exportPicture(QStringLiteral("hall"), QString());
    QVERIFY2(!picture.isNull(), "no picture was written");
    QVERIFY(picture.width() > 600 && picture.height() > 250);
    // Tab from the name to the check and Space take it off: the picture area alone, the same pixels left of
    // the legend's strip.
    const QImage plain = exportPicture(QStringLiteral("hall-plain"), QStringLiteral("Tab space"));
    QVERIFY2(!plain.isNull(), "no picture without the legend was written");
    QCOMPARE(plain.height(), picture.height());
    QVERIFY(plain.width() < picture.width());
    QCOMPARE(picture.copy(plain.rect()).convertToFormat(QImage::Format_RGB32),
             plain.convertToFormat(QImage::Format_RGB32));
}

void TestDesktopConventions::changeMarksTheTitle()
{
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.click(at(projectField)));
    QVERIFY(m_display.key(QStringLiteral("End")));
    QVERIFY(m_display.type(QStringLiteral(" North")));
    QVERIFY2(!waitForWindow(QStringLiteral("*hall.ini") + dash + caption).isEmpty(),
             "the title did not mark the change");
}

void TestDesktopConventions::exitAsksAndCancelKeepsTheProgram()
{
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.key(QStringLiteral("ctrl+q")));
    const QString question = waitForWindow(QStringLiteral("SPL MAPPING"));
    QVERIFY2(!question.isEmpty(), "Exit asked nothing");
    QVERIFY(m_display.focus(question));
    QVERIFY(m_display.key(QStringLiteral("Escape")));
    QVERIFY(m_display.waitForNoWindow(exactName(QStringLiteral("SPL MAPPING"))));
    // Still running, the change still marked.
    QVERIFY(!m_program.waitForFinished(1000));
    QVERIFY(!waitForWindow(QStringLiteral("*hall.ini") + dash + caption).isEmpty());
}

void TestDesktopConventions::saveAnswerSavesAndEnds()
{
    QVERIFY(m_display.focus(m_window));
    QVERIFY(m_display.key(QStringLiteral("ctrl+q")));
    const QString question = waitForWindow(QStringLiteral("SPL MAPPING"));
    QVERIFY2(!question.isEmpty(), "Exit asked nothing");
    QVERIFY(m_display.focus(question));
    // Save is the question's default button.
    QVERIFY(m_display.key(QStringLiteral("Return")));
    QVERIFY2(m_program.waitForFinished(20000), "the program did not end after Save");
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
    QFile file(projectPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY2(saved.contains("North\r\n"), "the project name typed was not saved into hall.ini");
}

void TestDesktopConventions::largeScaleScreenReachesEveryButton()
{
    // 1600 x 1000 pixels at 200 %: 800 x 500 for the program, less than the window's own height.
    XDisplay small(QSize(1600, 1000));
    const QString failure = small.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QProcess program;
    const QString started =
        startOn(program, small, {QStringLiteral("hall.ini")}, {{QStringLiteral("QT_SCALE_FACTOR"), "2"}});
    QVERIFY2(started.isEmpty(), qPrintable(started));
    const QString window = waitForWindow(small, QStringLiteral("hall.ini") + dash + caption, 60000);
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    std::optional<QRect> place;
    // The window settles at its size once mapped.
    for (const QDeadlineTimer deadline(10000); !deadline.hasExpired(); QTest::qWait(100))
        if ((place = small.geometry(window)) && place->height() > 100)
            break;
    QVERIFY(place);
    const QRect screen(0, 0, 1600, 1000);
    QVERIFY2(screen.contains(*place),
             qPrintable(QStringLiteral("the window lies at %1,%2 %3x%4, off the screen")
                            .arg(place->x())
                            .arg(place->y())
                            .arg(place->width())
                            .arg(place->height())));
    QVERIFY(small.focus(window));
    // Paged down with clicks into the vertical scroll bar's trough, near its bottom, until the content's
    // bottom lies at the window's bottom.
    const QPoint trough(place->right() - 8, place->bottom() - 60);
    for (int i = 0; i < 6; ++i)
        QVERIFY(small.click(trough));
    QTest::qWait(300);
    // The content's bottom edge is at the window's bottom: each point counts twice, up from there.
    auto fromBottom = [&](QPoint central) {
        return QPoint(place->x() + 2 * central.x(), place->bottom() + 1 - 2 * (centralHeight - central.y()));
    };
    QVERIFY(small.click(fromBottom(splButton)));
    QVERIFY2(!waitForWindow(small, QStringLiteral("SPL Mapping")).isEmpty(),
             "\"SPL CALCULATOR\" could not be reached");
    shoot(small, QStringLiteral("scaled-calculator"));
    QVERIFY(small.key(QStringLiteral("Escape")));
    QVERIFY(small.waitForNoWindow(exactName(QStringLiteral("SPL Mapping"))));
    QVERIFY(small.focus(window));
    QVERIFY(small.click(fromBottom(viewButton)));
    QVERIFY2(!waitForWindow(small, QStringLiteral("Mechanical View")).isEmpty(),
             "\"VIEW\" could not be reached");
    program.kill();
    program.waitForFinished(3000);
}

QTEST_GUILESS_MAIN(TestDesktopConventions)
#include "tst_desktop_conventions.moc"
