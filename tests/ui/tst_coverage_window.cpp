/*
 * Drives the coverage window from the outside, through the menu entry, the session and the
 * window's own buttons, and reads the results back from its table, plot and files. Each test
 * builds its own fixture, whose constructor types a small design. A map has to be shown next,
 * because the menu entry stays disabled until then, and only after that is the entry triggered and
 * the window looked up. Widgets are found by object name, so renaming one breaks the tests that
 * look for it.
 */
#include "support/file_bytes.h"
#include "support/mapped_design.h"
#include "support/window_fixture.h"
#include "ui/coverage_window.h"

#include <QAction>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

struct CoverageFixture : WindowFixture
{
    // The base fixture's session and window already exist when this body runs, so the design is
    // typed with the main window in place.
    CoverageFixture() { typeSmallDesign(session); }

    ui::CoverageWindow* coverage()
    {
        // Searched afresh at each call and null when there is no such window, so the tests call it
        // after triggering the menu entry.
        return window.findChild<ui::CoverageWindow*>(QStringLiteral("Coverage"));
    }
    QAction* menuEntry() { return window.findChild<QAction*>(QStringLiteral("ToolsCoverage")); }
};

} // namespace

// The coverage window as the user meets it: opened from the Tools menu, following the maps, sweeping and
// exporting.
class TestCoverageWindow : public QObject
{
    Q_OBJECT

private slots:
    void opensOnceAMapIsShown();
    void sweepShowsItsProgressThenEveryBand();
    void exportWritesTheChosenKind_data();
    void exportWritesTheChosenKind();
    void failedExportSaysWhy();
    void areaWithoutPointsSaysSoAcrossItsFigures();
};

void TestCoverageWindow::opensOnceAMapIsShown()
{
    CoverageFixture f;
    QVERIFY(f.showActive());
    QVERIFY(f.menuEntry());
    QVERIFY(!f.menuEntry()->isEnabled());
    mapAt(f.session, 1000);
    QVERIFY(f.menuEntry()->isEnabled());
    f.menuEntry()->trigger();
    ui::CoverageWindow* coverage = f.coverage();
    QVERIFY(coverage);
    QTRY_VERIFY(coverage->isVisible());
    QVERIFY(!coverage->isModal());
    auto* table = coverage->findChild<QTableWidget*>(QStringLiteral("CoverageTable"));
    // One area at one band gives a single row, with no average below it.
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("1000 Hz"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("107"));
    auto* plot = coverage->findChild<ui::LevelPlotView*>(QStringLiteral("CoveragePlot"));
    QCOMPARE(plot->plot().curves.size(), std::size_t(1));
    // The main window stays usable, and a redraw there empties the coverage window.
    f.session.typeText(QStringLiteral("Text4"), QStringLiteral("22"));
    f.session.leaveField(4);
    // No wait comes before these checks: the table and plot must already be empty when leaveField
    // returns.
    QCOMPARE(table->rowCount(), 0);
    QVERIFY(plot->plot().empty());
    QVERIFY(!f.menuEntry()->isEnabled());
}

void TestCoverageWindow::sweepShowsItsProgressThenEveryBand()
{
    CoverageFixture f;
    QVERIFY(f.showActive());
    mapAt(f.session, 1000);
    f.menuEntry()->trigger();
    ui::CoverageWindow* coverage = f.coverage();
    auto* list = coverage->findChild<QComboBox*>(QStringLiteral("SweepList"));
    auto* sweep = coverage->findChild<QPushButton*>(QStringLiteral("Sweep"));
    auto* cancel = coverage->findChild<QPushButton*>(QStringLiteral("CancelSweep"));
    auto* progress = coverage->findChild<QProgressBar*>(QStringLiteral("SweepProgress"));
    QVERIFY(!cancel->isVisible());
    list->setEditText(QStringLiteral("250, 4000"));
    QTest::mouseClick(sweep, Qt::LeftButton);
    // The click returns while the sweep is still under way, so these checks see its running state.
    // The wait further down keeps the event loop turning until Cancel disappears, for at most 60
    // seconds.
    QVERIFY(cancel->isVisible());
    QVERIFY(progress->isVisible());
    QVERIFY(!sweep->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!cancel->isVisible(), 60000);
    auto* table = coverage->findChild<QTableWidget*>(QStringLiteral("CoverageTable"));
    // Two bands over one area make two rows, and the average adds the third, at index 2.
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(2, 1)->text(), QStringLiteral("Average"));
    QVERIFY(table->item(2, 1)->font().bold());
    auto* bands = coverage->findChild<QComboBox*>(QStringLiteral("CoverageBands"));
    // One entry comes ahead of the two bands and the average: 250 Hz is at index 1 and the average
    // at index 3.
    QCOMPARE(bands->count(), 4);
    QCOMPARE(bands->itemText(3), QStringLiteral("Average"));
    auto* plot = coverage->findChild<ui::LevelPlotView*>(QStringLiteral("CoveragePlot"));
    QCOMPARE(plot->plot().curves.size(), std::size_t(3));
    // Choosing a band plots that band alone.
    bands->setCurrentIndex(1);
    // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // test sends it itself.
    emit bands->activated(1);
    QCOMPARE(plot->plot().curves.size(), std::size_t(1));
    QCOMPARE(plot->plot().curves[0].band, QStringLiteral("250 Hz"));
}

void TestCoverageWindow::exportWritesTheChosenKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    // Both plot rows pass the same kind and differ only in the file name, so the extension alone
    // must decide between SVG and PNG. Only the first bytes are compared, enough to tell the
    // formats and the two CSV headings apart.
    QTest::newRow("plot as svg") << int(ui::ExportKind::Plot) << "plot.svg" << QByteArray("<?xml");
    QTest::newRow("plot as png") << int(ui::ExportKind::Plot) << "plot.png" << QByteArray("\x89PNG");
    QTest::newRow("table") << int(ui::ExportKind::Table) << "table.csv" << QByteArray("area,band_hz,points,");
    QTest::newRow("levels") << int(ui::ExportKind::Levels) << "levels.csv" << QByteArray("band_hz,area,x,y,");
}

void TestCoverageWindow::exportWritesTheChosenKind()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    CoverageFixture f;
    mapAt(f.session, 1000);
    f.menuEntry()->trigger();
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    // Stands in for the file dialog, which would otherwise wait for a user. The lambda holds
    // references to this function's locals, so the click that calls it has to happen before they
    // go out of scope.
    f.coverage()->setExportChooser([&](QWidget*) {
        return std::optional<ui::ExportChoice>({path, static_cast<ui::ExportKind>(kind)});
    });
    QTest::mouseClick(f.coverage()->findChild<QPushButton*>(QStringLiteral("Export")), Qt::LeftButton);
    QVERIFY(readBytes(path).startsWith(start));
    // An export that succeeds is silent.
    QVERIFY(f.messages.shown.isEmpty());
}

void TestCoverageWindow::failedExportSaysWhy()
{
    CoverageFixture f;
    mapAt(f.session, 1000);
    f.menuEntry()->trigger();
    QTemporaryDir folder;
    // The folder in the middle of the path is never created, so the file cannot be opened for
    // writing.
    const QString path = folder.filePath(QStringLiteral("no such folder/plot.svg"));
    f.coverage()->setExportChooser([&](QWidget*) {
        return std::optional<ui::ExportChoice>({path, ui::ExportKind::Plot});
    });
    QTest::mouseClick(f.coverage()->findChild<QPushButton*>(QStringLiteral("Export")), Qt::LeftButton);
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY2(f.messages.shown[0].text.contains(path), qPrintable(f.messages.shown[0].text));
}

void TestCoverageWindow::areaWithoutPointsSaysSoAcrossItsFigures()
{
    CoverageFixture f;
    QVERIFY(f.showActive());
    // Has to come before mapAt, since the table is filled from the design as it stands when the
    // map is made.
    typeAreaWithoutPoints(f.session);
    mapAt(f.session, 1000);
    f.menuEntry()->trigger();
    auto* table = f.coverage()->findChild<QTableWidget*>(QStringLiteral("CoverageTable"));
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Area 1"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("0"));
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("no audience points"));
    // The text covers columns 3 to 6, where the figures would be, and column 7 keeps its own
    // value. The second row has points and stays unmerged.
    QCOMPARE(table->columnSpan(0, 3), 4);
    QCOMPARE(table->item(0, 7)->text(), QStringLiteral("0"));
    QCOMPARE(table->columnSpan(1, 3), 1);
    // Once the area has points again its figures take their own cells.
    f.session.typeText(QStringLiteral("Text4"), QStringLiteral("3"));
    f.session.leaveField(4);
    mapAt(f.session, 1000);
    QCOMPARE(table->rowCount(), 2);
    // A table view keeps its spans apart from its items, so filling the cells again does not undo
    // the span of 4; it has to be set back to 1.
    QCOMPARE(table->columnSpan(0, 3), 1);
    QVERIFY(table->item(0, 3)->text() != QStringLiteral("no audience points"));
}

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is declared in this source file.
QTEST_MAIN(TestCoverageWindow)
#include "tst_coverage_window.moc"
