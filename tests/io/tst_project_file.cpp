/*
 * Checks how a design becomes the [Default] section of an INI file and how it is read back.
 * Typically a test builds a SampleDesign, saves it in memory with io::writeProject or to disk with
 * io::saveProject, perhaps alters a key with io::writeIniKey, and reads the result with
 * io::readProject or io::loadProject; the helper loaded then applies the contents to an empty
 * design. A locale goes into both directions, as most numbers are written in the saver's form. The
 * 66 keys of io::projectKeys make up a plain save, while options, drives, box type and probes add
 * keys only where they differ from the defaults, so many tests compare against that plain save.
 */
#include "io/box_file.h"
#include "io/ini_store.h"
#include "io/project_file.h"
#include "model/design.h"
#include "support/design_builders.h"
#include "support/file_bytes.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// Lets a MapOptions be a column of a test table; the macro has to stand at global scope.
Q_DECLARE_METATYPE(model::MapOptions)

namespace {

// One locale with a decimal point and two with a decimal comma. English and German also disagree
// on 1.200, which is 1.2 to the first and twelve hundred to the second.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale spanish(QLocale::Spanish, QLocale::Spain);
const QLocale german(QLocale::German, QLocale::Germany);

// A design in which every stored value differs from its neighbours, so a swapped key shows.
struct SampleDesign
{
    model::Design design;
    // Handed to the save beside the design; its inclinaciomax is what the file holds under Text14.
    model::DesignFigures figures;

    explicit SampleDesign(const QLocale& locale)
    {
        // Fields 1 to 13 get 1.5 to 13.5 in the locale's own form, so Text1 is 1.5 in English and
        // 1,5 in Spanish. Text14 to Text16 are set one by one below.
        for (int n = 1; n <= 13; ++n)
            setFieldText(design, figures, n, locale.toString(n + 0.5), locale);
        figures.inclinaciomax = QStringLiteral("7");
        design.projecte = QStringLiteral("Sala Ñ [B]");
        design.client = QStringLiteral("Zürich = client");
        design.boxCountText = QStringLiteral("5");
        design.areaCountText = QStringLiteral("2");
        // The remainder by 7 keeps neighbours apart and the values small: k = 16 gives angle 2,
        // inclination 20 and last angle 2.5. The added half keeps LastAngle distinct from the
        // angle of the same number.
        for (int k = 1; k <= 16; ++k) {
            design.angles(k) = entered(QString::number(k % 7), locale);
            design.anglescaixes(k) = k * 1.25;
            design.LastAngle(k) = static_cast<float>(k % 7) + 0.5f;
        }
        // Replaces the number 1.25 by a text, so that a save meets both forms an inclination can
        // take.
        design.anglescaixes(1) = model::NumberOrText(QStringLiteral("3"), locale);
    }
};

// Returns what stands before the first equals sign of each line, so a value with its own, such as
// the client's name, does no harm. Headers and blank lines have none and drop out. Sections are
// not told apart: keys of a second section follow those of the first.
QStringList keysInFileOrder(const QByteArray& content)
{
    QStringList keys;
    for (const QByteArray& line : content.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            keys << QString::fromLatin1(line.left(equals));
    }
    return keys;
}

// What a load puts into the design, applied to a fresh one; Text14 as the file holds it.
SampleDesign loaded(const io::ProjectContents& contents, const QLocale& locale)
{
    // The constructor fills in the sample's values, so both parts are emptied straight away.
    // Otherwise a value the load failed to restore would still look right.
    SampleDesign target(QLocale::c());
    target.design = model::Design();
    target.figures = model::DesignFigures();
    contents.applyTo(target.design, locale);
    // applyTo is given only the design, so Text14 has to be carried over into the figures by hand.
    target.figures.inclinaciomax = contents.texts(14);
    return target;
}

} // namespace

class TestProjectFile : public QObject
{
    Q_OBJECT

private slots:
    void keysInTableOrder();
    void valuesAsSaved();
    void newFileListsTheKeysInReverse();
    void savingTwiceKeepsTheKeyOrder();
    void savingOverAnOlderFileKeepsItsOrder();
    void saveInMemoryEqualsSixtySixWrites_data();
    void saveInMemoryEqualsSixtySixWrites();
    void saveThenLoadRestoresEverything();
    void decimalCommasAcrossLocales_data();
    void decimalCommasAcrossLocales();
    void firstBadKeyIsNamed_data();
    void firstBadKeyIsNamed();
    void countsRoundHalvesToEven_data();
    void countsRoundHalvesToEven();
    void loadOfAMissingFileFailsAndCreatesNothing();
    void mapOptionsRoundTrip_data();
    void mapOptionsRoundTrip();
    void optionsBackAtTheirDefaultsLeaveTheFile();
    void drivesRoundTrip();
    void optionsSavedUnderAnotherLocale_data();
    void optionsSavedUnderAnotherLocale();
    void lineBreakInAValueRefusesTheWholeSave();
    void saveIntoReadOnlyFileFails();
    void saveThatLoadWouldRefuseIsRefused();
    void fileThatIsNoProjectIsRefusedAsSuch_data();
    void fileThatIsNoProjectIsRefusedAsSuch();
    void boxTypeTravelsWithTheProject_data();
    void boxTypeTravelsWithTheProject();
    void classicTypeLeavesTheFile();
    void malformedBoxTypeRefusesTheLoad_data();
    void malformedBoxTypeRefusesTheLoad();
    void probesTravelWithTheProject_data();
    void probesTravelWithTheProject();
    void fewerProbesTakeTheirKeysOut();
    void malformedProbeRefusesTheLoad_data();
    void malformedProbeRefusesTheLoad();
};

// Pins the order of the table: 16 texts, 2 counts, then 16 each of angle, box and LastAngle, 66 in
// all. Text14 stands after Text16, so from index 13 to 15 the position no longer follows from the
// number.
void TestProjectFile::keysInTableOrder()
{
    const QStringList& keys = io::projectKeys();
    QCOMPARE(keys.size(), 66);
    QCOMPARE(keys.mid(0, 4), QStringList({"Text1", "Text2", "Text3", "Text4"}));
    QCOMPARE(keys.mid(12, 6), QStringList({"Text13", "Text15", "Text16", "Text14", "numcaixes", "numzones"}));
    QCOMPARE(keys.at(18), QStringLiteral("angle1"));
    QCOMPARE(keys.at(33), QStringLiteral("angle16"));
    QCOMPARE(keys.at(34), QStringLiteral("box1"));
    QCOMPARE(keys.at(49), QStringLiteral("box16"));
    QCOMPARE(keys.at(50), QStringLiteral("LastAngle1"));
    QCOMPARE(keys.at(65), QStringLiteral("LastAngle16"));
}

void TestProjectFile::valuesAsSaved()
{
    model::Design design;
    model::DesignFigures figures;
    setFieldText(design, figures, 2, QStringLiteral("1,25"), spanish);
    figures.inclinaciomax = QStringLiteral("12");
    design.boxCountText = QStringLiteral("4");
    // A double is written with 15 significant digits and a float with 7, so this third and the one
    // in LastAngle(5) come out at different lengths.
    design.anglescaixes(2) = 1.0 / 3.0;
    design.anglescaixes(3) = model::NumberOrText(QStringLiteral("5"), spanish);
    design.LastAngle(4) = 2.5f;
    design.LastAngle(5) = 1.0f / 3.0f;
    const std::vector<io::ProjectEntry> entries = io::projectEntries(design, figures, spanish);
    QCOMPARE(entries.size(), std::size_t(66));
    auto value = [&](const QString& key) {
        for (const io::ProjectEntry& entry : entries)
            if (entry.key == key)
                return entry.value;
        // A text no entry holds, so that a missing key cannot pass for one with an empty value, as
        // Text15 has here.
        return QStringLiteral("<none>");
    };
    QCOMPARE(value("Text2"), QStringLiteral("1,25"));
    QCOMPARE(value("Text14"), QStringLiteral("12"));
    QCOMPARE(value("Text15"), QString());
    QCOMPARE(value("numcaixes"), QStringLiteral("4"));
    // Never set above: an untouched design is saved with one area and with 0 for its angles and
    // inclinations.
    QCOMPARE(value("numzones"), QStringLiteral("1"));
    QCOMPARE(value("angle1"), QStringLiteral("0"));
    QCOMPARE(value("box1"), QStringLiteral("0"));
    QCOMPARE(value("box2"), QStringLiteral("0,333333333333333"));
    QCOMPARE(value("box3"), QStringLiteral("5"));
    QCOMPARE(value("LastAngle4"), QStringLiteral("2,5"));
    QCOMPARE(value("LastAngle5"), QStringLiteral("0,3333333"));
    QCOMPARE(value("LastAngle16"), QStringLiteral("0"));
}

// A file made from nothing lists the keys from the last of the table to the first, so LastAngle16
// follows the header and Text1 ends the file.
void TestProjectFile::newFileListsTheKeysInReverse()
{
    const SampleDesign sample(english);
    const io::Result<QByteArray> content = io::writeProject({}, sample.design, sample.figures, english);
    QVERIFY(content);
    QVERIFY(content.value().startsWith("[Default]\r\nLastAngle16="));
    QVERIFY(content.value().endsWith("\r\nText1=1.5\r\n"));
    QStringList reversed = io::projectKeys();
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(keysInFileOrder(content.value()), reversed);
    // One break for the header and one for each of the 66 keys.
    QCOMPARE(content.value().count("\r\n"), 67);
}

// A second save puts the new values on the lines the keys already have. The two values changed
// here are on the last and the first key line of the file, and the exact size would betray an
// extra line.
void TestProjectFile::savingTwiceKeepsTheKeyOrder()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("twice.ini"));
    SampleDesign sample(english);
    QVERIFY(io::saveProject(path, sample.design, sample.figures, english));
    const QByteArray first = readBytes(path);

    setFieldText(sample.design, sample.figures, 1, QStringLiteral("42"), english);
    sample.design.LastAngle(16) = 6;
    QVERIFY(io::saveProject(path, sample.design, sample.figures, english));
    const QByteArray second = readBytes(path);
    QCOMPARE(keysInFileOrder(second), keysInFileOrder(first));
    QVERIFY(second.contains("\r\nText1=42\r\n"));
    QVERIFY(second.startsWith("[Default]\r\nLastAngle16=6\r\n"));
    QCOMPARE(second.size(), first.size() - 3); // "1.5" to "42", "2.5" to "6"
}

void TestProjectFile::savingOverAnOlderFileKeepsItsOrder()
{
    // A file listing its keys in table order, with a second section of another program.
    QByteArray old = "[Default]\r\n";
    for (const QString& key : io::projectKeys())
        old += key.toLatin1() + "=0\r\n";
    old += "\r\n[Other]\r\nText1=keep\r\n";
    const SampleDesign sample(english);
    const io::Result<QByteArray> content = io::writeProject(old, sample.design, sample.figures, english);
    QVERIFY(content);
    // The helper also lists the Text1 of [Other], which would be the 67th key, so only the first
    // 66 are compared.
    QCOMPARE(keysInFileOrder(content.value()).mid(0, 66), io::projectKeys());
    // The blank line and the other section have to come through unchanged, although that section
    // has a Text1 of its own.
    QVERIFY(content.value().endsWith("\r\n\r\n[Other]\r\nText1=keep\r\n"));
    QCOMPARE(io::readIniKey(content.value(), QStringLiteral("Default"), QStringLiteral("Text13")),
             QStringLiteral("13.5"));
}

void TestProjectFile::saveInMemoryEqualsSixtySixWrites_data()
{
    QTest::addColumn<QByteArray>("existing");
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("project saved before") << QByteArray("[Default]\r\nText1=0\r\nLastAngle3=1\r\nbox2=4\r\n");
    // Brings together another section, runs of blank lines, a header and a key in different case,
    // and a tab after the last break. Both ways of saving have to treat each of these alike.
    QTest::newRow("untidy file of another program")
        << QByteArray("\r\n\r\n[Other]\r\nx=[1]\r\n\r\n\r\n\r\n[DEFAULT]\r\ntext15=old\r\n\t");
    QTest::newRow("LF-only file") << QByteArray("[Default]\nText1=1\n");
    QTest::newRow("last line without a break") << QByteArray("[Default]\r\nLastAngle16=3");
}

// Saves the same design twice over the same starting bytes, once as a whole and once with one
// EscriureINI call for each entry, and asks for identical files. Any change to how a whole save
// treats blank lines, case or line breaks has to be matched in the writing of a single key.
void TestProjectFile::saveInMemoryEqualsSixtySixWrites()
{
    QFETCH(QByteArray, existing);
    const QTemporaryDir dir;
    const QString once = dir.filePath(QStringLiteral("once.ini"));
    const QString each = dir.filePath(QStringLiteral("each.ini"));
    // In the row without content neither file is created, so both ways start from a missing file
    // and not from an empty one.
    if (!existing.isEmpty()) {
        writeBytes(once, existing);
        writeBytes(each, existing);
    }
    const SampleDesign sample(spanish);
    QVERIFY(io::saveProject(once, sample.design, sample.figures, spanish));
    for (const io::ProjectEntry& entry : io::projectEntries(sample.design, sample.figures, spanish))
        QVERIFY(io::EscriureINI(each, QStringLiteral("Default"), entry.key, entry.value));
    QCOMPARE(readBytes(once), readBytes(each));
}

// Takes the sample through a real file and compares it with a design that only the load has
// filled. Angles and last angles must be equal as they are; inclinations are compared by number,
// since 2.5 saved as a number returns as the text 2,5.
void TestProjectFile::saveThenLoadRestoresEverything()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.ini"));
    const SampleDesign sample(spanish);
    QVERIFY(io::saveProject(path, sample.design, sample.figures, spanish));
    const io::Result<io::ProjectContents> contents = io::loadProject(path, spanish);
    QVERIFY2(contents, qPrintable(contents.description()));
    // The counts come back as checked whole numbers here and as the saved texts further down.
    QCOMPARE(contents.value().boxCount, 5);
    QCOMPARE(contents.value().areaCount, 2);

    const SampleDesign back = loaded(contents.value(), spanish);
    for (int n = 1; n <= 16; ++n)
        QCOMPARE(fieldText(back.design, back.figures, n), fieldText(sample.design, sample.figures, n));
    QCOMPARE(back.design.boxCountText, sample.design.boxCountText);
    QCOMPARE(back.design.areaCountText, sample.design.areaCountText);
    QVERIFY(back.design.angles == sample.design.angles);
    QCOMPARE(back.design.LastAngle, sample.design.LastAngle);
    for (int k = 1; k <= 16; ++k) {
        // Stored as text, standing for the same number.
        QVERIFY(back.design.anglescaixes(k).isText());
        QCOMPARE(back.design.anglescaixes(k).number(), sample.design.anglescaixes(k).number());
    }
}

void TestProjectFile::decimalCommasAcrossLocales_data()
{
    QTest::addColumn<QLocale>("writing");
    QTest::addColumn<QLocale>("reading");
    QTest::addColumn<QString>("typed"); // Text1 as the user typed it under the writing locale
    QTest::addColumn<QString>("shown"); // Text1 as the reading locale shows it after the load
    QTest::addColumn<QString>("failure");
    QTest::newRow("comma to comma") << spanish << german << "2,5"
                                    << "2,5" << QString();
    QTest::newRow("point to point") << english << QLocale::c() << "2.5"
                                    << "2.5" << QString();
    // Once refused ("Text1 is not a number"); now the other form is read and shown in the reader's.
    QTest::newRow("comma read by a point locale") << spanish << english << "2,5"
                                                  << "2.5" << QString();
    QTest::newRow("point read by a comma locale") << english << german << "2.5"
                                                  << "2,5" << QString();
    QTest::newRow("C form read by Spanish") << QLocale::c() << spanish << "-0.125"
                                            << "-0,125" << QString();
    // A number by the reading locale is read by it, as always: the ambiguity the README names.
    QTest::newRow("grouped thousands stay the reader's") << english << german << "1.200"
                                                         << "1.200" << QString();
    // The text has both a grouping point and a decimal comma, so it is more than the other decimal
    // form, and the load refuses it.
    QTest::newRow("grouping of another locale") << german << english << "1.200,5"
                                                << "1.200,5"
                                                << "Text1 is not a number";
    QTest::newRow("no number in any form") << english << german << "2.5.1"
                                           << "2.5.1"
                                           << "Text1 is not a number";
}

void TestProjectFile::decimalCommasAcrossLocales()
{
    QFETCH(QLocale, writing);
    QFETCH(QLocale, reading);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, failure);
    model::Design design;
    model::DesignFigures figures;
    setFieldText(design, figures, 1, typed, writing);
    // Puts 2.5 into a last angle, an inclination and an angle as well, so that each kind of stored
    // number crosses from one locale to the other, not just the typed text.
    design.LastAngle(1) = 2.5f;
    design.anglescaixes(1) = 2.5;
    design.angles(1) = entered(writing.toString(2.5), writing);
    const io::Result<QByteArray> content = io::writeProject({}, design, figures, writing);
    QVERIFY(content);
    const io::Result<io::ProjectContents> contents = io::readProject(content.value(), reading);
    // A successful result has an empty description, so one comparison serves both outcomes. The
    // contents are looked at only in rows that expect success.
    QCOMPARE(contents.description(), failure);
    if (failure.isEmpty()) {
        QCOMPARE(contents.value().LastAngle(1), 2.5f);
        QCOMPARE(contents.value().texts(1), shown);
        QCOMPARE(contents.value().angleTexts(1), reading.toString(2.5));
        QCOMPARE(contents.value().anglescaixes(1), reading.toString(2.5));
    }
}

void TestProjectFile::firstBadKeyIsNamed_data()
{
    QTest::addColumn<QStringList>("changes"); // key=value lines written over a good project
    QTest::addColumn<QString>("failure");
    QTest::newRow("good file") << QStringList() << QString();
    QTest::newRow("free texts need not be numbers")
        << QStringList({"Text15=x", "Text16=", "Text14=?"}) << QString();
    QTest::newRow("area field") << QStringList({"Text5=abc"}) << "Text5 is not a number";
    QTest::newRow("empty distance to floor") << QStringList({"Text13="}) << "Text13 is not a number";
    QTest::newRow("a runaway number") << QStringList({"Text13=" + QString(2000000, QLatin1Char('1'))})
                                      << "Text13 is too long to be a number";
    // 999 zeros and a 5 make 1000 characters, which are still read as a number, while the two
    // million digits of the row above are refused for their length.
    QTest::newRow("a number just short of too long")
        << QStringList({"box3=" + QString(999, QLatin1Char('0')) + "5"}) << QString();
    // LastAngle1 is changed first and, in a newly written file, also stands above Text13. That
    // Text13 is named shows the keys are checked in the order of io::projectKeys.
    QTest::newRow("first of two bad keys in file order")
        << QStringList({"LastAngle1=x", "Text13=x"}) << "Text13 is not a number";
    QTest::newRow("box count above 16")
        << QStringList({"numcaixes=17"}) << "numcaixes is not a number of boxes from 1 to 16";
    QTest::newRow("box count 0") << QStringList({"numcaixes=0"})
                                 << "numcaixes is not a number of boxes from 1 to 16";
    QTest::newRow("box count not a number")
        << QStringList({"numcaixes=five"}) << "numcaixes is not a number of boxes from 1 to 16";
    QTest::newRow("box count beyond 16 bits")
        << QStringList({"numcaixes=1e9"}) << "numcaixes is not a number of boxes from 1 to 16";
    QTest::newRow("area count 4") << QStringList({"numzones=4"})
                                  << "numzones is not a number of areas from 1 to 3";
    QTest::newRow("angle text") << QStringList({"angle7=x"}) << "angle7 is not a number";
    QTest::newRow("inclination") << QStringList({"box16=1..2"}) << "box16 is not a number";
    QTest::newRow("last angle empty") << QStringList({"LastAngle1="}) << "LastAngle1 is not a number";
    QTest::newRow("last angle infinite") << QStringList({"LastAngle9=inf"}) << "LastAngle9 is not a number";
    // 1e39 is a finite double but more than a float can hold, about 3.4e38, and last angles are
    // kept as floats.
    QTest::newRow("last angle beyond single range")
        << QStringList({"LastAngle2=1e39"}) << "LastAngle2 is not a number";
    // The limits themselves are allowed: -20 degrees, 0 percent humidity and an ear height of 3 m.
    QTest::newRow("map options at their values")
        << QStringList({"MapStyle=points", "Palette=cividis", "Levels=60:120", "Air=-20:0", "EarHeight=3"})
        << QString();
    QTest::newRow("map style") << QStringList({"MapStyle=dots"}) << "MapStyle is not bands or points";
    QTest::newRow("palette in another case")
        << QStringList({"Palette=Inferno"}) << "Palette is not classes, inferno or cividis";
    QTest::newRow("levels the wrong way round")
        << QStringList({"Levels=120:60"}) << "Levels is not a range MIN:MAX of levels from 0 to 200 dB";
    QTest::newRow("levels above 200")
        << QStringList({"Levels=60:201"}) << "Levels is not a range MIN:MAX of levels from 0 to 200 dB";
    QTest::newRow("air too hot")
        << QStringList({"Air=51:50"})
        << "Air is not a temperature of -20 to 50 \u00b0C and a humidity of 0 to 100 %, "
           "as T:RH";
    QTest::newRow("air without humidity")
        << QStringList({"Air=20"})
        << "Air is not a temperature of -20 to 50 \u00b0C and a humidity of 0 to 100 %, "
           "as T:RH";
    QTest::newRow("ear height above 3 m")
        << QStringList({"EarHeight=3.5"}) << "EarHeight is not an ear height from 0 to 3 m";
    QTest::newRow("box model with a count")
        << QStringList({"Model=box", "FrequenciesPerBand=31"}) << QString();
    QTest::newRow("model by another name") << QStringList({"Model=Box"}) << "Model is not classic or box";
    QTest::newRow("no frequencies") << QStringList({"Model=box", "FrequenciesPerBand=0"})
                                    << "FrequenciesPerBand is not a whole number of frequencies from 1 to 31";
    // There is no Model key in this row: the count is checked even where the classic model would
    // not use it.
    QTest::newRow("more frequencies than the most")
        << QStringList({"FrequenciesPerBand=32"})
        << "FrequenciesPerBand is not a whole number of frequencies from 1 to 31";
    QTest::newRow("a fraction of a frequency")
        << QStringList({"FrequenciesPerBand=7.5"})
        << "FrequenciesPerBand is not a whole number of frequencies from 1 to 31";
    // Gains of -40 and 10 and delays of 0 and 100 are the ends of their ranges and still valid.
    // The rows below step just outside them.
    QTest::newRow("drives at their ends")
        << QStringList({"Gain1=-40", "Gain16=10", "Delay3=100", "Delay4=0", "Polarity2=-"}) << QString();
    QTest::newRow("gain below -40 dB")
        << QStringList({"Gain5=-40.5"}) << "Gain5 is not a gain from -40 to 10 dB";
    QTest::newRow("gain not a number")
        << QStringList({"Gain1=loud"}) << "Gain1 is not a gain from -40 to 10 dB";
    QTest::newRow("negative delay") << QStringList({"Delay9=-1"}) << "Delay9 is not a delay from 0 to 100 ms";
    QTest::newRow("delay above 100 ms")
        << QStringList({"Delay16=100.01"}) << "Delay16 is not a delay from 0 to 100 ms";
    QTest::newRow("polarity written as a word")
        << QStringList({"Polarity7=inverted"}) << "Polarity7 is not - (an inverted box)";
    QTest::newRow("polarity plus") << QStringList({"Polarity1=+"}) << "Polarity1 is not - (an inverted box)";
    QTest::newRow("a bad design key comes before a bad option")
        << QStringList({"MapStyle=x", "LastAngle16=x"}) << "LastAngle16 is not a number";
}

// Starts from a valid project and overwrites or adds the keys of the row, so whatever the load
// reports can come only from those changes.
void TestProjectFile::firstBadKeyIsNamed()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, failure);
    const SampleDesign sample(english);
    QByteArray content = io::writeProject({}, sample.design, sample.figures, english).value();
    for (const QString& change : changes) {
        // A change must have exactly one equals sign, because only the part up to a second one
        // would be written. A line such as "Text13=" still splits in two, with an empty value.
        const QStringList parts = change.split(QLatin1Char('='));
        content = io::writeIniKey(content, QStringLiteral("Default"), parts.at(0), parts.at(1));
    }
    const io::Result<io::ProjectContents> contents = io::readProject(content, english);
    QCOMPARE(contents.ok(), failure.isEmpty());
    QCOMPARE(contents.description(), failure);
}

void TestProjectFile::countsRoundHalvesToEven_data()
{
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<int>("boxCount");
    QTest::newRow("whole") << "16" << 16;
    QTest::newRow("half down to even") << "2.5" << 2;
    QTest::newRow("half up to even") << "3.5" << 4;
    // The range is applied after rounding, so 16.4 becomes 16 and passes.
    QTest::newRow("just above 16 rounds into range") << "16.4" << 16;
    // A count of 0 in this table means that the load is refused: 0.5 rounds to the even 0, which
    // is below the lowest allowed count of 1.
    QTest::newRow("half below 1 rounds to 0") << "0.5" << 0;
}

void TestProjectFile::countsRoundHalvesToEven()
{
    QFETCH(QString, boxes);
    QFETCH(int, boxCount);
    const SampleDesign sample(english);
    QByteArray content = io::writeProject({}, sample.design, sample.figures, english).value();
    content = io::writeIniKey(content, QStringLiteral("Default"), QStringLiteral("numcaixes"), boxes);
    const io::Result<io::ProjectContents> contents = io::readProject(content, english);
    QCOMPARE(contents.ok(), boxCount != 0);
    if (contents) {
        QCOMPARE(contents.value().boxCount, boxCount);
        // The text stays as it was in the file: 2.5 is kept as written although the count is 2.
        QCOMPARE(contents.value().boxCountText, boxes);
    }
}

void TestProjectFile::mapOptionsRoundTrip_data()
{
    QTest::addColumn<model::MapOptions>("options");
    QTest::addColumn<QStringList>("lines"); // the option lines the file holds
    model::MapOptions points;
    points.style = model::MapStyle::PointLevels;
    QTest::newRow("point style") << points << QStringList({"MapStyle=points"});
    model::MapOptions inferno;
    inferno.palette = model::MapPalette::Inferno;
    QTest::newRow("inferno") << inferno << QStringList({"Palette=inferno"});
    model::MapOptions range;
    range.palette = model::MapPalette::Cividis;
    range.levels = model::LevelRange{62.5f, 118};
    // The lines are listed as they stand in the file, where Levels comes before Palette, and not
    // in the order the options are set.
    QTest::newRow("cividis over a range") << range << QStringList({"Levels=62,5:118", "Palette=cividis"});
    model::MapOptions air;
    air.air = true;
    // Switching the air on is enough to write its climate, here the default 20 degrees and 50
    // percent.
    QTest::newRow("air at the default climate") << air << QStringList({"Air=20:50"});
    model::MapOptions cold;
    cold.air = true;
    cold.celsius = -12.5f;
    cold.humidity = 80;
    QTest::newRow("cold damp air") << cold << QStringList({"Air=-12,5:80"});
    model::MapOptions unusedClimate;
    unusedClimate.celsius = 5;
    QTest::newRow("a climate without the air is not kept") << model::MapOptions() << QStringList();
    model::MapOptions ear;
    ear.earHeight = 1.2f;
    QTest::newRow("ear height") << ear << QStringList({"EarHeight=1,2"});
    model::MapOptions lowEar;
    lowEar.earHeight = 0.25f;
    QTest::newRow("ear height just above the areas") << lowEar << QStringList({"EarHeight=0,25"});
    model::MapOptions boxByBox;
    boxByBox.levelModel = model::MapModel::BoxByBox;
    // With this model the count is written even at its default of 7, unlike options that vanish
    // from the file at their defaults.
    QTest::newRow("box by box at the default count")
        << boxByBox << QStringList({"FrequenciesPerBand=7", "Model=box"});
    model::MapOptions centreAlone = boxByBox;
    centreAlone.frequencies = 1;
    QTest::newRow("box by box at the band's centre alone")
        << centreAlone << QStringList({"FrequenciesPerBand=1", "Model=box"});
    // The classic model has no use for the count, so the 31 is left out of the file and the load
    // is expected to give the default back.
    model::MapOptions classicCount;
    classicCount.frequencies = 31;
    QTest::newRow("a count the classic model does not read is not kept") << classicCount << QStringList();
}

// Compares the whole file and not just the option lines, so an option that disturbed one of the 66
// keys would show. Reading it back must then give the options again, apart from values that are
// not written in the given setting.
void TestProjectFile::mapOptionsRoundTrip()
{
    QFETCH(model::MapOptions, options);
    QFETCH(QStringList, lines);
    const SampleDesign sample(spanish);
    const QByteArray plain = io::writeProject({}, sample.design, sample.figures, spanish).value();
    const io::Result<QByteArray> content =
        io::writeProject({}, designWithOptions(sample.design, options), sample.figures, spanish);
    QVERIFY(content);
    // The option lines come first in a new file, then the 66 keys exactly as without options.
    QByteArray expected = "[Default]\r\n";
    for (const QString& line : lines)
        expected += line.toLatin1() + "\r\n";
    // Cuts the header off the plain save, since expected already begins with it. sizeof counts the
    // terminating null too, hence the 1: 12 - 1 = 11 bytes.
    expected += plain.sliced(qsizetype(sizeof("[Default]\r\n") - 1));
    QCOMPARE(content.value(), expected);
    const io::Result<io::ProjectContents> back = io::readProject(content.value(), spanish);
    QVERIFY2(back, qPrintable(back.description()));
    // What the load should return. A climate without the air and a count under the classic model
    // are never written, so both fall back to their defaults.
    model::MapOptions kept = options;
    if (!kept.air) {
        kept.celsius = model::MapOptions().celsius;
        kept.humidity = model::MapOptions().humidity;
    }
    if (kept.levelModel == model::MapModel::Classic)
        kept.frequencies = model::MapOptions().frequencies;
    QVERIFY(back.value().mapOptions == kept);
}

// Only the boxes whose drive is not the default are written; back at the defaults, the classic file.
void TestProjectFile::drivesRoundTrip()
{
    const SampleDesign sample(spanish);
    const QByteArray plain = io::writeProject({}, sample.design, sample.figures, spanish).value();
    model::Design driven = sample.design;
    // Gives three boxes one change each, which also shows that only the changed part of a drive is
    // written: box 1 gets a Gain line but no Delay or Polarity.
    driven.drives(1).gain = -3.5;
    driven.drives(4).delay = 0.25;
    driven.drives(16).inverted = true;
    const QByteArray content = io::writeProject({}, driven, sample.figures, spanish).value();
    // The added keys stand in front of the 66, directly under the header, and use the decimal
    // comma of the saving locale.
    QCOMPARE(content, "[Default]\r\nPolarity16=-\r\nDelay4=0,25\r\nGain1=-3,5\r\n" +
                          plain.sliced(qsizetype(sizeof("[Default]\r\n") - 1)));
    const io::Result<io::ProjectContents> back = io::readProject(content, spanish);
    QVERIFY2(back, qPrintable(back.description()));
    QVERIFY(back.value().drives == driven.drives);
    // Saved at the defaults over the driven file: the keys leave it.
    QCOMPARE(io::writeProject(content, sample.design, sample.figures, spanish).value(), plain);
    // A file without the keys gives every box its default.
    model::Design reloaded = driven;
    // Applied to a design that still has its drives, so a load that merely skipped absent keys
    // would leave them there and fail the next check.
    io::readProject(plain, spanish).value().applyTo(reloaded, spanish);
    QVERIFY(reloaded.drives == model::Design().drives);
}

void TestProjectFile::optionsBackAtTheirDefaultsLeaveTheFile()
{
    const SampleDesign sample(english);
    model::MapOptions options;
    options.style = model::MapStyle::PointLevels;
    options.palette = model::MapPalette::Inferno;
    options.levels = model::LevelRange{50, 110};
    options.air = true;
    options.earHeight = 1.5f;
    const QByteArray withOptions =
        io::writeProject({}, designWithOptions(sample.design, options), sample.figures, english).value();
    const QByteArray plain = io::writeProject({}, sample.design, sample.figures, english).value();
    // Saving the defaults over a file holding every option gives the file a fresh save gives.
    QCOMPARE(io::writeProject(withOptions, sample.design, sample.figures, english).value(), plain);
    QVERIFY(io::readProject(plain, english).value().mapOptions == model::MapOptions());
    // One option back at its default: only its line goes.
    model::MapOptions fewer = options;
    fewer.air = false;
    const QByteArray lessAir =
        io::writeProject(withOptions, designWithOptions(sample.design, fewer), sample.figures, english)
            .value();
    QVERIFY(!lessAir.contains("Air="));
    QVERIFY(lessAir.contains("\r\nEarHeight=1.5\r\n"));
    // The two differ only in the air: the climate in options was never moved from its default, so
    // nothing else is lost and full equality can be asked for.
    QVERIFY(io::readProject(lessAir, english).value().mapOptions == fewer);
}

void TestProjectFile::optionsSavedUnderAnotherLocale_data()
{
    QTest::addColumn<QLocale>("writing");
    QTest::addColumn<QLocale>("reading");
    QTest::newRow("comma read by a point locale") << spanish << english;
    QTest::newRow("point read by a comma locale") << english << german;
}

// The numbers have fractions, so each needs the decimal sign on which the two locales disagree.
// Levels and Air also hold two numbers in one value: a Spanish save writes 62,5:118,5, which an
// English load has to take apart and read.
void TestProjectFile::optionsSavedUnderAnotherLocale()
{
    QFETCH(QLocale, writing);
    QFETCH(QLocale, reading);
    const SampleDesign sample(writing);
    model::MapOptions options;
    options.style = model::MapStyle::PointLevels;
    options.palette = model::MapPalette::Cividis;
    options.levels = model::LevelRange{62.5f, 118.5f};
    options.air = true;
    options.celsius = -12.5f;
    options.humidity = 33.5f;
    options.earHeight = 1.2f;
    const QByteArray content =
        io::writeProject({}, designWithOptions(sample.design, options), sample.figures, writing).value();
    const io::Result<io::ProjectContents> back = io::readProject(content, reading);
    QVERIFY2(back, qPrintable(back.description()));
    QVERIFY(back.value().mapOptions == options);
}

void TestProjectFile::loadOfAMissingFileFailsAndCreatesNothing()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("typed name.ini"));
    const io::Result<io::ProjectContents> contents = io::loadProject(path, english);
    // A failed load has to stay a pure read. The last check makes sure that no empty file is left
    // under the mistyped name.
    QVERIFY(!contents);
    QVERIFY2(contents.description().contains(QLatin1String("does not exist")),
             qPrintable(contents.description()));
    QVERIFY(!QFileInfo::exists(path));
}

void TestProjectFile::lineBreakInAValueRefusesTheWholeSave()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.ini"));
    SampleDesign sample(english);
    QVERIFY(io::saveProject(path, sample.design, sample.figures, english));
    const QByteArray before = readBytes(path);
    // A second, harmless change beside the faulty one. If a save wrote key by key until it met the
    // bad value, this 99 could already be in the file, and the comparison of bytes would show it.
    setFieldText(sample.design, sample.figures, 1, QStringLiteral("99"), english);
    // The client is stored under Text16. Written as it is, the part after the break would become a
    // line of its own and set Text13 to 0.
    sample.design.client = QStringLiteral("two\r\nText13=0");
    const io::Status status = io::saveProject(path, sample.design, sample.figures, english);
    QVERIFY(!status);
    QCOMPARE(status.description(), QStringLiteral("The value of Text16 holds a line break"));
    QCOMPARE(readBytes(path), before);
}

void TestProjectFile::saveIntoReadOnlyFileFails()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.ini"));
    const SampleDesign sample(english);
    writeBytes(path, "[Default]\r\nText1=old\r\n");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    const io::Status status = io::saveProject(path, sample.design, sample.figures, english);
    QVERIFY(!status);
    // The full wording is checked in refusesWhatIsNotAFile of tst_output_file.cpp; here it is
    // enough that the reason comes through saveProject.
    QVERIFY(status.description().contains(QLatin1String("read-only")));
    QCOMPARE(readBytes(path), QByteArray("[Default]\r\nText1=old\r\n"));
}

void TestProjectFile::saveThatLoadWouldRefuseIsRefused()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.ini"));
    // Just under what load takes; the keys a save adds carry it over.
    QByteArray before = "[Default]\r\nText1=x\r\n";
    // Adds lines of 3 bytes until the file ends 100 to 102 bytes below the limit. The keys missing
    // from the file need far more than that, so a save must exceed it.
    before += QByteArray("x\r\n").repeated((io::maximumIniFileBytes - before.size() - 100) / 3);
    writeBytes(path, before);
    // Shows that the size is still accepted: the load gets as far as judging the value of Text1.
    QVERIFY(io::loadProject(path, english).description().endsWith(QLatin1String("Text1 is not a number")));
    const SampleDesign sample(english);
    const io::Status status = io::saveProject(path, sample.design, sample.figures, english);
    QVERIFY(!status);
    QVERIFY2(status.description().contains(QLatin1String("too large to load again")),
             qPrintable(status.description()));
    // The refusal has to come before anything is written, so the file keeps its length.
    QCOMPARE(QFileInfo(path).size(), before.size());
}

void TestProjectFile::fileThatIsNoProjectIsRefusedAsSuch_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("failure"); // empty: "<path> is not a project file of this program"
    const SampleDesign sample(english);
    const QByteArray project = io::writeProject({}, sample.design, sample.figures, english).value();
    const QString text = QString::fromLatin1(project);
    QByteArray utf16 = "\xff\xfe";
    // size() counts units of 16 bits, so the bytes are twice as many. They are in the machine's
    // own order, which agrees with the mark in front on a little-endian machine.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray binary = "\x89PNG\r\n\x1a\n";
    // Since 37 is odd, the 512 steps run through all 256 byte values twice, null bytes and line
    // breaks among them.
    for (int i = 0; i < 512; ++i)
        binary.append(char(i * 37));
    QTest::newRow("a project in UTF-16") << utf16 << QString();
    QTest::newRow("binary") << binary << QString();
    // Text1 is a key of a project but stands in another section here, so it does not count as one.
    QTest::newRow("another program's INI")
        << QByteArray("[Settings]\r\nWidth=640\r\nText1=5\r\n") << QString();
    QTest::newRow("another program's default section") << QByteArray("[Default]\r\nfoo=1\r\n") << QString();
    QTest::newRow("empty file") << QByteArray() << QString();
    // A file holding any key of a project is a damaged project, refused by its first bad key as before.
    QTest::newRow("one key of a project")
        << QByteArray("[default]\r\nText13=7\r\n") << "Text1 is not a number";
    QTest::newRow("an empty key of a project")
        << QByteArray("[Default]\r\nText1=\r\n") << "Text1 is not a number";
    // Option keys also mark a file as a project, even though none of the 66 keys is there.
    QTest::newRow("an option key alone")
        << QByteArray("[Default]\r\nMapStyle=points\r\n") << "Text1 is not a number";
}

void TestProjectFile::fileThatIsNoProjectIsRefusedAsSuch()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, failure);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.ini"));
    writeBytes(path, content);
    const io::Result<io::ProjectContents> loaded = io::loadProject(path, english);
    QVERIFY(!loaded);
    // The two refusals differ in form: a file that is no project is named by its path, a damaged
    // project by its first bad key.
    QCOMPARE(loaded.description(),
             failure.isEmpty() ? QDir::toNativeSeparators(path) + " is not a project file of this program"
                               : failure);
    // A refused file belongs to someone else, so the load may neither alter it nor put another one
    // beside it.
    QCOMPARE(readBytes(path), content);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("other.ini")});
}

void TestProjectFile::boxTypeTravelsWithTheProject_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    const QString medium = QStringLiteral("Medium 10-inch line box");
    QTest::newRow("half degrees, decimal comma") << german << medium << medium;
    QTest::newRow("with a frame") << english << QStringLiteral("Large 12-inch line box")
                                  << QStringLiteral("Large 12-inch line box");
    // The name has letters outside Latin-1, so it cannot go into the file as it is and has to be
    // escaped.
    QTest::newRow("a name the file's character set lacks")
        << english << medium << QStringLiteral("Box \u0141\u00f3d\u017a");
}

// The whole type is written in one key after the others, in plain ASCII whatever its name, and a load gives
// back the very type, and the half-degree angles as they were shown.
void TestProjectFile::boxTypeTravelsWithTheProject()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, type);
    QFETCH(QString, name);
    SampleDesign sample(locale);
    // Dereferenced without a check, so the type column may hold only names that builtInBoxType
    // knows.
    sample.design.box = *model::builtInBoxType(type);
    sample.design.box.name = name;
    // Replaces the whole-numbered sample angle by one with a half degree, in the form the locale
    // shows it, for the comparison of text and value at the end.
    sample.design.angles(2) = entered(model::angleText(2.5, locale), locale);
    sample.design.LastAngle(2) = 2.5f;
    // The sample with its own box type gives the reference. The name of the other type must not
    // add characters to those reported as lost, because the escaped form can hold them.
    QCOMPARE(io::charactersProjectCannotHold(sample.design, sample.figures, locale),
             io::charactersProjectCannotHold(SampleDesign(locale).design, sample.figures, locale));
    const io::Result<QByteArray> written = io::writeProject({}, sample.design, sample.figures, locale);
    QVERIFY2(written, qPrintable(written.description()));
    const QByteArray line = io::compactBoxType(sample.design.box);
    // The range is printable ASCII, which also rules out a line break that would cut the value in
    // two.
    QVERIFY(std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7f; }));
    QVERIFY(written.value().contains("\r\nBoxType=" + line + "\r\n"));
    const io::Result<io::ProjectContents> contents = io::readProject(written.value(), locale);
    QVERIFY2(contents, qPrintable(contents.description()));
    QVERIFY(contents.value().box == sample.design.box);
    const SampleDesign back = loaded(contents.value(), locale);
    QVERIFY(back.design.box == sample.design.box);
    // The angle must return both as the text that was shown and as the number behind it; comparing
    // numbers alone would miss a changed decimal sign.
    QCOMPARE(back.design.angles(2).text(), model::angleText(2.5, locale));
    QCOMPARE(back.design.angles(2).value(), std::optional<double>(2.5));
    QCOMPARE(back.design.LastAngle(2), 2.5f);
}

// A classic design keeps the 66 keys it always had, and a save of one over a file of another type takes the
// type out again.
void TestProjectFile::classicTypeLeavesTheFile()
{
    const SampleDesign sample(english);
    const QByteArray plain = io::writeProject({}, sample.design, sample.figures, english).value();
    QVERIFY(!plain.contains("BoxType"));
    QCOMPARE(plain.count("\r\n"), 1 + 66); // the section's header and its keys
    model::Design other = sample.design;
    other.box = *model::builtInBoxType(QStringLiteral("Compact 8-inch line box"));
    const QByteArray typed = io::writeProject({}, other, sample.figures, english).value();
    // BoxType is a single key whatever the type holds, so the file grows by exactly one line.
    QCOMPARE(typed.count("\r\n"), 1 + 67);
    QCOMPARE(io::writeProject(typed, sample.design, sample.figures, english).value(), plain);
    // An absent key is no error: it means the classic type.
    QVERIFY(io::readProject(plain, english).value().box == model::classicBoxType());
}

void TestProjectFile::malformedBoxTypeRefusesTheLoad_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("{\"name\":") << QStringLiteral("BoxType: ");
    QByteArray noFront =
        io::compactBoxType(*model::builtInBoxType(QStringLiteral("Compact 8-inch line box")));
    // The new spelling leaves the type without its frontHeight field. If the compact form ever
    // wrote that name differently, replace would find nothing and the type would stay valid, which
    // the test reports as a load that did not fail.
    noFront.replace("\"frontHeight\"", "\"frontHight\"");
    QTest::newRow("a field misspelt") << noFront << QStringLiteral("BoxType: ");
    QByteArray steep = io::compactBoxType(*model::builtInBoxType(QStringLiteral("Compact 8-inch line box")));
    // Depends on the compact form having no space after the colon, for the same reason as the
    // replacement above.
    steep.replace("\"step\":1", "\"step\":-1");
    QTest::newRow("a splay step below 0") << steep << QStringLiteral("BoxType: ");
}

// A type the program cannot read refuses the whole project, naming the key and the field, rather than
// showing the boxes as some other type.
void TestProjectFile::malformedBoxTypeRefusesTheLoad()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, message);
    const SampleDesign sample(english);
    QByteArray bytes = io::writeProject({}, sample.design, sample.figures, english).value();
    bytes =
        io::writeIniKey(bytes, io::projectSection(), QStringLiteral("BoxType"), QString::fromLatin1(value));
    // Reads the value on its own to learn the exact complaint. The project's message must be that
    // text with the key in front, so the wording of the box reader can change without touching
    // this test.
    const io::Result<model::BoxType> direct = io::readBoxType(value);
    QVERIFY(!direct);
    const io::Result<io::ProjectContents> contents = io::readProject(bytes, english);
    QVERIFY(!contents);
    QCOMPARE(contents.description(), message + direct.description());
}

void TestProjectFile::probesTravelWithTheProject_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("value"); // as the file holds it
    QTest::newRow("plain") << english << "Mix" << 22.5 << 1.2 << "Mix:22.5:1.2";
    // A decimal comma machine writes the same bytes: the file's numbers are in the C form.
    QTest::newRow("decimal comma machine") << german << "Back row" << 41.0 << 2.75 << "Back row:41:2.75";
    // The last two colons part off x and y, and whatever stands before them is the name: "Balcony:
    // row 3:30:7" gives the name "Balcony: row 3" at 30 and 7.
    QTest::newRow("colons in the name")
        << english << "Balcony: row 3" << 30.0 << 7.0 << "Balcony: row 3:30:7";
    // Both coordinates may be negative; unlike the ear height, a probe's place has no lower limit
    // at 0.
    QTest::newRow("below the floor, behind the hang") << spanish << "Pit" << -0.5 << -1.0 << "Pit:-0.5:-1";
    QTest::newRow("a third of a metre")
        << english << "Front" << 1.0 / 3 << 1.0 << "Front:0.333333333333333:1";
}

// Each probe is one key after the others, written in the C form whatever the locale, and a load gives back
// the probe as it was.
void TestProjectFile::probesTravelWithTheProject()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, name);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, value);
    SampleDesign sample(locale);
    // The probe under test is the second, so its key number and its separation from the first are
    // tested along with it.
    sample.design.probes = {{QStringLiteral("First"), 3, 1}, {name, x, y}};
    const io::Result<QByteArray> written = io::writeProject({}, sample.design, sample.figures, locale);
    QVERIFY2(written, qPrintable(written.description()));
    QVERIFY(written.value().contains("\r\nProbe1=First:3:1\r\n"));
    QVERIFY(written.value().contains("\r\nProbe2=" + value.toLatin1() + "\r\n"));
    QVERIFY(!written.value().contains("Probe3"));
    const io::Result<io::ProjectContents> contents = io::readProject(written.value(), locale);
    QVERIFY2(contents, qPrintable(contents.description()));
    const SampleDesign back = loaded(contents.value(), locale);
    QCOMPARE(back.design.probes.size(), std::size_t{2});
    QCOMPARE(back.design.probes[1].name, name);
    // Allows for the 15 digits of the file. The third of a metre comes back about 3e-16 too small,
    // far inside the tolerance of 1e-14, which grows with coordinates above 1.
    QVERIFY(std::abs(back.design.probes[1].x - x) <= 1e-14 * std::max(1.0, std::abs(x)));
    QVERIFY(std::abs(back.design.probes[1].y - y) <= 1e-14 * std::max(1.0, std::abs(y)));
    // A fraction the file rounds to 15 digits still counts as saved: the file would not change.
    QVERIFY(io::sameSavedForm(sample.design, sample.figures, back.design, sample.figures, locale));
}

// A design without probes keeps the 66 keys, and a save with fewer probes than the file held takes the rest
// out.
void TestProjectFile::fewerProbesTakeTheirKeysOut()
{
    const SampleDesign sample(english);
    const QByteArray plain = io::writeProject({}, sample.design, sample.figures, english).value();
    QVERIFY(!plain.contains("Probe"));
    model::Design three = sample.design;
    three.probes = {{QStringLiteral("A"), 5, 1}, {QStringLiteral("B"), 10, 1}, {QStringLiteral("C"), 20, 1}};
    const QByteArray withThree = io::writeProject({}, three, sample.figures, english).value();
    QCOMPARE(withThree.count("\r\n"), 1 + 66 + 3);
    // Probes count as part of the saved form: designs that differ only in them would not give the
    // same file.
    QVERIFY(!io::sameSavedForm(sample.design, sample.figures, three, sample.figures, english));
    model::Design one = three;
    one.probes.resize(1);
    // Saves over the file with three probes, so Probe2 and Probe3 have to be taken out while
    // Probe1 stays.
    const QByteArray withOne = io::writeProject(withThree, one, sample.figures, english).value();
    QCOMPARE(withOne.count("\r\n"), 1 + 66 + 1);
    QVERIFY(withOne.contains("Probe1=A:5:1"));
    QCOMPARE(io::writeProject(withThree, sample.design, sample.figures, english).value(), plain);
}

void TestProjectFile::malformedProbeRefusesTheLoad_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("no place") << "Probe1"
                              << "Mix";
    QTest::newRow("one number") << "Probe1"
                                << "Mix:22";
    QTest::newRow("no name") << "Probe2"
                             << ":22:1.2";
    // Probes are read in the C form under any locale, so a comma is never a decimal sign here,
    // although other numbers of the project may be written with one.
    QTest::newRow("a decimal comma") << "Probe3"
                                     << "Mix:22,5:1";
    // No lower probe number is in the file in this row. The key is read and refused all the same,
    // so a gap in the numbering does not hide what follows it.
    QTest::newRow("a word for y") << "Probe8"
                                  << "Mix:22:high";
    QTest::newRow("not finite") << "Probe4"
                                << "Mix:inf:1";
}

// A probe the program cannot place refuses the whole project, naming its key, as the option keys do.
void TestProjectFile::malformedProbeRefusesTheLoad()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    const SampleDesign sample(english);
    QByteArray bytes = io::writeProject({}, sample.design, sample.figures, english).value();
    // Adds the key to a project that is valid otherwise, so the refusal can come only from this
    // probe.
    bytes = io::writeIniKey(bytes, io::projectSection(), key, value);
    const io::Result<io::ProjectContents> contents = io::readProject(bytes, english);
    QVERIFY(!contents);
    QCOMPARE(contents.description(),
             key + QStringLiteral(" is not a probe NAME:X:Y, a name and its place in metres"));
}

// Defines a main of its own, as tst_output_file.cpp does, so each of the two is built as a
// separate program. It runs without a GUI and needs no display.
QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_project_file.moc"
