/*
 * Saves a design through the session to a project file in a temporary directory, loads it into a
 * second session and compares the two. Each fixture owns its design, message recorder and session,
 * so what reaches the loading side has passed through the file. Other cases write hand-made or
 * damaged content with projectWith and check which controls the load enables, or that a refused
 * load changes nothing. Snapshots from designTexts and enabledControls serve as the before and
 * after states. Message lists and signal spies are cleared or created after the design is entered,
 * so that they count only the action under test.
 */
#include "model/design.h"
#include "model/locale_number.h"
#include "session/principal_session.h"
#include "support/file_bytes.h"
#include "support/inclination_warning.h"
#include "support/recording_message_sink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// English writes 1.5 where Spanish and German write 1,5. The pairs in the locale tests rely on
// that: Spanish to German keeps the decimal sign, Spanish to English changes it.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale spanish(QLocale::Spanish, QLocale::Spain);
const QLocale german(QLocale::German, QLocale::Germany);

struct Fixture
{
    explicit Fixture(const QLocale& locale = english)
        : session(design, messages, locale)
    {
    }

    // The order of these members matters. The session is built from the design and the message
    // sink, so both must be declared before it to exist first and to be destroyed after it.
    model::Design design;
    RecordingMessageSink messages;
    session::PrincipalSession session;

    // A design entered as the user would: 5 boxes, 2 areas, some angles, names.
    void enterDesign()
    {
        // Numbers are typed in the session's own locale, so the same design can be entered in
        // every language: 6.25 becomes "6,25" for Spanish.
        const QLocale& locale = session.locale();
        session.typeText(QStringLiteral("Text13"), locale.toString(6.25));
        // The lists take a zero-based index, so index 4 means 5 boxes and, on the next line, index
        // 1 means 2 areas.
        session.chooseBoxCount(4);
        session.chooseAreaCount(1);
        session.chooseAngle(1, 3);
        session.chooseAngle(2, 2);
        session.chooseAngle(4, 5);
        session.chooseAngle(9, 6); // a box beyond the count keeps its angle too
        // Gives each area field its own value, from 1.5 in Text1 to 18 in Text12, so that two
        // fields swapped by a save or load would show up in the comparison.
        for (int n = 1; n <= 12; ++n)
            session.typeText(QStringLiteral("Text%1").arg(n), locale.toString(n * 1.5));
        // The names hold letters beyond ASCII that Latin-1 still has, and square brackets like
        // those of a section header. Both must come back as typed.
        session.typeText(QStringLiteral("Text15"), QStringLiteral("Sala Ñ [B]"));
        session.typeText(QStringLiteral("Text16"), QStringLiteral("Zürich"));
        // As leaving the last field would, so that Text14 agrees with the design when it is saved.
        session.DibuixarGeneral();
    }

    // Every enabled state the load touches, by control name.
    QStringList enabledControls() const
    {
        // The names are gathered in a fixed order that expectedEnabled repeats. The lists are
        // compared element by element, so a control added here must go to the same place there.
        const session::PrincipalControls& c = session.controls();
        QStringList names;
        // Text14 is asked about too, although expectedEnabled never lists it: a load that enabled
        // this computed field would fail the comparison.
        for (int n = 1; n <= 16; ++n)
            if (c.text(n).enabled)
                names << QStringLiteral("Text%1").arg(n);
        if (c.Combo1.enabled)
            names << QStringLiteral("Combo1");
        if (c.Combo2.enabled)
            names << QStringLiteral("Combo2");
        for (int i = 0; i < 16; ++i)
            if (c.Combo3[static_cast<std::size_t>(i)].enabled)
                names << QStringLiteral("Combo3(%1)").arg(i);
        if (c.Frame3.enabled)
            names << QStringLiteral("Frame3");
        if (c.Frame4.enabled)
            names << QStringLiteral("Frame4");
        if (c.Command2.enabled)
            names << QStringLiteral("Command2");
        if (c.Save.enabled)
            names << QStringLiteral("Save");
        return names;
    }

    // Everything a project file holds, and the counts, as text.
    QStringList designTexts() const
    {
        // Numbers are formatted in the session's locale, so two snapshots can be compared only
        // when both sessions use the same one. The locale tests compare numbers instead.
        const QLocale& locale = session.locale();
        QStringList texts;
        for (int n = 1; n <= 16; ++n)
            texts << session.fieldText(n);
        texts << design.boxCountText << design.areaCountText << QString::number(design.numcaixes)
              << QString::number(double(design.seleccio));
        for (int k = 1; k <= 16; ++k)
            texts << design.angles(k).text() << design.anglescaixes(k).text(locale)
                  << model::formatGeneral(design.LastAngle(k), locale);
        return texts;
    }
};

// A project file with `boxes` boxes and `areas` areas, everything else 0.
QByteArray projectWith(int boxes, int areas)
{
    // Writes the keys in an order of its own, with Text1 first, while a saved file has Text1 last.
    // Loading such content therefore also shows that the order of keys does not matter.
    QByteArray content = "[Default]\r\n";
    for (int n = 1; n <= 16; ++n)
        content += "Text" + QByteArray::number(n) + "=0\r\n";
    // The file holds the counts as the user sees them, from 1. The design holds them from 0, so
    // "numcaixes=5" becomes 4 there.
    content +=
        "numcaixes=" + QByteArray::number(boxes) + "\r\nnumzones=" + QByteArray::number(areas) + "\r\n";
    // The three groups get the same value for the same k: 1, 2, 3, 4, 0, 1 and so on. Box 2's
    // inclination is thus 2, although the angles down to it add up to 1 + 2 = 3, and a load that
    // includes box 2 reports this.
    for (const char* prefix : {"angle", "box", "LastAngle"})
        for (int k = 1; k <= 16; ++k)
            content += prefix + QByteArray::number(k) + "=" + QByteArray::number(k % 5) + "\r\n";
    return content;
}

// Area 1's fields and the names are always expected, while areas 2 and 3 bring their four fields
// and their frame. For 5 boxes the angle lists run from Combo3(0) to Combo3(4), since their index
// starts at 0.
QStringList expectedEnabled(int boxes, int areas)
{
    QStringList names = {"Text1", "Text2", "Text3", "Text4"};
    if (areas >= 2)
        names << QStringList{"Text5", "Text6", "Text7", "Text8"};
    if (areas >= 3)
        names << QStringList{"Text9", "Text10", "Text11", "Text12"};
    names << QStringList{"Text13", "Text15", "Text16", "Combo1", "Combo2"};
    for (int i = 0; i < boxes; ++i)
        names << QStringLiteral("Combo3(%1)").arg(i);
    if (areas >= 2)
        names << QStringLiteral("Frame3");
    if (areas >= 3)
        names << QStringLiteral("Frame4");
    names << QStringList{"Command2", "Save"};
    return names;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test itself: it fills the rows for the slot of the same name, which then runs once for
// each row.
class TestPrincipalProject : public QObject
{
    Q_OBJECT

private slots:
    void saveThenLoadRestoresTheDesign();
    void savingTwiceKeepsTheKeyOrder();
    void theMapOptionsTravelWithTheDesign();
    void loadEnablesTheStoredCounts_data();
    void loadEnablesTheStoredCounts();
    void decimalCommasAcrossLocales_data();
    void decimalCommasAcrossLocales();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void failingLoadLeavesTheDesignUntouched_data();
    void failingLoadLeavesTheDesignUntouched();
    void saveIntoReadOnlyFileIsReported();
    void digitsOfOtherScriptsSaveAsPlainDigits_data();
    void digitsOfOtherScriptsSaveAsPlainDigits();
    void textsTheFileCannotHoldAreAskedAbout_data();
    void textsTheFileCannotHoldAreAskedAbout();
    void raisingBox1ShiftsTheOthersByItsInclination();
};

void TestPrincipalProject::saveThenLoadRestoresTheDesign()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.ini"));
    Fixture saving(spanish);
    saving.enterDesign();
    // Drops anything reported while the design was entered, so that the check after the save sees
    // the save's own messages only.
    saving.messages.shown.clear();
    QSignalSpy savedChanges(&saving.session, &session::PrincipalSession::changed);
    saving.session.menuSave(path);
    QCOMPARE(saving.messages.texts(), QStringList());
    QCOMPARE(savedChanges.count(), 0);
    // Box 16's last angle heads the file, and it is 0 because enterDesign never chooses an angle
    // for that box. Text1 ends the file, as the next test shows.
    QVERIFY(readBytes(path).startsWith("[Default]\r\nLastAngle16=0\r\n"));

    Fixture loading(spanish);
    QSignalSpy changes(&loading.session, &session::PrincipalSession::changed);
    loading.session.menuLoad(path);
    QCOMPARE(loading.messages.texts(), QStringList());
    // The whole load must be announced once. A signal for each restored field would let listeners
    // see a half-loaded design.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(loading.designTexts(), saving.designTexts());
    QCOMPARE(loading.design.projecte, QStringLiteral("Sala Ñ [B]"));
    // The texts compared above could hide a difference lost in formatting, so the last angles and
    // inclinations are compared as numbers too.
    QCOMPARE(loading.design.LastAngle, saving.design.LastAngle);
    for (int k = 1; k <= 16; ++k)
        QCOMPARE(loading.design.anglescaixes(k).number(), saving.design.anglescaixes(k).number());
    QCOMPARE(loading.design.numcaixes, qint16(4));
    QCOMPARE(loading.design.seleccio, 1.0f);
    // A new session starts with Text1 to Text14 and the lists disabled, so whatever is enabled
    // here for 5 boxes and 2 areas was switched on by the load.
    QCOMPARE(loading.enabledControls(), expectedEnabled(5, 2));
}

void TestPrincipalProject::savingTwiceKeepsTheKeyOrder()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.ini"));
    Fixture f;
    f.enterDesign();
    f.session.menuSave(path);
    const QByteArray first = readBytes(path);
    // Changes one value between the two saves. The second save overwrites an existing file, which
    // must neither move the changed key nor append it a second time.
    f.session.typeText(QStringLiteral("Text1"), QStringLiteral("12"));
    f.session.menuSave(path);
    const QByteArray second = readBytes(path);
    // Reduces each line to the part before its equals sign, so the files can be compared by their
    // keys although the value of Text1 differs.
    auto keys = [](const QByteArray& content) {
        QByteArrayList names;
        for (const QByteArray& line : content.split('\n'))
            names << line.left(line.indexOf('='));
        return names;
    };
    QCOMPARE(keys(second), keys(first));
    QVERIFY(second.endsWith("\r\nText1=12\r\n"));
}

void TestPrincipalProject::theMapOptionsTravelWithTheDesign()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("options.ini"));
    const QString plainPath = dir.filePath(QStringLiteral("plain.ini"));
    Fixture saving;
    saving.enterDesign();
    // Saved before any option is set, so that this file holds the same design without option
    // lines. It is needed at the end, to load over a session whose options are no longer the
    // defaults.
    saving.session.menuSave(plainPath);
    model::MapOptions options;
    options.style = model::MapStyle::PointLevels;
    options.air = true;
    options.celsius = 10;
    options.earHeight = 1.2f;
    saving.session.spl().setMapOptions(options);
    saving.session.menuSave(path);
    // The option lines stand directly below the section header, ahead of the design's keys. 1.2f
    // must be written as "1.2" and still read back as the same single, or the comparison after the
    // load would fail.
    QVERIFY(readBytes(path).startsWith("[Default]\r\nEarHeight=1.2\r\nAir=10:50\r\nMapStyle=points\r\n"));

    Fixture loading;
    loading.session.menuLoad(path);
    QCOMPARE(loading.messages.texts(), QStringList());
    QVERIFY(loading.session.spl().mapOptions() == options);
    // A design saved without options brings the defaults back.
    loading.session.menuLoad(plainPath);
    QVERIFY(loading.session.spl().mapOptions() == model::MapOptions());
}

void TestPrincipalProject::loadEnablesTheStoredCounts_data()
{
    // The counts are given as the user sees them. The rows cover both ends of each range, and the
    // last one has more areas than boxes, so a mix-up of the two would show.
    QTest::addColumn<int>("boxes");
    QTest::addColumn<int>("areas");
    QTest::newRow("1 box, 1 area") << 1 << 1;
    QTest::newRow("5 boxes, 2 areas") << 5 << 2;
    QTest::newRow("16 boxes, 3 areas") << 16 << 3;
    QTest::newRow("2 boxes, 3 areas") << 2 << 3;
}

void TestPrincipalProject::loadEnablesTheStoredCounts()
{
    QFETCH(int, boxes);
    QFETCH(int, areas);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("counts.ini"));
    writeBytes(path, projectWith(boxes, areas));
    Fixture f;
    // Start from an open design with more of everything, so the load must also switch controls off.
    f.enterDesign();
    f.session.chooseAreaCount(2);
    // Index 15 gives 16 boxes. At 0.32 m each they need 5.12 m, which fits below the 6.25 m
    // entered, so no height warning arises and the message list is still empty before the load.
    f.session.chooseBoxCount(15);
    QCOMPARE(f.messages.texts(), QStringList());
    // With 1 box only box 1 counts, and its stored 1 agrees with its angle 1. With more boxes the
    // load still succeeds, with a single message that names box 2.
    f.session.menuLoad(path);
    // Each box is stored at its own angle choice, box 2 on apart from the sum of the choices down to it.
    QCOMPARE(f.messages.texts(), boxes == 1 ? QStringList() : QStringList{inclinationWarning(2, "2", "3")});
    QCOMPARE(f.enabledControls(), expectedEnabled(boxes, areas));
    QCOMPARE(f.design.numcaixes, qint16(boxes - 1));
    QCOMPARE(f.design.seleccio, float(areas - 1));
    QCOMPARE(f.design.boxCountText, QString::number(boxes));
    // Angles of boxes beyond the count are still put into their (disabled) lists.
    for (int k = 1; k <= 16; ++k) {
        QCOMPARE(f.design.angles(k).text(), QString::number(k % 5));
        QCOMPARE(f.design.LastAngle(k), float(k % 5));
    }
}

void TestPrincipalProject::decimalCommasAcrossLocales_data()
{
    QTest::addColumn<QLocale>("writing");
    QTest::addColumn<QLocale>("reading");
    QTest::addColumn<QString>("failure");
    QTest::newRow("Spanish to German") << spanish << german << QString();
    // Refused once ("Text1 is not a number"); the comma form is now read and shown with a point.
    QTest::newRow("Spanish to English") << spanish << english << QString();
}

void TestPrincipalProject::decimalCommasAcrossLocales()
{
    QFETCH(QLocale, writing);
    QFETCH(QLocale, reading);
    QFETCH(QString, failure);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("comma.ini"));
    Fixture saving(writing);
    saving.enterDesign();
    saving.session.menuSave(path);
    // The file keeps the decimal comma of the session that wrote it, so the reading session has to
    // cope with a sign that its own locale may not use.
    QVERIFY(readBytes(path).contains("\r\nText1=1,5\r\n"));

    Fixture loading(reading);
    loading.session.menuLoad(path);
    QCOMPARE(loading.messages.texts(), failure.isEmpty() ? QStringList() : QStringList{failure});
    if (failure.isEmpty()) {
        // Loading must give equal numbers whatever the reading locale, while the text follows that
        // locale: 1.5 is shown as "1,5" in German and "1.5" in English.
        QCOMPARE(loading.design.LastAngle, saving.design.LastAngle);
        QCOMPARE(loading.design.arees(1).distancia.text(), reading.toString(1.5));
    }
}

void TestPrincipalProject::cancelChangesNothing_data()
{
    QTest::addColumn<bool>("load");
    QTest::newRow("save dialog") << false;
    QTest::newRow("open dialog") << true;
}

// Both menu actions take an optional path, and std::nullopt stands for a dialog closed without a
// choice. The design, the enabled controls, the messages and the change signal must all stay as
// they were.
void TestPrincipalProject::cancelChangesNothing()
{
    QFETCH(bool, load);
    const QTemporaryDir dir;
    Fixture f;
    f.enterDesign();
    f.messages.shown.clear();
    const QStringList texts = f.designTexts();
    const QStringList enabled = f.enabledControls();
    QSignalSpy changes(&f.session, &session::PrincipalSession::changed);
    if (load)
        f.session.menuLoad(std::nullopt);
    else
        f.session.menuSave(std::nullopt);
    QCOMPARE(f.messages.shown.size(), 0);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(f.designTexts(), texts);
    QCOMPARE(f.enabledControls(), enabled);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestPrincipalProject::failingLoadLeavesTheDesignUntouched_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("failure");
    QByteArray badAngle = projectWith(3, 2);
    // The text to replace must match projectWith exactly: key 5 holds 5 % 5 = 0. The angles, boxes
    // and texts written before it remain valid, so a load that applied values while still reading
    // would leave traces in the design.
    badAngle.replace("LastAngle5=0", "LastAngle5=x");
    QTest::newRow("last angle not a number") << badAngle << "LastAngle5 is not a number";
    QByteArray tooMany = projectWith(3, 2);
    // 17 is the first count above the 16 boxes a design can have.
    tooMany.replace("numcaixes=3", "numcaixes=17");
    QTest::newRow("17 boxes") << tooMany << "numcaixes is not a number of boxes from 1 to 16";
    QTest::newRow("file of another program")
        << QByteArray("[Default]\r\nfoo=1\r\n") << "bad.ini is not a project file of this program";
    QTest::newRow("missing file") << QByteArray() << "does not exist";
}

void TestPrincipalProject::failingLoadLeavesTheDesignUntouched()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, failure);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.ini"));
    // Empty content means that no file is written, so the load meets a path that does not exist.
    if (!content.isEmpty())
        writeBytes(path, content);
    Fixture f;
    f.enterDesign();
    f.messages.shown.clear();
    const QStringList texts = f.designTexts();
    const QStringList enabled = f.enabledControls();
    QSignalSpy changes(&f.session, &session::PrincipalSession::changed);
    f.session.menuLoad(path);
    QCOMPARE(f.messages.shown.size(), 1);
    const session::Message& message = f.messages.shown.first();
    QCOMPARE(message.title, QStringLiteral("SPL MAPPING"));
    // Only the end of the message is compared, because a data row cannot know the path of the
    // temporary directory. On failure the whole text is printed.
    QVERIFY2(message.text.endsWith(failure), qPrintable(message.text));
    QCOMPARE(message.icon, session::MessageIcon::None);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(f.designTexts(), texts);
    QCOMPARE(f.enabledControls(), enabled);
    // A failed load must not write to the file. For the missing file, readBytes has to return its
    // marker for an unreadable one, which shows that the load did not create it.
    QCOMPARE(readBytes(path), content.isEmpty() ? QByteArray("<unreadable>") : content);
}

void TestPrincipalProject::saveIntoReadOnlyFileIsReported()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.ini"));
    const QByteArray before = projectWith(1, 1);
    writeBytes(path, before);
    // The permissions are taken away only after the content has been written, since the test's own
    // write needs them.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    Fixture f;
    f.enterDesign();
    f.messages.shown.clear();
    f.session.menuSave(path);
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown.first().title, QStringLiteral("SPL MAPPING"));
    QVERIFY(f.messages.shown.first().text.contains(QLatin1String("read-only")));
    QCOMPARE(readBytes(path), before);
}

void TestPrincipalProject::digitsOfOtherScriptsSaveAsPlainDigits_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("Persian") << QLocale(QLocale::Persian, QLocale::Iran);
    QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt);
}

// These locales write numbers in their own digits, which Latin-1 cannot hold. The file must
// therefore carry plain digits, and the loading session must read them back to equal values.
void TestPrincipalProject::digitsOfOtherScriptsSaveAsPlainDigits()
{
    QFETCH(QLocale, locale);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.ini"));
    Fixture saving(locale);
    saving.enterDesign();
    saving.session.chooseAngle(1, 0); // lowers every inclination below it: negative numbers too
    saving.session.DibuixarGeneral();
    QVERIFY(saving.session.menuSave(path));
    const QByteArray bytes = readBytes(path);
    // A question mark is what the file gets in place of a character it cannot hold, so finding one
    // would mean that a digit was lost.
    QVERIFY2(!bytes.contains('?'), bytes.constData());
    QVERIFY2(
        bytes.contains("\r\nText14=" +
                       model::plainNumberText(saving.session.figures().inclinaciomax, locale).toLatin1()),
        bytes.constData());

    Fixture loading(locale);
    QVERIFY(loading.session.menuLoad(path));
    QCOMPARE(loading.messages.texts(), QStringList());
    // Fields are compared as parsed numbers, since equal values may be written with different
    // digits. A text that cannot be parsed becomes -999, a value that none of the entered fields
    // has.
    auto value = [&locale](const QString& text) { return model::parseNumber(text, locale).value_or(-999); };
    // Stops at 13 because Text14 is a result and Text15 and Text16 are names, not typed numbers.
    for (int n = 1; n <= 13; ++n)
        QCOMPARE(value(loading.session.fieldText(n)), value(saving.session.fieldText(n)));
    for (int k = 1; k <= 16; ++k) {
        QCOMPARE(loading.design.LastAngle(k), saving.design.LastAngle(k));
        QCOMPARE(loading.design.anglescaixes(k).number(), saving.design.anglescaixes(k).number());
    }
    QCOMPARE(loading.design.numcaixes, saving.design.numcaixes);
}

void TestPrincipalProject::textsTheFileCannotHoldAreAskedAbout_data()
{
    QTest::addColumn<bool>("plainLetters");
    QTest::newRow("saved as plain letters") << true;
    QTest::newRow("cancelled") << false;
}

void TestPrincipalProject::textsTheFileCannotHoldAreAskedAbout()
{
    QFETCH(bool, plainLetters);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.ini"));
    const QByteArray before = projectWith(1, 1);
    writeBytes(path, before);
    Fixture f;
    f.enterDesign();
    f.session.typeText(QStringLiteral("Text15"), QString::fromUtf8("\u0141\u00f3d\u017a \U0001F3B5"));
    f.messages.shown.clear();
    // The answer is queued before the save, because the sink has to give it while menuSave is
    // still running.
    f.messages.confirmations << plainLetters;
    const session::ActionResult saved = f.session.menuSave(path);
    QCOMPARE(f.messages.asked.size(), 1);
    const QString question = f.messages.asked.first().text;
    QVERIFY2(
        question.startsWith(QString::fromUtf8("The project file cannot hold \u0141, \u017a, \U0001F3B5.")),
        qPrintable(question));
    QCOMPARE(f.messages.shown.size(), 0);
    QCOMPARE(saved.isDone(), plainLetters);
    if (plainLetters)
        QVERIFY(readBytes(path).contains("\r\nText15=L\xf3"
                                         "dz ?\r\n"));
    else
        QCOMPARE(readBytes(path), before);
}

// A project may hold box 1's inclination apart from its last chosen angle; the boxes below follow the
// inclination, which is where box 1 hangs.
void TestPrincipalProject::raisingBox1ShiftsTheOthersByItsInclination()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.ini"));
    QByteArray content = projectWith(4, 1);
    // Box 1 now hangs at 3 while its angle and last angle are both 1. The load must accept this
    // difference and report it.
    content.replace("\r\nbox1=1\r\n", "\r\nbox1=3\r\n");
    writeBytes(path, content);
    Fixture f;
    f.session.menuLoad(path);
    QCOMPARE(f.messages.texts(), QStringList{inclinationWarning(1, "3", "1")});
    QCOMPARE(f.design.LastAngle(1), 1.0f);
    // The shift is the new angle less the old inclination, 8 - 3 = 5, and not 8 - 1 = 7 from the
    // last angle. Box 2 goes from 2 to 7 and box 5 from 0 to 5. Boxes beyond the count of 4 move
    // as well.
    f.session.chooseAngle(1, 8);
    QCOMPARE(f.design.anglescaixes(1).number(), std::optional<double>(8));
    for (int k = 2; k <= 16; ++k)
        QCOMPARE(f.design.anglescaixes(k).number(), std::optional<double>(k % 5 + 8 - 3));
}

// A core application is enough, as the tests create no widgets. The class with Q_OBJECT lives in a
// .cpp file, so its generated moc code has to be included below.
QTEST_GUILESS_MAIN(TestPrincipalProject)
#include "tst_principal_project.moc"
