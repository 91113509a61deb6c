#include "session/principal_session.h"
#include "session/recent_projects.h"
#include "support/recording_message_sink.h"
#include "ui/file_chooser.h"
#include "ui/principal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtTest/qtestspontaneevent.h>

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);

// Answers every file request at once with the prepared path, or with a cancel.
struct PreparedChooser final : ui::FileChooser
{
    void chooseFileToLoad(QWidget*, ui::FileChosen done) override { done(answer); }
    void chooseFileToSave(QWidget*, ui::FileChosen done) override
    {
        ++saveRequests;
        done(answer);
    }
    std::optional<QString> answer;
    int saveRequests = 0;
};

struct Fixture
{
    Fixture()
    {
        window.setFileChooser(chooser);
        window.setRecentProjects(recent);
    }

    model::Design design;
    RecordingMessageSink messages;
    session::PrincipalSession session{design, messages, english};
    ui::Principal window{session};
    PreparedChooser chooser;
    session::RecentProjects recent;

    // A copy of an example in the folder, under that name.
    static QString example(const QTemporaryDir& dir, const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile::copy(QStringLiteral(EXAMPLES_DIR "/club.ini"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
};

// A close request as the window system sends one (its close button, Alt+F4): spontaneous.
bool windowSystemClose(QWidget& window)
{
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    // notify() delivers the event as it is; sendEvent() would mark it as the program's own.
    QApplication::instance()->notify(&window, &close);
    return close.isAccepted();
}

} // namespace

Q_DECLARE_METATYPE(session::SaveAnswer)

// The window's document conventions with real widgets and events: the window-system close, dropping a
// project on the window, the recent list, and the question's Save for a design that has no file yet.
class TestDocumentWindow : public QObject
{
    Q_OBJECT

private slots:
    void windowSystemCloseDoesWhatExitDoes_data();
    void windowSystemCloseDoesWhatExitDoes();
    void droppedProjectOpens();
    void projectThatCannotBeOpenedLeavesAnEmptyProgram();
    void recentListOpensAndTakesOffWhatIsGone();
    void saveForANewDesignAsksForAName();
};

void TestDocumentWindow::windowSystemCloseDoesWhatExitDoes_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<session::SaveAnswer>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("exits");
    QTest::newRow("nothing to lose") << false << session::SaveAnswer::Cancel << 0 << true;
    QTest::newRow("cancel keeps the program") << true << session::SaveAnswer::Cancel << 1 << false;
    QTest::newRow("discard ends it") << true << session::SaveAnswer::Discard << 1 << true;
}

void TestDocumentWindow::windowSystemCloseDoesWhatExitDoes()
{
    QFETCH(bool, modified);
    QFETCH(session::SaveAnswer, answer);
    QFETCH(int, questions);
    QFETCH(bool, exits);
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    if (modified)
        f.session.typeText(QStringLiteral("Text15"), QStringLiteral("Hall"));
    f.messages.answers = {answer};
    QSignalSpy exitsSpy(&f.session, &session::PrincipalSession::exitRequested);
    // The window itself never just closes: what follows is Exit's.
    QVERIFY(!windowSystemClose(f.window));
    QTRY_COMPARE(f.messages.asked.size() + exitsSpy.count(), questions + (exits ? 1 : 0));
    QCOMPARE(exitsSpy.count(), exits ? 1 : 0);
    QCOMPARE(f.messages.asked.size(), questions);
    QVERIFY(f.window.isVisible());
}

void TestDocumentWindow::droppedProjectOpens()
{
    const QTemporaryDir dir;
    const QString path = Fixture::example(dir, QStringLiteral("dropped.ini"));
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    auto drop = [&](const QString& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f.window, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f.window, &event);
        return true;
    };
    QVERIFY(!drop(dir.filePath(QStringLiteral("notes.txt"))));
    QVERIFY(drop(path));
    QTRY_COMPARE(f.session.projectPath(), path);
    QCOMPARE(f.design.projecte, QStringLiteral("Club hang"));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("dropped.ini \u2013 SPL MAPPING v.1.0"));
}

void TestDocumentWindow::projectThatCannotBeOpenedLeavesAnEmptyProgram()
{
    const QTemporaryDir dir;
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // As `splmapping FILE` with a FILE that is not there: the load's message, then no design.
    f.window.openProject(dir.filePath(QStringLiteral("missing.ini")));
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.shown.first().text.endsWith(QLatin1String("The file does not exist")));
    QCOMPARE(f.session.projectPath(), QString());
    QCOMPARE(f.window.windowTitle(), QStringLiteral("SPL MAPPING v.1.0"));
    QVERIFY(!f.window.findChild<QAction*>(QStringLiteral("Save"))->isEnabled());
    QVERIFY(f.recent.paths().isEmpty());
}

void TestDocumentWindow::recentListOpensAndTakesOffWhatIsGone()
{
    const QTemporaryDir dir;
    const QString first = Fixture::example(dir, QStringLiteral("first.ini"));
    const QString second = Fixture::example(dir, QStringLiteral("second.ini"));
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    auto* menu = f.window.findChild<QMenu*>(QStringLiteral("Recent"));
    QVERIFY(menu);
    QVERIFY(!menu->isEnabled());
    for (const QString& path : {first, second}) {
        f.chooser.answer = path;
        f.window.findChild<QAction*>(QStringLiteral("Load"))->trigger();
    }
    QCOMPARE(f.recent.paths(), QStringList({second, first}));
    QVERIFY(menu->isEnabled());
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("&2 first.ini"));

    menu->actions().at(1)->trigger();
    QCOMPARE(f.session.projectPath(), first);
    QCOMPARE(f.recent.paths(), QStringList({first, second}));

    QVERIFY(QFile::remove(second));
    menu->actions().at(1)->trigger();
    QCOMPARE(f.session.projectPath(), first);
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.shown.first().text.contains(QLatin1String("second.ini")));
    QCOMPARE(f.recent.paths(), QStringList{first});
    QTRY_COMPARE(menu->actions().size(), 1);
}

void TestDocumentWindow::saveForANewDesignAsksForAName()
{
    const QTemporaryDir dir;
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.session.typeText(QStringLiteral("Text16"), QStringLiteral("Acme"));
    // Save in the question, then a name in the save dialog: saved there, then the load goes ahead.
    f.messages.answers = {session::SaveAnswer::Save};
    f.chooser.answer = dir.filePath(QStringLiteral("acme.ini"));
    f.window.findChild<QAction*>(QStringLiteral("Load"))->trigger();
    QCOMPARE(f.chooser.saveRequests, 1);
    QVERIFY(QFile(dir.filePath(QStringLiteral("acme.ini"))).size() > 0);
    // The load's own dialog got the same prepared answer: the file just saved.
    QCOMPARE(f.session.projectPath(), dir.filePath(QStringLiteral("acme.ini")));
    QCOMPARE(f.design.client, QStringLiteral("Acme"));
    QVERIFY(!f.session.isModified());
}

QTEST_MAIN(TestDocumentWindow)
#include "tst_document_window.moc"
