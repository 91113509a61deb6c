/*
 * Checks that box types survive being written as JSON and read back, and that bad input is refused
 * with an exact message. Most refusals start from a built-in type that is written out, changed in
 * one place and read again, so the refusal can be pinned on that one change. Other tests cover the
 * compact form, the decimals written, files on disk and the example in the documentation. Expected
 * messages are spelled out in full, so a change to the reader's wording, limits or order of checks
 * shows up here.
 */
#include "io/box_file.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <sys/stat.h>

namespace {

// The name must be one in the built-in table: the lookup gives a pointer, which is asserted and
// then dereferenced. The reference returned is to the model's own entry, so a test that changes a
// type copies it first.
const model::BoxType& builtIn(const char* name)
{
    const model::BoxType* type = model::builtInBoxType(QString::fromLatin1(name));
    Q_ASSERT(type);
    return *type;
}

// Sets (or, for an undefined value, removes) the field at a path such as "frame.pickPoints[2].wll".
QJsonValue edited(QJsonValue node, QStringList path, const QJsonValue& value)
{
    // The path is this call's own copy, and taking its head off leaves the rest for the next level
    // down. "frame.pickPoints[2].wll" arrives as three parts: "frame", then "pickPoints[2]", which
    // the pattern splits into key and index, then "wll".
    const QString head = path.takeFirst();
    static const QRegularExpression indexed(QStringLiteral("^(\\w+)\\[(\\d+)\\]$"));
    const QRegularExpressionMatch match = indexed.match(head);
    QJsonObject object = node.toObject();
    const QString key = match.hasMatch() ? match.captured(1) : head;
    if (match.hasMatch()) {
        // QJsonArray and QJsonObject are values, so this is a copy and a change to it does not
        // reach the parent. That is why the edited array is put back under its key, and the edited
        // object is returned for the caller to store. The index has to exist in the array.
        QJsonArray array = object.value(key).toArray();
        const qsizetype i = match.captured(2).toInt();
        if (path.isEmpty())
            array[i] = value;
        else
            array[i] = edited(array.at(i), path, value);
        object[key] = array;
    } else if (path.isEmpty()) {
        if (value.isUndefined())
            object.remove(key);
        else
            object[key] = value;
    } else {
        object[key] = edited(object.value(key), path, value);
    }
    return object;
}

QByteArray withField(const model::BoxType& type, const QString& path, const QJsonValue& value)
{
    // Goes through the real writer, so apart from the edited field the text is what a saved box
    // file holds. The result is laid out again by QJsonDocument, with its keys in sorted order.
    const QJsonObject object = QJsonDocument::fromJson(io::boxFileText(type)).object();
    return QJsonDocument(edited(object, path.split(QLatin1Char('.')), value).toObject()).toJson();
}

// The field written as the raw text given, which need not be JSON ("NaN", a thousand brackets).
QByteArray withRawField(const model::BoxType& type, const QString& path, const QByteArray& raw)
{
    // The marker goes in as a JSON string and is then replaced together with its quotes, so the
    // raw text stands bare: "depth": "@raw@" becomes "depth": Infinity. QJsonValue could not carry
    // this, as Qt writes a number that is not finite as null.
    return withField(type, path, QStringLiteral("@raw@")).replace("\"@raw@\"", raw);
}

} // namespace

// Qt Test runs the private slots as tests, and one with a partner ending in _data runs once for
// each row the partner adds, fetching the columns by name. The class has no data members, so no
// test depends on what another left behind.
class TestBoxFile : public QObject
{
    Q_OBJECT

private slots:
    void builtInTypesReadBack_data();
    void builtInTypesReadBack();
    void classicReadsBackItsFigures();
    void compactFormIsOneAsciiLine();
    void writesFiguresAsTyped();
    void refusesEachBadField_data();
    void refusesEachBadField();
    void refusesHostileBoxFiles_data();
    void refusesHostileBoxFiles();
    void refusesWhatIsNoBoxType_data();
    void refusesWhatIsNoBoxType();
    void savesAndLoads();
    void loadRefusesWhatIsNotAFile();
    void documentedExampleReads();
};

void TestBoxFile::builtInTypesReadBack_data()
{
    QTest::addColumn<QString>("name");
    // Starts at the second entry: the first built-in type gets no row here, as the test asks for
    // exact equality.
    for (std::size_t i = 1; i < model::builtInBoxTypes().size(); ++i) {
        const QString name = model::builtInBoxTypes()[i].name;
        QTest::newRow(qPrintable(name)) << name;
    }
}

void TestBoxFile::builtInTypesReadBack()
{
    QFETCH(QString, name);
    const model::BoxType& type = *model::builtInBoxType(name);
    // The indented text and the compact line must both read back to a type equal to the original,
    // so neither form may drop a field or round a figure.
    for (const QByteArray& json : {io::boxFileText(type), io::compactBoxType(type)}) {
        const io::Result<model::BoxType> read = io::readBoxType(json);
        QVERIFY2(read, qPrintable(read.description()));
        QVERIFY(read.value() == type);
    }
}

// 100 + 10 log10 500 is written as the nearest double, which is all a file can say; all else is exact.
void TestBoxFile::classicReadsBackItsFigures()
{
    const model::BoxType& classic = model::classicBoxType();
    const io::Result<model::BoxType> read = io::readBoxType(io::boxFileText(classic));
    QVERIFY2(read, qPrintable(read.description()));
    QCOMPARE(read.value().levelAt1m(), classic.levelAt1m());
    // The sum is about 126.99, where neighbouring doubles lie some 1.4e-14 apart, so the limit of
    // 1e-13 leaves room for a few such steps.
    QVERIFY(std::fabs(read.value().levelAbove100 - classic.levelAbove100) < 1e-13);
    // With the one inexact figure replaced by the original, the whole types can be compared, and
    // the other fields need not be listed one by one.
    model::BoxType same = read.value();
    same.levelAbove100 = classic.levelAbove100;
    QVERIFY(same == classic);
}

void TestBoxFile::compactFormIsOneAsciiLine()
{
    model::BoxType type = builtIn("Medium 10-inch line box");
    // The name takes one character from Latin-1, one beyond it and one beyond the 16-bit range.
    // JSON escapes the last as a surrogate pair: 0x1F50A less 0x10000 is 0xF50A, whose upper bits
    // give d83d and whose lower ten bits give dd0a.
    type.name = QStringLiteral("Caixa mitjana \u00e7 10\u2033 \U0001F50A");
    const QByteArray line = io::compactBoxType(type);
    // Carriage return and line feed lie below 0x20, so this one range check covers both "one line"
    // and "ASCII".
    for (const char c : line)
        QVERIFY2(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80,
                 line.constData());
    QVERIFY(line.contains("Caixa mitjana \\u00e7 10\\u2033 \\ud83d\\udd0a"));
    const io::Result<model::BoxType> read = io::readBoxType(line);
    QVERIFY2(read, qPrintable(read.description()));
    QCOMPARE(read.value().name, type.name);
    QVERIFY(read.value() == type);
}

// Single-precision dimensions are written as the short decimals they were given as.
void TestBoxFile::writesFiguresAsTyped()
{
    const QJsonObject object = QJsonDocument::fromJson(io::boxFileText(model::classicBoxType())).object();
    // A float 0.32 widened to double is about 0.3199999928. QCOMPARE lets doubles differ by
    // roughly one part in 10^12, so a figure written from the widened value would fail here.
    QCOMPARE(object.value(QStringLiteral("frontHeight")).toDouble(), 0.32);
    QCOMPARE(object.value(QStringLiteral("depth")).toDouble(), 0.475);
    QCOMPARE(object.value(QStringLiteral("rearHeight")).toDouble(), 0.275);
    QCOMPARE(object.value(QStringLiteral("version")).toInt(), io::boxFileVersion);
    // Checks the text itself, since a longer decimal very close to 0.32 would still pass the
    // numeric comparison above.
    QVERIFY(io::boxFileText(model::classicBoxType()).contains("\"frontHeight\": 0.32,"));
}

// Each row names a built-in type, the path of one field, the value put there and the full message
// expected. The limits quoted in a message may depend on the type's other fields, so changing a
// built-in type's figures can change the messages here.
void TestBoxFile::refusesEachBadField_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value"); // undefined: the field taken out
    QTest::addColumn<QString>("message");
    const QString medium = QStringLiteral("Medium 10-inch line box");
    const QString large = QStringLiteral("Large 12-inch line box");
    const QString compact = QStringLiteral("Compact 8-inch line box");
    const QJsonValue out(QJsonValue::Undefined);
    auto row = [&](const char* name, const QString& type, const char* field, const QJsonValue& value,
                   const char* message) {
        QTest::newRow(name) << type << QString::fromLatin1(field) << value << QString::fromUtf8(message);
    };
    row("no version", medium, "version", out,
        "The field \"version\" is missing: it must be 1 (the box file version this program reads).");
    row("a later version", medium, "version", 2,
        "The field \"version\" is 2: it must be 1 (the box file version this program reads).");
    // Two spaces are within 1 to 100 by count, yet a name of nothing but blanks is refused.
    row("blank name", medium, "name", "  ",
        "The field \"name\" is \"  \": it must be a text of 1 to 100 characters on one line.");
    row("name of two lines", medium, "name", "Two\nlines",
        "The field \"name\" is \"Two\nlines\": it must be a text of 1 to 100 characters on one line.");
    row("no front height", medium, "frontHeight", out,
        "The field \"frontHeight\" is missing: it must be a number from 0.05 to 1.5 (metres).");
    row("front height too tall", medium, "frontHeight", 2,
        "The field \"frontHeight\" is 2: it must be a number from 0.05 to 1.5 (metres).");
    row("depth as a text", medium, "depth", "0.48",
        "The field \"depth\" is \"0.48\": it must be a number from 0.05 to 2 (metres).");
    // The upper limit is this type's own front height, 0.29, not a fixed figure, so 0.3 is just
    // too tall.
    row("rear taller than the front", medium, "rearHeight", 0.3,
        "The field \"rearHeight\" is 0.3: it must be a number from 0.01 to 0.29 (metres, at most the front "
        "height).");
    row("negative wedge", medium, "wedgeAngle", -1,
        "The field \"wedgeAngle\" is -1: it must be a number from 0 to 15 (degrees).");
    row("no splays", medium, "splays", out,
        "The field \"splays\" is missing: it must be an object of start, step and end (degrees).");
    row("splays as a list", medium, "splays", QJsonArray{0, 1, 6},
        "The field \"splays\" is a list: it must be an object of start, step and end (degrees).");
    row("splay step of 0", medium, "splays.step", 0,
        "The field \"splays.step\" is 0: it must be a number from 0.01 to 30 (degrees).");
    // 6.3 lies within the range allowed for the end, but no whole number of steps from the start
    // lands on it, so the message is about the steps and not the range.
    row("splay end off the steps", medium, "splays.end", 6.3,
        "The field \"splays.end\" is 6.3: it must be \"splays.start\" plus a whole number of "
        "\"splays.step\", at most 1000 of them.");
    // The start is what changes, but the end is what gets refused: 12 is accepted as a start and
    // becomes the lower limit for the end, which is still 10.
    row("splay end below the start", medium, "splays.start", 12,
        "The field \"splays.end\" is 10: it must be a number from 12 to 30 (degrees).");
    // From 0 to 20 in steps of 0.01 makes 2000 steps, twice the most allowed. The step itself is
    // accepted, so the refusal names the end.
    row("too many tilt steps", medium, "tilts.step", 0.01,
        "The field \"tilts.end\" is 20: it must be \"tilts.start\" plus a whole number of \"tilts.step\", at "
        "most 1000 of them.");
    row("an uptilt", medium, "tilts.start", 1, "The field \"tilts.start\" is 1: it must be 0 (degrees).");
    row("no tilt end", medium, "tilts.end", out,
        "The field \"tilts.end\" is missing: it must be a number from 0 to 90 (degrees).");
    row("level too loud", medium, "levelAt1m", 200,
        "The field \"levelAt1m\" is 200: it must be a number from 80 to 160 (dB).");
    row("radiating beyond the front", medium, "radiatingHeight", 0.5,
        "The field \"radiatingHeight\" is 0.5: it must be a number from 0.01 to 0.29 (metres, at most the "
        "front height).");
    // Twenty zeros, one short of the 21 third-octave bands from 100 to 10000 Hz. The values are
    // fine in themselves, so the length alone is at fault.
    row("response of 20 bands", compact, "response",
        QJsonArray{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        "The field \"response\" is a list: it must be a list of 21 numbers, dB for each third-octave band "
        "from 100 to 10000 Hz.");
    // Indices count from 0 through the bands 100, 125, 160, 200, so index 3 is reported as 200 Hz.
    row("response band out of range", compact, "response[3]", 50,
        "The field \"response[3]\" (200 Hz) is 50: it must be a number from -40 to 20 (dB).");
    row("no box weight", medium, "mass.weight", out,
        "The field \"mass.weight\" is missing: it must be a number from 0.1 to 500 (kg).");
    row("centre of gravity behind the box", medium, "mass.centreBehindFront", 0.6,
        "The field \"mass.centreBehindFront\" is 0.6: it must be a number from 0 to 0.48 (metres, at most "
        "the depth).");
    row("frame as a number", medium, "frame", 3,
        "The field \"frame\" is 3: it must be an object describing the rigging frame.");
    row("frame centre beyond its length", medium, "frame.centreFromFront", 1,
        "The field \"frame.centreFromFront\" is 1: it must be a number from 0 to 0.9 (metres, at most the "
        "length).");
    row("no pick points", medium, "frame.pickPoints", QJsonArray(),
        "The field \"frame.pickPoints\" is a list: it must be a list of 1 to 200 objects of position, wll "
        "and mbl.");
    row("pick point off the frame", medium, "frame.pickPoints[2].position", 1.5,
        "The field \"frame.pickPoints[2].position\" is 1.5: it must be a number from 0 to 0.9 (metres, at "
        "most the length).");
    row("pick point as a number", medium, "frame.pickPoints[4]", 0.3,
        "The field \"frame.pickPoints[4]\" is 0.3: it must be an object of position, wll and mbl.");
    row("no working load limit", large, "frame.pickPoints[0].wll", out,
        "The field \"frame.pickPoints[0].wll\" is missing: it must be a number from 1 to 100000 (kg).");
    // The lower limit is the working load limit of the same pick point, here 1500, so 1000 is
    // refused although it would be a plausible load elsewhere.
    row("breaking load below the working load", large, "frame.pickPoints[1].mbl", 1000,
        "The field \"frame.pickPoints[1].mbl\" is 1000: it must be a number from 1500 to 1000000 (kg, at "
        "least the wll).");
    // 12.5 is inside 1 to 100 and is refused for not being whole; it must not be rounded or cut to
    // 12.
    row("half a box", medium, "frame.mostBoxes", 12.5,
        "The field \"frame.mostBoxes\" is 12.5: it must be a whole number from 1 to 100 (boxes).");
    row("safety factor below 1", medium, "frame.minimumSafetyFactor", 0.5,
        "The field \"frame.minimumSafetyFactor\" is 0.5: it must be a number from 1 to 20 (breaking load "
        "over load).");
    row("unknown field", medium, "colour", "black", "The field \"colour\" is not one a box file has.");
    // Ignoring unknown names would hide this slip: the field meant is optional, so the box would
    // load without its response and nobody would be told.
    row("misspelt optional field", medium, "respons", QJsonArray{},
        "The field \"respons\" is not one a box file has.");
    row("unknown pick point field", large, "frame.pickPoints[3].load", 5,
        "The field \"frame.pickPoints[3].load\" is not one a box file has.");
}

void TestBoxFile::refusesEachBadField()
{
    QFETCH(QString, type);
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    QFETCH(QString, message);
    const io::Result<model::BoxType> read =
        io::readBoxType(withField(*model::builtInBoxType(type), field, value));
    QVERIFY(!read);
    QCOMPARE(read.description(), message);
}

// These inputs are numbers JSON cannot express, figures at the edge of a double, wrong kinds of
// value, and texts of great size or depth. They must end in an ordinary refusal with a message of
// modest length.
void TestBoxFile::refusesHostileBoxFiles_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    const model::BoxType& medium = builtIn("Medium 10-inch line box");
    const model::BoxType& compact = builtIn("Compact 8-inch line box");
    auto row = [](const char* name, const QByteArray& json, const char* message) {
        QTest::newRow(name) << json << QString::fromUtf8(message);
    };
    auto raw = [&](const model::BoxType& type, const char* field, const QByteArray& text) {
        return withRawField(type, QString::fromLatin1(field), text);
    };
    // NaN and Infinity are not JSON, yet in a number's place the expected message names the field
    // and quotes the text as it stood, instead of giving a position in the file.
    row("NaN", raw(medium, "frontHeight", "NaN"),
        "The field \"frontHeight\" is \"NaN\": it must be a number from 0.05 to 1.5 (metres).");
    row("Infinity", raw(medium, "depth", "Infinity"),
        "The field \"depth\" is \"Infinity\": it must be a number from 0.05 to 2 (metres).");
    row("minus Infinity", raw(medium, "wedgeAngle", "-Infinity"),
        "The field \"wedgeAngle\" is \"-Infinity\": it must be a number from 0 to 15 (degrees).");
    // Too large for a double, so it is quoted as typed, whereas 1e308 below still fits, is read as
    // a number and fails the ordinary range check.
    row("beyond a double", raw(medium, "levelAt1m", "1e999"),
        "The field \"levelAt1m\" is \"1e999\": it must be a number from 80 to 160 (dB).");
    row("NaN in a pick point", raw(medium, "frame.pickPoints[1].wll", "NaN"),
        "The field \"frame.pickPoints[1].wll\" is \"NaN\": it must be a number from 1 to 100000 (kg).");
    row("Infinity in the response", raw(compact, "response[5]", "Infinity"),
        "The field \"response[5]\" (315 Hz) is \"Infinity\": it must be a number from -40 to 20 (dB).");
    // Where a text is taken, a NaN is no number the field refuses: the file is refused as what it is.
    row("NaN as the name", raw(medium, "name", "NaN"),
        "The box type is not JSON: illegal number at character <n>.");
    row("1e308", raw(medium, "frontHeight", "1e308"),
        "The field \"frontHeight\" is 1e+308: it must be a number from 0.05 to 1.5 (metres).");
    row("zero depth", raw(medium, "depth", "0"),
        "The field \"depth\" is 0: it must be a number from 0.05 to 2 (metres).");
    row("negative front height", raw(medium, "frontHeight", "-0.3"),
        "The field \"frontHeight\" is -0.3: it must be a number from 0.05 to 1.5 (metres).");
    // The smallest positive double, which the message shows with fifteen significant digits. It is
    // above zero, so a check for zero or less would let it through; the lower limit of 0.01 does
    // not.
    row("denormal rear height", raw(medium, "rearHeight", "4.9e-324"),
        "The field \"rearHeight\" is 4.94065645841247e-324: it must be a number from 0.01 to 0.29 "
        "(metres, at most the front height).");
    row("negative splay step", raw(medium, "splays.step", "-1"),
        "The field \"splays.step\" is -1: it must be a number from 0.01 to 30 (degrees).");
    // The step's own lower limit of 0.01 catches this, so the refusal names the step and not the
    // number of steps up to the end.
    row("a million splays by their step", raw(medium, "splays.step", "0.00003"),
        "The field \"splays.step\" is 3e-05: it must be a number from 0.01 to 30 (degrees).");
    // 999999 times "0.5," and a closing 6 make a list of a million numbers. The message says "a
    // list" without quoting what is in it.
    row("a million splays as a list", raw(medium, "splays", "[" + QByteArray("0.5,").repeated(999999) + "6]"),
        "The field \"splays\" is a list: it must be an object of start, step and end (degrees).");
    // The message quotes the first 100 characters of the name and drops the rest, so its length
    // does not grow with the input.
    row("a name of 100000 characters", raw(medium, "name", '"' + QByteArray(100000, 'x') + '"'),
        qPrintable(
            QStringLiteral("The field \"name\" is \"%1\": it must be a text of 1 to 100 characters on one "
                           "line.")
                .arg(QString(100, QLatin1Char('x')))));
    // Five thousand nested lists go beyond the depth the parser accepts. The path in the message
    // stops after three indices instead of repeating "[0]" for every level.
    row("deep nesting", raw(medium, "name", QByteArray(5000, '[') + QByteArray(5000, ']')),
        "The box type is not JSON: too deeply nested document at character <n> in the field "
        "\"name[0][0][0]\".");
    row("version as a text", raw(medium, "version", "\"1\""),
        "The field \"version\" is \"1\": it must be 1 (the box file version this program reads).");
    row("mass as a truth value", raw(medium, "mass", "true"),
        "The field \"mass\" is true: it must be an object of weight, centreBehindFront and centreBelowTop.");
    row("most boxes as null", raw(medium, "frame.mostBoxes", "null"),
        "The field \"frame.mostBoxes\" is null: it must be a whole number from 1 to 100 (boxes).");
    // A complete, valid type comes first, so this checks that the reader goes on through 10485760
    // spaces to the stray "x" and does not stop at the closing brace.
    row("ten megabytes after the type", io::boxFileText(medium) + QByteArray(10 * 1024 * 1024, ' ') + "x",
        "The box type is not JSON: garbage at the end of the document at character <n>.");
}

// Each message is matched whole, <n> standing for the character the parser stopped at.
void TestBoxFile::refusesHostileBoxFiles()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    const io::Result<model::BoxType> read = io::readBoxType(json);
    QVERIFY(!read);
    // Escaping the message turns <n> into \<n\>, and that is what is replaced by \d+. The escape
    // has to come first, or the digits pattern would be escaped too and match nothing. Anchoring
    // makes a message with extra words at either end fail.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(message).replace(QStringLiteral("\\<n\\>"), QStringLiteral("\\d+"))));
    QVERIFY2(whole.match(read.description()).hasMatch(), qPrintable(read.description()));
}

// The inputs are short enough for the parser's stopping place to be written out: the text cut to
// 40 characters ends at character 40, and empty input fails at 0. The list is valid JSON, so it
// gets the other message, which has no position.
void TestBoxFile::refusesWhatIsNoBoxType_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("front: 0.32")
                              << QStringLiteral("The box type is not JSON: illegal value at character 1.");
    QTest::newRow("cut short") << io::boxFileText(model::classicBoxType()).left(40)
                               << QStringLiteral(
                                      "The box type is not JSON: unterminated object at character 40.");
    QTest::newRow("a list") << QByteArray("[1, 2]") << QStringLiteral("The box type is not a JSON object.");
    QTest::newRow("empty") << QByteArray()
                           << QStringLiteral("The box type is not JSON: illegal value at character 0.");
}

void TestBoxFile::refusesWhatIsNoBoxType()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    const io::Result<model::BoxType> read = io::readBoxType(json);
    QVERIFY(!read);
    QCOMPARE(read.description(), message);
}

void TestBoxFile::savesAndLoads()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.json"));
    QVERIFY(io::saveBoxFile(path, builtIn("Large 12-inch line box")));
    const io::Result<model::BoxType> loaded = io::loadBoxFile(path);
    QVERIFY2(loaded, qPrintable(loaded.description()));
    QVERIFY(loaded.value() == builtIn("Large 12-inch line box"));

    // Overwrites the saved file with one whose depth is out of range. The reader's message must
    // come through unchanged, with the path in the platform's own separators in front, so the user
    // learns which file was refused.
    writeBytes(path, withField(builtIn("Large 12-inch line box"), QStringLiteral("depth"), 7));
    const io::Result<model::BoxType> refused = io::loadBoxFile(path);
    QVERIFY(!refused);
    QCOMPARE(refused.description(),
             QDir::toNativeSeparators(path) +
                 QStringLiteral(": The field \"depth\" is 7: it must be a number from 0.05 to 2 (metres)."));
}

void TestBoxFile::loadRefusesWhatIsNotAFile()
{
    const QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.json"));
    QCOMPARE(io::loadBoxFile(missing).description(),
             QDir::toNativeSeparators(missing) + QStringLiteral(": The file does not exist"));
    QCOMPARE(io::loadBoxFile(dir.path()).description(),
             QDir::toNativeSeparators(dir.path()) + QStringLiteral(": This is a folder, not a file"));
    const QString fifo = dir.filePath(QStringLiteral("fifo.json"));
    // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
    // does here. The loader therefore has to look at the kind of file before it opens it, or this
    // test would hang instead of failing.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    QCOMPARE(io::loadBoxFile(fifo).description(),
             QDir::toNativeSeparators(fifo) + QStringLiteral(": This is not an ordinary file"));
    const QString large = dir.filePath(QStringLiteral("large.json"));
    // One byte over the limit. Blanks alone are not JSON either, so getting the size message shows
    // that the size is checked before the content is parsed.
    writeBytes(large, QByteArray(io::maximumBoxFileBytes + 1, ' '));
    QCOMPARE(io::loadBoxFile(large).description(),
             QDir::toNativeSeparators(large) + QStringLiteral(": The file is too large to be a box file"));
}

// The schema's own example must be a box file this program takes.
void TestBoxFile::documentedExampleReads()
{
    const QString document = QString::fromUtf8(readBytes(QStringLiteral(SHARE_DIR "/box-file.md")));
    // The opening fence with its line break is 8 characters long, which is the 8 added to the
    // start and taken off the length below. The first such block in the document is the one read,
    // so the box example must stay ahead of any other JSON block.
    const qsizetype start = document.indexOf(QStringLiteral("```json\n"));
    QVERIFY(start >= 0);
    const qsizetype end = document.indexOf(QStringLiteral("```"), start + 8);
    const io::Result<model::BoxType> read =
        io::readBoxType(document.mid(start + 8, end - start - 8).toUtf8());
    QVERIFY2(read, qPrintable(read.description()));
    // These figures are tied to the documentation: editing the example's name, its number of pick
    // points or the second one's breaking load means changing them here as well. The frame is
    // optional in a type, and the example must have one for the lines below to read it.
    QCOMPARE(read.value().name, QStringLiteral("Medium 10-inch line box"));
    QCOMPARE(read.value().frame->pickPoints.size(), std::size_t(3));
    QCOMPARE(read.value().frame->pickPoints[1].minimumBreakingLoad, std::optional<double>(3750));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBoxFile)
#include "tst_box_file.moc"
