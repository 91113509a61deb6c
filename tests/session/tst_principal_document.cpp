#include "model/design.h"
#include "session/principal_session.h"
#include "session/recent_projects.h"
#include "support/file_bytes.h"
#include "support/session_fixture.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using Fixture = SessionFixture;
using Step = std::function<void(Fixture&)>;

const QString caption = QStringLiteral("SPL MAPPING v.1.0");

} // namespace

Q_DECLARE_METATYPE(Step)

// The design as a document: what counts as a change, the caption, the question before changes are lost and
// the list of recent projects.
class TestPrincipalDocument : public QObject
{
    Q_OBJECT

private slots:
    void changesMarkTheDesignModified_data();
    void changesMarkTheDesignModified();
    void captionNamesTheFileAndMarksChanges();
    void questionBeforeChangesAreLost_data();
    void questionBeforeChangesAreLost();
    void failedSaveKeepsTheQuestionsAction();
    void recentProjectsKeepTheLastFive();
    void missingRecentProjectIsTakenOff();
};

void TestPrincipalDocument::changesMarkTheDesignModified_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("modified");
    QTest::newRow("nothing done") << Step([](Fixture&) {}) << false;
    QTest::newRow("box count picked") << Step([](Fixture& f) { f.session.chooseBoxCount(3); }) << true;
    QTest::newRow("same box count picked again")
        << Step([](Fixture& f) { f.session.chooseBoxCount(0); }) << false;
    QTest::newRow("angle picked") << Step([](Fixture& f) { f.session.chooseAngle(1, 4); }) << true;
    QTest::newRow("area count picked") << Step([](Fixture& f) { f.session.chooseAreaCount(2); }) << true;
    QTest::newRow("project name typed")
        << Step([](Fixture& f) { f.session.typeText(QStringLiteral("Text15"), QStringLiteral("Hall")); })
        << true;
    // What would be saved counts, so a distance typed and not yet left is not lost on Exit either.
    QTest::newRow("distance typed") << Step([](Fixture& f) {
        f.session.typeText(QStringLiteral("Text13"), QStringLiteral("12"));
    }) << true;
    QTest::newRow("field typed back to its value") << Step([](Fixture& f) {
        f.session.typeText(QStringLiteral("Text1"), QStringLiteral("7"));
        f.session.typeText(QStringLiteral("Text1"), QStringLiteral("0"));
        f.session.leaveField(1);
    }) << false;
    QTest::newRow("change then New") << Step([](Fixture& f) {
        f.session.chooseBoxCount(3);
        f.session.menuNew();
        f.session.newDesignOk();
    }) << false;
    QTest::newRow("change then DATA closed") << Step([](Fixture& f) {
        f.session.chooseBoxCount(3);
        f.session.menuNew();
        f.session.newDesignClose();
    }) << true;
}

void TestPrincipalDocument::changesMarkTheDesignModified()
{
    QFETCH(Step, step);
    QFETCH(bool, modified);
    Fixture f;
    f.openDesign();
    // Opening a design is a change from the new design "Ok" left.
    QVERIFY(f.session.isModified());
    f.session.menuNew();
    f.session.newDesignOk();
    f.openDesign();
    const QTemporaryDir dir;
    QVERIFY(f.session.saveAs(dir.filePath(QStringLiteral("hall.ini"))));
    QVERIFY(!f.session.isModified());
    step(f);
    QCOMPARE(f.session.isModified(), modified);
}

void TestPrincipalDocument::captionNamesTheFileAndMarksChanges()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hall.ini"));
    Fixture f;
    // No design yet: the caption alone.
    QCOMPARE(f.session.windowTitle(), caption);
    f.session.menuNew();
    f.session.newDesignOk();
    QCOMPARE(f.session.windowTitle(), QStringLiteral("Untitled \u2013 ") + caption);
    // A new design that has no file yet is marked as one that has.
    f.openDesign();
    QCOMPARE(f.session.windowTitle(), QStringLiteral("*Untitled \u2013 ") + caption);
    QVERIFY(f.session.saveAs(path));
    QCOMPARE(f.session.windowTitle(), QStringLiteral("hall.ini \u2013 ") + caption);
    f.session.chooseBoxCount(2);
    QCOMPARE(f.session.windowTitle(), QStringLiteral("*hall.ini \u2013 ") + caption);

    Fixture loading;
    loading.session.menuLoad(path);
    QCOMPARE(loading.session.projectPath(), path);
    QCOMPARE(loading.session.windowTitle(), QStringLiteral("hall.ini \u2013 ") + caption);
    loading.session.menuNew();
    loading.session.newDesignOk();
    QCOMPARE(loading.session.windowTitle(), QStringLiteral("Untitled \u2013 ") + caption);
    QCOMPARE(loading.session.projectPath(), QString());
}

void TestPrincipalDocument::questionBeforeChangesAreLost_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<session::SaveAnswer>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<session::UnsavedChanges>("result");
    QTest::addColumn<bool>("savedIntoFile");
    using A = session::SaveAnswer;
    using R = session::UnsavedChanges;
    QTest::newRow("nothing changed") << true << false << A::Cancel << QString() << R::Kept << false;
    QTest::newRow("discard") << true << true << A::Discard << "Save changes to hall.ini?" << R::Kept << false;
    QTest::newRow("cancel") << true << true << A::Cancel << "Save changes to hall.ini?" << R::Cancelled
                            << false;
    QTest::newRow("save into its file")
        << true << true << A::Save << "Save changes to hall.ini?" << R::Kept << true;
    QTest::newRow("save with no file yet")
        << false << true << A::Save << "Save changes to the new design?" << R::ChooseFile << false;
}

void TestPrincipalDocument::questionBeforeChangesAreLost()
{
    QFETCH(bool, hasFile);
    QFETCH(bool, modified);
    QFETCH(session::SaveAnswer, answer);
    QFETCH(QString, question);
    QFETCH(session::UnsavedChanges, result);
    QFETCH(bool, savedIntoFile);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hall.ini"));
    Fixture f;
    f.openDesign();
    if (hasFile)
        QVERIFY(f.session.saveAs(path));
    const QByteArray before = readBytes(path);
    if (modified)
        f.session.chooseBoxCount(4);
    f.messages.answers = {answer};

    QCOMPARE(f.session.askToKeepChanges(), result);
    QCOMPARE(f.messages.asked.size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty()) {
        QCOMPARE(f.messages.asked.first().text, question);
        QCOMPARE(f.messages.asked.first().title, QStringLiteral("SPL MAPPING"));
    }
    QCOMPARE(readBytes(path) != before, savedIntoFile);
    if (savedIntoFile) {
        QVERIFY(readBytes(path).contains("numcaixes=5"));
        QVERIFY(!f.session.isModified());
    }
    QCOMPARE(f.messages.shown.size(), 0);
}

void TestPrincipalDocument::failedSaveKeepsTheQuestionsAction()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hall.ini"));
    Fixture f;
    f.openDesign();
    QVERIFY(f.session.saveAs(path));
    f.session.chooseBoxCount(4);
    // The file has become a folder: the save fails, says why, and the action that asked is given up.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path));
    f.messages.answers = {session::SaveAnswer::Save};
    QCOMPARE(f.session.askToKeepChanges(), session::UnsavedChanges::Cancelled);
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.session.isModified());
}

void TestPrincipalDocument::recentProjectsKeepTheLastFive()
{
    const QTemporaryDir dir;
    const QString settingsPath = dir.filePath(QStringLiteral("settings.ini"));
    QStringList files;
    for (int i = 1; i <= 7; ++i)
        files << dir.filePath(QStringLiteral("p%1.ini").arg(i));
    {
        QSettings settings(settingsPath, QSettings::IniFormat);
        session::RecentProjects recent(&settings);
        for (const QString& file : files)
            recent.add(file);
        recent.add(files.at(4)); // again: moves to the front, not listed twice
        QCOMPARE(recent.paths(), QStringList({files[4], files[6], files[5], files[3], files[2]}));
    }
    // The list outlives the run.
    QSettings settings(settingsPath, QSettings::IniFormat);
    const session::RecentProjects again(&settings);
    QCOMPARE(again.paths(), QStringList({files[4], files[6], files[5], files[3], files[2]}));
}

void TestPrincipalDocument::missingRecentProjectIsTakenOff()
{
    const QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.ini"));
    const QString gone = dir.filePath(QStringLiteral("gone.ini"));
    QFile file(kept);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    session::RecentProjects recent;
    recent.add(kept);
    recent.add(gone);
    RecordingMessageSink messages;
    QVERIFY(recent.stillThere(kept, messages));
    QVERIFY(!recent.stillThere(gone, messages));
    QCOMPARE(recent.paths(), QStringList{kept});
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown.first().text.contains(QDir::toNativeSeparators(gone)));
}

QTEST_GUILESS_MAIN(TestPrincipalDocument)
#include "tst_principal_document.moc"
