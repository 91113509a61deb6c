#include "io/project_file.h"
#include "model/design.h"
#include "session/principal_session.h"
#include "session/spl_session.h"
#include "support/design_builders.h"
#include "support/file_bytes.h"
#include "support/inclination_warning.h"
#include "support/window_fixture.h"
#include "ui/file_chooser.h"
#include "ui/principal.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);

// Answers every request at once with the prepared path, or with a cancel when there is none.
struct PreparedChooser final : ui::FileChooser
{
    void chooseFileToLoad(QWidget*, ui::FileChosen done) override
    {
        requests << QStringLiteral("load");
        done(answer);
    }
    void chooseFileToSave(QWidget*, ui::FileChosen done) override
    {
        requests << QStringLiteral("save");
        done(answer);
    }
    void chooseFileToExport(QWidget*, const QStringList& filters, ui::FileChosen done) override
    {
        requests << QStringLiteral("export ") + filters.join(QStringLiteral(";"));
        done(answer);
    }

    std::optional<QString> answer;
    QStringList requests;
};

// The main window with a chooser that answers with a prepared path.
struct Fixture : WindowFixture
{
    Fixture() { window.setFileChooser(chooser); }

    PreparedChooser chooser;
};

} // namespace

class TestPrincipalFiles : public QObject
{
    Q_OBJECT

private slots:
    void loadAndSaveGoThroughTheChooser();
    void cancelInTheDialogsChangesNothing();
    void dialogsOfferProjectFiles();
    void exportsWriteTheReportAndThePicture();
};

void TestPrincipalFiles::loadAndSaveGoThroughTheChooser()
{
    const QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("original.ini"));
    model::Design stored;
    model::DesignFigures storedFigures;
    stored.distanciaterra = entered(QStringLiteral("8"));
    stored.arees(1).llargada = entered(QStringLiteral("20"));
    stored.projecte = QStringLiteral("Sala Ñ");
    storedFigures.inclinaciomax =
        QStringLiteral("21"); // what the redraw after the load works out for this design
    stored.boxCountText = QStringLiteral("3");
    stored.areaCountText = QStringLiteral("2");
    stored.angles(2) = entered(QStringLiteral("4"));
    stored.LastAngle(2) = 4;
    stored.anglescaixes(2) = 4.0;
    QVERIFY(io::saveProject(original, stored, storedFigures, english));

    Fixture f;
    QVERIFY(f.showExposed());
    f.chooser.answer = original;
    f.find<QAction>("Load")->trigger();
    QCOMPARE(f.chooser.requests, QStringList{"load"});
    // Box 3 is stored straight below box 2's 4 degrees.
    QCOMPARE(f.messages.texts(), QStringList{inclinationWarning(3, "0", "4")});
    QCOMPARE(f.find<QLineEdit>("Text13")->text(), QStringLiteral("8"));
    QCOMPARE(f.find<QLineEdit>("Text15")->text(), QStringLiteral("Sala Ñ"));
    QCOMPARE(f.find<QComboBox>("Combo2")->currentText(), QStringLiteral("3"));
    QCOMPARE(f.find<QComboBox>("Combo3(1)")->currentText(), QStringLiteral("4"));
    QVERIFY(f.find<QComboBox>("Combo3(2)")->isEnabled());
    QVERIFY(!f.find<QComboBox>("Combo3(3)")->isEnabled());
    QVERIFY(f.find<QLineEdit>("Text5")->isEnabled());
    QVERIFY(!f.find<QLineEdit>("Text9")->isEnabled());
    QVERIFY(f.find<QPushButton>("Command2")->isEnabled());
    QAction* save = f.find<QAction>("Save");
    QVERIFY(save->isEnabled());

    // Save As asks for the file; Save of a loaded design writes into the file it came from.
    const QString copy = dir.filePath(QStringLiteral("copy.ini"));
    f.chooser.answer = copy;
    f.find<QAction>("SaveAs")->trigger();
    QCOMPARE(f.chooser.requests, QStringList({"load", "save"}));
    QCOMPARE(f.messages.texts(), QStringList{inclinationWarning(3, "0", "4")});
    QCOMPARE(readBytes(copy), readBytes(original));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("copy.ini \u2013 SPL MAPPING v.1.0"));

    f.session.typeText(QStringLiteral("Text15"), QStringLiteral("Sala Gran"));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("*copy.ini \u2013 SPL MAPPING v.1.0"));
    save->trigger();
    QCOMPARE(f.chooser.requests, QStringList({"load", "save"}));
    QVERIFY(readBytes(copy).contains("Text15=Sala Gran"));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("copy.ini \u2013 SPL MAPPING v.1.0"));
}

void TestPrincipalFiles::cancelInTheDialogsChangesNothing()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.ini"));
    model::Design stored;
    stored.distanciaterra = entered(QStringLiteral("8"));
    QVERIFY(io::saveProject(path, stored, {}, english));
    const QByteArray bytes = readBytes(path);

    Fixture f;
    QVERIFY(f.showExposed());
    f.chooser.answer = path;
    f.find<QAction>("Load")->trigger();
    f.session.typeText(QStringLiteral("Text13"), QStringLiteral("9"));

    f.chooser.answer.reset();
    f.find<QAction>("SaveAs")->trigger();
    // The changed design is kept when the question before Load is answered Cancel, or Discard and then
    // the dialog is cancelled.
    f.messages.answers = {session::SaveAnswer::Cancel, session::SaveAnswer::Discard};
    f.find<QAction>("Load")->trigger();
    f.find<QAction>("Load")->trigger();
    QCOMPARE(f.chooser.requests, QStringList({"load", "save", "load"}));
    QCOMPARE(f.messages.asked.size(), 2);
    QCOMPARE(f.messages.shown.size(), 0);
    QCOMPARE(f.find<QLineEdit>("Text13")->text(), QStringLiteral("9"));
    QCOMPARE(f.design.distanciaterra.text(), QStringLiteral("9"));
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"project.ini"});
}

void TestPrincipalFiles::dialogsOfferProjectFiles()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chosen.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QWidget owner;
    owner.show();
    ui::FileDialogChooser chooser;
    QList<std::optional<QString>> answers;
    auto record = [&answers](const std::optional<QString>& chosen) { answers << chosen; };

    chooser.chooseFileToSave(&owner, record);
    QFileDialog* dialog = owner.findChild<QFileDialog*>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->nameFilters(), QStringList{"Ficheros de datos(*.ini)"});
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    // Listing a folder opens nothing in it (a FIFO named like a folder's icon file would hold the dialog).
    QVERIFY(dialog->testOption(QFileDialog::DontUseCustomDirectoryIcons));
    // A name typed without an extension is saved as a project file.
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("ini"));
    dialog->reject();
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.at(0), std::optional<QString>());
    QTRY_VERIFY(!owner.findChild<QFileDialog*>());

    chooser.chooseFileToLoad(&owner, record);
    dialog = owner.findChild<QFileDialog*>();
    QVERIFY(dialog);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog->defaultSuffix(), QString());
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    dialog->setDirectory(dir.path());
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept(); // as the dialog's own Open button does
    QCOMPARE(answers.size(), 2);
    QCOMPARE(answers.at(1), std::optional<QString>(path));
}

void TestPrincipalFiles::exportsWriteTheReportAndThePicture()
{
    const QTemporaryDir dir;
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QAction* report = f.find<QAction>("ExportReport");
    QAction* picture = f.find<QAction>("ExportPicture");
    // The report is made with a map; the picture area can always be written.
    QVERIFY(!report->isEnabled());
    QVERIFY(picture->isEnabled());
    f.chooser.answer = dir.filePath(QStringLiteral("side.svg"));
    picture->trigger();
    QVERIFY(readBytes(dir.filePath(QStringLiteral("side.svg"))).contains("<svg"));

    f.chooser.answer = QStringLiteral(EXAMPLES_DIR "/club.ini");
    f.find<QAction>("Load")->trigger();
    QVERIFY(f.session.pressSplCalculator().isDone());
    QVERIFY(f.session.spl().pressStart().isDone());
    QVERIFY(report->isEnabled());
    f.chooser.answer = dir.filePath(QStringLiteral("club.pdf"));
    report->trigger();
    QVERIFY(readBytes(dir.filePath(QStringLiteral("club.pdf"))).startsWith("%PDF"));
    QCOMPARE(f.chooser.requests, QStringList({"export PNG image (*.png);SVG drawing (*.svg)", "load",
                                              "export Design report (*.pdf)"}));
    QCOMPARE(f.messages.texts(), QStringList());

    // Into a folder: refused with the writer's reason, nothing written.
    f.chooser.answer = dir.path();
    report->trigger();
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.shown.first().text.startsWith(dir.path()));
}

QTEST_MAIN(TestPrincipalFiles)
#include "tst_principal_files.moc"
