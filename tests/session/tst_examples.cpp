#include "model/array_design.h"
#include "session/principal_session.h"
#include "support/recording_message_sink.h"

#include <QDir>
#include <QLocale>
#include <QTest>

// The example projects shipped with the program: each loads under the locales users have (whatever locale
// wrote it) and is a design worth starting from, every box's ray landing on its audience.
class TestExamples : public QObject
{
    Q_OBJECT

private slots:
    void exampleLoadsAndEveryRayLands_data();
    void exampleLoadsAndEveryRayLands();
};

void TestExamples::exampleLoadsAndEveryRayLands_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QLocale>("locale");
    const QStringList examples = QDir(QStringLiteral(EXAMPLES_DIR)).entryList({QStringLiteral("*.ini")});
    QVERIFY(examples.size() >= 3);
    const QList<QLocale> locales = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                    QLocale(QLocale::German, QLocale::Germany),
                                    QLocale(QLocale::Spanish, QLocale::Spain)};
    for (const QString& example : examples)
        for (const QLocale& locale : locales)
            QTest::newRow(qPrintable(example + QLatin1Char(' ') + locale.name()))
                << QStringLiteral(EXAMPLES_DIR "/") + example << locale;
}

void TestExamples::exampleLoadsAndEveryRayLands()
{
    QFETCH(QString, path);
    QFETCH(QLocale, locale);
    model::ArrayDesign design;
    model::Module1 module1;
    RecordingMessageSink messages;
    session::PrincipalSession session(design, module1, messages, locale);
    QVERIFY(session.menuLoad(path).isDone());
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(design.boxCount() >= 2);
    QStringList misses;
    for (int k = 1; k <= design.boxCount(); ++k)
        if (session.sideView().rays().landing(k).area == 0)
            misses << QString::number(k);
    QVERIFY2(
        misses.isEmpty(),
        qPrintable(
            QStringLiteral("the rays of boxes %1 miss the audience").arg(misses.join(QStringLiteral(", ")))));
}

QTEST_GUILESS_MAIN(TestExamples)
#include "tst_examples.moc"
