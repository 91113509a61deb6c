/*
 * Drives a box type library through temporary folders and box files, and checks which types it
 * offers afterwards and what it says about those it refuses. Two helpers make a type out of a
 * built-in one and save it as a box file; the tests hand the folder or the file to a library and
 * compare its types, problems and lookups with exact values. The built-in types come first in the
 * library, then those read from files. Each test makes its own library, and its own folder where
 * it writes files, so none depends on another.
 */
#include "io/box_file.h"
#include "session/box_type_library.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Only the name and alturacaixa differ from the built-in type, so two types of one name can be
// told apart by alturacaixa alone.
model::BoxType named(const QString& name, float front = 0.29f)
{
    model::BoxType type = *model::builtInBoxType(QStringLiteral("Medium 10-inch line box"));
    type.name = name;
    type.alturacaixa = front;
    return type;
}

void writeType(const QString& path, const model::BoxType& type)
{
    // A failed QVERIFY returns from this helper only: the test is marked as failed, yet its
    // remaining lines still run.
    QVERIFY(io::saveBoxFile(path, type));
}

} // namespace

class TestBoxTypeLibrary : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTheBuiltInTypes();
    void readsAFolderAndSaysWhatItRefused();
    void remembersTheFolder();
    void aLoadedFileReplacesItsNamesake();
    void resolvesANameOrAFile();
};

void TestBoxTypeLibrary::startsWithTheBuiltInTypes()
{
    const session::BoxTypeLibrary library;
    QCOMPARE(library.types(), model::builtInBoxTypes());
    QVERIFY(library.find(QStringLiteral("Classic 0.32 m")));
    QVERIFY(!library.find(QStringLiteral("House box")));
    QVERIFY(library.folder().isEmpty());
}

void TestBoxTypeLibrary::readsAFolderAndSaysWhatItRefused()
{
    const QTemporaryDir dir;
    // The letters in front fix the order of the files: a-house.json comes before
    // c-house-again.json and so keeps the name, and the problems are expected in the same order.
    writeType(dir.filePath(QStringLiteral("a-house.json")), named(QStringLiteral("House box")));
    writeType(dir.filePath(QStringLiteral("b-classic.json")), named(QStringLiteral("Classic 0.32 m")));
    writeType(dir.filePath(QStringLiteral("c-house-again.json")), named(QStringLiteral("House box"), 0.3f));
    writeBytes(dir.filePath(QStringLiteral("d-broken.json")), "{\"version\": 1}");
    writeType(dir.filePath(QStringLiteral("e-hire.json")), named(QStringLiteral("Hire box")));
    writeBytes(dir.filePath(QStringLiteral("notes.txt")), "not a box file");
    // A folder whose name ends in .json is not taken for a box file, and neither is notes.txt:
    // both are absent from the types and from the problems.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("f-folder.json")));

    session::BoxTypeLibrary library;
    const QStringList problems = library.setFolder(dir.path());
    const QString shown = QDir::toNativeSeparators(dir.path()) + QDir::separator();
    QCOMPARE(
        problems,
        QStringList({shown + QStringLiteral("b-classic.json: \"Classic 0.32 m\" is the name of a built-in "
                                            "type; give the box file's type another name"),
                     shown + QStringLiteral("c-house-again.json: another box file of the folder already has "
                                            "the type \"House box\""),
                     shown + QStringLiteral("d-broken.json: The field \"name\" is missing: it must be a text "
                                            "of 1 to 100 characters on one line.")}));
    QCOMPARE(library.folderProblems(), problems);
    const std::size_t builtIns = model::builtInBoxTypes().size();
    // Five .json files were written and three are refused, which leaves two beyond the built-in
    // types.
    QCOMPARE(library.types().size(), builtIns + 2);
    QCOMPARE(library.types()[builtIns].name, QStringLiteral("House box"));
    // 0.29 is the first file's value; 0.3 would mean that the later namesake had replaced it.
    QCOMPARE(library.find(QStringLiteral("House box"))->alturacaixa, 0.29f);
    QCOMPARE(library.types()[builtIns + 1].name, QStringLiteral("Hire box"));

    // A folder read anew holds only that folder's types.
    const QTemporaryDir other;
    QVERIFY(library.setFolder(other.path()).isEmpty());
    QCOMPARE(library.types(), model::builtInBoxTypes());
}

void TestBoxTypeLibrary::remembersTheFolder()
{
    const QTemporaryDir dir;
    writeType(dir.filePath(QStringLiteral("house.json")), named(QStringLiteral("House box")));
    // Both libraries share this object, so the second finds the folder that the first one stored
    // in it.
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    {
        session::BoxTypeLibrary library(&settings);
        QVERIFY(!library.find(QStringLiteral("House box")));
        library.setFolder(dir.path());
    }
    // The constructor alone reads the remembered folder; setFolder is not called again.
    const session::BoxTypeLibrary later(&settings);
    QCOMPARE(later.folder(), dir.path());
    QVERIFY(later.find(QStringLiteral("House box")));
}

void TestBoxTypeLibrary::aLoadedFileReplacesItsNamesake()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("house.json"));
    session::BoxTypeLibrary library;
    writeType(path, named(QStringLiteral("House box")));
    QVERIFY(library.addFile(path));
    // The same path is written again with 0.31, so the second addFile has to read the file anew
    // and replace the type: the count stays at one beyond the built-in types.
    writeType(path, named(QStringLiteral("House box"), 0.31f));
    const io::Result<model::BoxType> again = library.addFile(path);
    QVERIFY2(again, qPrintable(again.description()));
    QCOMPARE(library.types().size(), model::builtInBoxTypes().size() + 1);
    QCOMPARE(library.find(QStringLiteral("House box"))->alturacaixa, 0.31f);

    writeType(path, named(QStringLiteral("Large 12-inch line box")));
    const io::Result<model::BoxType> refused = library.addFile(path);
    QVERIFY(!refused);
    QCOMPARE(refused.description(), QDir::toNativeSeparators(path) +
                                        QStringLiteral(": \"Large 12-inch line box\" is the name of a "
                                                       "built-in type; give the box file's type another "
                                                       "name"));
    QCOMPARE(*library.find(QStringLiteral("Large 12-inch line box")),
             *model::builtInBoxType(QStringLiteral("Large 12-inch line box")));
}

void TestBoxTypeLibrary::resolvesANameOrAFile()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("house.json"));
    writeType(path, named(QStringLiteral("House box")));
    session::BoxTypeLibrary library;
    QCOMPARE(library.resolve(QStringLiteral("Compact 8-inch line box")).value().name,
             QStringLiteral("Compact 8-inch line box"));
    // Resolving a path also puts the file's type in the library: the next line finds "House box"
    // by name although addFile was never called. These two checks must keep their order.
    QCOMPARE(library.resolve(path).value().name, QStringLiteral("House box"));
    QCOMPARE(library.resolve(QStringLiteral("House box")).value().name, QStringLiteral("House box"));
    QCOMPARE(library.resolve(QStringLiteral("Tiny box")).description(),
             QStringLiteral("There is no box type \"Tiny box\", and no box file of that name"));
}

QTEST_GUILESS_MAIN(TestBoxTypeLibrary)
#include "tst_box_type_library.moc"
