/*
 * Checks the logic behind the box types dialog without opening a window. A BoxTypesSession is
 * built on a library and the main session; a file or folder given to it has to show up in its own
 * lines, in the main session's box type list and, when something is refused, in the messages.
 * Expected lines come from the function that formats a type, with literal texts beside them to pin
 * the form. Bad box files are a good one with one field changed, or text that is not JSON. The
 * last test builds everything twice on one settings object to imitate two runs.
 */
#include "io/box_file.h"
#include "session/box_type_library.h"
#include "session/box_types_session.h"
#include "support/file_bytes.h"
#include "support/session_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A house type: the medium generic box under another name, 0.4 m tall at the front.
model::BoxType houseBox()
{
    model::BoxType type = *model::builtInBoxType(QStringLiteral("Medium 10-inch line box"));
    type.name = QStringLiteral("House box");
    type.alturacaixa = 0.4f;
    return type;
}

// The house type's box file with one field set to a value, or taken out when the value is undefined.
QByteArray houseFileWith(const QString& field, const QJsonValue& value)
{
    // Starting from the text of a valid box file means that a refusal can be put down to the one
    // changed field.
    QJsonObject object = QJsonDocument::fromJson(io::boxFileText(houseBox())).object();
    if (value.isUndefined())
        object.remove(field);
    else
        object.insert(field, value);
    return QJsonDocument(object).toJson();
}

QStringList builtInLines()
{
    QStringList lines;
    // The order of builtInBoxTypes is kept, as the tests compare whole lists and not just their
    // contents.
    for (const model::BoxType& type : model::builtInBoxTypes())
        lines << model::boxTypeLine(type);
    return lines;
}

} // namespace

// File > "Box Types…" as data: the list in the batch tool's line form, a box file added or refused with the
// field and its range, the folder of user types remembered.
class TestBoxTypesSession : public QObject
{
    Q_OBJECT

private slots:
    void listsTheBuiltInTypes();
    void addsABoxFileToEveryList();
    void refusesABadFileAndChangesNothing_data();
    void refusesABadFileAndChangesNothing();
    void aCancelChangesNothing();
    void remembersTheFolderOfUserTypes();
};

void TestBoxTypesSession::listsTheBuiltInTypes()
{
    SessionFixture f;
    session::BoxTypeLibrary library;
    const session::BoxTypesSession types(library, f.session);
    QCOMPARE(types.lines(), builtInLines());
    // This literal pins the form of a line, which builtInLines cannot do because it calls
    // boxTypeLine itself.
    QCOMPARE(types.lines().first(),
             QStringLiteral("Classic 0.32 m: front 0.32 m, splays 0:1:6, tilt 0:1:20, 127.0 dB at 1 m"));
    QCOMPARE(types.builtInCount(), 4);
    QVERIFY(types.folder().isEmpty());
}

void TestBoxTypesSession::addsABoxFileToEveryList()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("house.json"));
    QVERIFY(io::saveBoxFile(path, houseBox()));
    SessionFixture f;
    f.openDesign();
    session::BoxTypeLibrary library;
    session::BoxTypesSession types(library, f.session);
    QVERIFY(types.addFile(path).isDone());
    QVERIFY(f.messages.shown.isEmpty());
    QCOMPARE(types.lines(), builtInLines() << model::boxTypeLine(houseBox()));
    QVERIFY(types.lines().last().startsWith(QStringLiteral("House box: front 0.4 m, splays 0:0.5:10")));
    // "Box type:" offers it, and picking it hangs the design's boxes 0.4 m tall.
    const int index =
        static_cast<int>(f.session.controls().boxType.items.indexOf(QStringLiteral("House box")));
    // The four built-in types take the places 0 to 3, so the added one is at 4.
    QCOMPARE(index, 4);
    QVERIFY(f.session.chooseBoxType(index).isDone());
    QCOMPARE(f.design.box, houseBox());
    // The figure is a double made from the float 0.4, about 0.400000006; the double 0.4 would
    // differ by more than QCOMPARE tolerates for doubles.
    QCOMPARE(f.session.figures().hang->stackLength(), static_cast<double>(0.4f));
}

void TestBoxTypesSession::refusesABadFileAndChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // 2 lies above the upper bound of 1.5; the message has to give the field, its value and the
    // range.
    QTest::newRow("front height too tall")
        << houseFileWith(QStringLiteral("frontHeight"), 2)
        << QStringLiteral("The field \"frontHeight\" is 2: it must be a number from 0.05 to 1.5 (metres).");
    QTest::newRow("no depth") << houseFileWith(QStringLiteral("depth"), QJsonValue(QJsonValue::Undefined))
                              << QStringLiteral("The field \"depth\" is missing: it must be a number from "
                                                "0.05 to 2 (metres).");
    QTest::newRow("a built-in type's name")
        << houseFileWith(QStringLiteral("name"), QStringLiteral("Classic 0.32 m"))
        << QStringLiteral("\"Classic 0.32 m\" is the name of a built-in type");
    // These bytes do not parse as JSON, so there is no field to name; the row asks just that the
    // message mentions JSON.
    QTest::newRow("not JSON") << QByteArray("frontHeight: 0.4") << QStringLiteral("JSON");
}

void TestBoxTypesSession::refusesABadFileAndChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("house.json"));
    writeBytes(path, bytes);
    SessionFixture f;
    f.openDesign();
    session::BoxTypeLibrary library;
    session::BoxTypesSession types(library, f.session);
    // Taken after the session object is made and before the file is added, so that any change
    // found later comes from addFile.
    const QStringList offered = f.session.controls().boxType.items;
    const session::ActionResult added = types.addFile(path);
    QVERIFY(!added.isDone());
    // The rows give parts of the reason, for instance without the advice to choose another name,
    // hence contains and not equality.
    QVERIFY2(added.reason().contains(message), qPrintable(added.reason()));
    // The message shown is the very text that was returned, and it is shown once.
    QCOMPARE(f.messages.texts(), QStringList{added.reason()});
    QCOMPARE(types.lines(), builtInLines());
    QCOMPARE(f.session.controls().boxType.items, offered);
}

void TestBoxTypesSession::aCancelChangesNothing()
{
    SessionFixture f;
    session::BoxTypeLibrary library;
    session::BoxTypesSession types(library, f.session);
    // An empty optional stands for a cancelled dialog: it counts as done, not as a refusal, and
    // shows no message.
    QVERIFY(types.addFile(std::nullopt).isDone());
    QVERIFY(types.chooseFolder(std::nullopt).isDone());
    QVERIFY(f.messages.shown.isEmpty());
    QCOMPARE(types.lines(), builtInLines());
    QVERIFY(types.folder().isEmpty());
}

// The folder's good files are added and its refused ones named; the next run reads the same folder.
void TestBoxTypesSession::remembersTheFolderOfUserTypes()
{
    const QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("types"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(io::saveBoxFile(folder + QStringLiteral("/house.json"), houseBox()));
    writeBytes(folder + QStringLiteral("/broken.json"), houseFileWith(QStringLiteral("frontHeight"), 2));
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    {
        // The block is the first run: its library and sessions are gone before the second ones are
        // built, so the settings alone carry the folder over.
        SessionFixture f;
        session::BoxTypeLibrary library(&settings);
        session::BoxTypesSession types(library, f.session);
        // A refused file does not fail the choice of the folder: the action is done, the good file
        // is added, and one message names the bad file and its field.
        QVERIFY(types.chooseFolder(folder).isDone());
        QCOMPARE(types.folder(), QDir::toNativeSeparators(folder));
        QCOMPARE(types.lines(), builtInLines() << model::boxTypeLine(houseBox()));
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY2(f.messages.texts().first().contains(QStringLiteral("broken.json")) &&
                     f.messages.texts().first().contains(QStringLiteral("\"frontHeight\" is 2")),
                 qPrintable(f.messages.texts().first()));
        QVERIFY(f.session.controls().boxType.items.contains(QStringLiteral("House box")));
    }
    SessionFixture g;
    session::BoxTypeLibrary again(&settings);
    const session::BoxTypesSession types(again, g.session);
    QCOMPARE(types.folder(), QDir::toNativeSeparators(folder));
    QCOMPARE(types.lines().last(), model::boxTypeLine(houseBox()));
}

QTEST_GUILESS_MAIN(TestBoxTypesSession)
#include "tst_box_types_session.moc"
