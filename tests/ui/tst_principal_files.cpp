/*
 * Drives the main window's load, save and export actions, and the real file dialogs, against files
 * in temporary folders. The window tests put a PreparedChooser in place of the dialogs: a test
 * sets its answer, triggers an action, and then checks the recorded requests, the messages, the
 * widgets and the bytes written. The dialog tests instead open ui::FileDialogChooser over a bare
 * widget and work the QFileDialog found among its children. In both cases the chosen path, or an
 * empty optional for a cancel, comes back through a callback, so the answer must be in place
 * before an action is triggered.
 */
#include "io/project_file.h"
#include "model/design.h"
#include "report/picture_area.h"
#include "session/map_option_controls.h"
#include "session/principal_session.h"
#include "session/spl_session.h"
#include "support/design_builders.h"
#include "support/file_bytes.h"
#include "support/inclination_warning.h"
#include "support/window_fixture.h"
#include "ui/file_chooser.h"
#include "ui/principal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed locale keeps the saved project text the same whatever the locale of the machine running
// the tests.
const QLocale english(QLocale::English, QLocale::UnitedStates);

// Answers every request at once with the prepared path, or with a cancel when there is none.
struct PreparedChooser final : ui::FileChooser
{
    // The request is recorded first and the callback runs before this returns, so a test can check
    // the outcome right after trigger().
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
        // The filters become part of the record: two of them give "export PNG image (*.png);SVG
        // drawing (*.svg)", so one comparison checks both the kind of request and what was
        // offered.
        requests << QStringLiteral("export ") + filters.join(QStringLiteral(";"));
        done(answer);
    }
    void chooseFileToExportPicture(QWidget*, const QStringList& filters, ui::PictureFileChosen done) override
    {
        requests << QStringLiteral("export ") + filters.join(QStringLiteral(";"));
        // The legend flag goes along even when the path is empty.
        done({answer, legend});
    }

    // Empty at first, so a request made before a test sets a path counts as cancelled.
    std::optional<QString> answer;
    bool legend = true; // the picture dialog's "Legend" check, on as the dialog opens
    QStringList requests;
};

// The main window with a chooser that answers with a prepared path.
struct Fixture : WindowFixture
{
    // Tests go on changing the chooser after this call and expect the window to see it, so the
    // window has to work with this very object. As a member of the derived struct it is destroyed
    // before the base's window.
    Fixture() { window.setFileChooser(chooser); }

    PreparedChooser chooser;
};

} // namespace

// QtTest runs the private slots as tests, except the one ending in _data, which supplies rows to
// its namesake. The class has no fields: state lives in locals, so no test depends on another
// having run.
class TestPrincipalFiles : public QObject
{
    Q_OBJECT

private slots:
    void loadAndSaveGoThroughTheChooser();
    void cancelInTheDialogsChangesNothing();
    void dialogsOfferProjectFiles();
    void exportsWriteTheReportAndThePicture();
    void pictureDialogAsksForTheLegend();
    void exportedPictureFollowsTheLegendCheck_data();
    void exportedPictureFollowsTheLegendCheck();
};

void TestPrincipalFiles::loadAndSaveGoThroughTheChooser()
{
    // Declared before the fixture, so the folder is removed only after the window is gone.
    const QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("original.ini"));
    model::Design stored;
    model::DesignFigures storedFigures;
    stored.distanciaterra = entered(QStringLiteral("8"));
    stored.arees(1).llargada = entered(QStringLiteral("20"));
    stored.projecte = QStringLiteral("Sala Ñ");
    // The copy saved later must match this file byte for byte, so the stored figure has to equal
    // the one the window will hold by then.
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
    // Angle lists are numbered one below their box: angles(2) shows in Combo3(1). Three boxes
    // therefore enable Combo3(1) and Combo3(2), while Combo3(3) stays off.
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
    // Still the one warning from the load: saving adds no message.
    QCOMPARE(f.messages.texts(), QStringList{inclinationWarning(3, "0", "4")});
    // Nothing was edited since the load, so a load followed by a save must lose or reformat
    // nothing.
    QCOMPARE(readBytes(copy), readBytes(original));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("copy.ini \u2013 SPL MAPPING v.1.0"));

    // An edit marks the title with an asterisk until the next save.
    f.session.typeText(QStringLiteral("Text15"), QStringLiteral("Sala Gran"));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("*copy.ini \u2013 SPL MAPPING v.1.0"));
    save->trigger();
    // No third request: after Save As the design belongs to copy.ini, and Save writes there
    // without asking.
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
    // This edit leaves the design unsaved, which is what makes the later loads ask their question
    // first.
    f.session.typeText(QStringLiteral("Text13"), QStringLiteral("9"));

    f.chooser.answer.reset();
    f.find<QAction>("SaveAs")->trigger();
    // The changed design is kept when the question before Load is answered Cancel, or Discard and then
    // the dialog is cancelled.
    f.messages.answers = {session::SaveAnswer::Cancel, session::SaveAnswer::Discard};
    // The first trigger takes Cancel and ends before the dialog; the second takes Discard and
    // reaches it. That makes two questions but only one more "load" request.
    f.find<QAction>("Load")->trigger();
    f.find<QAction>("Load")->trigger();
    QCOMPARE(f.chooser.requests, QStringList({"load", "save", "load"}));
    QCOMPARE(f.messages.asked.size(), 2);
    QCOMPARE(f.messages.shown.size(), 0);
    QCOMPARE(f.find<QLineEdit>("Text13")->text(), QStringLiteral("9"));
    // Both the field and the design behind it must keep the 9; the stored 8 would mean that the
    // file had been read again.
    QCOMPARE(f.design.distanciaterra.text(), QStringLiteral("9"));
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"project.ini"});
}

void TestPrincipalFiles::dialogsOfferProjectFiles()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chosen.ini"));
    // The load dialog accepts existing files only, so an empty one is made for it to choose.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QWidget owner;
    owner.show();
    ui::FileDialogChooser chooser;
    QList<std::optional<QString>> answers;
    auto record = [&answers](const std::optional<QString>& chosen) { answers << chosen; };

    // The call returns with the dialog still open; the answer arrives when the dialog is closed
    // below.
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
    // The dialog is removed some time after its answer. Without this wait the next findChild could
    // return the old save dialog.
    QTRY_VERIFY(!owner.findChild<QFileDialog*>());

    chooser.chooseFileToLoad(&owner, record);
    dialog = owner.findChild<QFileDialog*>();
    QVERIFY(dialog);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog->defaultSuffix(), QString());
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    dialog->setDirectory(dir.path());
    dialog->selectFile(path);
    // QFileDialog makes accept() protected while QDialog has it public. The cast only gets past
    // that: the call is virtual, so the file dialog's own checks still run.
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
    // The name's ending decides the format here: side.svg must come out as SVG text.
    f.chooser.answer = dir.filePath(QStringLiteral("side.svg"));
    picture->trigger();
    QVERIFY(readBytes(dir.filePath(QStringLiteral("side.svg"))).contains("<svg"));

    f.chooser.answer = QStringLiteral(EXAMPLES_DIR "/club.ini");
    f.find<QAction>("Load")->trigger();
    // The calculator has to be opened before its start can be pressed, and both steps must be done
    // before the report is enabled.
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

void TestPrincipalFiles::pictureDialogAsksForTheLegend()
{
    const QTemporaryDir dir;
    QWidget owner;
    owner.show();
    ui::FileDialogChooser chooser;
    QList<ui::PictureFileChoice> answers;
    auto record = [&answers](const ui::PictureFileChoice& chosen) { answers << chosen; };
    const QStringList filters{"PNG image (*.png)", "SVG drawing (*.svg)"};

    chooser.chooseFileToExportPicture(&owner, filters, record);
    QFileDialog* dialog = owner.findChild<QFileDialog*>();
    QVERIFY(dialog);
    QCOMPARE(dialog->nameFilters(), filters);
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("png"));
    auto* legend = dialog->findChild<QCheckBox*>(QStringLiteral("Legend"));
    QVERIFY(legend);
    QTRY_VERIFY(legend->isVisible());
    QCOMPARE(legend->text(), QStringLiteral("&Legend"));
    QVERIFY(legend->isChecked());
    // Unchecking proves that the answer carries the state of the check and not just its default.
    legend->click();
    QVERIFY(!legend->isChecked());
    dialog->setDirectory(dir.path());
    dialog->selectFile(dir.filePath(QStringLiteral("plain.png")));
    static_cast<QDialog*>(dialog)->accept();
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.at(0).path, std::optional<QString>(dir.filePath(QStringLiteral("plain.png"))));
    QVERIFY(!answers.at(0).legend);
    // Waits for the first dialog to go, so that the next lookup finds the new one with its own
    // check.
    QTRY_VERIFY(!owner.findChild<QFileDialog*>());

    // Each export asks afresh, the check on again; a cancel chooses no file.
    chooser.chooseFileToExportPicture(&owner, filters, record);
    dialog = owner.findChild<QFileDialog*>();
    QVERIFY(dialog);
    legend = dialog->findChild<QCheckBox*>(QStringLiteral("Legend"));
    QVERIFY(legend);
    QVERIFY(legend->isChecked());
    dialog->reject();
    QCOMPARE(answers.size(), 2);
    QCOMPARE(answers.at(1).path, std::optional<QString>());
}

// Both formats with and without the legend: four rows, each a full run with its own window.
void TestPrincipalFiles::exportedPictureFollowsTheLegendCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("legend");
    QTest::newRow("png with the legend") << "club.png" << true;
    QTest::newRow("png without the legend") << "club.png" << false;
    QTest::newRow("svg with the legend") << "club.svg" << true;
    QTest::newRow("svg without the legend") << "club.svg" << false;
}

void TestPrincipalFiles::exportedPictureFollowsTheLegendCheck()
{
    QFETCH(QString, name);
    QFETCH(bool, legend);
    const QTemporaryDir dir;
    Fixture f;
    QVERIFY(f.showExposed());
    f.chooser.answer = QStringLiteral(EXAMPLES_DIR "/club.ini");
    f.find<QAction>("Load")->trigger();
    QVERIFY(f.session.pressSplCalculator().isDone());
    QVERIFY(f.session.spl().pressStart().isDone());
    // Drawn from the same session just before the export, as the reference for size and pixels.
    const QImage plain = report::renderPictureArea(f.session);

    f.chooser.answer = dir.filePath(name);
    f.chooser.legend = legend;
    f.find<QAction>("ExportPicture")->trigger();
    QCOMPARE(f.messages.texts(), QStringList());
    const QByteArray bytes = readBytes(dir.filePath(name));
    // The legend only widens the picture: a plain width of 800 would become 940, with the height
    // unchanged.
    const int width = plain.width() + (legend ? 140 : 0);
    if (name.endsWith(QLatin1String(".svg"))) {
        QVERIFY(bytes.contains("<svg"));
        QVERIFY(
            bytes.contains(QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(width).arg(plain.height()).toUtf8()));
        // SVG is text with no pixels to compare, so its check ends with the size in the viewBox.
        return;
    }
    // QImage comparison also looks at the format, and the PNG reader picks its own, so the image
    // is converted to the reference's format first.
    const QImage written = QImage::fromData(bytes, "png").convertToFormat(plain.format());
    // Without the legend the picture area's pixels as they always were; with it, the same pixels and the
    // level classes' swatches in a strip at their right.
    QCOMPARE(written.size(), QSize(width, plain.height()));
    QCOMPARE(written.copy(plain.rect()), plain);
    QSet<QRgb> swatches;
    // pixel() returns opaque colours with alpha 255. Setting those bits turns 0x00ff8000 into
    // 0xffff8000, so that the lookup can match.
    for (const session::LegendSwatch& swatch : session::levelClassSwatches())
        swatches.insert(swatch.colour | 0xff000000);
    QSet<QRgb> found;
    for (int y = 0; y < written.height(); ++y)
        for (int x = plain.width(); x < written.width(); ++x)
            if (swatches.contains(written.pixel(x, y)))
                found.insert(written.pixel(x, y));
    // The set holds a colour once however many pixels have it, so equal sizes mean that every
    // swatch colour was found.
    QCOMPARE(found.size(), legend ? swatches.size() : 0);
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestPrincipalFiles)
#include "tst_principal_files.moc"
