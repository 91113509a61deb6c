#include "model/design.h"
#include "render/map_colours.h"
#include "session/principal_session.h"
#include "support/recording_message_sink.h"
#include "ui/busy_cursor.h"
#include "ui/principal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

constexpr QRgb white = 0xffffffff;

// The main window with its calculator window, over a design of eight straight boxes hanging from 6 m and one
// area from 5 m to 25 m rising to 2 m. The values a redraw of this design leaves are set as it sets them, so
// the run does not depend on the side view.
struct Fixture
{
    Fixture()
    {
        session.typeText(QStringLiteral("Text13"), QStringLiteral("6"));
        session.typeText(QStringLiteral("Text1"), QStringLiteral("5"));
        session.typeText(QStringLiteral("Text4"), QStringLiteral("20"));
        session.typeText(QStringLiteral("Text3"), QStringLiteral("2"));
        // The box count's redraw works out alturamax 6, offsetmax 25 and Text14 13 from these.
        session.chooseBoxCount(7);
        window.show();
        spl = window.findChild<QDialog*>(QStringLiteral("SPL"));
    }

    template <typename T> T* find(const QString& name)
    {
        T* child = spl ? spl->findChild<T*>(name) : nullptr;
        if (!child)
            qWarning("no control %s", qPrintable(name));
        return child;
    }

    // "SPL CALCULATOR" on the main window; true once the calculator has become the active window.
    bool openCalculator()
    {
        // The offscreen platform gives the focus back to no window when the calculator hides: the user's
        // click on the main window does.
        window.activateWindow();
        if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == &window; }))
            return false;
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        // Activation arrives late on some platforms, and a tool window may count as active with its owner:
        // wait for the application's own view, before and after.
        return spl && QTest::qWaitFor([this] { return QApplication::activeWindow() == spl; });
    }

    model::Design design;
    RecordingMessageSink messages;
    session::PrincipalSession session{design, messages, QLocale(QLocale::English, QLocale::UnitedStates)};
    ui::Principal window{session};
    QDialog* spl = nullptr;
};

} // namespace

// What only the calculator window's widgets do: its look, picking a band, refusing to leave the resolution
// field, modal showing, and a whole run through the buttons.
class TestSplWindow : public QObject
{
    Q_OBJECT

private slots:
    void looksAsDesigned();
    void opensModallyOverTheMainWindow();
    void pickingABandWithTheKeys();
    void resolutionNotANumberKeepsTheFocus();
    void startPaintsTheMapAndHides();
    void coverageButtonFollowsTheShownMap();
    void closingOnlyHides();
    void busyCursorIsTheWaitCursor();
    void optionsThroughTheWidgets();
    void badOptionFieldKeepsOrLetsTheFocus();
    void continuousPaletteShowsTheColourBar();
};

void TestSplWindow::looksAsDesigned()
{
    Fixture f;
    QVERIFY(f.spl);
    QVERIFY(!f.spl->isVisible());
    QCOMPARE(f.spl->windowTitle(), QStringLiteral("SPL Mapping"));
    QVERIFY(!(f.spl->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(f.spl->windowFlags() & Qt::WindowMinMaxButtonsHint));
    // The original 4845 x 2190 twips with the map's options and the model below.
    QCOMPARE(f.spl->size(), QSize(323, 302));
    auto* bands = f.find<QComboBox>("Combo4");
    QCOMPARE(bands->count(), 21);
    QVERIFY(!bands->isEditable());
    QCOMPARE(bands->currentText(), QStringLiteral("100 Hz"));
    QCOMPARE(bands->itemText(20), QStringLiteral("10000 Hz"));
    QCOMPARE(bands->geometry(), QRect(224, 16, 73, 21));
    for (const char* name : {"Text1", "Text2"}) {
        auto* field = f.find<QLineEdit>(QString::fromLatin1(name));
        QVERIFY(field->isReadOnly());
        QCOMPARE(field->palette().color(QPalette::Base), QColor(128, 255, 255));
    }
    QCOMPARE(f.find<QLineEdit>("Text1")->text(), QStringLiteral("0.3"));
    QCOMPARE(f.find<QLineEdit>("Text2")->text(), QStringLiteral("500 W"));
    auto* start = f.find<QPushButton>("Command1");
    QCOMPARE(start->text(), QStringLiteral("START CALCULATOR"));
    QVERIFY(start->isDefault());
    QCOMPARE(start->geometry(), QRect(104, 96, 105, 33));
    QCOMPARE(f.find<QPushButton>("Command2")->text(), QStringLiteral("Close"));
    QStringList captions;
    for (const QLabel* label : f.spl->findChildren<QLabel*>())
        captions << label->text();
    for (const char* caption : {"Frequency (1/3 Octave) :", "Power :", "Vertical Resolution:", ">130dB",
                                "120dB", "110dB", "105dB", "100dB", "95dB", "<95dB"})
        QVERIFY2(captions.contains(QString::fromLatin1(caption)), caption);
}

void TestSplWindow::opensModallyOverTheMainWindow()
{
    Fixture f;
    QVERIFY(f.openCalculator());
    QVERIFY(f.session.spl().shown());
    QCOMPARE(f.spl->windowModality(), Qt::ApplicationModal);
    QCOMPARE(QApplication::activeModalWidget(), f.spl);
    QCOMPARE(f.spl->parentWidget(), &f.window);
}

void TestSplWindow::pickingABandWithTheKeys()
{
    Fixture f;
    QVERIFY(f.openCalculator());
    auto* bands = f.find<QComboBox>("Combo4");
    bands->setFocus();
    QTest::keyClick(bands, Qt::Key_Down);
    QTest::keyClick(bands, Qt::Key_Down);
    QCOMPARE(f.session.spl().state().frequencia, qint16(160));
    QCOMPARE(f.session.spl().controls().Combo4Text, QStringLiteral("160 Hz"));
}

void TestSplWindow::resolutionNotANumberKeepsTheFocus()
{
    Fixture f;
    QVERIFY(f.openCalculator());
    f.session.spl().typeResolution(QStringLiteral("abc"));
    auto* field = f.find<QLineEdit>("Text1");
    QCOMPARE(field->text(), QStringLiteral("abc"));
    field->setFocus();
    QVERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("The value must be a number")});
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(!f.find<QPushButton>("Command1")->isEnabled());
}

void TestSplWindow::startPaintsTheMapAndHides()
{
    Fixture f;
    QVERIFY(f.openCalculator());
    QTest::mouseClick(f.find<QPushButton>("Command1"), Qt::LeftButton);
    QVERIFY(!f.spl->isVisible());
    QVERIFY(!f.session.spl().shown());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(f.messages.shown.isEmpty());
    QCOMPARE(f.session.spl().state().numfiles, qint16(42));
    // The main window's map picture shows the map: loud near the array, no white at its middle.
    const QImage shown = f.window.findChild<QWidget*>(QStringLiteral("Picture44"))->grab().toImage();
    QCOMPARE(shown.size(), QSize(786, 488));
    QCOMPARE(shown.pixel(393, 244), f.session.Picture44().image().pixel(393, 244));
    QVERIFY(shown.pixel(393, 244) != white);
    // Box 1 is not tilted: the map is not turned.
    QCOMPARE(f.session.Picture44().image(), f.session.Picture33().image());
    // The next change of the design redraws the side view, which clears the map.
    f.session.typeText(QStringLiteral("Text4"), QStringLiteral("21"));
    f.session.leaveField(4);
    const QImage after = f.window.findChild<QWidget*>(QStringLiteral("Picture44"))->grab().toImage();
    QCOMPARE(after.pixel(393, 244), white);
}

void TestSplWindow::coverageButtonFollowsTheShownMap()
{
    Fixture f;
    QVERIFY(f.openCalculator());
    auto* coverage = f.find<QPushButton>("CoverageButton");
    QVERIFY(!coverage->isEnabled());
    QTest::mouseClick(f.find<QPushButton>("Command1"), Qt::LeftButton);
    QVERIFY(f.session.spl().mapFrame());
    QVERIFY(coverage->isEnabled());
    // "SPL CALCULATOR" redraws the side view, which clears the map: nothing is left to cover.
    QVERIFY(f.openCalculator());
    QVERIFY(!f.session.spl().mapFrame());
    QVERIFY(!coverage->isEnabled());
    const QImage cleared = f.window.findChild<QWidget*>(QStringLiteral("Picture44"))->grab().toImage();
    QCOMPARE(cleared.pixel(393, 244), white);
    // A live map painted while the calculator is open is a map to cover.
    f.session.spl().setLiveMap(true);
    f.session.spl().pressClose();
    QVERIFY(f.openCalculator());
    QTRY_VERIFY_WITH_TIMEOUT(f.session.spl().mapFrame().has_value(), 30000);
    QTRY_VERIFY(coverage->isEnabled());
}

void TestSplWindow::closingOnlyHides()
{
    Fixture f;
    QVERIFY(f.openCalculator());
    f.session.spl().chooseBand(20);
    QTest::mouseClick(f.find<QPushButton>("Command2"), Qt::LeftButton);
    QVERIFY(!f.spl->isVisible());
    QVERIFY(f.openCalculator());
    QCOMPARE(f.find<QComboBox>("Combo4")->currentText(), QStringLiteral("10000 Hz"));
    // Escape and the window's own close command hide it the same way.
    QTest::keyClick(f.spl, Qt::Key_Escape);
    QVERIFY(!f.spl->isVisible());
    QVERIFY(!f.session.spl().shown());
    QVERIFY(f.openCalculator());
    f.spl->close();
    QVERIFY(!f.spl->isVisible());
    QVERIFY(!f.session.spl().shown());
    QCOMPARE(f.session.spl().state().numfiles, qint16(0));
    QCOMPARE(f.window.findChild<QDialog*>(QStringLiteral("SPL")), f.spl);
}

void TestSplWindow::optionsThroughTheWidgets()
{
    Fixture f;
    QVERIFY(f.openCalculator());
    auto* style = f.find<QComboBox>("mapStyle");
    auto* palette = f.find<QComboBox>("palette");
    QCOMPARE(style->currentText(), QStringLiteral("Class bands"));
    QCOMPARE(palette->count(), 1);
    style->setFocus();
    QTest::keyClick(style, Qt::Key_Down);
    QCOMPARE(f.session.spl().mapOptions().style, model::MapStyle::PointLevels);
    QCOMPARE(palette->count(), 3);
    QVERIFY(!f.find<QLineEdit>("lowestLevel")->isEnabled());
    palette->setFocus();
    QTest::keyClick(palette, Qt::Key_End);
    QCOMPARE(f.session.spl().mapOptions().palette, model::MapPalette::Cividis);
    QVERIFY(f.find<QLineEdit>("lowestLevel")->isEnabled());

    auto* air = f.find<QCheckBox>("airAbsorption");
    auto* temperature = f.find<QLineEdit>("temperature");
    QVERIFY(!temperature->isEnabled());
    QTest::mouseClick(air, Qt::LeftButton);
    QVERIFY(f.session.spl().mapOptions().air);
    QVERIFY(temperature->isEnabled());
    temperature->setFocus();
    temperature->selectAll();
    QTest::keyClicks(temperature, QStringLiteral("35"));
    auto* ear = f.find<QLineEdit>("earHeight");
    QTest::mouseClick(ear, Qt::LeftButton);
    QCOMPARE(f.session.spl().mapOptions().celsius, 35.0f);
    ear->selectAll();
    QTest::keyClicks(ear, QStringLiteral("1.2"));
    QTest::keyClick(ear, Qt::Key_Tab);
    QCOMPARE(f.session.spl().mapOptions().earHeight, 1.2f);
    QVERIFY(f.messages.shown.isEmpty());
}

void TestSplWindow::badOptionFieldKeepsOrLetsTheFocus()
{
    Fixture f;
    QVERIFY(f.openCalculator());
    auto* ear = f.find<QLineEdit>("earHeight");
    ear->setFocus();
    ear->selectAll();
    QTest::keyClicks(ear, QStringLiteral("high"));
    QTest::keyClick(ear, Qt::Key_Tab);
    QCOMPARE(f.messages.texts(),
             QStringList{QStringLiteral("The ear height must be a number from 0 to 3 m")});
    QTRY_VERIFY(ear->hasFocus());
    QVERIFY(!f.find<QPushButton>("Command1")->isEnabled());
    // Out of range: the message, and the focus may go.
    ear->selectAll();
    QTest::keyClicks(ear, QStringLiteral("4"));
    QTest::keyClick(ear, Qt::Key_Tab);
    QCOMPARE(f.messages.shown.size(), 2);
    QTRY_VERIFY(!ear->hasFocus());
    QVERIFY(!f.find<QPushButton>("Command1")->isEnabled());
    ear->setFocus();
    ear->selectAll();
    QTest::keyClicks(ear, QStringLiteral("3"));
    QTest::keyClick(ear, Qt::Key_Tab);
    QCOMPARE(f.messages.shown.size(), 2);
    QVERIFY(f.find<QPushButton>("Command1")->isEnabled());
}

void TestSplWindow::continuousPaletteShowsTheColourBar()
{
    Fixture f;
    auto* bar = f.window.findChild<QWidget*>(QStringLiteral("legendBar"));
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());
    QVERIFY(f.openCalculator());
    f.session.spl().chooseMapStyle(1);
    f.session.spl().choosePalette(1);
    QTest::mouseClick(f.find<QPushButton>("Command1"), Qt::LeftButton);
    QVERIFY(bar->isVisible());
    // The swatches give way to the bar in the same place.
    for (const QLabel* label : f.window.findChildren<QLabel*>())
        QVERIFY2(label->text() != QStringLiteral("110dB") || !label->isVisible(), "a swatch caption shows");
    const QImage legend = bar->grab().toImage();
    // Inferno: bright at the head, dark at the foot.
    QCOMPARE(legend.pixel(5, 0), render::paletteColour(model::MapPalette::Inferno, 255));
    QCOMPARE(legend.pixel(5, legend.height() - 1), render::paletteColour(model::MapPalette::Inferno, 0));
    const session::MapLegend marks = f.session.spl().mapLegend();
    QCOMPARE(marks.ticks.size(), std::size_t(5)); // every 10 dB over 40 dB
    QCOMPARE(marks.ticks.back().fraction, 1.0);
    QCOMPARE(marks.ticks.back().text, QStringLiteral("%1dB").arg(f.session.spl().mapScale().max));
    // The redraw that opens the calculator clears the map, and with it the bar.
    QVERIFY(f.openCalculator());
    QVERIFY(!bar->isVisible());
    // Back to the bands: the swatches again after the next map.
    f.session.spl().chooseMapStyle(0);
    QTest::mouseClick(f.find<QPushButton>("Command1"), Qt::LeftButton);
    QVERIFY(!bar->isVisible());
}

void TestSplWindow::busyCursorIsTheWaitCursor()
{
    ui::BusyCursor cursor;
    cursor.showBusy();
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    cursor.showDefault();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(TestSplWindow)
#include "tst_spl_window.moc"
