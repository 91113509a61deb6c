/*
 * Runs the batch tool as a child process and checks its exit status, its two output streams and
 * the files it leaves: 0 for a finished run, 1 for a refusal or lost output, 2 for a command line
 * that cannot be read. Every child starts from the same English environment, which a callback may
 * change along with the child's limits, user or program. Many tests take one small design, run it
 * in two ways and compare figures or bytes; others compute the expected values here through the
 * session and model classes. Files are written in temporary places made by each test, so no test
 * needs another's output.
 */
#include "batch/batch_script.h"
#include "io/box_file.h"
#include "model/design.h"
#include "render/map_colours.h"
#include "session/csv_export.h"
#include "session/map_option_controls.h"
#include "session/principal_session.h"
#include "support/file_bytes.h"
#include "support/file_system_limits.h"
#include "support/recording_message_sink.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <csignal>
#include <functional>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// What one run left behind. A status of -1 is none of the tool's own 0, 1 and 2, so a run that
// crashed, hung or did not start cannot pass for a refusal.
struct Outcome
{
    int status = -1;
    QString out;
    QString err;
};

using Adjust = std::function<void(QProcess&, QProcessEnvironment&)>;

// Runs the tool under a fixed English locale, so that numbers read the same on every machine; `adjust` may
// change the environment or the child's limits before it starts, or start another program instead.
void prepare(QProcess& process, const QStringList& arguments, const QString& folder = QString(),
             const Adjust& adjust = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    // Called after the English locale is set and before the environment is handed over, so a test
    // can replace LC_ALL again. The process is given too, for redirected streams, child limits or
    // another program.
    if (adjust)
        adjust(process, env);
    // The process takes a copy of the environment, so changes made to `env` after this line would
    // not reach the child.
    process.setProcessEnvironment(env);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    // A program set by `adjust` stays, with the arguments it brought; `arguments` is then left
    // unused. Without one the tool is started.
    if (process.program().isEmpty()) {
        process.setProgram(QStringLiteral(SPLMAP_PATH));
        process.setArguments(arguments);
    }
}

Outcome splmap(const QStringList& arguments, const QString& folder = QString(), const Adjust& adjust = {})
{
    QProcess process;
    prepare(process, arguments, folder, adjust);
    process.start();
    // Two minutes for a whole run. On a time-out the default Outcome goes back, and the destructor
    // of QProcess ends the child.
    if (!process.waitForFinished(120000))
        return {};
    // An exit code means something only after a normal end. A child stopped by a signal is
    // therefore given -1, which the tests on signals and limits tell apart from a refusal's 1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// Runs the tool from a shell under the C locale, its arguments written in the shell's own words after
// "splmap": a way to hand it bytes that are no text, which QProcess cannot pass.
Outcome splmapFromShell(const QString& arguments, const QString& folder)
{
    // The C locale replaces the English one because `prepare` calls this function after setting
    // its own. The tool's path travels in a variable and is quoted in the shell's line, so a blank
    // in it splits nothing, and "exec" puts the tool in the shell's place, which makes the exit
    // status the tool's.
    return splmap({}, folder, [&](QProcess& process, QProcessEnvironment& env) {
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        env.insert(QStringLiteral("SPLMAP"), QStringLiteral(SPLMAP_PATH));
        process.setProgram(QStringLiteral("/bin/sh"));
        process.setArguments({QStringLiteral("-c"), QStringLiteral("exec \"$SPLMAP\" ") + arguments});
    });
}

// Eight boxes at 6 m with box 1 tilted 5 degrees, and one area that begins at 5 m, is 20 m long
// and rises from 0 to 2 m. "--new" stands first because the other actions are refused without a
// design. Two tests look up the item "1=5" and replace it, so it must stay an item of its own.
const QStringList smallDesign = {"--new",   "--distance", "6",      "--boxes",   "8",
                                 "--angle", "1=5",        "--area", "1=5:20:0:2"};

// The same design with its lengths in feet.
const QStringList smallDesignInFeet = {"--units",
                                       "ft",
                                       "--new",
                                       "--distance",
                                       "19.68504",
                                       "--boxes",
                                       "8",
                                       "--angle",
                                       "1=5",
                                       "--area",
                                       "1=16.4042:65.6168:0:6.56168"};

// The band and the map come after the design because actions run in the order given: a design
// option placed after "--map" would not be in the printed figures.
QStringList mapped(const QStringList& design = smallDesign)
{
    return design + QStringList{"--band", "1000", "--map"};
}

// Whether the process holds a file in the folder open: an output being written.
bool writesInto(qint64 pid, const QString& folder)
{
    // On Linux each entry of this folder is a link named by a descriptor and pointing at the open
    // file. QDir::System is needed since links to pipes and sockets lead to no file by that name.
    // For a process that has ended the list is empty and the answer is false.
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& name :
         descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // readlink writes no closing zero, so the text is cut by the returned length. A length of
        // -1 means that the descriptor was closed between the listing and this call, which is no
        // match.
        char target[4096];
        const ssize_t length =
            ::readlink(QFile::encodeName(descriptors.filePath(name)).constData(), target, sizeof target);
        if (length > 0 && QFile::decodeName(QByteArray(target, length)).startsWith(folder + QLatin1Char('/')))
            return true;
    }
    return false;
}

// Whether the C library can switch to the locale, as Qt does at start-up from the environment.
bool localeIsInstalled(const char* name)
{
    // newlocale gives null for a locale the system does not have, and leaves this process's own
    // locale alone. The object is freed at once since only its existence is asked; the value
    // returned is compared with null and not used further.
    const locale_t locale = ::newlocale(LC_ALL_MASK, name, locale_t(nullptr));
    if (locale)
        ::freelocale(locale);
    return locale != locale_t(nullptr);
}

} // namespace

// Qt Test runs the private slots in the order declared here, which differs in places from the
// order of the definitions below. The class has no data members, so nothing passes from one test
// to the next and each can be run by itself.
class TestSplmap : public QObject
{
    Q_OBJECT

private slots:
    void usageErrors_data();
    void usageErrors();
    void readsActionsInOrder();
    void helpListsEveryAction();
    void refusedFieldStopsWithItsMessage();
    void unavailableControlStops();
    void saveLoadSaveIsByteIdentical();
    void unreadableProjectChangesNothing();
    void pictureShowsTheBoxes();
    void mapExportsMatchTheCalculator();
    void untiltedFiguresAreTheGridsOwn_data();
    void untiltedFiguresAreTheGridsOwn();
    void tiltMovesTheFigures();
    void sweepPrintsEachBandAndTheAverage();
    void sweepBandsAreTheirOwnMaps_data();
    void sweepBandsAreTheirOwnMaps();
    void riggingPrintsTheHangsFigures_data();
    void riggingPrintsTheHangsFigures();
    void mapOnShowIsNotPrintedAgain_data();
    void mapOnShowIsNotPrintedAgain();
    void autoSplayAppliesItsAngles();
    void shadedGainsBecomeTheBoxesGains();
    void plotIsWrittenInTheNamedForm_data();
    void plotIsWrittenInTheNamedForm();
    void exportsNeedAMap_data();
    void exportsNeedAMap();
    void pictureShowsTheMap();
    void aWrittenPictureChangesNoFigure_data();
    void aWrittenPictureChangesNoFigure();
    void legendStandsBesideThePicture_data();
    void legendStandsBesideThePicture();
    void refusalsExitOneAndStop_data();
    void refusalsExitOneAndStop();
    void saveWithoutADesignLeavesTheFile();
    void listsEveryBoxType();
    void boxTypeByNameOrFile();
    void warningThatRefusesNothingGoesOn();
    void valuesLikeQtOptionsAreTheUsers_data();
    void valuesLikeQtOptionsAreTheUsers();
    void outputsRefuseWhatIsNotAFile_data();
    void outputsRefuseWhatIsNotAFile();
    void fullDiskKeepsTheProject_data();
    void fullDiskKeepsTheProject();
    void fileSizeLimitKeepsTheProject_data();
    void fileSizeLimitKeepsTheProject();
    void saveAfterMapKeepsTheMap();
    void runsWithoutADisplay();
    void csvUsesTheCFormUnderEveryLocale();
    void mapOptionsChangeThePictureAndTheFigures();
    void mapOptionsTravelInTheProject();
    void boxByBoxSeatsDoNotFollowTheAudiencesFarEnd();
    void modelTravelsInTheProject();
    void drivesChangeOnlyTheBoxByBoxFigures();
    void projectsUnderPersianDigitsRoundTrip();
    void textTheFileCannotHoldIsRefused();
    void saveOverASharedFileKeepsItsGroupAndNamesItsOwner_data();
    void saveOverASharedFileKeepsItsGroupAndNamesItsOwner();
    void noArgumentsPrintTheUsage();
    void statusSaysWhetherTheOutputWasWritten_data();
    void statusSaysWhetherTheOutputWasWritten();
    void argumentsThatAreNoTextAreRefused_data();
    void argumentsThatAreNoTextAreRefused();
    void areaWithoutPointsIsNamedInItsPlace();
    void repeatedBandsAreComputedOnce_data();
    void repeatedBandsAreComputedOnce();
    void signalDuringAWriteLeavesEveryOutputWhole_data();
    void signalDuringAWriteLeavesEveryOutputWhole();
    void lengthsInFeetGiveTheDesignInMetres_data();
    void lengthsInFeetGiveTheDesignInMetres();
    void boxTypesListedInFeet();
    void probesPrintTheirTablesAndWriteTheirFiles();
    void probesTravelInTheProject();
    void probesInFeetKeepTheirFilesInMetres();
};

void TestSplmap::usageErrors_data()
{
    // Each row holds one thing that can be judged wrong from the command line alone. What depends
    // on the design, such as an angle beyond the box type's list, belongs to the rows of
    // refusalsExitOneAndStop and ends with 1 instead of 2.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("unknown option") << QStringList{"--frobnicate"};
    QTest::newRow("missing value") << QStringList{"--new", "--distance"};
    QTest::newRow("band not in the list") << QStringList{"--band", "1100"};
    QTest::newRow("box count beyond 16") << QStringList{"--boxes", "17"};
    QTest::newRow("no boxes") << QStringList{"--boxes", "0"};
    QTest::newRow("no areas") << QStringList{"--areas", "0"};
    QTest::newRow("four areas") << QStringList{"--areas", "4"};
    QTest::newRow("angle that is no number") << QStringList{"--angle", "2=two"};
    QTest::newRow("angle without box") << QStringList{"--angle", "5"};
    QTest::newRow("area with three values") << QStringList{"--area", "1=5:20:0"};
    QTest::newRow("area number 4") << QStringList{"--area", "4=5:20:0:2"};
    // A project file holds one key on a line, so a text with a break in it could not be kept as
    // one value.
    QTest::newRow("line break in a text") << QStringList{"--project", "Hall\nB"};
    QTest::newRow("sweep of an unknown band") << QStringList{"--bands", "125,1100"};
    // A lone comma separates two empty names: the list is there but no band is in it.
    QTest::newRow("sweep of no band") << QStringList{"--bands", ","};
    QTest::newRow("plot of an unknown kind") << QStringList{"--plot", "levels.pdf"};
    QTest::newRow("auto splay over an unknown band") << QStringList{"--auto-splay", "1000,1100"};
    // The largest splay stands before the search it belongs to. The search itself is well formed,
    // so the usage error can come only from the 0.
    QTest::newRow("largest splay of 0") << QStringList{"--max-splay", "0", "--auto-splay", "1000"};
    QTest::newRow("target steeper than -6") << QStringList{"--target", "-6.5", "--auto-splay", "1000"};
    QTest::newRow("target rising") << QStringList{"--target", "1", "--auto-splay", "1000"};
    // A target must be written with a decimal point. The parts of "--area" differ: they are kept
    // as text when the line is read, and "1,5" among them is no usage error.
    QTest::newRow("target in a decimal comma") << QStringList{"--target", "-1,5", "--auto-splay", "1000"};
    QTest::newRow("map style unknown") << QStringList{"--map-style", "dots"};
    QTest::newRow("palette unknown") << QStringList{"--palette", "viridis"};
    QTest::newRow("levels the wrong way round") << QStringList{"--levels", "110:60"};
    QTest::newRow("levels above 200") << QStringList{"--levels", "60:201"};
    QTest::newRow("levels with one end") << QStringList{"--levels", "60"};
    QTest::newRow("air too cold") << QStringList{"--air", "-21:50"};
    QTest::newRow("air too damp") << QStringList{"--air", "20:101"};
    QTest::newRow("air with a comma") << QStringList{"--air", "20,5:50"};
    QTest::newRow("ear too high") << QStringList{"--ear", "3.5"};
    QTest::newRow("ear not a number") << QStringList{"--ear", "tall"};
    QTest::newRow("model unknown") << QStringList{"--model", "boxes"};
    QTest::newRow("no frequencies") << QStringList{"--model", "box", "--frequencies", "0"};
    QTest::newRow("more frequencies than 31") << QStringList{"--model", "box", "--frequencies", "32"};
    QTest::newRow("a fraction of a frequency") << QStringList{"--model", "box", "--frequencies", "2.5"};
    QTest::newRow("units unknown") << QStringList{"--units", "yd", "--new"};
    QTest::newRow("units without a value") << QStringList{"--new", "--units"};
    // 9.9 ft is 3.02 m and refused, while boxTypesListedInFeet has 9.8 ft, or 2.99 m, accepted.
    // The unit stands after the value here, so the range must be judged once the whole line has
    // been read.
    QTest::newRow("ear too high in feet") << QStringList{"--ear", "9.9", "--units", "ft"};
    QTest::newRow("ear in feet not a number") << QStringList{"--units", "ft", "--ear", "tall"};
    QTest::newRow("gain above 10 dB") << QStringList{"--gain", "1=10.5"};
    // Box 17 is beyond the 16 any design may have, so it is a usage error. Box 9 in a design of
    // eight is known only when the run gets there, and is a refusal.
    QTest::newRow("gain of box 17") << QStringList{"--gain", "17=0"};
    QTest::newRow("gain without a box") << QStringList{"--gain", "-3"};
    QTest::newRow("negative delay") << QStringList{"--delay", "2=-0.1"};
    QTest::newRow("polarity as a word") << QStringList{"--polarity", "2=inverted"};
    QTest::newRow("probe without a place") << QStringList{"--probe", "Mix"};
    QTest::newRow("probe without a name") << QStringList{"--probe", "=22:1"};
    QTest::newRow("probe with one number") << QStringList{"--probe", "Mix=22"};
    QTest::newRow("probe in a decimal comma") << QStringList{"--probe", "Mix=22,5:1"};
    QTest::newRow("probe plot of an unknown kind") << QStringList{"--probe-plot", "probes.pdf"};
}

void TestSplmap::usageErrors()
{
    QFETCH(QStringList, arguments);
    // The parser is asked first in this process and then the same line goes to the tool, so a row
    // that fails shows whether the parser or the program around it is at odds.
    const batch::BatchCommand command = batch::parseBatchArguments(arguments);
    QVERIFY(!command.usageError.isEmpty());
    // A line with a usage error yields no action at all, not even the correct ones before the
    // error, so nothing of it is carried out.
    QVERIFY(command.actions.empty());
    const Outcome outcome = splmap(arguments);
    QCOMPARE(outcome.status, 2);
    QVERIFY2(outcome.err.contains(QStringLiteral("splmap --help")), qPrintable(outcome.err));
    QCOMPARE(outcome.err.count(QLatin1Char('\n')), 2); // the error and the hint, one line each
}

void TestSplmap::readsActionsInOrder()
{
    using Kind = batch::BatchAction::Kind;
    // Covers the forms a reader might trip over: a bare file name is a load, "05" is an angle of
    // 5, and the area keeps decimal commas. Five arguments or pairs give five actions in the same
    // order.
    const batch::BatchCommand command = batch::parseBatchArguments(
        {"old.ini", "--angle", "3=05", "--area", "2=1,5:10:0:2,5", "--band", "8000", "--save", "new.ini"});
    QVERIFY2(command.usageError.isEmpty(), qPrintable(command.usageError));
    // QCOMPARE wants the same type on both sides, hence the conversion to the container's size
    // type.
    QCOMPARE(command.actions.size(), std::size_t(5));
    QCOMPARE(command.actions[0].kind, Kind::Load);
    QCOMPARE(command.actions[0].text, QStringLiteral("old.ini"));
    QCOMPARE(command.actions[1].kind, Kind::Angle);
    QCOMPARE(command.actions[1].number, 3);
    QCOMPARE(command.actions[1].text, QStringLiteral("5")); // the list's own item text
    // The area's number is split off and the four values stay as typed, decimal commas included;
    // no number has been made of them yet.
    QCOMPARE(command.actions[2].parts, QStringList({"1,5", "10", "0", "2,5"}));
    QCOMPARE(command.actions[3].number, 8000);
    QCOMPARE(command.actions[4].kind, Kind::Save);
}

void TestSplmap::helpListsEveryAction()
{
    const Outcome outcome = splmap({"--help"});
    QCOMPARE(outcome.status, 0);
    for (const char* option :
         {"--new",      "--load",        "--distance", "--boxes",        "--angle",        "--areas",
          "--area",     "--project",     "--customer", "--band",         "--resolution",   "--map",
          "--save",     "--png",         "--csv",      "--audience-csv", "--bands",        "--plot",
          "--model",    "--frequencies", "--rigging",  "--legend",       "--gain",         "--delay",
          "--polarity", "--shade-gains", "--probe",    "--probe-csv",    "--arrivals-csv", "--probe-plot"})
        QVERIFY2(outcome.out.contains(QLatin1String(option)), option);
}

void TestSplmap::refusedFieldStopsWithItsMessage()
{
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("never.ini"));
    // The refusal comes from the field when the action runs, so the status is 1 and not 2. The
    // message is the whole of standard error, and "--save" after it is not reached.
    const Outcome outcome = splmap({"--new", "--distance", "abc", "--save", project});
    QCOMPARE(outcome.status, 1);
    QCOMPARE(outcome.err, QStringLiteral("Warning: The value must be a number\n"));
    QVERIFY(!QFile::exists(project));
}

void TestSplmap::unavailableControlStops()
{
    // Without "--new" or a loaded project the box count is not available. The message quotes the
    // label of the control rather than the option's name.
    const Outcome outcome = splmap({"--boxes", "4"});
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.err.contains(QStringLiteral("\"Num. of Boxes\"")), qPrintable(outcome.err));
}

void TestSplmap::saveLoadSaveIsByteIdentical()
{
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first.ini"));
    const QString second = folder.filePath(QStringLiteral("second.ini"));
    // Adds a second area and a text with a letter outside ASCII to the small design, so that the
    // round trip covers more than default values. "--areas 2" comes before the values of area 2.
    QStringList build = smallDesign;
    build << "--areas"
          << "2"
          << "--area"
          << "2=30:10:1:3"
          << "--project"
          << "Sala Ñ"
          << "--save" << first;
    QCOMPARE(splmap(build).status, 0);
    const Outcome again = splmap({"--load", first, "--save", second});
    QCOMPARE(again.status, 0);
    // Equal bytes after loading and saving show that no key is lost, reordered or rounded on the
    // way. The three checks after this one look for known values, since two equally empty files
    // would agree too.
    QCOMPARE(readBytes(second), readBytes(first));
    // The letter Ñ is the single byte D1 in the file, where UTF-8 would take the two bytes C3 91.
    // The project file therefore uses a one-byte encoding, which limits the texts it can hold.
    QVERIFY(readBytes(first).contains("Text15=Sala \xd1"));
    QVERIFY(readBytes(first).contains("numcaixes=8"));
    QVERIFY(readBytes(first).contains("angle1=5"));
}

void TestSplmap::unreadableProjectChangesNothing()
{
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.ini"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Default]\r\nText1=abc\r\n");
    // Closed before the child starts, as the bytes may lie in QFile's buffer until then and the
    // child would find an empty file.
    file.close();
    const QString out = folder.filePath(QStringLiteral("out.ini"));
    // The section header is right but a number field holds "abc". The load is refused, so the save
    // after it must not write a design made of defaults.
    const Outcome outcome = splmap({broken, "--save", out});
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.err.startsWith(QStringLiteral("Warning: ")), qPrintable(outcome.err));
    QVERIFY(!QFile::exists(out));
}

void TestSplmap::pictureShowsTheBoxes()
{
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("side.png"));
    QStringList arguments = smallDesign;
    arguments << "--png" << png;
    QCOMPARE(splmap(arguments).status, 0);
    const QImage image(png);
    QCOMPARE(image.size(), QSize(621, 293));
    // The stack hangs just left of the vertical axis, which lies at x 18 of 118 side-view units.
    int red = 0;
    int blue = 0;
    // 18 / 118 of the 621 pixels is 94.7, so the axis lies at about column 95 and the 36 columns
    // from 60 to 95 are the strip that ends at it.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 60; x < 96; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Each comparison adds 0 or 1. Only pure red and pure blue count; pixels blended at
            // the edge of a line do not, which is why the sum is held against a low bound of 20
            // and not an exact figure.
            red += pixel == qRgb(255, 0, 0);
            blue += pixel == qRgb(0, 0, 255);
        }
    QVERIFY2(red > 20 && blue > 20, qPrintable(QStringLiteral("red %1 blue %2").arg(red).arg(blue)));
}

void TestSplmap::mapExportsMatchTheCalculator()
{
    QTemporaryDir folder;
    const QString grid = folder.filePath(QStringLiteral("grid.csv"));
    const QString audience = folder.filePath(QStringLiteral("audience.csv"));
    QStringList arguments = smallDesign;
    arguments << "--band"
              << "1000"
              << "--map"
              << "--csv" << grid << "--audience-csv" << audience;
    const Outcome outcome = splmap(arguments);
    QCOMPARE(outcome.status, 0);
    QVERIFY2(outcome.out.startsWith(QStringLiteral("Area 1 at 1000 Hz: ")), qPrintable(outcome.out));

    // The same design by hand, in this process, through the same session the window uses.
    model::Design design;
    RecordingMessageSink messages;
    // The session is given the same locale that `prepare` gives the child, so both sides read and
    // write numbers alike.
    session::PrincipalSession principal(design, messages, QLocale(QLocale::English, QLocale::UnitedStates));
    principal.menuNew();
    principal.newDesignOk();
    // Typing, validating and leaving a field are three steps in this order, as in the window: a
    // text that has only been typed has not yet been checked and taken over.
    const auto type = [&principal](int field, const QString& text) {
        principal.typeText(QStringLiteral("Text%1").arg(field), text);
        QVERIFY(principal.validateField(field));
        principal.leaveField(field);
    };
    type(13, QStringLiteral("6"));
    // The list of box counts is counted from 0, so entry 7 is eight boxes. In the next call the 5
    // is the entry of 5 degrees, the tilts running from 0 in steps of 1.
    principal.chooseBoxCount(7);
    principal.chooseAngle(1, 5);
    type(1, QStringLiteral("5"));
    type(4, QStringLiteral("20"));
    type(2, QStringLiteral("0"));
    type(3, QStringLiteral("2"));
    // The entry is found by its text, so the test does not depend on where 1000 Hz stands in the
    // list.
    principal.spl().chooseBand(static_cast<int>(principal.spl().controls().Combo4.items.indexOf("1000 Hz")));
    // Opening the calculator and starting it are separate: the matrices compared below hold this
    // design's map only after pressStart.
    principal.pressSplCalculator();
    QVERIFY(principal.spl().shown());
    principal.spl().pressStart();
    const spl::CalculatorState& state = principal.spl().state();
    QCOMPARE(state.numcolumnes, qint16(1611));

    const QList<QByteArray> lines = readBytes(grid).split('\n');
    QCOMPARE(lines.first(), QByteArray("row,column,x,y,level_db"));
    // Two pieces of the split are no cells: the header, and the empty piece after the last line
    // break. The rest must be one line for each cell of the matrix.
    QCOMPARE(lines.size() - 2, state.matriudB.rows() * state.matriudB.columns());
    // Every few hundredth cell, compared bit for bit: %.9g reads back as the same single.
    for (int i = 1; i < lines.size() - 1; i += 397) {
        // Row and column in the file are used unchanged as indices into the matrices, so the file
        // and the matrices must count from the same start.
        const QList<QByteArray> fields = lines.at(i).split(',');
        QCOMPARE(fields.size(), 5);
        const int r = fields[0].toInt();
        const int c = fields[1].toInt();
        QCOMPARE(fields[2].toFloat(), state.matriuX(r, c));
        QCOMPARE(fields[3].toFloat(), state.matriuY(r, c));
        QCOMPARE(fields[4].toFloat(), state.matriudB(r, c));
    }

    // Box 1 tilts the map, so every level is read through the turn: the file holds the session's reading.
    const std::vector<coverage::AudienceLevel> samples = principal.spl().audienceLevels();
    // The audience file is held against the levels the session reads for its own audience, not
    // against single cells of the grid.
    const QList<QByteArray> audienceLines = readBytes(audience).split('\n');
    QCOMPARE(audienceLines.first(), QByteArray("band_hz,area,x,y,level_db"));
    QVERIFY(audienceLines.at(1).startsWith("1000,1,"));
    // The band's rows, and no average after one map.
    QCOMPARE(std::size_t(audienceLines.size() - 2), samples.size());
    // The area runs from 5 to 25 m and rises from 0 to 2 m: about 107 columns of 0.186 m.
    QVERIFY(samples.size() > 100 && samples.size() < 110);
    // The area rises 2 m over 20 m, so a point's height is a tenth of its distance from 5 m: at x
    // = 15 it is 1 m. The small tolerance is for single-precision coordinates.
    for (const coverage::AudienceLevel& sample : samples) {
        QVERIFY(sample.point.x >= 5 && sample.point.x <= 25);
        QVERIFY(qAbs(sample.point.y - (sample.point.x - 5) / 10) < 1e-5);
        QVERIFY(sample.level.has_value());
    }
    // The first exported level is read back and compared exactly with the session's first sample.
    // Dereferencing it is sound because the loop above has checked that each sample has a level.
    QCOMPARE(audienceLines.at(1).split(',').last().toFloat(), *samples.front().level);
}

void TestSplmap::untiltedFiguresAreTheGridsOwn_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("summary");
    // Figures of the untilted arrays as the grid itself gives them, cell under cell.
    QTest::newRow("one rising area")
        << QStringList{"--new", "--distance", "6",          "--boxes", "8",    "--angle",
                       "1=0",   "--area",     "1=5:20:0:2", "--band",  "1000", "--map"}
        << "Area 1 at 1000 Hz: 107 points, min 46.7 dB, max 107.4 dB, mean 99.1 dB, spread 60.8 dB\n";
    // The spread is taken before rounding. Here 110.9 - 86.9 gives the printed 24.0, but the row
    // above prints 60.8 where its rounded ends, 107.4 and 46.7, would give 60.7.
    QTest::newRow("two areas, curved array")
        << QStringList{"--new",      "--distance", "9",           "--boxes", "12",      "--angle", "1=0",
                       "--angle",    "2=2",        "--angle",     "3=4",     "--areas", "2",       "--area",
                       "1=3:25:0:3", "--area",     "2=28:12:4:9", "--band",  "500",     "--map"}
        << "Area 1 at 500 Hz: 134 points, min 86.9 dB, max 110.9 dB, mean 103.5 dB, spread 24.0 dB\n"
           "Area 2 at 500 Hz: 65 points, min 111.7 dB, max 117.4 dB, mean 116.2 dB, spread 5.7 dB\n";
}

void TestSplmap::untiltedFiguresAreTheGridsOwn()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, summary);
    const Outcome outcome = splmap(arguments);
    QCOMPARE(outcome.status, 0);
    // The whole output is compared, so an additional line, another order of the areas or a changed
    // tenth fails the row.
    QCOMPARE(outcome.out, summary);
}

void TestSplmap::tiltMovesTheFigures()
{
    // The figures once stayed the same whatever the tilt, while the picture turned.
    QStringList summaries;
    for (const char* tilt : {"1=0", "1=5", "1=10"}) {
        QStringList arguments = {"--new", "--distance", "6",          "--boxes", "8",    "--angle",
                                 tilt,    "--area",     "1=5:40:0:2", "--band",  "1000", "--map"};
        const Outcome outcome = splmap(arguments);
        QCOMPARE(outcome.status, 0);
        // Each output is looked up among all earlier ones, so the third tilt must differ from the
        // first as well as from the second.
        QVERIFY2(!summaries.contains(outcome.out), qPrintable(outcome.out));
        summaries << outcome.out;
    }
}

void TestSplmap::sweepPrintsEachBandAndTheAverage()
{
    QTemporaryDir folder;
    const QString audience = folder.filePath(QStringLiteral("audience.csv"));
    QStringList arguments = smallDesign;
    arguments << "--bands"
              << "500,2000"
              << "--audience-csv" << audience;
    const Outcome outcome = splmap(arguments);
    QCOMPARE(outcome.status, 0);
    const QStringList lines = outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One area and two bands give three lines: one for each band in the order given, then the
    // average. No "--map" is needed, as the sweep computes its own maps.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Area 1 at 500 Hz: 107 points, min ")), qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(QStringLiteral("Area 1 at 2000 Hz: 107 points, min ")),
             qPrintable(lines[1]));
    QVERIFY2(
        lines[2].startsWith(QStringLiteral("Average over 2 bands (500\u20132000 Hz): Area 1: 107 points, ")),
        qPrintable(lines[2]));
    // Each band's rows, then the average's, each naming its band.
    const QList<QByteArray> rows = readBytes(audience).split('\n');
    QCOMPARE(rows.size(), 1 + 3 * 107 + 1);
    // With 107 points to a band, the rows of 500 Hz start at 1, those of 2000 Hz at 1 + 107 = 108
    // and the average's at 1 + 2 x 107 = 215. The total above adds the header and the empty piece
    // after the last break.
    QVERIFY(rows[1].startsWith("500,1,"));
    QVERIFY(rows[108].startsWith("2000,1,"));
    QVERIFY(rows[215].startsWith("average,1,"));
    // The average of a point is the energy mean of its two levels.
    const auto level = [&rows](int i) { return rows[i].split(',').last().toDouble(); };
    // Levels are averaged as energies, not as decibels: 100 dB and 90 dB give 10 log10((10^10 +
    // 10^9) / 2) = 97.4 dB and not 95. Rows 1, 108 and 215 are the same point in the three groups.
    const double mean = 10 * std::log10((std::pow(10, level(1) / 10) + std::pow(10, level(108) / 10)) / 2);
    QVERIFY(std::abs(level(215) - mean) < 1e-4);
}

void TestSplmap::sweepBandsAreTheirOwnMaps_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("classic") << QStringList();
    // The second "--angle" for box 1 comes after the small design's own and replaces its 5 degrees
    // by 9. Together with the other options it takes the sweep through settings that alter the
    // reading of every level.
    QTest::newRow("classic, tilted, points, air, ear")
        << QStringList{"--angle", "1=9", "--map-style", "points", "--air", "20:50", "--ear", "1.7"};
    QTest::newRow("box by box") << QStringList{"--model", "box"};
}

// Each band of a sweep, the first, the last and those between, prints and exports what its own map does.
void TestSplmap::sweepBandsAreTheirOwnMaps()
{
    QFETCH(QStringList, options);
    QTemporaryDir folder;
    // The same bands stand as text in the sweep below, and both must keep the same order, because
    // line k of the output is compared with band k.
    const QList<int> bands = {250, 500, 1000, 4000};
    const QString swept = folder.filePath(QStringLiteral("swept.csv"));
    const Outcome sweep =
        splmap(smallDesign + options + QStringList{"--bands", "250,500,1000,4000", "--audience-csv", swept});
    QCOMPARE(sweep.status, 0);
    const QStringList lines = sweep.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), bands.size() + 1);
    const QByteArray sweptRows = readBytes(swept);
    for (int k = 0; k < bands.size(); ++k) {
        const QString band = QString::number(bands[k]);
        const QString single = folder.filePath(band + QStringLiteral(".csv"));
        const Outcome map =
            splmap(smallDesign + options + QStringList{"--band", band, "--map", "--audience-csv", single});
        QCOMPARE(map.status, 0);
        // The split has taken the line breaks away, so one is put back before the comparison with
        // the whole output of the single map.
        QCOMPARE(lines[k] + QLatin1Char('\n'), map.out);
        // The single map's rows without the header line, as the sweep's file holds them.
        const QByteArray file = readBytes(single);
        const QByteArray rows = file.mid(file.indexOf('\n') + 1);
        // An empty array is contained in any other, so a file with no rows would pass; the size is
        // checked first.
        QVERIFY2(rows.size() > 0 && sweptRows.contains(rows), qPrintable(band));
    }
}

void TestSplmap::riggingPrintsTheHangsFigures_data()
{
    QTest::addColumn<QStringList>("hang");
    QTest::addColumn<QStringList>("lines");
    // Four medium boxes of 36 kg hung straight from 6 m, each one's centre 0.19 m behind its front and 0.145
    // m below its top, under a 14 kg frame whose centre lies 0.45 m along it and 0.05 m below it:
    // 158 kg; x = -(144 x 0.19 + 14 x 0.45) / 158 = -0.213 m; y = (36 x (4 x 6 - 0.58 - 0.29 x 6) + 14 x
    // 5.95) / 158 = 5.467 m. Hung from one point, the pick lies above the centre, 0.213 m along the frame;
    // the nearest hole, at 0.2 m, leaves the centre 0.013 m behind it and 0.533 m below the frame: the array
    // turns up by atan(0.013 / 0.533) = 1.4 degrees. On the end picks, 0.1 and 0.8 m, the moments give the
    // front 158 x (0.8 - 0.213) / 0.7 = 132.5 kg and the rear 25.5 kg, of 750 kg each.
    QTest::newRow("four medium boxes, straight")
        << QStringList{"--box-type", "Medium 10-inch line box", "--boxes", "4"}
        << QStringList{"Total weight: 158.0 kg", "Centre of gravity: x -0.213 m, y 5.467 m",
                       "One point: pick at 0.213 m from the frame's front; nearest pick point 3 at 0.200 m "
                       "gives tilt -1.4 deg",
                       "Two points: front 132.5 kg, rear 25.5 kg",
                       "Utilisation: front 18 %, rear 3 % of WLL"};
}

// --rigging after a box type with rigging data: the figures one a line, in kilograms and metres.
void TestSplmap::riggingPrintsTheHangsFigures()
{
    QFETCH(QStringList, hang);
    QFETCH(QStringList, lines);
    // The hang's options stand between the design and "--rigging", which prints the figures of the
    // design as it is at that moment. No band and no map are needed.
    const Outcome outcome = splmap(QStringList{"--new", "--distance", "6"} + hang + QStringList{"--rigging"});
    QCOMPARE(outcome.status, 0);
    // The utilisation follows from the loads: 132.5 / 750 is 17.7 %, printed as 18, and 25.5 / 750
    // is 3.4 %, printed as 3. Lines are compared one by one, with the empty piece after the last
    // break left out.
    QCOMPARE(outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
}

void TestSplmap::mapOnShowIsNotPrintedAgain_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("leads");
    // The sweep leaves a map on show, so a "--map" straight after it adds no fourth line.
    QTest::newRow("map after a sweep")
        << QStringList{"--bands", "500,2000", "--map"}
        << QStringList{
               "Area 1 at 500 Hz: ", "Area 1 at 2000 Hz: ", "Average over 2 bands (500\u20132000 Hz): "};
    QTest::newRow("map after a map") << QStringList{"--band", "1000", "--map", "--map"}
                                     << QStringList{"Area 1 at 1000 Hz: "};
    // Writing a picture alters nothing in the design, so the map on show still holds and the
    // second "--map" is silent.
    QTest::newRow("map after a picture")
        << QStringList{"--band", "1000", "--map", "--png", "shown.png", "--map"}
        << QStringList{"Area 1 at 1000 Hz: "};
    // The ear height moves the points that are read, so the map on show no longer answers the
    // design and the figures are printed a second time.
    QTest::newRow("map after a change") << QStringList{"--band", "1000", "--map", "--ear", "1.5", "--map"}
                                        << QStringList{"Area 1 at 1000 Hz: ", "Area 1 at 1000 Hz: "};
    // Choosing a band between the two asks for a new map, even if the sweep has already printed
    // that band.
    QTest::newRow("map after another band")
        << QStringList{"--bands", "500,2000", "--band", "2000", "--map"}
        << QStringList{"Area 1 at 500 Hz: ", "Area 1 at 2000 Hz: ",
                       "Average over 2 bands (500\u20132000 Hz): ", "Area 1 at 2000 Hz: "};
}

void TestSplmap::mapOnShowIsNotPrintedAgain()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, leads);
    QTemporaryDir folder;
    // The tool runs inside the temporary folder because one row names its picture by a relative
    // path.
    const Outcome outcome = splmap(smallDesign + actions, folder.path());
    QCOMPARE(outcome.status, 0);
    const QStringList lines = outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList printed;
    // Each line is cut to the length of the start expected at its place. For a line too many,
    // value() gives an empty text, so an empty entry is added and the lists differ in length; a
    // line too few leaves the list short.
    for (int i = 0; i < lines.size(); ++i)
        printed << lines[i].left(leads.value(i).size());
    QCOMPARE(printed, leads);
}

void TestSplmap::autoSplayAppliesItsAngles()
{
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("splayed.ini"));
    // Box 1 tilted so that its ray reaches the area's far part: every box can then land on the audience.
    QStringList design = smallDesign;
    design[design.indexOf(QStringLiteral("1=5"))] = QStringLiteral("1=15");
    // The search uses the settings given before it, so "--keep-tilt", "--max-splay" and "--target"
    // stand in front of "--auto-splay". Band, map and save come after it and so work on the angles
    // it has found.
    const Outcome outcome =
        splmap(design + QStringList{"--keep-tilt", "--max-splay", "3", "--target", "-1.5", "--auto-splay",
                                    "1000,4000", "--band", "1000", "--map", "--save", project});
    QCOMPARE(outcome.status, 0);
    const QStringList lines = outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // The pattern ties the summary to the options: tilt 15 as kept, and seven splays, one for each
    // box after the first, none above the 3 allowed. Captures 1 and 2 are the spread before and
    // after, capture 3 the splays.
    static const QRegularExpression summary(QStringLiteral(
        "^Auto splay over 1000, 4000 Hz by the box-by-box model: spread (\\d+\\.\\d) dB -> (\\d+\\.\\d) dB, "
        "mean \\d+\\.\\d dB -> \\d+\\.\\d dB; tilt 15; splays ([0-3]( [0-3]){6}), target -1.5 dB/doubling, "
        "Q90-Q10 \\d+\\.\\d dB, 8 of 8 boxes on the audience$"));
    const QRegularExpressionMatch match = summary.match(lines[0]);
    QVERIFY2(match.hasMatch(), qPrintable(lines[0]));
    // The design as it stands lands every box too, so it was a candidate: within the ties rule's 0.05 dB,
    // to the printed tenth.
    QVERIFY(match.captured(2).toDouble() <= match.captured(1).toDouble() + 0.1);
    // The angles are the lists' picks: the saved design and a map of them typed by hand agree.
    const QStringList splays = match.captured(3).split(QLatin1Char(' '));
    const QByteArray saved = readBytes(project);
    QStringList byHand = design;
    // Splay k belongs to box k + 2, since box 1 has a tilt instead: the first of the seven goes to
    // angle2 and the last to angle8.
    for (int k = 0; k < splays.size(); ++k) {
        // The line breaks on both sides make this a whole line. Without them "LastAngle2=1" would
        // pass for "angle2=1" in any letter case, and "angle2=1" would be found within
        // "angle2=10".
        QVERIFY2(saved.contains(QStringLiteral("\r\nangle%1=%2\r\n").arg(k + 2).arg(splays[k]).toLatin1()),
                 qPrintable(splays[k]));
        byHand << QStringLiteral("--angle") << QStringLiteral("%1=%2").arg(k + 2).arg(splays[k]);
    }
    const Outcome typed = splmap(mapped(byHand));
    QCOMPARE(typed.status, 0);
    // The first line is the search's summary, which the typed run does not have; what remains is
    // the map's figures.
    QCOMPARE(typed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines.mid(1));
}

// With --shade-gains the line ends with the boxes' gains, which the design keeps: the saved file holds
// them and a map of the same design typed with --gain agrees.
void TestSplmap::shadedGainsBecomeTheBoxesGains()
{
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("shaded.ini"));
    QStringList design = smallDesign;
    design[design.indexOf(QStringLiteral("1=5"))] = QStringLiteral("1=15");
    const QStringList search = {"--keep-tilt", "--max-splay", "3", "--auto-splay", "1000,4000"};
    // The search without "--shade-gains" comes first, to show that its summary says nothing of
    // gains and that the word below is owed to the option.
    const Outcome plain = splmap(design + search);
    QCOMPARE(plain.status, 0);
    QVERIFY2(!plain.out.contains(QStringLiteral("gains")), qPrintable(plain.out));
    const Outcome outcome =
        splmap(design + QStringList{"--shade-gains"} + search +
               QStringList{"--model", "box", "--band", "1000", "--map", "--save", project});
    QCOMPARE(outcome.status, 0);
    const QStringList lines = outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // Eight gains are expected, one for each box, each a whole or half number of decibels. The
    // groups nest: 1 is all the splays, 2 its repeated inner part, and 3 all the gains, which is
    // why captures 1 and 3 are read below.
    static const QRegularExpression summary(
        QStringLiteral("; splays ([0-3]( [0-3]){6}), .*, 8 of 8 boxes on the audience, gains "
                       "((-?\\d+(\\.5)?)( -?\\d+(\\.5)?){7}) dB$"));
    const QRegularExpressionMatch match = summary.match(lines[0]);
    QVERIFY2(match.hasMatch(), qPrintable(lines[0]));
    const QStringList splays = match.captured(1).split(QLatin1Char(' '));
    const QStringList gains = match.captured(3).split(QLatin1Char(' '));
    const QByteArray saved = readBytes(project);
    // The typed run needs the box-by-box model as well, because gains leave the classic figures as
    // they are.
    QStringList byHand = design + QStringList{"--model", "box"};
    for (int k = 0; k < splays.size(); ++k)
        byHand << QStringLiteral("--angle") << QStringLiteral("%1=%2").arg(k + 2).arg(splays[k]);
    for (int k = 0; k < gains.size(); ++k) {
        const QByteArray key = QStringLiteral("\r\nGain%1=%2\r\n").arg(k + 1).arg(gains[k]).toLatin1();
        // A box left at 0 dB gets no key in the project, so the key must be present exactly when
        // the gain is another one. Both outcomes are checked here for all eight boxes.
        QCOMPARE(saved.contains(key), gains[k] != QStringLiteral("0"));
        // Shading takes level away and adds none: a gain from the search lies between -6 and 0 dB,
        // though up to 10 dB may be typed by hand.
        QVERIFY(gains[k].toDouble() >= -6 && gains[k].toDouble() <= 0);
        byHand << QStringLiteral("--gain") << QStringLiteral("%1=%2").arg(k + 1).arg(gains[k]);
    }
    const Outcome typed = splmap(byHand + QStringList{"--band", "1000", "--map"});
    QCOMPARE(typed.status, 0);
    QCOMPARE(typed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines.mid(1));
}

void TestSplmap::plotIsWrittenInTheNamedForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    // The suffix of the file name decides the form. The bytes are the start of every PNG file; the
    // escape ends before the P, which is no hexadecimal digit. An SVG begins with its XML
    // declaration.
    QTest::newRow("png") << "plot.png" << QByteArray("\x89PNG");
    QTest::newRow("svg") << "plot.svg" << QByteArray("<?xml");
}

void TestSplmap::plotIsWrittenInTheNamedForm()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    QTemporaryDir folder;
    QStringList arguments = smallDesign;
    arguments << "--map"
              << "--plot" << folder.filePath(name);
    QCOMPARE(splmap(arguments).status, 0);
    QVERIFY(readBytes(folder.filePath(name)).startsWith(start));
}

void TestSplmap::exportsNeedAMap_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("file");
    QTest::newRow("grid") << "--csv"
                          << "grid.csv";
    QTest::newRow("audience") << "--audience-csv"
                              << "audience.csv";
    QTest::newRow("plot") << "--plot"
                          << "plot.svg";
}

void TestSplmap::exportsNeedAMap()
{
    QFETCH(QString, option);
    QFETCH(QString, file);
    QTemporaryDir folder;
    QStringList arguments = smallDesign;
    // The design is complete but no map has been computed, so there is nothing to export and the
    // run is refused at this option.
    arguments << option << folder.filePath(file);
    const Outcome outcome = splmap(arguments);
    QCOMPARE(outcome.status, 1);
    // The message has to name the action that is needed first, and the check after it makes sure
    // that no empty file was left.
    QVERIFY2(outcome.err.contains(QStringLiteral("--map")), qPrintable(outcome.err));
    QVERIFY(!QFileInfo::exists(folder.filePath(file)));
}

void TestSplmap::pictureShowsTheMap()
{
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("map.png"));
    QStringList arguments = smallDesign;
    arguments << "--band"
              << "1000"
              << "--map"
              << "--png" << png;
    QCOMPARE(splmap(arguments).status, 0);
    const QImage image(png);
    int magenta = 0;
    int warm = 0;
    // Right of the vertical axis, where the map picture lies over the side view.
    for (int y = 0; y < 270; ++y)
        for (int x = 100; x < image.width(); ++x) {
            // Two of the classes' colour groups are counted: red with more than half blue and no
            // green, and full red without blue, which covers red, orange and yellow. Counting
            // starts at column 100, right of the axis at about 95, so the boxes' own red stays
            // out.
            const QRgb pixel = image.pixel(x, y);
            magenta += qRed(pixel) == 255 && qGreen(pixel) == 0 && qBlue(pixel) > 128;
            warm += qRed(pixel) == 255 && qBlue(pixel) == 0;
        }
    // The area searched has 521 x 270 = 140,670 pixels, so the bounds ask for a map that covers a
    // good part of it, not for a few coloured lines.
    QVERIFY2(magenta > 1000 && warm > 10000,
             qPrintable(QStringLiteral("magenta %1 warm %2").arg(magenta).arg(warm)));
}

void TestSplmap::aWrittenPictureChangesNoFigure_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("class bands, tilted") << QStringList{"--band", "8000", "--map"};
    QTest::newRow("points, untilted")
        << QStringList{"--angle", "1=0", "--map-style", "points", "--band", "2000", "--map"};
    QTest::newRow("box by box") << QStringList{"--model", "box", "--band", "1000", "--map"};
    // The last map is of a band outside the sweep, so the exports must hold the 500 Hz map and not
    // one of the sweep's.
    QTest::newRow("a sweep, then a map of another band")
        << QStringList{"--bands", "1000,2000,4000", "--band", "500", "--map"};
}

// A run that writes no picture computes its maps without painting them: its figures, its grid and its
// audience's levels are those of the same run writing a picture after them.
void TestSplmap::aWrittenPictureChangesNoFigure()
{
    QFETCH(QStringList, options);
    QTemporaryDir folder;
    // Keeps the streams and the bytes of both files together, so that two runs can be compared
    // piece by piece.
    struct Written
    {
        Outcome outcome;
        QByteArray grid;
        QByteArray levels;
    };
    auto run = [&](const QString& name, const QStringList& more) {
        const QString grid = folder.filePath(name + QStringLiteral(".csv"));
        const QString levels = folder.filePath(name + QStringLiteral("-levels.csv"));
        // The two runs differ in their file names and in what `more` adds at the end, and in
        // nothing else. As their outputs are compared whole, this also needs the tool to print no
        // file name in them.
        Written written{
            splmap(smallDesign + options + QStringList{"--csv", grid, "--audience-csv", levels} + more),
            {},
            {}};
        QFile gridFile(grid);
        if (gridFile.open(QIODevice::ReadOnly))
            written.grid = gridFile.readAll();
        QFile levelsFile(levels);
        if (levelsFile.open(QIODevice::ReadOnly))
            written.levels = levelsFile.readAll();
        return written;
    };
    const Written unpainted = run(QStringLiteral("unpainted"), {});
    const Written painted =
        run(QStringLiteral("painted"), {"--png", folder.filePath(QStringLiteral("shown.png"))});
    QCOMPARE(unpainted.outcome.status, 0);
    QCOMPARE(painted.outcome.status, 0);
    // A file that could not be opened leaves its array empty, and two empty arrays are equal. It
    // is enough to check one run, since the comparisons below carry the result over to the other.
    QVERIFY(!painted.grid.isEmpty() && !painted.levels.isEmpty());
    QCOMPARE(unpainted.outcome.out, painted.outcome.out);
    QCOMPARE(unpainted.outcome.err, painted.outcome.err);
    QVERIFY(unpainted.grid == painted.grid);
    QVERIFY(unpainted.levels == painted.levels);
}

void TestSplmap::legendStandsBesideThePicture_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("stripColours"); // of the class swatches, found right of the picture area
    QTest::addColumn<bool>("bar");         // a continuous palette's bar: many shades in one column
    QTest::newRow("classes") << QStringList{} << 7 << false;
    QTest::newRow("colour bar") << QStringList{"--map-style", "points", "--palette", "inferno"} << 0 << true;
}

void TestSplmap::legendStandsBesideThePicture()
{
    QFETCH(QStringList, options);
    QFETCH(int, stripColours);
    QFETCH(bool, bar);
    QTemporaryDir folder;
    const QString plain = folder.filePath(QStringLiteral("plain.png"));
    const QString legend = folder.filePath(QStringLiteral("legend.png"));
    QStringList arguments = smallDesign + options;
    // One run writes both pictures of the same map. "--legend" stands between them and acts on the
    // picture after it, so the first remains as the plain one.
    arguments << "--band"
              << "1000"
              << "--map"
              << "--png" << plain << "--legend"
              << "--png" << legend;
    QCOMPARE(splmap(arguments).status, 0);
    const QImage without(plain);
    const QImage with(legend);
    // The picture area as it was, and the legend in a strip of its own at its right.
    QCOMPARE(with.height(), without.height());
    QVERIFY(with.width() > without.width());
    // Cutting the wider picture to the size of the plain one must give the plain one back, pixel
    // for pixel: the legend covers nothing and shifts nothing.
    QCOMPARE(with.copy(without.rect()), without);
    QSet<QRgb> swatches;
    // A pixel read from the image carries full opacity in its top byte, so the same is set in the
    // swatch's colour; otherwise equal colours would not compare as equal.
    for (const session::LegendSwatch& swatch : session::levelClassSwatches())
        swatches.insert(swatch.colour | 0xff000000);
    QSet<QRgb> found;
    QSet<QRgb> column;
    // Only the strip to the right of the plain picture is searched, so the map's own class colours
    // are not mistaken for the legend's swatches.
    for (int y = 0; y < with.height(); ++y)
        for (int x = without.width(); x < with.width(); ++x) {
            const QRgb pixel = with.pixel(x, y);
            if (swatches.contains(pixel))
                found.insert(pixel);
            // One column, 25 pixels into the strip, is enough to tell the two legends apart: a
            // continuous bar shows a new shade every few pixels, while the swatches repeat a few
            // colours.
            if (x == without.width() + 25)
                column.insert(pixel);
        }
    // A row with 0 makes no claim about swatches, since shades of a palette could happen to equal
    // one of them.
    if (stripColours > 0)
        QCOMPARE(found.size(), stripColours);
    // Compared with the row's flag and so checked both ways: the bar must show more than 50
    // colours in that column, and the swatches must not.
    QCOMPARE(column.size() > 50, bar);
}

void TestSplmap::refusalsExitOneAndStop_data()
{
    // The message is what follows "Warning: ". A blank at its start is part of the text, so two
    // blanks stand in the output there.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Sixteen boxes with a front of 0.32 m make an array of 5.12 m, which cannot hang from 2 m.
    QTest::newRow("no clearance for 16 boxes")
        << QStringList{"--new", "--distance", "2", "--boxes", "16"} << " Too low height of array";
    QTest::newRow("negative distance")
        << QStringList{"--new", "--distance", "-5"} << " Too low height of array";
    QTest::newRow("map of no audience")
        << QStringList{"--new", "--distance", "6", "--map"} << "Audience area lenght is 0";
    // The area itself is accepted; its rise to 100,000 m is refused when the map is asked for.
    QTest::newRow("map too large") << QStringList{"--new",  "--distance",      "6",
                                                  "--area", "1=5:20:0:100000", "--map"}
                                   << "The map would be too large to compute";
    // 0.05 is refused, while the 0.1 of signalDuringAWriteLeavesEveryOutputWhole is taken.
    QTest::newRow("resolution too fine")
        << QStringList{"--new", "--distance", "6", "--resolution", "0.05"} << "Too much low value!";
    QTest::newRow("area field not a number")
        << QStringList{"--new", "--distance", "6", "--area", "1=5:x:0:2"} << " The value must be a number";
    QTest::newRow("auto splay without a design")
        << QStringList{"--auto-splay", "1000"} << "\"Auto Splay\" is not available yet";
    QTest::newRow("auto splay of no audience")
        << QStringList{"--new", "--distance", "6", "--auto-splay", "1000"}
        << "No angles give a map that reaches the audience";
    // The small design's tilt of 5 degrees is kept here. The tests of the search raise it to 15 so
    // that all eight boxes can reach the audience.
    QTest::newRow("auto splay that cannot land every box")
        << smallDesign + QStringList{"--keep-tilt", "--auto-splay", "1000"}
        << "No proposal lands every box on the audience: allow misses or widen the splays";
    // The order of the options matters: a continuous palette is offered only once the points style
    // has been chosen, so the palette alone is refused.
    QTest::newRow("palette with the bands")
        << QStringList{"--palette", "inferno"}
        << "The \"Palette\" list offers only \"Classes\" with \"Class bands\": give --map-style points first";
    QTest::newRow("range with the classes")
        << QStringList{"--map-style", "points", "--levels", "60:100"}
        << "A level range needs a continuous palette: give --palette inferno or cividis first";
    QTest::newRow("gain of a box not in use")
        << QStringList{"--new", "--distance", "6", "--boxes", "8", "--gain", "9=-3"}
        << "Box 9 is not in use: the design has 8 boxes";
    QTest::newRow("gain without a design")
        << QStringList{"--gain", "1=-3"} << "The boxes' drive is not available yet";
    QTest::newRow("frequencies with the classic model")
        << QStringList{"--frequencies", "3"}
        << "\"Frequencies per band\" belongs to the box-by-box model: give --model box first";
    // An angle is checked against the design's type when it is picked, not when the line is read.
    QTest::newRow("angle beyond its list")
        << QStringList{"--new", "--distance", "6", "--boxes", "3", "--angle", "2=7"}
        << "--angle: \"Classic 0.32 m\" takes a splay of 0 to 6 degrees in steps of 1 for box 2, not 7";
    // The largest splay too, by the type's own splays.
    QTest::newRow("largest splay beyond 6")
        << QStringList{"--new", "--distance", "6", "--boxes", "3", "--max-splay", "7", "--auto-splay", "1000"}
        << "--max-splay: \"Classic 0.32 m\" takes a largest splay of 1 to 6 degrees in steps of 1, not 7";
    // The type's step counts as well as its range: 4.5 lies between 1 and 6 but is no whole
    // degree.
    QTest::newRow("half-degree largest splay of a whole-degree type")
        << QStringList{"--new", "--distance",   "6",   "--boxes", "3", "--max-splay",
                       "4.5",   "--auto-splay", "1000"}
        << "--max-splay: \"Classic 0.32 m\" takes a largest splay of 1 to 6 degrees in steps of 1, not 4.5";
    QTest::newRow("half degree of a whole-degree type")
        << QStringList{"--new", "--distance", "6", "--boxes", "3", "--angle", "2=2.5"}
        << "--angle: \"Classic 0.32 m\" takes a splay of 0 to 6 degrees in steps of 1 for box 2, not 2.5";
    // The type is chosen before the angle, so the tilt is judged by this type's half-degree list.
    // 20.5 fits the step and is refused for lying beyond 20.
    QTest::newRow("tilt beyond a half-degree type's")
        << QStringList{"--new",   "--distance", "6", "--box-type", "Medium 10-inch line box",
                       "--angle", "1=20.5"}
        << "--angle: \"Medium 10-inch line box\" takes a tilt of 0 to 20 degrees in steps of 0.5 for box 1, "
           "not 20.5";
    QTest::newRow("probe before a design")
        << QStringList{"--probe", "Mix=20:1.2"} << "\"Probes\u2026\" is not available yet";
    // The model is the right one here, so the refusal is for the missing probe and not for the
    // model.
    QTest::newRow("probe output without a probe")
        << smallDesign + QStringList{"--model", "box", "--probe-csv", "p.csv"}
        << "--probe-csv needs a probe: give --probe NAME=X:Y first";
    QTest::newRow("probe response with the classic model")
        << smallDesign + QStringList{"--probe", "Mix=20:1.2", "--arrivals-csv", "a.csv"}
        << "--arrivals-csv: single-frequency response and arrivals need the box-by-box model: give --model "
           "box "
           "first";
    // Box 1 hangs with its top at 6 m and has a front of 0.32 m, so its centre is at about 6 -
    // 0.16 = 5.84 m, the very place of the probe.
    QTest::newRow("probe at a box")
        << smallDesign + QStringList{"--probe", "Hang=0:5.84"}
        << "Probe \"Hang\" lies within 0.1 m of box 1's acoustic centre, where a level has no meaning: place "
           "it farther from the box";
    // The same place and the same design given in feet, and the distance it must keep in feet too.
    QTest::newRow("probe at a box, in feet")
        << smallDesignInFeet + QStringList{"--probe", "Hang=0:19.16"}
        << "Probe \"Hang\" lies within 0.33 ft of box 1's acoustic centre, where a level has no meaning: "
           "place it farther from the box";
    QTest::newRow("a ninth probe") << smallDesign + QStringList{"--probe", "1=5:1",  "--probe", "2=6:1",
                                                                "--probe", "3=7:1",  "--probe", "4=8:1",
                                                                "--probe", "5=9:1",  "--probe", "6=10:1",
                                                                "--probe", "7=11:1", "--probe", "8=12:1",
                                                                "--probe", "9=13:1"}
                                   << "A design may have 8 probes at most";
    QTest::newRow("box type before a design")
        << QStringList{"--box-type", "Medium 10-inch line box"} << "\"Box type:\" is not available yet";
    QTest::newRow("box type nobody knows")
        << QStringList{"--new", "--distance", "6", "--box-type", "no-such-box.json"}
        << "There is no box type \"no-such-box.json\"";
    // Six classic boxes take 6 x 0.32 = 1.92 m and fit into 2 m, but six of this type take 6 x
    // 0.36 = 2.16 m. The boxes are accepted first and the change of type is what is refused.
    QTest::newRow("box type too long for the distance")
        << QStringList{"--new", "--distance", "2", "--boxes", "6", "--box-type", "Large 12-inch line box"}
        << " Too low height of array";
    QTest::newRow("rigging of the classic box")
        << QStringList{"--new", "--distance", "6", "--rigging"} << "The box type has no rigging data";
}

void TestSplmap::refusalsExitOneAndStop()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("never.ini"));
    // A save is added to each row. The run stops at the refusal, so the project must not exist
    // afterwards, whatever the design looked like by then.
    const Outcome outcome = splmap(arguments + QStringList{"--save", project});
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.err.contains(QStringLiteral("Warning: ") + message), qPrintable(outcome.err));
    QVERIFY(!QFile::exists(project));
}

void TestSplmap::saveWithoutADesignLeavesTheFile()
{
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("h.ini"));
    QCOMPARE(splmap(smallDesign + QStringList{"--save", project}).status, 0);
    const QByteArray before = readBytes(project);
    // The target is a good project, and the run has no design to put into it. The bytes read
    // before must still be there after the refusal.
    const Outcome outcome = splmap({"--save", project});
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.err.startsWith(QStringLiteral("Warning: File > Save is not available")),
             qPrintable(outcome.err));
    QCOMPARE(readBytes(project), before);
}

void TestSplmap::warningThatRefusesNothingGoesOn()
{
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("d.ini"));
    const QString grid = folder.filePath(QStringLiteral("grid.csv"));
    // The area falls from 2 m to 0, which gives a warning but is accepted, so the project is
    // written and can be loaded below.
    QCOMPARE(splmap({"--new", "--distance", "6", "--area", "1=5:20:2:0", "--save", project}).status, 0);
    const Outcome outcome = splmap({project, "--band", "1000", "--map", "--csv", grid});
    // A warning alone does not change the status. The map's line and the grid file show that the
    // actions after the load were carried out.
    QCOMPARE(outcome.status, 0);
    QVERIFY2(outcome.err.startsWith(QStringLiteral("Warning: Elevation Z1 is higher than Elevation Z2")),
             qPrintable(outcome.err));
    QVERIFY2(outcome.out.startsWith(QStringLiteral("Area 1 at 1000 Hz: ")), qPrintable(outcome.out));
    QVERIFY(readBytes(grid).startsWith("row,column,x,y,level_db\n"));
}

void TestSplmap::valuesLikeQtOptionsAreTheUsers_data()
{
    QTest::addColumn<QString>("value");
    // Qt's application classes take options such as these out of the argument list they are given.
    // As values of "--project" and "--customer" they must reach the design instead.
    for (const char* option : {"-platform", "-session", "-style", "-reverse", "-platformtheme",
                               "-qwindowtitle", "-display", "-geometry", "-plugin"})
        QTest::newRow(option) << QString::fromLatin1(option);
}

void TestSplmap::valuesLikeQtOptionsAreTheUsers()
{
    QFETCH(QString, value);
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("p.ini"));
    const Outcome outcome = splmap({"--new", "--project", value, "--customer", value, "--save", project});
    QCOMPARE(outcome.status, 0);
    // Text15 holds the project's name and Text16 the customer's. The line breaks on both sides
    // demand the whole value, with nothing cut off or added.
    QVERIFY(readBytes(project).contains("\r\nText15=" + value.toLatin1() + "\r\n"));
    QVERIFY(readBytes(project).contains("\r\nText16=" + value.toLatin1() + "\r\n"));
}

void TestSplmap::outputsRefuseWhatIsNotAFile_data()
{
    // The target names a kind of thing, which the test then creates at the output's path before
    // the tool runs.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("target");
    QTest::newRow("--save onto a FIFO") << "--save"
                                        << "fifo";
    QTest::newRow("--csv onto a FIFO") << "--csv"
                                       << "fifo";
    QTest::newRow("--csv onto a device") << "--csv"
                                         << "device";
    QTest::newRow("--audience-csv onto a read-only file") << "--audience-csv"
                                                          << "read-only";
    QTest::newRow("--png onto a read-only file") << "--png"
                                                 << "read-only";
    QTest::newRow("--png onto a folder") << "--png"
                                         << "folder";
}

void TestSplmap::outputsRefuseWhatIsNotAFile()
{
    QFETCH(QString, option);
    QFETCH(QString, target);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out"));
    const QByteArray name = QFile::encodeName(path);
    if (target == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(name.constData(), 0666), 0);
    else if (target == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else if (target == QLatin1String("read-only")) {
        // The content gives the comparison at the end something to lose; an empty file would look
        // the same after being emptied.
        writeBytes(path, "kept");
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    } else if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        QSKIP("making a device node needs an administrator's rights");
    }
    // Taken before the run and compared after it, so the thing must be neither written to nor
    // replaced by an ordinary file.
    const QByteArray before = whatLiesAt(path);
    // The map is computed before the output is tried, so the CSV rows are refused for their target
    // and not for want of a map.
    const Outcome outcome = splmap(mapped() + QStringList{option, path});
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.err.startsWith(QStringLiteral("Warning: ") + QDir::toNativeSeparators(path) + ": "),
             qPrintable(outcome.err));
    QCOMPARE(whatLiesAt(path), before);
}

namespace {

// The design's keys beyond the 66 a save writes: none, or a box type with the box-by-box model and its
// options, so that a failed save is seen to keep those too.
void addProjectKeyRows()
{
    // Shared by the tests of a full disk and of a file size limit, so both protect the short
    // classic project and the longer one with further keys.
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("the classic design") << QStringList();
    QTest::newRow("a box type, the box-by-box model and options")
        << QStringList{"--box-type",    "Medium 10-inch line box",
                       "--model",       "box",
                       "--frequencies", "5",
                       "--map-style",   "points",
                       "--palette",     "cividis",
                       "--ear",         "1.2",
                       "--air",         "25:40"};
}

} // namespace

void TestSplmap::fullDiskKeepsTheProject_data()
{
    addProjectKeyRows();
}

void TestSplmap::fullDiskKeepsTheProject()
{
    QFETCH(QStringList, keys);
    const SmallTmpfs disk;
    // Without a small disk of its own the test cannot run, and it is skipped with the reason the
    // helper gives.
    if (!disk.mounted())
        QSKIP(qPrintable(disk.reason()));
    const QString project = disk.filePath(QStringLiteral("hall.ini"));
    // Saved with a distance of 9 while there is room; the second run tries 8. The two projects
    // differ, so an unchanged file proves that the second was not written, even in part.
    QCOMPARE(splmap(QStringList{"--new", "--distance", "9"} + keys + QStringList{"--save", project}).status,
             0);
    const QByteArray before = readBytes(project);
    if (!keys.isEmpty())
        QVERIFY(before.contains("\r\nBoxType=") && before.contains("\r\nModel=box\r\n"));
    // Filled only after the first save, which needs the room itself.
    disk.fill();
    const Outcome outcome =
        splmap(QStringList{"--new", "--distance", "8"} + keys + QStringList{"--save", project});
    QCOMPARE(outcome.status, 1);
    QCOMPARE(outcome.err,
             QStringLiteral("Warning: %1: The disk is full\n").arg(QDir::toNativeSeparators(project)));
    QCOMPARE(readBytes(project), before);
}

void TestSplmap::fileSizeLimitKeepsTheProject_data()
{
    addProjectKeyRows();
}

void TestSplmap::fileSizeLimitKeepsTheProject()
{
    QFETCH(QStringList, keys);
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("good.ini"));
    QCOMPARE(splmap(smallDesign + keys + QStringList{"--save", project}).status, 0);
    const QByteArray before = readBytes(project);
    // The limit set below is 512 bytes, so the project must be larger than that for the second
    // save to run into it.
    QVERIFY(before.size() > 512);
    // The tool itself must survive the limit's signal: the child keeps its default action.
    const Outcome outcome = splmap({project, "--save", project}, QString(), [](QProcess& process, auto&) {
        // This function runs in the child between fork and exec, so the limit holds for the tool
        // and not for the test. At that point only calls that are safe after a fork belong here,
        // such as setrlimit.
        process.setChildProcessModifier([] {
            const struct rlimit limit = {512, 512};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    });
    // By default the signal for a file beyond the limit ends the process, which would read as -1.
    // A status of 1 with a message shows that the tool met the limit as an ordinary write error.
    QCOMPARE(outcome.status, 1);
    QCOMPARE(outcome.err, QStringLiteral("Warning: %1: The file is larger than this system allows\n")
                              .arg(QDir::toNativeSeparators(project)));
    QCOMPARE(readBytes(project), before);
}

void TestSplmap::saveAfterMapKeepsTheMap()
{
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("p.ini"));
    const QString grid = folder.filePath(QStringLiteral("grid.csv"));
    // The save stands between the map and the export. If saving dropped the map, "--csv" would be
    // refused as in exportsNeedAMap.
    const Outcome outcome = splmap(mapped() + QStringList{"--save", project, "--csv", grid});
    QCOMPARE(outcome.status, 0);
    QVERIFY(readBytes(project).startsWith("[Default]"));
    QVERIFY(readBytes(grid).count('\n') > 1000);
}

void TestSplmap::runsWithoutADisplay()
{
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("side.png"));
    // The suite runs every test offscreen; the tool must choose that platform itself.
    const Outcome outcome = splmap({"--new", "--distance", "6", "--png", png}, QString(),
                                   [](QProcess&, QProcessEnvironment& env) {
                                       // The environment asks for a platform that needs a display,
                                       // and the two lines after it take the display away. A tool
                                       // that obeyed would fail to start.
                                       env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
                                       env.remove(QStringLiteral("DISPLAY"));
                                       env.remove(QStringLiteral("WAYLAND_DISPLAY"));
                                   });
    QCOMPARE(outcome.status, 0);
    QCOMPARE(QImage(png).size(), QSize(621, 293));
}

void TestSplmap::csvUsesTheCFormUnderEveryLocale()
{
    // Without the locale the tool would fall back to the C form, and the test would pass without
    // having tried a decimal comma.
    if (!localeIsInstalled("de_DE.UTF-8"))
        QSKIP("the de_DE.UTF-8 locale is not generated here (make deps generates it)");
    QTemporaryDir folder;
    const QString grid = folder.filePath(QStringLiteral("grid.csv"));
    const QString audience = folder.filePath(QStringLiteral("audience.csv"));
    const Outcome outcome = splmap(mapped() + QStringList{"--csv", grid, "--audience-csv", audience},
                                   QString(), [](QProcess&, QProcessEnvironment& env) {
                                       // Replaces the English locale, because this function is
                                       // called after `prepare` has set it.
                                       env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
                                       env.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
                                   });
    QCOMPARE(outcome.status, 0);
    for (const auto& [path, fields] : {std::pair{grid, 5}, std::pair{audience, 5}}) {
        const QList<QByteArray> lines = readBytes(path).split('\n');
        QVERIFY(lines.size() > 100);
        for (qsizetype i = 1; i < lines.size() - 1; i += 97) {
            // A decimal comma would add to the count: a line of five fields has exactly four
            // commas, while a level written "98,5" would make it five.
            QCOMPARE(lines.at(i).count(','), fields - 1);
            QVERIFY2(lines.at(i).contains('.'), lines.at(i).constData());
        }
    }
}

namespace {

// The summary line of area 1.
QString areaLine(const QString& out)
{
    // The first line that fits is returned, and an empty text when there is none. The line of a
    // sweep's average begins with "Average" and is not taken.
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Area 1 ")))
            return line;
    return {};
}

} // namespace

void TestSplmap::mapOptionsChangeThePictureAndTheFigures()
{
    QTemporaryDir folder;
    // Gives back the outcome and the picture of the same run. The options stand between the design
    // and the map, and 8000 Hz is used because air takes away much more level there than at low
    // frequencies.
    auto run = [&](const QStringList& options, const QString& name) {
        const QString png = folder.filePath(name);
        const Outcome outcome =
            splmap(smallDesign + options + QStringList{"--band", "8000", "--map", "--png", png});
        return std::pair{outcome, QImage(png)};
    };
    const auto [plain, plainPicture] = run({}, QStringLiteral("plain.png"));
    QCOMPARE(plain.status, 0);
    // The defaults given out loud change nothing.
    const auto [defaults, defaultsPicture] =
        run({"--map-style", "bands", "--palette", "classes", "--air", "off", "--ear", "0"}, "defaults.png");
    // Equality in both the figures and the picture pins the defaults: bands, classes, no air and
    // an ear height of 0.
    QCOMPARE(defaults.out, plain.out);
    QCOMPARE(defaultsPicture, plainPicture);
    // The points and a palette change the picture, not the figures.
    const auto [points, pointsPicture] =
        run({"--map-style", "points", "--palette", "cividis", "--levels", "80:120"}, "points.png");
    QCOMPARE(points.status, 0);
    QCOMPARE(points.out, plain.out);
    QVERIFY(pointsPicture != plainPicture);
    // Painted in Cividis's own colours: dark blue to yellow, never the classes' pure ones.
    int cividis = 0;
    // The same part of the picture as in pictureShowsTheMap, right of the axis and above the
    // lowest rows.
    for (int y = 0; y < 270; ++y)
        for (int x = 100; x < pointsPicture.width(); ++x)
            for (int i = 0; i < 256; ++i)
                if (pointsPicture.pixel(x, y) == render::paletteColour(model::MapPalette::Cividis, i)) {
                    // The search stops at the first palette entry that matches, so a pixel counts
                    // once even if the palette holds one colour twice.
                    ++cividis;
                    break;
                }
    QVERIFY2(cividis > 10000, qPrintable(QString::number(cividis)));
    // The air takes level away at 8 kHz; the ear height moves the points read.
    const auto [air, airPicture] = run({"--air", "20:50"}, "air.png");
    QCOMPARE(air.status, 0);
    QVERIFY2(areaLine(air.out) != areaLine(plain.out), qPrintable(air.out));
    const auto [ear, earPicture] = run({"--ear", "1.2"}, "ear.png");
    QCOMPARE(ear.status, 0);
    // Only area 1's line is compared, the small design having one area.
    QVERIFY2(areaLine(ear.out) != areaLine(plain.out), qPrintable(ear.out));
    QVERIFY(earPicture != plainPicture); // the dashed listening line
}

void TestSplmap::mapOptionsTravelInTheProject()
{
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("hall.ini"));
    QCOMPARE(splmap(smallDesign + QStringList{"--map-style", "points", "--palette", "inferno", "--air",
                                              "12.5:70", "--ear", "1.2", "--save", project})
                 .status,
             0);
    // The keys of the options are expected right after the section header, ahead of the design's
    // own, and with the values in the form given on the command line.
    const QByteArray saved = readBytes(project);
    QVERIFY2(saved.startsWith(
                 "[Default]\r\nEarHeight=1.2\r\nAir=12.5:70\r\nPalette=inferno\r\nMapStyle=points\r\n"),
             saved.constData());
    // Loaded and saved again with the defaults: the 66 keys alone.
    QCOMPARE(
        splmap({"--load", project, "--map-style", "bands", "--air", "off", "--ear", "0", "--save", project})
            .status,
        0);
    QVERIFY(!readBytes(project).contains("EarHeight"));
    QVERIFY(!readBytes(project).contains("MapStyle"));
    // 67 line breaks are the header and the 66 keys. The palette was not set back in that run, so
    // the count also shows that returning to the class bands removes its key.
    QCOMPARE(readBytes(project).count("\r\n"), 67);
}

namespace {

// The levels of an --audience-csv file by the seat's x, as written.
QMap<QString, QString> seatLevels(const QString& path)
{
    QMap<QString, QString> levels;
    // The header is skipped, and so is the empty piece after the last line break, which does not
    // have five fields. Position and level stay as text, so that comparing two files compares
    // every digit written.
    const QList<QByteArray> lines = readBytes(path).split('\n');
    for (const QByteArray& line : lines.mid(1)) {
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() == 5 && fields.at(0) != "average")
            levels.insert(QString::fromLatin1(fields.at(2)), QString::fromLatin1(fields.at(4)));
    }
    return levels;
}

} // namespace

// 8 boxes at 10 m, tilted 8 degrees, each splayed 1 degree, one flat area from the hanging point, 4 kHz: the
// classic map is turned by a share of the tilt that depends on the audience's far end, so a seat's level
// moves when only the area's length does. Box by box, every seat keeps its level to the last bit.
void TestSplmap::boxByBoxSeatsDoNotFollowTheAudiencesFarEnd()
{
    QTemporaryDir folder;
    QStringList hang = {"--new", "--distance", "10", "--boxes", "8", "--angle", "1=8"};
    // Box 1 has the tilt of 8 degrees from the list above; boxes 2 to 8 get their splay of 1
    // degree here.
    for (int k = 2; k <= 8; ++k)
        hang << "--angle" << QStringLiteral("%1=1").arg(k);
    // Only the model and the length of the area change from call to call. A run that fails gives
    // an empty map of seats, which the size checks below turn into a failure.
    auto seats = [&](const QStringList& model, const QString& length) {
        const QString csv = folder.filePath(model.join(QString()) + length + QStringLiteral(".csv"));
        const Outcome outcome = splmap(hang + model +
                                       QStringList{"--area", "1=0:" + length + ":0:0", "--band", "4000",
                                                   "--map", "--audience-csv", csv});
        return outcome.status == 0 ? seatLevels(csv) : QMap<QString, QString>();
    };
    const QMap<QString, QString> shortBox = seats({"--model", "box"}, QStringLiteral("35"));
    const QMap<QString, QString> longBox = seats({"--model", "box"}, QStringLiteral("95"));
    // More than 50 seats, and more in the long area than in the short one: without this the loop
    // could run over nothing and pass.
    QVERIFY(shortBox.size() > 50);
    QVERIFY(longBox.size() > shortBox.size());
    for (auto seat = shortBox.cbegin(); seat != shortBox.cend(); ++seat) {
        // The seat must be found under exactly the same text for x, so the positions of the seats
        // must not depend on the area's length either.
        QVERIFY2(longBox.contains(seat.key()), qPrintable(seat.key()));
        QCOMPARE(longBox.value(seat.key()), seat.value());
    }
    // The fixture shows the fault: the classic model's seats move by dBs between the two lengths.
    const QMap<QString, QString> shortClassic = seats({}, QStringLiteral("35"));
    const QMap<QString, QString> longClassic = seats({}, QStringLiteral("95"));
    // Gathers the largest change among the seats both classic maps share; a seat with an empty
    // level is left out, as it has no number to compare.
    double largest = 0;
    for (auto seat = shortClassic.cbegin(); seat != shortClassic.cend(); ++seat)
        if (longClassic.contains(seat.key()) && !seat.value().isEmpty())
            largest = std::max(largest,
                               std::abs(seat.value().toDouble() - longClassic.value(seat.key()).toDouble()));
    // The classic map must move by more than 10 dB. This gives the equality above its meaning: the
    // chosen hang is one where the length of the area does make a difference to a model that
    // follows it.
    QVERIFY2(largest > 10, qPrintable(QString::number(largest)));
}

// The model and its count travel in the project only while the map is computed box by box.
void TestSplmap::modelTravelsInTheProject()
{
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("hall.ini"));
    const QString csv = folder.filePath(QStringLiteral("grid.csv"));
    // Used after four different designs. Each run writes the same file anew, so the bytes of one
    // run must be read before the next one starts.
    const QStringList boxMap = {"--band", "2000", "--map", "--csv", csv};
    QCOMPARE(
        splmap(smallDesign + QStringList{"--model", "box", "--frequencies", "3", "--save", project} + boxMap)
            .status,
        0);
    const QByteArray grid = readBytes(csv);
    QVERIFY2(readBytes(project).startsWith("[Default]\r\nFrequenciesPerBand=3\r\nModel=box\r\n"),
             readBytes(project).constData());
    // Loaded, the same model and count give the same grid.
    QCOMPARE(splmap(QStringList{"--load", project} + boxMap).status, 0);
    // The project alone brings back the model and its count, as no model is given on this command
    // line.
    QCOMPARE(readBytes(csv), grid);
    // Back to the classic model: the 66 keys alone, and the classic grid.
    QCOMPARE(splmap({"--load", project, "--model", "classic", "--save", project}).status, 0);
    QVERIFY(!readBytes(project).contains("Model"));
    QVERIFY(!readBytes(project).contains("Frequencies"));
    QCOMPARE(readBytes(project).count("\r\n"), 67);
    // The project now holds the classic model, so its grid must equal that of the small design
    // built anew from its options.
    QCOMPARE(splmap(QStringList{"--load", project} + boxMap).status, 0);
    const QByteArray classic = readBytes(csv);
    QCOMPARE(splmap(smallDesign + boxMap).status, 0);
    QCOMPARE(readBytes(csv), classic);
    // The two models give different grids here; if they did not, the equal grids above would not
    // show that the model had been loaded.
    QVERIFY(classic != grid);
}

// A box's gain, delay and polarity move the box-by-box figures and leave the classic ones, and travel in
// the project only for the boxes they change.
void TestSplmap::drivesChangeOnlyTheBoxByBoxFigures()
{
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("hall.ini"));
    const QStringList map = {"--band", "1000", "--map"};
    // One change for each of three boxes: box 1 gets 6 dB less, box 8 a delay of 0.4 and box 4 the
    // reversed polarity.
    const QStringList drives = {"--gain", "1=-6", "--delay", "8=0.4", "--polarity", "4=-"};
    const Outcome classic = splmap(smallDesign + map);
    const Outcome classicDriven = splmap(smallDesign + drives + map);
    QCOMPARE(classicDriven.status, 0);
    // The classic model takes no notice of the drives: all three together leave its output the
    // same to the last character.
    QCOMPARE(classicDriven.out, classic.out);
    const Outcome box = splmap(smallDesign + QStringList{"--model", "box"} + map);
    // Each drive is tried by itself, so one that had no effect could not hide behind the other
    // two.
    for (const QStringList& drive :
         {QStringList{"--gain", "1=-6"}, QStringList{"--delay", "8=0.4"}, QStringList{"--polarity", "4=-"}}) {
        const Outcome driven = splmap(smallDesign + QStringList{"--model", "box"} + drive + map);
        QCOMPARE(driven.status, 0);
        QVERIFY2(areaLine(driven.out) != areaLine(box.out), qPrintable(drive.join(' ')));
    }
    // Put back, the box plays as before.
    const Outcome undone = splmap(
        smallDesign +
        QStringList{"--model", "box", "--polarity", "4=-", "--polarity", "4=+", "--gain", "1=0"} + map);
    // A polarity reversed and put back, and a gain set to 0, must be the same as no drive at all,
    // not merely close to it.
    QCOMPARE(undone.out, box.out);
    QCOMPARE(splmap(smallDesign + drives + QStringList{"--save", project}).status, 0);
    const QByteArray saved = readBytes(project);
    QVERIFY2(saved.startsWith("[Default]\r\nDelay8=0.4\r\nPolarity4=-\r\nGain1=-6\r\n"), saved.constData());
    // The header and the 66 keys give 67, and one key for each of the three changed boxes makes
    // 70. Boxes without a change add no key.
    QCOMPARE(saved.count("\r\n"), 70);
    // Loaded, the drives give the same box-by-box figures.
    const Outcome reloaded = splmap(QStringList{"--load", project, "--model", "box"} + map);
    const Outcome typed = splmap(smallDesign + drives + QStringList{"--model", "box"} + map);
    QCOMPARE(reloaded.out, typed.out);
}

void TestSplmap::projectsUnderPersianDigitsRoundTrip()
{
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first.ini"));
    const QString second = folder.filePath(QStringLiteral("second.ini"));
    // This locale writes numbers with Persian digits, both for what the tool shows and for what it
    // reads, unless the code asks for another form.
    const Adjust persian = [](QProcess&, QProcessEnvironment& env) {
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("fa_IR.UTF-8"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("fa_IR.UTF-8"));
    };
    QCOMPARE(splmap(smallDesign + QStringList{"--angle", "2=3", "--save", first}, QString(), persian).status,
             0);
    const QByteArray bytes = readBytes(first);
    // A character that the file's one-byte encoding lacks turns into a question mark when
    // converted, so one in the file would be a digit lost.
    QVERIFY2(!bytes.contains('?'), bytes.constData());
    // The splay of box 2 must stand in ASCII digits, so that the project can be opened under any
    // other locale.
    QVERIFY(bytes.contains("\r\nLastAngle2=3\r\n"));
    QCOMPARE(splmap({first, "--save", second}, QString(), persian).status, 0);
    // Loaded and saved under the same locale, the bytes stay the same, so the digits are also read
    // back as they were written.
    QCOMPARE(readBytes(second), bytes);
}

void TestSplmap::textTheFileCannotHoldIsRefused()
{
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("p.ini"));
    const Outcome outcome = splmap(
        {"--new", "--project", QString::fromUtf8("\u0141\u00f3d\u017a \U0001F3B5"), "--save", project});
    // The message lists only the characters that do not fit: the ó of the same word has a place in
    // the encoding and is not named. The note sign is named as one character although a QString
    // holds it as two units.
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.err.startsWith(
                 QString::fromUtf8("Warning: The project file cannot hold \u0141, \u017a, \U0001F3B5.")),
             qPrintable(outcome.err));
    QVERIFY(!QFile::exists(project));
}

void TestSplmap::saveOverASharedFileKeepsItsGroupAndNamesItsOwner_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("arguments"); // run in the file's folder by a member of its group
    QTest::addColumn<QByteArray>("written");    // what the file holds afterwards
    QTest::newRow("a project saved") << "team.ini" << QStringList{"--load", "team.ini", "--distance",
                                                                  "7",      "--save",   "team.ini"}
                                     << QByteArray("Text13=7\r\n");
    QTest::newRow("an audience CSV written")
        << "team.csv"
        << QStringList{"--load", "team.ini", "--band", "1000", "--map", "--audience-csv", "team.csv"}
        << QByteArray("band_hz,area,x,y,level_db\n");
}

void TestSplmap::saveOverASharedFileKeepsItsGroupAndNamesItsOwner()
{
    QFETCH(QString, file);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, written);
    // The test changes owners and switches to another user, so it is skipped with the helper's
    // reason where that cannot be done.
    if (const QString why = scratch::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    // The administrator's files, writable by a group the scratch user is in, in a folder of theirs.
    QTemporaryDir folder;
    // A temporary folder is open to its owner alone. Given to the scratch user, it lets the tool
    // run inside it and create and replace files there.
    QCOMPARE(::chown(QFile::encodeName(folder.path()).constData(), scratch::user, scratch::primaryGroup), 0);
    const QString project = folder.filePath(QStringLiteral("team.ini"));
    const QString path = folder.filePath(file);
    // The first run is still the administrator's and writes the project in both rows; the CSV row
    // also needs the file that is to be overwritten.
    QStringList setUp = mapped() + QStringList{"--save", project};
    if (path != project)
        setUp << "--audience-csv" << path;
    QCOMPARE(splmap(setUp).status, 0);
    const QByteArray name = QFile::encodeName(path);
    // The file now belongs to root and to the scratch user's second group, and the mode below
    // gives that group the right to write. Only this membership lets the tool write over it.
    QCOMPARE(::chown(name.constData(), 0, scratch::secondGroup), 0);
    QCOMPARE(::chmod(name.constData(), 0660), 0);

    const Outcome outcome = splmap(arguments, folder.path(), [](QProcess& process, QProcessEnvironment&) {
        // The change of user happens in the child before the tool is started, so the test keeps
        // its own rights. If it fails, _exit leaves without running the test's own exit handlers,
        // and 99 is a status no check expects.
        process.setChildProcessModifier([] {
            if (!scratch::become())
                ::_exit(99);
        });
    });
    // The name in the message is the relative one from the command line. The warning is the whole
    // of standard error and does not change the status, which stays 0.
    QCOMPARE(outcome.err, QStringLiteral("Warning: %1 now belongs to you; it belonged to root\n").arg(file));
    QCOMPARE(outcome.status, 0);
    struct stat now;
    QCOMPARE(::stat(name.constData(), &now), 0);
    // The owner has changed, as the message says, while the group and the mode are those set
    // before the run: colleagues in the group can still read and write the file.
    QCOMPARE(now.st_uid, scratch::user);
    QCOMPARE(now.st_gid, scratch::secondGroup);
    // The mask drops the bits for the kind of file and keeps the permissions with the three
    // special bits, so a special bit that appeared would fail the test as well.
    QCOMPARE(int(now.st_mode & 07777), 0660);
    QVERIFY(readBytes(path).contains(written));
}

void TestSplmap::noArgumentsPrintTheUsage()
{
    const Outcome outcome = splmap({});
    QCOMPARE(outcome.status, 2);
    // The usage goes to standard error, not to standard output, where a script might take it for
    // results.
    QCOMPARE(outcome.out, QString());
    QCOMPARE(outcome.err, QStringLiteral("Usage: splmap [ACTION]...\nTry 'splmap --help'.\n"));
}

void TestSplmap::statusSaysWhetherTheOutputWasWritten_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fullOutput"); // else a full standard error
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");
    // Only the start of the message is given, as the reason after it is the system's own text.
    const QString outputLost = QStringLiteral("splmap: The standard output could not be written: ");
    QTest::newRow("a map's figures") << mapped() << true << 1 << outputLost;
    QTest::newRow("the help") << QStringList{"--help"} << true << 1 << outputLost;
    QTest::newRow("the version") << QStringList{"--version"} << true << 1 << outputLost;
    // With room on standard error the same kind of run ends with 0, as in
    // warningThatRefusesNothingGoesOn. Here the warning is lost, and the status is what is left to
    // say so.
    QTest::newRow("a warning of a run that goes on")
        << QStringList{"--new", "--distance", "6", "--area", "1=5:20:2:0"} << false << 1 << QString();
    // A lost message does not replace the reason for stopping: a refusal keeps its 1, and the
    // usage error in the row below its 2.
    QTest::newRow("a refusal stays a refusal") << QStringList{"--boxes", "4"} << false << 1 << QString();
    QTest::newRow("a usage error stays a usage error")
        << QStringList{"--frobnicate"} << false << 2 << QString();
}

void TestSplmap::statusSaysWhetherTheOutputWasWritten()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, fullOutput);
    QFETCH(int, status);
    QFETCH(QString, err);
    // On this device every write fails as on a full disk, so no disk has to be filled and no
    // special rights are needed.
    const QString full = QStringLiteral("/dev/full");
    if (!QFileInfo::exists(full))
        QSKIP("this system has no /dev/full");
    const Outcome outcome = splmap(arguments, {}, [&](QProcess& process, QProcessEnvironment&) {
        if (fullOutput)
            process.setStandardOutputFile(full);
        else
            process.setStandardErrorFile(full);
    });
    QCOMPARE(outcome.status, status);
    // In the other rows standard error went to the device, so there is no text here to check.
    if (fullOutput)
        QVERIFY2(outcome.err.startsWith(err), qPrintable(outcome.err));
}

void TestSplmap::argumentsThatAreNoTextAreRefused_data()
{
    QTest::addColumn<QString>("arguments"); // as a shell reads them
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QByteArray>("written"); // the name of the one file the run leaves, if any
    // printf turns the octal \377 into the byte FF, which is no character. The name is argument 5
    // after "--new", "--distance", "6" and "--save", and the message shows the byte as \xff.
    QTest::newRow("a file name with a byte of no character")
        << "--new --distance 6 --save \"$(printf 'new\\377.ini')\"" << 2
        << "splmap: argument 5 is not text in this system's encoding: new\\xff.ini\nTry 'splmap --help'.\n"
        << QByteArray();
    // Octal 351 is the byte E9. The text is argument 3 here, and the save at the end of the line
    // must not take place.
    QTest::newRow("a project name in another encoding")
        << "--new --project \"$(printf 'Sala \\351')\" --distance 6 --save hall.ini" << 2
        << "splmap: argument 3 is not text in this system's encoding: Sala \\xe9\nTry 'splmap --help'.\n"
        << QByteArray();
    // Qt takes file names as UTF-8 whatever the locale, so such a name is text and keeps its bytes.
    QTest::newRow("a file name in UTF-8") << "--new --distance 6 --save \"$(printf 'Sal\\303\\251.ini')\""
                                          << 0 << QString() << QByteArray("Sal\xc3\xa9.ini");
}

void TestSplmap::argumentsThatAreNoTextAreRefused()
{
    QFETCH(QString, arguments);
    QFETCH(int, status);
    QFETCH(QString, err);
    QFETCH(QByteArray, written);
    const QTemporaryDir folder;
    const Outcome outcome = splmapFromShell(arguments, folder.path());
    QCOMPARE(outcome.err, err);
    QCOMPARE(outcome.status, status);
    // A refused line must leave the folder empty, and an accepted one exactly the named file. The
    // comparison is made on the bytes of the names, not on text that has been decoded.
    const QByteArrayList names = written.isEmpty() ? QByteArrayList() : QByteArrayList{written};
    QByteArrayList found;
    for (const QString& entry : QDir(folder.path()).entryList(QDir::Files))
        found << QFile::encodeName(entry);
    QCOMPARE(found, names);
}

// The built-in types, then those of the folder the window's settings remember; a refused box file is said
// on standard error and lists nothing.
void TestSplmap::listsEveryBoxType()
{
    const QTemporaryDir home;
    const QString boxes = home.filePath(QStringLiteral("boxes"));
    QVERIFY(QDir().mkpath(boxes));
    // A copy of a built-in type with its name and splays changed. The front, the tilts and the
    // level are therefore known: the last line of the list repeats those of the compact box.
    model::BoxType house = *model::builtInBoxType(QStringLiteral("Compact 8-inch line box"));
    house.name = QStringLiteral("House box");
    // The smallest splay, the step and the largest, which the list prints as "0:0.25:8".
    house.splays = {0, 0.25, 8};
    QVERIFY(io::saveBoxFile(boxes + QStringLiteral("/house.json"), house));
    // Valid JSON, but an array where an object is needed, so the file is refused for its shape and
    // not for its syntax.
    writeBytes(boxes + QStringLiteral("/broken.json"), "[]");
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("config/splmapping"))));
    writeBytes(home.filePath(QStringLiteral("config/splmapping/splmapping.conf")),
               "[boxTypes]\nfolder=" + boxes.toUtf8() + "\n");
    const Outcome outcome = splmap({"--box-types"}, QString(), [&](QProcess&, QProcessEnvironment& env) {
        // Points the tool at the settings written above, which keeps the user's own settings and
        // box files out of the list.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    });
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out,
             QStringLiteral(
                 "Classic 0.32 m: front 0.32 m, splays 0:1:6, tilt 0:1:20, 127.0 dB at 1 m\n"
                 "Compact 8-inch line box: front 0.24 m, splays 0:1:10, tilt 0:1:20, 128.0 dB at 1 m\n"
                 "Medium 10-inch line box: front 0.29 m, splays 0:0.5:10, tilt 0:0.5:20, 131.0 dB at 1 m\n"
                 "Large 12-inch line box: front 0.36 m, splays 0:0.5:10, tilt 0:0.5:20, 135.0 dB at 1 m\n"
                 "House box: front 0.24 m, splays 0:0.25:8, tilt 0:1:20, 128.0 dB at 1 m\n"));
    QCOMPARE(outcome.err,
             QStringLiteral("splmap: %1/broken.json: The box type is not a JSON object.\n").arg(boxes));
}

void TestSplmap::areaWithoutPointsIsNamedInItsPlace()
{
    // Area 1 of no length lies between two grid columns: it has no point, beyond the map or within it.
    QTemporaryDir folder;
    const QString single = folder.filePath(QStringLiteral("single.csv"));
    const QString swept = folder.filePath(QStringLiteral("swept.csv"));
    // Two areas, the first of length 0 and the second from 10 to 15 m, so that points do exist
    // after the area that has none.
    const QStringList arguments =
        smallDesign + QStringList{"--areas", "2", "--area", "1=5:0:0:2", "--area", "2=10:5:0:1"};
    // Each export takes what was computed last before it: the first file gets the single map of
    // 1000 Hz, the second the sweep.
    const Outcome outcome = splmap(mapped(arguments) + QStringList{"--audience-csv", single, "--bands",
                                                                   "500,2000", "--audience-csv", swept});
    QCOMPARE(outcome.status, 0);
    const QStringList lines = outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two areas make two lines for the single map, four for the two bands and two for the average:
    // eight in all. Area 1 keeps its line in each group.
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines[0], QStringLiteral("Area 1 at 1000 Hz: no audience points"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("Area 2 at 1000 Hz: ")), qPrintable(lines[1]));
    QCOMPARE(lines[2], QStringLiteral("Area 1 at 500 Hz: no audience points"));
    QCOMPARE(lines[6], QStringLiteral("Average over 2 bands (500\u20132000 Hz): Area 1: no audience points"));
    QVERIFY2(lines[7].startsWith(QStringLiteral("Average over 2 bands (500\u20132000 Hz): Area 2: ")),
             qPrintable(lines[7]));
    // In the levels, a line with no point in the area's place, before area 2's points.
    const QList<QByteArray> rows = readBytes(single).split('\n');
    // The four commas stay, so the line still has five fields, with band and area filled and the
    // point and its level empty.
    QCOMPARE(rows[1], QByteArray("1000,1,,,"));
    QVERIFY2(rows[2].startsWith("1000,2,"), rows[2].constData());
    const QByteArray sweep = readBytes(swept);
    for (const char* band : {"500", "2000", "average"})
        QVERIFY2(sweep.contains(QByteArray("\n") + band + ",1,,,\n" + band + ",2,"), band);
}

void TestSplmap::repeatedBandsAreComputedOnce_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("lines"); // on standard output
    // Two different bands give two maps and their average, so three lines; the search prints its
    // one summary whatever the number of bands.
    QTest::newRow("sweep") << "--bands" << 3;
    QTest::newRow("auto splay") << "--auto-splay" << 1;
}

void TestSplmap::repeatedBandsAreComputedOnce()
{
    QFETCH(QString, option);
    QFETCH(int, lines);
    // The same band ten thousand times, then another: two maps (one search over two bands), one warning.
    QStringList bands(10000, QStringLiteral("1000"));
    // The last entry repeats 1000 after another band, so duplicates must be found across the whole
    // list and not just next to each other.
    bands << QStringLiteral("2000") << QStringLiteral("1000");
    // The small search the auto splay makes with them; the sweep ignores them.
    const Outcome outcome =
        splmap(smallDesign + QStringList{"--keep-tilt", "--max-splay", "1", "--allow-misses", option,
                                         bands.join(QLatin1Char(','))});
    QCOMPARE(outcome.status, 0);
    const QStringList out = outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(out.size(), lines);
    if (option == QLatin1String("--bands")) {
        QVERIFY2(out[0].startsWith(QStringLiteral("Area 1 at 1000 Hz: ")), qPrintable(out[0]));
        QVERIFY2(out[1].startsWith(QStringLiteral("Area 1 at 2000 Hz: ")), qPrintable(out[1]));
        QVERIFY2(out[2].startsWith(QStringLiteral("Average over 2 bands (1000\u20132000 Hz): Area 1: ")),
                 qPrintable(out[2]));
    } else {
        QVERIFY2(out[0].startsWith(QStringLiteral("Auto splay over 1000, 2000 Hz by the box-by-box model: ")),
                 qPrintable(out[0]));
    }
    // One warning for the band, however often it was repeated, and nothing else on standard error.
    QCOMPARE(outcome.err,
             QStringLiteral("Warning: %1: 1000 Hz given more than once, computed once\n").arg(option));
}

void TestSplmap::signalDuringAWriteLeavesEveryOutputWhole_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("interrupt") << int(SIGINT);
    QTest::newRow("terminate") << int(SIGTERM);
}

void TestSplmap::signalDuringAWriteLeavesEveryOutputWhole()
{
    QFETCH(int, signal);
    // A fine map makes a grid of some megabytes, written piece by piece after a small project.
    const auto arguments = [](const QTemporaryDir& folder) {
        // The project is written first and the grid second. The same options serve both runs, each
        // in its own folder, so the files of the run left alone can stand as the complete ones.
        return mapped(smallDesign + QStringList{"--resolution", "0.1"}) +
               QStringList{"--save", folder.filePath(QStringLiteral("hall.ini")), "--csv",
                           folder.filePath(QStringLiteral("grid.csv"))};
    };
    QTemporaryDir whole;
    QCOMPARE(splmap(arguments(whole)).status, 0);
    QTemporaryDir folder;
    const QString grid = folder.filePath(QStringLiteral("grid.csv"));
    // The grid exists beforehand and the project does not, so the test covers both replacing a
    // file and making a new one.
    writeBytes(grid, "row,column,x,y,level_db\n1,1,0,0,90\n");
    QProcess process;
    // Started by hand and not through `splmap`, which would wait for the end and leave no moment
    // to send a signal.
    prepare(process, arguments(folder));
    process.start();
    QVERIFY(process.waitForStarted());
    // Watched until the first output is open, however long the map takes on a loaded machine.
    const QDeadlineTimer patience(600000);
    // Looks every five milliseconds. The wait also lets QProcess notice that the child has ended,
    // without which its state would stay at running.
    while (process.state() == QProcess::Running && !writesInto(process.processId(), folder.path()) &&
           !patience.hasExpired())
        process.waitForFinished(5);
    // A run that finished first has tested nothing, so this is a failure and not a pass.
    QVERIFY2(process.state() == QProcess::Running, "the run ended before a write could be interrupted");
    QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signal), 0);
    QVERIFY(process.waitForFinished(60000));
    // Each output as it was, or complete; nothing else left in the folder.
    const QByteArray project = readBytes(folder.filePath(QStringLiteral("hall.ini")));
    // "<unreadable>" is the text compared when there is no project, which is right if the signal
    // came before it was in place. A part of the project is accepted in no case.
    QVERIFY(project == "<unreadable>" || project == readBytes(whole.filePath(QStringLiteral("hall.ini"))));
    const QByteArray levels = readBytes(grid);
    QVERIFY(levels == "row,column,x,y,level_db\n1,1,0,0,90\n" ||
            levels == readBytes(whole.filePath(QStringLiteral("grid.csv"))));
    // Hidden and special entries are listed as well, so a temporary file left behind under a
    // dotted name would be seen.
    QStringList left =
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The project may or may not be there, so it is taken off the list if present; the grid was
    // there from the start and must remain.
    left.removeOne(QStringLiteral("hall.ini"));
    QCOMPARE(left, QStringList{QStringLiteral("grid.csv")});
}

// A type by its name or its box file: the half-degree splay is picked from its list and the project holds
// the type whole; a project of it opens again with no box file at hand.
void TestSplmap::boxTypeByNameOrFile()
{
    const QTemporaryDir folder;
    const QString boxFile = folder.filePath(QStringLiteral("house.json"));
    model::BoxType house = *model::builtInBoxType(QStringLiteral("Medium 10-inch line box"));
    house.name = QStringLiteral("House box");
    house.splays = {0, 0.25, 8};
    QVERIFY(io::saveBoxFile(boxFile, house));
    // The named type comes first and the box file second, because the file is deleted during its
    // turn.
    for (const QString& type : {QStringLiteral("Medium 10-inch line box"), boxFile}) {
        const QString project = folder.filePath(QStringLiteral("typed.ini"));
        // The type stands before the angle: the classic type of a new design would refuse 2.5
        // degrees.
        const Outcome outcome =
            splmap(smallDesign + QStringList{"--box-type", type, "--angle", "2=2.5", "--save", project});
        QVERIFY2(outcome.status == 0, qPrintable(outcome.err));
        const QByteArray bytes = readBytes(project);
        QVERIFY(bytes.contains("\r\nangle2=2.5\r\n"));
        QVERIFY(bytes.contains("\r\nLastAngle2=2.5\r\n"));
        QVERIFY(bytes.contains("\r\nBoxType={"));
        QCOMPARE(bytes.count("\r\n"), 1 + 67); // the section's header, the 66 keys and the type
        QVERIFY(bytes.contains(type == boxFile ? "\"House box\"" : "\"Medium 10-inch line box\""));
        // The file is gone before the project is opened again, so the type can come only from the
        // project's own BoxType key.
        if (type == boxFile)
            QVERIFY(QFile::remove(boxFile));
        const QString again = folder.filePath(QStringLiteral("again.ini"));
        QCOMPARE(splmap({project, "--save", again}).status, 0);
        QCOMPARE(readBytes(again), bytes);
    }
}

void TestSplmap::lengthsInFeetGiveTheDesignInMetres_data()
{
    QTest::addColumn<QStringList>("inMetres");
    QTest::addColumn<QStringList>("inFeet");
    // One foot is 0.3048 m, so 19.68504 ft is 6.0000002 m, 16.4042 ft is 5 m, 65.6168 ft is 20 m
    // and 6.56168 ft is 2 m, to within a few millionths.
    QTest::newRow("distance and area") << smallDesign << smallDesignInFeet;
    // The unit at the end of the line must count for the lengths before it, so it is a setting of
    // the whole line and no action in the order.
    QTest::newRow("units given last")
        << smallDesign << QStringList{"--new",   "--distance", "19.68504",
                                      "--boxes", "8",          "--angle",
                                      "1=5",     "--area",     "1=16.4042:65.6168:0:6.56168",
                                      "--units", "ft"};
    QTest::newRow("resolution and map")
        << mapped(smallDesign + QStringList{"--resolution", "0.5"})
        << mapped(QStringList{"--units", "ft", "--new", "--distance", "19.68504", "--boxes", "8", "--angle",
                              "1=5", "--area", "1=16.4042:65.6168:0:6.56168", "--resolution", "1.640420"});
    // Metres named openly must be the same as no unit at all.
    QTest::newRow("metres named") << smallDesign << QStringList{"--units", "m"} + smallDesign;
}

// The same design given in feet prints the same figures and saves the same bytes: files stay in metres.
void TestSplmap::lengthsInFeetGiveTheDesignInMetres()
{
    QFETCH(QStringList, inMetres);
    QFETCH(QStringList, inFeet);
    QTemporaryDir folder;
    const QString metresFile = folder.filePath(QStringLiteral("metres.ini"));
    const QString feetFile = folder.filePath(QStringLiteral("feet.ini"));
    const Outcome metres = splmap(inMetres + QStringList{"--save", metresFile});
    const Outcome feet = splmap(inFeet + QStringList{"--save", feetFile});
    QCOMPARE(metres.status, 0);
    QCOMPARE(feet.status, 0);
    QCOMPARE(feet.err, metres.err);
    QCOMPARE(feet.out, metres.out);
    // Two files both written in feet would be equal too, so one known value is checked: the
    // distance is stored as 6, not as 19.68504.
    QVERIFY(readBytes(metresFile).contains("Text13=6"));
    QCOMPARE(readBytes(feetFile), readBytes(metresFile));
}

void TestSplmap::boxTypesListedInFeet()
{
    const QTemporaryDir home;
    const Outcome outcome =
        splmap({"--units", "ft", "--box-types"}, QString(), [&](QProcess&, QProcessEnvironment& env) {
            // The settings folder is empty, so the list holds the built-in types and does not
            // depend on the user's own.
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        });
    // 0.32 / 0.3048 is 1.05 and 0.24 / 0.3048 is 0.79. The "0.32 m" within the type's name is part
    // of the name and stays, as does the distance of 1 m for the level.
    QCOMPARE(outcome.status, 0);
    // 0.32 m and 0.24 m in feet, with two decimals.
    QVERIFY2(outcome.out.startsWith(
                 QStringLiteral("Classic 0.32 m: front 1.05 ft, splays 0:1:6, tilt 0:1:20, 127.0 dB at 1 m\n"
                                "Compact 8-inch line box: front 0.79 ft,")),
             qPrintable(outcome.out));
    // An ear height in feet is taken within its range in feet.
    const Outcome ear =
        splmap(mapped({"--units", "ft", "--ear", "9.8", "--new", "--distance", "19.68504", "--boxes", "8",
                       "--angle", "1=5", "--area", "1=16.4042:65.6168:0:6.56168"}));
    // 9.8 ft is 2.99 m. A range checked in metres against the number as typed would refuse it.
    QVERIFY2(ear.status == 0, qPrintable(ear.err));
}

// Each probe's table is printed once, at the first probe output, and each file holds every probe's lines;
// the levels are the box-by-box model's, so two seats give different figures.
void TestSplmap::probesPrintTheirTablesAndWriteTheirFiles()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The comma in the first probe's name is there for the CSV files, where such a name must be
    // put in quotes. Four outputs follow, two of them plots.
    const Outcome outcome =
        splmap(mapped(smallDesign + QStringList{"--model", "box"}) +
                   QStringList{"--probe", "Front, left=8:1.2", "--probe", "Back=24:2", "--probe-csv",
                               "probes.csv", "--arrivals-csv", "arrivals.csv", "--probe-plot", "probes.svg",
                               "--probe-plot", "probes.png"},
               folder.path());
    QVERIFY2(outcome.status == 0, qPrintable(outcome.err));
    QCOMPARE(
        outcome.out.count(QStringLiteral("Probe \"Front, left\" at x 8 m, y 1.2 m: arrivals spread over ")),
        1);
    QCOMPARE(outcome.out.count(QStringLiteral("Probe \"Back\" at x 24 m, y 2 m: arrivals spread over ")), 1);
    // One heading for each of the two probes, although four outputs ask for their figures.
    QCOMPARE(outcome.out.count(QStringLiteral("  band_hz  level_db\n")), 2);
    // The frequency is set to the right in nine places: six blanks and "100" here, four blanks and
    // "10000" below.
    QVERIFY(outcome.out.contains(QRegularExpression(QStringLiteral("\n      100 +\\d+\\.\\d\n"))));
    QVERIFY(outcome.out.contains(QRegularExpression(QStringLiteral("\n    10000 +\\d+\\.\\d\n"))));

    const QStringList probeLines =
        QString::fromUtf8(readBytes(folder.filePath(QStringLiteral("probes.csv")))).split(QLatin1Char('\n'));
    QCOMPARE(probeLines.front(), QStringLiteral("probe,kind,frequency_hz,level_db"));
    QCOMPARE(probeLines.size(), 1 + 2 * (241 + 21) + 1); // the header, each probe's lines, the last break
    // The quoted name holds a comma itself and so takes two of the four sections, leaving "single"
    // and 20 as the other two.
    QCOMPARE(probeLines.at(1).section(QLatin1Char(','), 0, 3), QStringLiteral("\"Front, left\",single,20"));
    // The header and the first probe's 241 + 21 lines come before it, so the second probe starts
    // at index 263. A name without a comma is written without quotes.
    QVERIFY(probeLines.at(1 + 241 + 21).startsWith(QLatin1String("Back,single,20,")));
    QCOMPARE(probeLines.at(1 + 241).section(QLatin1Char(','), 0, 3),
             QStringLiteral("\"Front, left\",band,100"));
    const QStringList arrivalLines =
        QString::fromUtf8(readBytes(folder.filePath(QStringLiteral("arrivals.csv"))))
            .split(QLatin1Char('\n'));
    QCOMPARE(arrivalLines.front(), QStringLiteral("probe,box,distance_m,time_ms,level_db"));
    // Eight boxes for each of two probes, with the header and the empty piece after the last
    // break: 18 pieces.
    QCOMPARE(arrivalLines.size(), 1 + 2 * 8 + 1);
    // Each box's time is its distance over the speed of sound at 20 degrees, in milliseconds.
    for (int line = 1; line <= 16; ++line) {
        // Distance and time are counted from the end of the line, since a comma in the probe's
        // name shifts the fields counted from the front.
        const QStringList fields = arrivalLines.at(line).split(QLatin1Char(','));
        const double distance = fields.at(fields.size() - 3).toDouble();
        const double time = fields.at(fields.size() - 2).toDouble();
        // The speed comes to 331.3 x sqrt(1.0732) = 343.2 m/s, so a box 10 m away arrives after
        // 29.1 ms.
        QVERIFY2(std::abs(time - distance / (331.3 * std::sqrt(1 + 20 / 273.15)) * 1000) < 1e-6,
                 qPrintable(arrivalLines.at(line)));
    }
    QVERIFY(readBytes(folder.filePath(QStringLiteral("probes.svg"))).contains("<svg"));
    const QImage picture(folder.filePath(QStringLiteral("probes.png")));
    QCOMPARE(picture.size(), QSize(960, 600));
}

// The probes are saved with the design, and a project with probes gives them to the batch tool again.
void TestSplmap::probesTravelInTheProject()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The probe is saved with the classic model, so the second run gives the model itself before
    // it asks for the probe's output.
    const Outcome saved =
        splmap(smallDesign + QStringList{"--probe", "Mix=18.5:1.2", "--save", "p.ini"}, folder.path());
    QVERIFY2(saved.status == 0, qPrintable(saved.err));
    QVERIFY(readBytes(folder.filePath(QStringLiteral("p.ini"))).contains("\r\nProbe1=Mix:18.5:1.2\r\n"));
    const Outcome loaded = splmap({"p.ini", "--model", "box", "--probe-csv", "p.csv"}, folder.path());
    QVERIFY2(loaded.status == 0, qPrintable(loaded.err));
    QVERIFY(loaded.out.startsWith(QLatin1String("Probe \"Mix\" at x 18.5 m, y 1.2 m")));
}

// With --units ft a probe's place is given and printed in feet, while its project key and both CSV files
// hold the metres a place given in metres gives.
void TestSplmap::probesInFeetKeepTheirFilesInMetres()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // "%1" is filled with the unit, so the two runs write files of the same kinds side by side in
    // one folder.
    const QStringList outputs = {"--probe-csv",     "%1.csv", "--arrivals-csv",
                                 "%1-arrivals.csv", "--save", "%1.ini"};
    const auto named = [&](const QString& unit) {
        QStringList arguments;
        for (const QString& argument : outputs)
            arguments << argument.arg(unit);
        return arguments;
    };
    // 12.192 m is 40 ft and 1.2192 m is 4 ft, so both runs place the probe at the same point.
    const Outcome metres =
        splmap(smallDesign + QStringList{"--model", "box", "--probe", "Mix=12.192:1.2192"} + named("m"),
               folder.path());
    const Outcome feet = splmap(QStringList{"--units", "ft", "--new", "--distance", "19.68504", "--boxes",
                                            "8", "--angle", "1=5", "--area", "1=16.4042:65.6168:0:6.56168",
                                            "--model", "box", "--probe", "Mix=40:4"} +
                                    named("ft"),
                                folder.path());
    QVERIFY2(metres.status == 0, qPrintable(metres.err));
    QVERIFY2(feet.status == 0, qPrintable(feet.err));
    const QString metresPlace = QStringLiteral("Probe \"Mix\" at x 12.192 m, y 1.2192 m: ");
    // In feet the place is printed with two decimals, while the metres above appear as they were
    // given.
    const QString feetPlace = QStringLiteral("Probe \"Mix\" at x 40.00 ft, y 4.00 ft: ");
    QVERIFY2(metres.out.startsWith(metresPlace), qPrintable(metres.out));
    QVERIFY2(feet.out.startsWith(feetPlace), qPrintable(feet.out));
    // After the place the two outputs must agree to the last character, so the unit touches the
    // place and no other figure.
    QCOMPARE(feet.out.mid(feetPlace.size()), metres.out.mid(metresPlace.size()));
    for (const char* file : {"%1.csv", "%1-arrivals.csv", "%1.ini"}) {
        const QString form = QString::fromLatin1(file);
        // Both CSV files and the project are compared byte by byte, which a place rounded to the
        // two decimals shown would hardly survive.
        QCOMPARE(readBytes(folder.filePath(form.arg("ft"))), readBytes(folder.filePath(form.arg("m"))));
    }
    QVERIFY(
        readBytes(folder.filePath(QStringLiteral("ft.ini"))).contains("\r\nProbe1=Mix:12.192:1.2192\r\n"));
}

// The test needs no display: it reads images and palettes but opens no window.
QTEST_GUILESS_MAIN(TestSplmap)
#include "tst_splmap.moc"
