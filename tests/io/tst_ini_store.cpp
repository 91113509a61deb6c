/*
 * Checks an INI store at two levels. The byte-level functions writeIniKey, writeIniKeys and
 * readIniKey get file content in memory and are compared byte for byte, so line ends, key order
 * and letter case all count. The path-level functions EscriureINI, LlegirINI and readIniFile run
 * against real paths, where the error text and the state left on disk are checked as well.
 * Table-driven slots take their rows from the slot of the same name ending in _data. No state
 * passes between slots: each one that creates files does so in its own temporary folder, which is
 * removed when the slot returns.
 */
#include "io/ini_store.h"
#include "support/file_bytes.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A project-sized file grown past every 16-bit position: many keys of another section before Default.
QByteArray largeFile()
{
    QByteArray bytes = "[Other]\r\n";
    // Each line takes 23 bytes plus the digits of i, so the 4000 lines add 92000 + 14890 = 106890
    // bytes. The [Default] header then starts at offset 9 + 106890 + 2 = 106901, well past 65535.
    for (int i = 0; i < 4000; ++i)
        bytes += "Key" + QByteArray::number(i) + "=some longer value\r\n";
    bytes += "\r\n[Default]\r\nText1=1\r\nText2=2\r\n";
    return bytes;
}

} // namespace

// Qt Test finds the tests through the meta-object, so a new test has to be declared under private
// slots or it will not run. A slot whose name ends in _data is not a test itself: it runs first
// and fills the table for its namesake.
class TestIniStore : public QObject
{
    Q_OBJECT

private slots:
    void write_data();
    void write();
    void manyWritesInOnePass_data();
    void manyWritesInOnePass();
    void read_data();
    void read();
    void workedExample();
    void writtenValueReadsBack_data();
    void writtenValueReadsBack();
    void positionsBeyondSixteenBits();

    void firstWriteCreatesTheFile();
    void readingAMissingFileCreatesNothing();
    void readOnlyFileIsRefusedAndStaysAsItWas();
    void folderWhereTheFileShouldBe();
    void missingFolder();
    void lineBreakInAnEntryIsRefused_data();
    void lineBreakInAnEntryIsRefused();
    void writeKeepsTheFilePermissions();
    void deviceIsNotReadAsAFile();
    void fileBeyondTheLimitIsRefused();
    void fifoIsRefusedWithoutWaitingForAWriter();
};

// Each row gives a file's bytes before and after one write. The text literals become QString
// through the stream operator, while file contents need an explicit QByteArray, because the
// value's type must match its column. The values must also follow the order in which the columns
// were added.
void TestIniStore::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("empty file gets the header and one key line")
        << QByteArray() << "Default"
        << "Text1"
        << "12,5" << QByteArray("[Default]\r\nText1=12,5\r\n");
    // A key the section lacks goes directly under the header, not at the section's end, so keys
    // written one after another end up in reverse order. An existing key keeps its place, as the
    // next row shows.
    QTest::newRow("new key becomes the section's first line")
        << QByteArray("[Default]\r\nText1=12,5\r\n") << "Default"
        << "Text2"
        << "3" << QByteArray("[Default]\r\nText2=3\r\nText1=12,5\r\n");
    QTest::newRow("existing key rewritten in place")
        << QByteArray("[Default]\r\nText2=3\r\nText1=12,5\r\nText3=0\r\n") << "Default"
        << "Text1"
        << "7" << QByteArray("[Default]\r\nText2=3\r\nText1=7\r\nText3=0\r\n");
    // The whole key line is replaced, name included, so the stored spelling follows the last
    // caller. The header line is only searched for and stays as it was, which the next row checks.
    QTest::newRow("key in another letter case takes the caller's spelling")
        << QByteArray("[Default]\r\nText2=3\r\n") << "Default"
        << "text2"
        << "4" << QByteArray("[Default]\r\ntext2=4\r\n");
    QTest::newRow("section in another letter case keeps its header")
        << QByteArray("[DEFAULT]\r\nText1=1\r\n") << "Default"
        << "Text1"
        << "2" << QByteArray("[DEFAULT]\r\nText1=2\r\n");
    // Names are compared by letter, not by raw byte: 0xD3 (Ó) matches ó and 0xC1 (Á) matches á.
    // The key is then written back as 0xE1, the caller's lower-case letter, while the header keeps
    // its 0xD3.
    QTest::newRow("accented names match in any letter case")
        << QByteArray("[Secci\xD3N]\r\n\xC1rea=1\r\n") << "Sección"
        << "área"
        << "Sala Ñ" << QByteArray("[Secci\xD3N]\r\n\xE1rea=Sala \xD1\r\n");
    // The closing bracket must be followed at once by the line end. With a blank in between the
    // section counts as missing, so a second one is appended and the old key stays untouched.
    QTest::newRow("header with a trailing blank is not found")
        << QByteArray("[Default] \r\nText1=1\r\n") << "Default"
        << "Text1"
        << "2" << QByteArray("[Default] \r\nText1=1\r\n\r\n[Default]\r\nText1=2\r\n");
    QTest::newRow("new section after exactly one empty line")
        << QByteArray("[Other]\r\nx=1\r\n") << "Default"
        << "Text1"
        << "1" << QByteArray("[Other]\r\nx=1\r\n\r\n[Default]\r\nText1=1\r\n");
    // One write also cleans up the rest of the file: leading empty lines go, the three empty lines
    // between the sections shrink to one, and the tab, the 0x01 and the empty lines at the end are
    // cut, leaving a single CR LF.
    QTest::newRow("tidying the whole file")
        << QByteArray("\r\n\r\n[Default]\r\nText1=1\r\n\r\n\r\n\r\n[Other]\r\nx=1\r\n\r\n\t\r\n\x01")
        << "Default"
        << "Text2"
        << "2" << QByteArray("[Default]\r\nText2=2\r\nText1=1\r\n\r\n[Other]\r\nx=1\r\n");
    // The end-of-file clean-up reaches into the value when its line is the last one, so the tab
    // after Hall is lost. A plain blank is not cut, as the row with " Big Hall " shows.
    QTest::newRow("trailing control characters of the last value go")
        << QByteArray() << "Default"
        << "Text15"
        << "Hall\t" << QByteArray("[Default]\r\nText15=Hall\r\n");
    // Text1 is the beginning of Text10, so a match has to take in the equals sign. Otherwise this
    // write would overwrite the value 4 of another key.
    QTest::newRow("prefix key is another key") << QByteArray("[Default]\r\nText10=4\r\n") << "Default"
                                               << "Text1"
                                               << "5" << QByteArray("[Default]\r\nText1=5\r\nText10=4\r\n");
    // The writer stops at the first header of the name, so b is added there although the second
    // section holds one. A reader still gets the new value 3, because the first section holding
    // the key wins when reading.
    QTest::newRow("duplicated header: only the first is written")
        << QByteArray("[Default]\r\na=1\r\n[Default]\r\nb=2\r\n") << "Default"
        << "b"
        << "3" << QByteArray("[Default]\r\nb=3\r\na=1\r\n[Default]\r\nb=2\r\n");
    QTest::newRow("key of a later section is another key")
        << QByteArray("[Default]\r\na=1\r\n\r\n[Other]\r\nb=2\r\n") << "Default"
        << "b"
        << "3" << QByteArray("[Default]\r\nb=3\r\na=1\r\n\r\n[Other]\r\nb=2\r\n");
    QTest::newRow("second section written in place")
        << QByteArray("[Default]\r\na=1\r\n\r\n[Other]\r\nb=2\r\n") << "Other"
        << "b"
        << "3" << QByteArray("[Default]\r\na=1\r\n\r\n[Other]\r\nb=3\r\n");
    QTest::newRow("empty value") << QByteArray() << "Default"
                                 << "Text15"
                                 << "" << QByteArray("[Default]\r\nText15=\r\n");
    QTest::newRow("value keeps its letter case and blanks")
        << QByteArray("[Default]\r\nText15=x\r\n") << "default"
        << "TEXT15"
        << " Big Hall " << QByteArray("[Default]\r\nTEXT15= Big Hall \r\n");
    // A header has to be ended by a CR, so LF alone hides it. The final LF does not count as a
    // line end either: one CR LF closes that line and a second makes the empty line before the new
    // section.
    QTest::newRow("LF-only file holds no header the writer sees")
        << QByteArray("[Default]\nText1=1\n") << "Default"
        << "Text1"
        << "2" << QByteArray("[Default]\nText1=1\n\r\n\r\n[Default]\r\nText1=2\r\n");

    // Mends: a "[" inside a line ends no section; the last line needs no break; a header ended by a CR alone
    // ends at that CR.
    QTest::newRow("bracket in a value does not hide the keys below")
        << QByteArray("[Default]\r\nText15=Hall [B]\r\nText16=x\r\n") << "Default"
        << "Text16"
        << "y" << QByteArray("[Default]\r\nText15=Hall [B]\r\nText16=y\r\n");
    QTest::newRow("key line whose value holds a bracket is rewritten in place")
        << QByteArray("[Default]\r\nText2=[x]\r\nText3=7\r\n") << "Default"
        << "Text2"
        << "[y]" << QByteArray("[Default]\r\nText2=[y]\r\nText3=7\r\n");
    // Text2 exists only below [Other], so it must be added as a new key of Default. The bracket in
    // Text1=[1] ends nothing, while the one that begins a line does. No empty line is put before
    // [Other] where there was none.
    QTest::newRow("section still ends at the next header")
        << QByteArray("[Default]\r\nText1=[1]\r\n[Other]\r\nText2=2\r\n") << "Default"
        << "Text2"
        << "3" << QByteArray("[Default]\r\nText2=3\r\nText1=[1]\r\n[Other]\r\nText2=2\r\n");
    // The rewritten line gets its CR LF even though the old one had none, so the file ends in a
    // line break after the write.
    QTest::newRow("key on a last line without a line break")
        << QByteArray("[Default]\r\nText2=3\r\nText1=1") << "Default"
        << "Text1"
        << "2" << QByteArray("[Default]\r\nText2=3\r\nText1=2\r\n");
    QTest::newRow("new key in a file without a final line break")
        << QByteArray("[Default]\r\nText1=1") << "Default"
        << "Text2"
        << "2" << QByteArray("[Default]\r\nText2=2\r\nText1=1\r\n");
    // The new line goes right after the lone CR. Skipping two bytes there, as for CR LF, would cut
    // the T off Text1. The header keeps its lone CR, but the one at the end of the file is
    // replaced by CR LF.
    QTest::newRow("header ended by a CR alone keeps the next line whole")
        << QByteArray("[Default]\rText1=1\r") << "Default"
        << "Text2"
        << "2" << QByteArray("[Default]\rText2=2\r\nText1=1\r\n");
    QTest::newRow("header alone at the end of the file") << QByteArray("[Default]\r") << "Default"
                                                         << "Text1"
                                                         << "1" << QByteArray("[Default]\rText1=1\r\n");
}

void TestIniStore::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    QCOMPARE(io::writeIniKey(before, section, key, value), after);
}

// The rows are inputs where one write changes what the next one finds. There is no column of
// expected bytes, since the test works them out by repeated single writes.
void TestIniStore::manyWritesInOnePass_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("another program's file") << QByteArray("[Other]\r\nA=1\r\n");
    QTest::newRow("keys present in another order")
        << QByteArray("[Default]\r\nC=old\r\nA=old\r\n[Next]\r\nB=elsewhere\r\n");
    // B stands in a later section of the same name, which the writer does not search, so it has to
    // be added to the first section and B=3 must stay.
    QTest::newRow("key only in a later section of the same name")
        << QByteArray("[Default]\r\nX=1\r\n[Other]\r\nB=2\r\n[default]\r\nB=3\r\n");
    // A rewrite replaces everything up to the next CR LF. Writing A therefore takes B=2 and C=3
    // with it, and those keys have to be added afresh when their turn comes.
    QTest::newRow("lines joined by LF alone are one line to a rewrite")
        << QByteArray("[Default]\r\nA=1\nB=2\nC=3\r\nD=4\r\n");
    // In the forward order A is written before B. Rewriting B then replaces its line up to the CR
    // LF, and the fresh A goes with it, so the result of a finished entry cannot be taken as
    // settled.
    QTest::newRow("a later rewrite swallows an earlier one")
        << QByteArray("[Default]\r\nB=1\nA=2\r\nC=3\r\n");
    // Rewriting A removes the [Next] header that follows the LF, so B=2 now belongs to Default and
    // is rewritten in place. A section end worked out once at the start would be out of date here.
    QTest::newRow("a section end swallowed by a rewrite")
        << QByteArray("[Default]\r\nA=1\n[Next]\r\nB=2\r\n");
    QTest::newRow("header hidden behind leading controls") << QByteArray("\t[Default]\r\nA=1\r\n");
    QTest::newRow("header ended by a CR alone") << QByteArray("[Default]\rB=1\r\n");
    // The first write appends a section; a later one inserts under the older header, so that the key line
    // after its lone CR now follows an LF and is the one the next write of that key rewrites.
    QTest::newRow("a key after a lone CR reached once a line is inserted")
        << QByteArray("\r[Default]\rE=1\r\n");
    QTest::newRow("last line rewritten with trailing controls") << QByteArray("[Default]\r\nX=1\r\nE=1");
    QTest::newRow("empty lines and a bracket inside a value")
        << QByteArray("\r\n\r\n\r\n[Default]\r\n\r\n\r\n\r\nV=Hall [B]\r\n\r\n\r\n[x]\r\n");
    // A=0 stands above the header and so belongs to no section: A must be added under [Default]
    // and the first line left alone.
    QTest::newRow("a key line before any header") << QByteArray("A=0\r\n[Default]\r\n");
    QTest::newRow("letter case of keys and header") << QByteArray("[DEFAULT]\r\na=1\r\nc=2\r\n");
}

// Holds writeIniKeys to one rule: its result equals that of calling writeIniKey for the entries
// one by one in the same order. From an empty file, for example, the forward order ends with V
// directly under the header and A last, and the reversed order gives the opposite.
void TestIniStore::manyWritesInOnePass()
{
    QFETCH(QByteArray, before);
    const QString section = QStringLiteral("Default");
    // The values cover the awkward cases: empty, holding an equals sign, holding brackets, and
    // ending in tabs. The tabs are cut if the line is the file's last at the time of a write, so
    // the result depends on the steps in between and not just on the final order.
    const std::vector<io::IniEntry> entries = {{"A", "first"}, {"B", "second\t"}, {"C", ""},
                                               {"D", "x=y"},   {"E", "tail\t\t"}, {"V", "[v]"}};
    QByteArray oneByOne = before;
    for (const io::IniEntry& entry : entries)
        oneByOne = io::writeIniKey(oneByOne, section, entry.key, entry.value);
    QCOMPARE(io::writeIniKeys(before, section, entries), oneByOne);
    // The same entries in another order: the first write is not always the one that finds the header.
    const std::vector<io::IniEntry> reversed(entries.rbegin(), entries.rend());
    // The second round starts again from the original bytes. Carrying on from the first result
    // would find every key already there and test rewrites alone.
    oneByOne = before;
    for (const io::IniEntry& entry : reversed)
        oneByOne = io::writeIniKey(oneByOne, section, entry.key, entry.value);
    QCOMPARE(io::writeIniKeys(before, section, reversed), oneByOne);
}

// Rows for a single lookup. A missing key, a missing section and an empty value all give an empty
// string, so readIniKey does not let a caller tell them apart.
void TestIniStore::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const QByteArray project = "[Default]\r\nText2=3\r\nText1=12,5\r\n";
    QTest::newRow("found") << project << "Default"
                           << "Text1"
                           << "12,5";
    QTest::newRow("any letter case, value unchanged")
        << QByteArray("[default]\r\nTEXT15=Big Hall\r\n") << "DEFAULT"
        << "text15"
        << "Big Hall";
    QTest::newRow("missing key") << project << "Default"
                                 << "Text3"
                                 << "";
    QTest::newRow("missing section") << project << "Other"
                                     << "Text1"
                                     << "";
    QTest::newRow("empty file") << QByteArray() << "Default"
                                << "Text1"
                                << "";
    QTest::newRow("empty value") << QByteArray("[Default]\r\nText15=\r\n") << "Default"
                                 << "Text15"
                                 << "";
    QTest::newRow("value is the rest after the first equals sign")
        << QByteArray("[Default]\r\nText15=a=b\r\n") << "Default"
        << "Text15"
        << "a=b";
    QTest::newRow("prefix key finds nothing") << QByteArray("[Default]\r\nText10=4\r\n") << "Default"
                                              << "Text1"
                                              << "";
    QTest::newRow("blank before the equals sign belongs to the key")
        << QByteArray("[Default]\r\nText1 =4\r\n") << "Default"
        << "Text1"
        << "";
    // Reading goes on to later sections of the same name, unlike writing, which stays in the
    // first. The next row fixes the order: the value found first is returned.
    QTest::newRow("second header of the name is searched too")
        << QByteArray("[Default]\r\na=1\r\n[Default]\r\nb=2\r\n") << "Default"
        << "b"
        << "2";
    QTest::newRow("first header wins when both hold the key")
        << QByteArray("[Default]\r\nb=1\r\n[Default]\r\nb=2\r\n") << "Default"
        << "b"
        << "1";
    QTest::newRow("key of another section")
        << QByteArray("[Default]\r\na=1\r\n[Other]\r\nb=2\r\n") << "Default"
        << "b"
        << "";
    QTest::newRow("header with a trailing blank") << QByteArray("[Default] \r\na=1\r\n") << "Default"
                                                  << "a"
                                                  << "";
    QTest::newRow("key before any header") << QByteArray("a=1\r\n[Default]\r\n") << "Default"
                                           << "a"
                                           << "";
    // LF alone ends no line for the reader, so the header is not recognised and the key below it
    // cannot be found. A lone CR does end a line, as the next row shows.
    QTest::newRow("LF-only file is one line") << QByteArray("[Default]\na=1\n") << "Default"
                                              << "a"
                                              << "";
    QTest::newRow("lines ended by CR alone") << QByteArray("[Default]\ra=1\rb=2") << "Default"
                                             << "b"
                                             << "2";
    QTest::newRow("last line without a line break") << QByteArray("[Default]\r\na=1") << "Default"
                                                    << "a"
                                                    << "1";
    // The content is in a single-byte code page: 0xD1 reads as Ñ and 0x80 as €. Decoding as UTF-8
    // or Latin-1 would fail this row.
    QTest::newRow("code page bytes") << QByteArray("[Default]\r\nText15=Sala \xD1 \x80\r\n") << "Default"
                                     << "Text15"
                                     << "Sala Ñ €";
    // A line that starts with a bracket closes the section even without a closing bracket, so a=1
    // no longer belongs to Default.
    QTest::newRow("a line beginning with a bracket ends the section")
        << QByteArray("[Default]\r\n[x\r\na=1\r\n") << "Default"
        << "a"
        << "";

    // Mends: a "[" inside a line ends no section and does not keep its own line from being found.
    QTest::newRow("bracket in a value does not hide the keys below")
        << QByteArray("[Default]\r\nText15=Hall [B]\r\nText16=x\r\n") << "Default"
        << "Text16"
        << "x";
    QTest::newRow("value holding a bracket is found") << QByteArray("[Default]\r\nText2=[x]\r\n") << "Default"
                                                      << "Text2"
                                                      << "[x]";
}

void TestIniStore::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(io::readIniKey(content, section, key), value);
}

// Follows the path-level calls through one round: the first write creates the file, the second
// puts Text2 above Text1, and the read finds its value under names in another letter case.
void TestIniStore::workedExample()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("example.ini"));
    QVERIFY(
        io::EscriureINI(path, QStringLiteral("Default"), QStringLiteral("Text1"), QStringLiteral("12,5")));
    QVERIFY(io::EscriureINI(path, QStringLiteral("Default"), QStringLiteral("Text2"), QStringLiteral("3")));
    QCOMPARE(readBytes(path), QByteArray("[Default]\r\nText2=3\r\nText1=12,5\r\n"));
    const io::Result<QString> value = io::LlegirINI(path, QStringLiteral("default"), QStringLiteral("TEXT1"));
    // A failed QVERIFY leaves the slot, so value() on the next line is reached only when the read
    // succeeded.
    QVERIFY(value);
    QCOMPARE(value.value(), QStringLiteral("12,5"));
}

void TestIniStore::writtenValueReadsBack_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QStringLiteral("12,5");
    QTest::newRow("code page letters") << QStringLiteral("Sala Ñ, Zürich");
    QTest::newRow("brackets") << QStringLiteral("Hall [B]");
    QTest::newRow("equals signs") << QStringLiteral("a=b=c");
    // A null QString is written as "Text15=" and read back as an empty string. The comparison
    // passes because QString treats null and empty as equal.
    QTest::newRow("empty") << QString();
}

void TestIniStore::writtenValueReadsBack()
{
    QFETCH(QString, value);
    QByteArray content = "[Default]\r\nText16=x\r\n";
    content = io::writeIniKey(content, QStringLiteral("Default"), QStringLiteral("Text15"), value);
    // This puts Text1 on top, so Text15 ends up between a key that is a prefix of its name and
    // Text16. The two reads then show that the prefix is not mistaken for it and that the value,
    // brackets included, does not hide the key below.
    content =
        io::writeIniKey(content, QStringLiteral("Default"), QStringLiteral("Text1"), QStringLiteral("0"));
    QCOMPARE(io::readIniKey(content, QStringLiteral("Default"), QStringLiteral("Text15")), value);
    QCOMPARE(io::readIniKey(content, QStringLiteral("Default"), QStringLiteral("Text16")),
             QStringLiteral("x"));
}

void TestIniStore::positionsBeyondSixteenBits()
{
    const QByteArray before = largeFile();
    QVERIFY(before.size() > 65536);
    const QByteArray after =
        io::writeIniKey(before, QStringLiteral("Default"), QStringLiteral("Text2"), QStringLiteral("9"));
    // One digit replaces another, so the size must not change. A position cut to 16 bits would
    // make the write land in the wrong place or append a second section, which this check and the
    // next would show.
    QCOMPARE(after.size(), before.size());
    QVERIFY(after.endsWith("[Default]\r\nText1=1\r\nText2=9\r\n"));
    QCOMPARE(io::readIniKey(after, QStringLiteral("Default"), QStringLiteral("Text2")), QStringLiteral("9"));
    QCOMPARE(io::readIniKey(after, QStringLiteral("Other"), QStringLiteral("Key3999")),
             QStringLiteral("some longer value"));
}

void TestIniStore::firstWriteCreatesTheFile()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.ini"));
    QVERIFY(!QFileInfo::exists(path));
    const io::Status status =
        io::EscriureINI(path, QStringLiteral("Default"), QStringLiteral("Text1"), QStringLiteral("0"));
    QVERIFY2(status, qPrintable(status.description()));
    QCOMPARE(readBytes(path), QByteArray("[Default]\r\nText1=0\r\n"));
}

// A missing file is no error for a read: the result is a success holding an empty string, and the
// file must not come into being as a side effect.
void TestIniStore::readingAMissingFileCreatesNothing()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.ini"));
    const io::Result<QString> value = io::LlegirINI(path, QStringLiteral("Default"), QStringLiteral("Text1"));
    QVERIFY(value);
    QCOMPARE(value.value(), QString());
    QVERIFY(!QFileInfo::exists(path));
}

void TestIniStore::readOnlyFileIsRefusedAndStaysAsItWas()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.ini"));
    const QByteArray before = "[Default]\r\nText1=1\r\n";
    writeBytes(path, before);
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(path, readOnly));

    const io::Status status =
        io::EscriureINI(path, QStringLiteral("Default"), QStringLiteral("Text1"), QStringLiteral("2"));
    QVERIFY(!status);
    // The message has to give the reason and the file name, since the text is what tells the user
    // which file refused the write.
    QVERIFY2(status.description().contains(QLatin1String("read-only")), qPrintable(status.description()));
    QVERIFY(status.description().contains(QLatin1String("locked.ini")));
    QCOMPARE(readBytes(path), before);
    // permissions() also reports the rights of the current user in the User bits, which
    // setPermissions was not given. They are masked out so that only owner, group and others are
    // compared.
    QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             readOnly);
    // Hidden files are listed too, so a temporary file left behind by the refused write would show
    // up even with a name starting with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"locked.ini"});
    // Reading it is fine.
    QCOMPARE(io::LlegirINI(path, QStringLiteral("Default"), QStringLiteral("Text1")).value(),
             QStringLiteral("1"));
}

// A folder at the path is an error for the read as well, unlike a missing file, which reads as
// empty. The folder itself must survive the attempted write.
void TestIniStore::folderWhereTheFileShouldBe()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("folder.ini"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
    const io::Status written =
        io::EscriureINI(path, QStringLiteral("Default"), QStringLiteral("a"), QStringLiteral("1"));
    QVERIFY(!written);
    QVERIFY(!written.description().isEmpty());
    const io::Result<QString> read = io::LlegirINI(path, QStringLiteral("Default"), QStringLiteral("a"));
    QVERIFY(!read);
    QVERIFY(read.description().contains(QLatin1String("folder.ini")));
    QVERIFY(QFileInfo(path).isDir());
}

void TestIniStore::missingFolder()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no such folder/project.ini"));
    const io::Status status =
        io::EscriureINI(path, QStringLiteral("Default"), QStringLiteral("a"), QStringLiteral("1"));
    QVERIFY(!status);
    QVERIFY(!status.description().isEmpty());
    // The write must not create the parent folder on its own, so a mistyped path gives an error
    // and leaves nothing on disk.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("no such folder"))));
}

void TestIniStore::lineBreakInAnEntryIsRefused_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Written as it stands, this value would become two lines, Text15=Hall and Text1=999, and the
    // second would sit above the file's own Text1=1.
    QTest::newRow("value with CR LF") << "Default"
                                      << "Text15"
                                      << "Hall\r\nText1=999";
    QTest::newRow("value with LF") << "Default"
                                   << "Text15"
                                   << "a\nb";
    QTest::newRow("key with CR") << "Default"
                                 << "Text\r15"
                                 << "a";
    QTest::newRow("section with LF") << "De\nfault"
                                     << "Text15"
                                     << "a";
}

void TestIniStore::lineBreakInAnEntryIsRefused()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.ini"));
    const QByteArray before = "[Default]\r\nText1=1\r\n";
    writeBytes(path, before);
    const io::Status status = io::EscriureINI(path, section, key, value);
    QVERIFY(!status);
    QVERIFY2(status.description().contains(QLatin1String("line break")), qPrintable(status.description()));
    QCOMPARE(readBytes(path), before);
}

void TestIniStore::writeKeepsTheFilePermissions()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.ini"));
    writeBytes(path, "[Default]\r\nText1=1\r\n");
    // Group write is a right that a newly created file lacks under the common umask of 022. As the
    // content arrives in a new file, the rights have to be carried over on purpose.
    const QFile::Permissions shared =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
    QVERIFY(QFile::setPermissions(path, shared));
    QVERIFY(io::EscriureINI(path, QStringLiteral("Default"), QStringLiteral("Text1"), QStringLiteral("2")));
    QCOMPARE(readBytes(path), QByteArray("[Default]\r\nText1=2\r\n"));
    QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), shared);
    // The temporary file that carried the new content took the file's place: nothing else is left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"shared.ini"});
}

// Reading /dev/zero never reaches an end, so the check for an ordinary file has to come before the
// content is loaded. Without it this test would not return.
void TestIniStore::deviceIsNotReadAsAFile()
{
    const QString endless = QStringLiteral("/dev/zero");
    if (!QFileInfo::exists(endless))
        QSKIP("no endless device on this system");
    const io::Result<QString> value =
        io::LlegirINI(endless, QStringLiteral("Default"), QStringLiteral("Text1"));
    QVERIFY(!value);
    QVERIFY2(value.description().contains(QLatin1String("not an ordinary file")),
             qPrintable(value.description()));
}

// One byte over the limit is the smallest size that must be refused. The write has to load the old
// content first, so the limit stops it too, and the size is checked afterwards to show the file
// was not replaced.
void TestIniStore::fileBeyondTheLimitIsRefused()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(io::maximumIniFileBytes + 1)); // sparse: no disk is filled
    file.close();
    const io::Status status =
        io::EscriureINI(path, QStringLiteral("Default"), QStringLiteral("a"), QStringLiteral("1"));
    QVERIFY(!status);
    QVERIFY2(status.description().contains(QLatin1String("too large")), qPrintable(status.description()));
    QCOMPARE(QFileInfo(path).size(), io::maximumIniFileBytes + 1);
}

// Opening a FIFO for reading normally blocks until a writer opens it too, so readIniFile must turn
// it down without that wait.
void TestIniStore::fifoIsRefusedWithoutWaitingForAWriter()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.ini"));
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(::mkfifo(name.constData(), 0666), 0);
    // A helper that stands in for a writer: it can open the FIFO without waiting only while someone waits
    // to read it, and its open lets that reader go on, so a load that waits shows instead of hanging.
    std::atomic<bool> done = false;
    std::atomic<bool> readerWaited = false;
    // The thread uses name, done and readerWaited by reference, so they are declared before it and
    // it is joined before the slot ends. No checking macro may stand between here and the join: a
    // failure would return early and destroy a running std::thread, which ends the program.
    std::thread writer([&] {
        while (!done) {
            // With O_NONBLOCK, opening for writing fails at once while no reader has the FIFO
            // open, so the loop can keep trying and still notice done.
            const int descriptor = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (descriptor >= 0) {
                readerWaited = true;
                ::close(descriptor);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const io::Result<QByteArray> content = io::readIniFile(path);
    done = true;
    writer.join();
    // Checked only after the join, when the helper can no longer change the flag.
    QVERIFY(!readerWaited);
    QVERIFY(!content);
    QVERIFY2(content.description().endsWith(QLatin1String("This is not an ordinary file")),
             qPrintable(content.description()));
}

// Supplies main() with a QCoreApplication, so the tests need no display. The .moc file has to be
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestIniStore)
#include "tst_ini_store.moc"
