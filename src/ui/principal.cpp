/*
 * Builds the program's main window and keeps it in step with the session. The build functions make
 * the widgets and wire what the user does to calls on the session; the session's changed signal,
 * and those of its calculator and coverage parts, bring showState, which copies the session's
 * state back onto the widgets. Typed text goes to the session at each edit and is shown as the
 * session gives it. Several side windows are made once in the constructor, after the widgets, and
 * are opened from the menus or by the session's signals.
 */
#include "ui/principal.h"

#include "session/box_type_library.h"
#include "session/box_types_session.h"
#include "session/coverage_session.h"
#include "session/length_unit_setting.h"
#include "session/principal_session.h"
#include "ui/auto_splay_window.h"
#include "ui/box_gains_window.h"
#include "ui/box_types_window.h"
#include "ui/coverage_window.h"
#include "ui/field_focus.h"
#include "ui/legend_bar.h"
#include "ui/list_view.h"
#include "ui/logo.h"
#include "ui/pick_list.h"
#include "ui/picture_widget.h"
#include "ui/probe_window.h"
#include "ui/spl_window.h"
#include "ui/undo_keys.h"
#include "ui/window_look.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace ui {

namespace {

QGroupBox* makeFrame(const QString& caption, QWidget* parent, const QRect& where)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setGeometry(where);
    return frame;
}

// The frame's title takes the colour; the captions inside it are given black again. (A style sheet would do
// it in one line but stops the window's font from reaching the captions.)
// Pixels the "Box type:" row adds below the controls the window has always had, none of which moves for it.
constexpr int boxTypeRowHeight = 28;

// Fills the list anew only when its items differ, so that a redraw does not close it under the user.
void showItems(QComboBox& list, const QStringList& items)
{
    // The shown items are read back and compared as a whole, order included. This two-argument
    // form stands beside the three-argument showItems of ui/list_view.h and leaves the choice of
    // the current item to the caller.
    QStringList shown;
    for (int i = 0; i < list.count(); ++i)
        shown << list.itemText(i);
    if (shown == items)
        return;
    const QSignalBlocker quiet(&list);
    list.clear();
    list.addItems(items);
}

void setCaptionColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    // The Disabled group keeps its own colour, so a caption still turns grey when its frame is
    // switched off.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

// The order matters: the build functions must have made the fields, lists and actions before these
// are searched, connected and filled by showState. The side windows follow, each on its own part
// of the session, and the window is placed on the screen last. showState runs once while those
// windows do not exist yet, so what it does with them must allow for that.
Principal::Principal(session::PrincipalSession& session, QWidget* parent)
    : QMainWindow(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_session(session)
{
    setObjectName(QStringLiteral("Principal"));
    setWindowTitle(m_session.windowTitle());
    QFont small = font();
    small.setPointSize(7);
    setFont(small);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, windowGrey());
    setPalette(grey);

    auto* central = new QWidget(this);
    central->setAutoFillBackground(true);
    // The whole layout, down to the bottom of the "Line Array Settings" frame, and the "Box type:" row below
    // it.
    central->setFixedSize(twipsToPixels(11250), twipsToPixels(8055) + 2 + boxTypeRowHeight);
    setCentralWidget(central);

    buildArraySettings(central);
    buildAudience(central);
    buildRightColumn(central);
    buildBoxTypeRow(central);
    buildPictures(central);
    buildMenus();
    connectFileCommands();
    // A number field holds typing of its own while it shows other than its accepted text; a list, from the
    // first key typed into it until it is left; a name, while it has typing to take back.
    auto* undoKeys = new UndoKeys(
        [this](const QLineEdit& edit) {
            // Text1 to Text13 are the number fields; m_texts counts from 0, hence n - 1. Typing is
            // open while the text differs from the accepted one: 12 changed to 12.5 counts until
            // the session has accepted 12.5.
            for (int n = 1; n <= 13; ++n)
                if (&edit == m_texts[static_cast<std::size_t>(n - 1)])
                    return edit.text() != m_session.document().accepted().numberField(n).text();
            if (const auto* list = qobject_cast<const PickList*>(edit.parentWidget()))
                return list->holdsTyping();
            return edit.isUndoAvailable();
        },
        this);
    // Takes the line edits that exist now, those inside the PickLists included. Windows made
    // further down are children too but come too late for this search, so their fields are not
    // watched here.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        undoKeys->watch(edit);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setAcceptDrops(true);

    connect(&m_session, &session::PrincipalSession::changed, this, &Principal::showState);
    connect(&m_session, &session::PrincipalSession::readoutChanged, this, [this] {
        Label46->setText(m_session.controls().Label46);
        Label47->setText(m_session.controls().Label47);
        m_pointerLevel->setText(m_session.controls().pointerLevel);
    });
    // "&Exit" ends the program at once: leaving the event loop asks no window whether it may close.
    connect(&m_session, &session::PrincipalSession::exitRequested, this, [] { QCoreApplication::exit(0); });
    connect(New, &QAction::triggered, this, [this] { whenChangesAreSafe([this] { m_session.menuNew(); }); });
    // "Distance to floor", selected whole so that typing replaces its "0", as entering a field does.
    // Once the DATA window has gone and its handler is done.
    connect(&m_session, &session::PrincipalSession::designStarted, this, [this] {
        QTimer::singleShot(0, this, [this] {
            m_texts[12]->setFocus(Qt::OtherFocusReason);
            m_texts[12]->selectAll();
        });
    });
    connect(&m_session, &session::PrincipalSession::documentChanged, this, [this] {
        setWindowTitle(m_session.windowTitle());
        showRecentProjects();
    });
    connect(&m_session, &session::PrincipalSession::dadesRequested, this, &Principal::showDades);
    connect(&m_session, &session::PrincipalSession::inforRequested, this, &Principal::showInfor);
    connect(&m_session, &session::PrincipalSession::mecanicRequested, this, &Principal::showMecanic);
    connect(&m_session, &session::PrincipalSession::mecanicDestroyRequested, this,
            &Principal::destroyMecanic);
    std::array<QLineEdit*, 13> numberFields{};
    // Copies the first 13 entries, Text1 to Text13; the read-only Text14 and the names in Text15
    // and Text16 are left out.
    std::copy_n(m_texts.begin(), numberFields.size(), numberFields.begin());
    m_fieldFocus = new FieldFocus(*this, m_session, numberFields);
    // left is sent only after typing, and the object name tells the session which list: the same
    // names, such as Combo3(4), go with typeText.
    for (PickList* list : findChildren<PickList*>())
        connect(list, &PickList::left, this, [this, list] { m_session.leaveList(list->objectName()); });
    showState();

    // The calculator window, created once; the map it paints shows in this window's pictures.
    auto* spl = new SplWindow(m_session.spl(), this);
    connect(&m_session, &session::PrincipalSession::splRequested, spl, &SplWindow::openModal);
    connect(&m_session.spl(), &session::SplSession::changed, this, &Principal::showState);
    connect(spl, &SplWindow::coverageRequested, this, &Principal::showCoverage);

    m_coverage = new CoverageWindow(m_session.coverage(), m_session.messages(), this);
    connect(&m_session.coverage(), &session::CoverageSession::changed, this, &Principal::showState);

    // The auto-splay window, created once and only hidden.
    m_autoSplay = new AutoSplayWindow(m_session.autoSplay(), this);
    // The boxes' gains and delays, created once and only hidden; the table follows the design.
    m_boxGains = new BoxGainsWindow(m_session.boxGains(), this);

    // The probe window, created once and only hidden; the side view shows the probes it places.
    m_probes = new ProbeWindow(m_session.probes(), m_session.messages(), this);
    connect(&m_session.probes(), &session::ProbeSession::changed, this, [this] {
        Picture1->update();
        Picture44->update();
    });

    fitToScreen(central);
    // rect().center() is half the window's size; taken from the middle of the free screen area it
    // gives the top left corner that centres the window. Without a screen the window is not moved.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Makes the field for the number n, counted from 1: makeField(13) is named Text13 and stored at
// index 12. The name is also the key under which typing goes to the session. textEdited comes from
// the user's typing and not from setText, so showState can write the field without sending the
// text back.
QLineEdit* Principal::makeField(int n, QWidget* parent, const QRect& where)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("Text%1").arg(n));
    field->setGeometry(where);
    m_texts[static_cast<std::size_t>(n - 1)] = field;
    connect(field, &QLineEdit::textEdited, this,
            [this, n](const QString& text) { m_session.typeText(QStringLiteral("Text%1").arg(n), text); });
    return field;
}

// Makes the left column: the box count, the distance and tilt fields and one angle list for each
// box. A list reports in two ways: picked hands over the index of a chosen item, typed the raw
// text, which goes on under the list's name.
void Principal::buildArraySettings(QWidget* central)
{
    QGroupBox* frame =
        makeFrame(QStringLiteral("Line Array Settings"), central, twipsRect(0, 120, 1935, 7935));
    frame->setObjectName(QStringLiteral("Frame1"));

    makeLabel(QStringLiteral("Num. of Boxes"), frame, twipsRect(90, 360, 990, 315));
    Combo2 = new PickList(frame);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setGeometry(twipsRect(1080, 360, 735, 315));
    connect(Combo2, &PickList::picked, &m_session, &session::PrincipalSession::chooseBoxCount);
    connect(Combo2, &PickList::typed, this,
            [this](const QString& text) { m_session.typeText(QStringLiteral("Combo2"), text); });

    makeLabel(QStringLiteral("Distance to floor"), frame, twipsRect(90, 780, 990, 405))->setWordWrap(true);
    makeField(13, frame, twipsRect(1080, 840, 735, 285))->setAlignment(Qt::AlignRight);

    makeLabel(QStringLiteral("Max Tilt Angle(FLAT AUDIENCE)"), frame, twipsRect(90, 1200, 990, 600))
        ->setWordWrap(true);
    QLineEdit* tilt = makeField(14, frame, twipsRect(1080, 1320, 735, 285));
    tilt->setAlignment(Qt::AlignRight);
    // Read-only: Tab goes past it; a click still enters it, so that its value can be copied.
    tilt->setFocusPolicy(Qt::ClickFocus);
    QPalette cyan = tilt->palette();
    cyan.setColor(QPalette::Base, QColor(128, 255, 255));
    tilt->setPalette(cyan);

    makeLabel(QStringLiteral("Angle"), frame, twipsRect(1140, 1760, 735, 255));
    // Rows are 360 twips apart, 24 pixels: box 1 at 2040, box 2 at 2400, box 3 at 2760. Boxes
    // count from 1 for the session's chooseAngle, while the object names and the Combo3 array
    // count from 0, so box 5 is Combo3(4).
    for (int k = 1; k <= model::mostBoxes; ++k) {
        const int top = 2040 + 360 * (k - 1);
        makeLabel(QStringLiteral("Box %1").arg(k), frame, twipsRect(240, top, 840, 315));
        auto* list = new PickList(frame);
        list->setObjectName(QStringLiteral("Combo3(%1)").arg(k - 1));
        list->setGeometry(twipsRect(1080, top, k == 1 ? 735 : 615, 315));
        connect(list, &PickList::picked, this, [this, k](int index) { m_session.chooseAngle(k, index); });
        connect(list, &PickList::typed, this, [this, k](const QString& text) {
            m_session.typeText(QStringLiteral("Combo3(%1)").arg(k - 1), text);
        });
        Combo3[static_cast<std::size_t>(k - 1)] = list;
    }
}

void Principal::buildBoxTypeRow(QWidget* central)
{
    // The row is placed in pixels from the line where the twips layout ends: 8055 / 15 + 2 = 539.
    // The list takes 542 to 562, and the window's content, 28 pixels longer for this row, ends at
    // 567.
    const int top = twipsToPixels(8055) + 2;
    QLabel* caption = makeLabel(QStringLiteral("Box type:"), central, {6, top + 5, 66, 17});
    m_boxType = new QComboBox(central);
    m_boxType->setObjectName(QStringLiteral("boxType"));
    m_boxType->setGeometry(72, top + 3, 240, 21);
    caption->setBuddy(m_boxType);
    // activated comes from the user alone, so the setCurrentIndex in showState does not choose a
    // type again.
    connect(m_boxType, &QComboBox::activated, &m_session, &session::PrincipalSession::chooseBoxType);
}

void Principal::buildPictures(QWidget* central)
{
    Picture1 = new PictureWidget(m_session.Picture1(), 2, central);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twipsRect(1920, 0, 9315, 4395));
    connect(Picture1, &PictureWidget::pointerMoved, &m_session,
            &session::PrincipalSession::pointerOverPicture1);
    connect(Picture1, &PictureWidget::clicked, &m_session, &session::PrincipalSession::clickPicture1);

    // The axis captions, in the order of draw::AxisCaptions, placed in twips inside the side view.
    const struct
    {
        const char* name;
        int left;
        int top;
    } captions[] = {{"Label34", 1320, 4080}, {"Label37", 3000, 4080}, {"Label38", 4320, 4080},
                    {"Label39", 6000, 4080}, {"Label40", 7560, 4080}, {"Label35", 8760, 4080},
                    {"Label42", 120, 3000},  {"Label41", 120, 2280},  {"Label48", 120, 1560},
                    {"Label49", 120, 720},   {"Label36", 120, 0}};
    // Entry i of captions places m_axisCaptions[i], and showState writes its texts by the same
    // index, so both tables must keep one order. The labels are children of Picture1: their places
    // count from its corner and they lie over the drawing.
    for (std::size_t i = 0; i < m_axisCaptions.size(); ++i) {
        QLabel* label =
            makeLabel(QString(), Picture1, twipsRect(captions[i].left, captions[i].top, 600, 255));
        label->setObjectName(QString::fromLatin1(captions[i].name));
        label->setAutoFillBackground(true);
        m_axisCaptions[i] = label;
    }

    // The map pictures reach above the window's top edge; Picture44 lies over Picture33.
    Picture33 = new PictureWidget(m_session.Picture33(), 0, central);
    Picture33->setObjectName(QStringLiteral("Picture33"));
    Picture33->setGeometry(twipsToPixels(3360), -216, 786, 488);
    Picture44 = new PictureWidget(m_session.Picture44(), 0, central);
    Picture44->setObjectName(QStringLiteral("Picture44"));
    // The picture shows the session's map while its own surface still maps the pointer. The return
    // type must be spelled out: without it the lambda would return a copy, and the reference
    // passed on would refer to a dead temporary.
    Picture44->setShownImage([this]() -> const QImage& { return m_session.shownMap(); });
    // Same place as Picture33. 216 of the 488 rows lie above the top edge, leaving 272 in sight,
    // and from x = 224 the 786 columns run past the right edge at 750.
    Picture44->setGeometry(twipsToPixels(3360), -216, 786, 488);
    connect(Picture44, &PictureWidget::pointerMoved, &m_session,
            &session::PrincipalSession::pointerOverPicture44);
    connect(Picture44, &PictureWidget::clicked, &m_session, &session::PrincipalSession::clickPicture44);
    // raise() puts a widget above its siblings, so the last one raised is on top; swapping the two
    // lines would hide Picture44 behind Picture33.
    Picture33->raise();
    Picture44->raise();

    // Why the live map of the design was refused, in the gap under the side view; hidden while empty.
    m_liveMapStatus = makeLabel(QString(), central, twipsRect(1920, 4380, 9315, 225));
    m_liveMapStatus->setObjectName(QStringLiteral("liveMapStatus"));
    m_liveMapStatus->setAutoFillBackground(true);
    m_liveMapStatus->hide();
}

// Makes the area count list, the three area frames with four fields each, and the frame with the
// project and customer names. The field numbers do not follow the rows, which is why the area
// table carries its own: the second row of Area 2, the length, is Text8.
void Principal::buildAudience(QWidget* central)
{
    QGroupBox* audience =
        makeFrame(QStringLiteral("Audience Geometry"), central, twipsRect(2040, 4560, 6015, 2535));
    makeLabel(QStringLiteral("Number of areas"), audience, twipsRect(120, 240, 1200, 315));
    Combo1 = new PickList(audience);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(twipsRect(1320, 240, 615, 315));
    connect(Combo1, &PickList::picked, &m_session, &session::PrincipalSession::chooseAreaCount);
    connect(Combo1, &PickList::typed, this,
            [this](const QString& text) { m_session.typeText(QStringLiteral("Combo1"), text); });

    const QString captions[] = {QStringLiteral("Distance to Array"), QStringLiteral("Lenght"),
                                QStringLiteral("Elevation Z1"), QStringLiteral("Elevation Z2")};
    const struct
    {
        const char* title;
        QColor colour;
        int left;
        int width;
        std::array<int, 4> fields; // in the order of the captions
    } areas[] = {{"Area 1", QColor(255, 0, 0), 2040, 1815, {1, 4, 2, 3}},
                 {"Area 2", QColor(0, 128, 0), 3960, 1815, {5, 8, 6, 7}},
                 {"Area 3", QColor(0, 0, 255), 5880, 1935, {9, 12, 10, 11}}};
    // Runs on through all three areas, from Label2 to Label13: the first caption of Area 3 is
    // Label10.
    int labelNumber = 2;
    for (int a = 0; a < 3; ++a) {
        // The area frames stand in the window, over the audience frame.
        QGroupBox* frame = makeFrame(QString::fromLatin1(areas[a].title), central,
                                     twipsRect(areas[a].left, 5160, areas[a].width, 1815));
        frame->setObjectName(QStringLiteral("Frame%1").arg(a + 2));
        setCaptionColour(frame, areas[a].colour);
        for (int i = 0; i < 4; ++i) {
            const int top = 360 + 360 * i;
            // Two lines where a caption is longer than its place; the rows leave room for them.
            QLabel* label = makeLabel(captions[i], frame, twipsRect(60, top - 45, 1020, 375));
            label->setWordWrap(true);
            setCaptionColour(label, Qt::black);
            label->setObjectName(QStringLiteral("Label%1").arg(labelNumber++));
            // Only the captions of Areas 2 and 3 are kept: Area 2 fills 0 to 3 and Area 3 fills 4
            // to 7, so the second caption of Area 3 is at (2 - 1) * 4 + 1 = 5.
            if (a > 0)
                m_areaCaptions[static_cast<std::size_t>((a - 1) * 4 + i)] = label;
            makeField(areas[a].fields[static_cast<std::size_t>(i)], frame, twipsRect(1080, top, 615, 285))
                ->setAlignment(Qt::AlignRight);
        }
        // showState switches the second and third frames on and off; the first is not kept, as
        // nothing here needs it again.
        if (a == 1)
            Frame3 = frame;
        if (a == 2)
            Frame4 = frame;
    }

    QGroupBox* data = makeFrame(QStringLiteral("Data"), central, twipsRect(2040, 7080, 6015, 975));
    makeLabel(QStringLiteral("Project:"), data, twipsRect(120, 240, 1080, 285));
    makeField(15, data, twipsRect(1200, 240, 4680, 285));
    makeLabel(QStringLiteral("Customer:"), data, twipsRect(120, 600, 1080, 285));
    makeField(16, data, twipsRect(1200, 600, 4680, 285));
}

void Principal::buildRightColumn(QWidget* central)
{
    QGroupBox* coordinates =
        makeFrame(QStringLiteral("Coordinates (m)"), central, twipsRect(8280, 5160, 1455, 975));
    m_coordinates = coordinates;
    makeLabel(QStringLiteral("X:"), coordinates, twipsRect(120, 300, 300, 255));
    Label46 = makeLabel(QString(), coordinates, twipsRect(420, 300, 960, 255));
    Label46->setObjectName(QStringLiteral("Label46"));
    makeLabel(QStringLiteral("Y:"), coordinates, twipsRect(120, 600, 300, 255));
    Label47 = makeLabel(QString(), coordinates, twipsRect(420, 600, 960, 255));
    Label47->setObjectName(QStringLiteral("Label47"));
    // Just below the coordinates frame, above the mechanical view's.
    m_pointerLevel = makeLabel(QString(), central, twipsRect(8400, 6135, 1335, 225));
    m_pointerLevel->setObjectName(QStringLiteral("PointerLevel"));

    // Swatches and bar share one place, at 9960 by 4800 twips; showState shows the one that suits
    // the legend and hides the other.
    m_legendSwatches = addLegend(central, 9960, 10560, 4800);
    m_legendBar = new LegendBar(central);
    m_legendBar->setObjectName(QStringLiteral("legendBar"));
    m_legendBar->setGeometry(twipsRect(9960, 4800, 1275, 1695));
    m_legendBar->hide();

    auto* logo1 = new QLabel(central);
    logo1->setGeometry(twipsRect(8160, 4680, 1695, 420));
    // size() is right only after setGeometry: 1695 by 420 twips make a logo of 113 by 28 pixels,
    // and the next one is 81 by 81.
    logo1->setPixmap(drawLogo(logo1->size()));
    auto* logo2 = new QLabel(central);
    logo2->setGeometry(twipsRect(9960, 6720, 1215, 1215));
    logo2->setPixmap(drawLogo(logo2->size()));

    QGroupBox* mechanical =
        makeFrame(QStringLiteral("Mechanical View"), central, twipsRect(8160, 6360, 1695, 855));
    Command1 = new QPushButton(QStringLiteral("&VIEW"), mechanical);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(240, 300, 1215, 435));
    // The button opens nothing itself: the session takes the press, and its mecanicRequested
    // signal is what runs showMecanic.
    connect(Command1, &QPushButton::clicked, &m_session, &session::PrincipalSession::pressView);

    QGroupBox* spl = makeFrame(QStringLiteral("SPL Mapping"), central, twipsRect(8160, 7200, 1695, 855));
    Command2 = new QPushButton(QStringLiteral("SPL &CALCULATOR"), spl);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(240, 240, 1215, 495));
    // This gives the button its default look; Enter works through keyPressEvent, since default
    // buttons act in dialogs only.
    Command2->setDefault(true);
    QPalette buttonGrey = Command2->palette();
    buttonGrey.setColor(QPalette::Button, QColor(192, 192, 192));
    Command2->setPalette(buttonGrey);
    connect(Command2, &QPushButton::clicked, &m_session, &session::PrincipalSession::pressSplCalculator);
}

Principal::~Principal() = default;

// Makes the menu bar. Entries with a counterpart in the session call it directly; the others run a
// method of this window or open one of its side windows. Which entries are enabled is for the most
// part left to showState.
void Principal::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    New = file->addAction(QStringLiteral("&New"));
    New->setObjectName(QStringLiteral("New"));
    New->setShortcut(QKeySequence::New);
    Load = file->addAction(QStringLiteral("&Load"));
    Load->setObjectName(QStringLiteral("Load"));
    Load->setShortcut(QKeySequence::Open);
    Save = file->addAction(QStringLiteral("&Save"));
    Save->setObjectName(QStringLiteral("Save"));
    Save->setShortcut(QKeySequence::Save);
    m_saveAs = file->addAction(QStringLiteral("Save &As..."));
    m_saveAs->setObjectName(QStringLiteral("SaveAs"));
    m_saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m_exportReport = file->addAction(QStringLiteral("Export Re&port..."));
    m_exportReport->setObjectName(QStringLiteral("ExportReport"));
    m_exportPicture = file->addAction(QStringLiteral("Export P&icture..."));
    m_exportPicture->setObjectName(QStringLiteral("ExportPicture"));
    m_recentMenu = file->addMenu(QStringLiteral("&Recent"));
    m_recentMenu->setObjectName(QStringLiteral("Recent"));
    m_recentMenu->setEnabled(false);
    m_boxTypesAction = file->addAction(QStringLiteral("&Box Types\u2026"));
    m_boxTypesAction->setObjectName(QStringLiteral("BoxTypes"));
    connect(m_boxTypesAction, &QAction::triggered, this, &Principal::showBoxTypes);
    file->addSeparator();
    Exit = file->addAction(QStringLiteral("&Exit"));
    Exit->setObjectName(QStringLiteral("Exit"));
    Exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(Exit, &QAction::triggered, this, &Principal::exitProgram);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // The action takes its text and its enabling from the undo history, so showState leaves both
    // steps alone.
    QAction* undo = m_session.history().createUndoAction(edit);
    undo->setObjectName(QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    edit->addAction(undo);
    QAction* redo = m_session.history().createRedoAction(edit);
    redo->setObjectName(QStringLiteral("Redo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addAction(redo);
    // The keys take back a change made in any of the program's windows from that window too; a modal one
    // (the calculator, DATA) keeps them from the design while it is open.
    for (QAction* step : {undo, redo})
        step->setShortcutContext(Qt::ApplicationShortcut);
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools"));
    m_autoSplayAction = tools->addAction(QStringLiteral("Auto &Splay\u2026"));
    m_autoSplayAction->setObjectName(QStringLiteral("ToolsAutoSplay"));
    // The member is read when the entry is chosen. At this moment the window does not exist, as
    // the constructor makes it after the menus, so the pointer cannot be handed to connect
    // directly.
    connect(m_autoSplayAction, &QAction::triggered, this, [this] { m_autoSplay->openWindow(); });
    m_boxGainsAction = tools->addAction(QStringLiteral("Box &Gains and Delays\u2026"));
    m_boxGainsAction->setObjectName(QStringLiteral("ToolsBoxGains"));
    connect(m_boxGainsAction, &QAction::triggered, this, [this] { m_boxGains->openWindow(); });
    m_coverageAction = tools->addAction(QStringLiteral("&Coverage\u2026"));
    m_coverageAction->setObjectName(QStringLiteral("ToolsCoverage"));
    connect(m_coverageAction, &QAction::triggered, this, &Principal::showCoverage);
    m_probesAction = tools->addAction(QStringLiteral("&Probes\u2026"));
    m_probesAction->setObjectName(QStringLiteral("ToolsProbes"));
    connect(m_probesAction, &QAction::triggered, this, &Principal::showProbes);
    // Alt+V is the "VIEW" button's.
    QMenu* view = menuBar()->addMenu(QStringLiteral("Vie&w"));
    m_liveMap = view->addAction(QStringLiteral("&Live map"));
    m_liveMap->setObjectName(QStringLiteral("LiveMap"));
    m_liveMap->setCheckable(true);
    // toggled also comes from setChecked, unlike triggered, which is why showState blocks this
    // action's signals when it sets the tick.
    connect(m_liveMap, &QAction::toggled, &m_session.spl(), &session::SplSession::setLiveMap);
    m_raysOverMap = view->addAction(QStringLiteral("&Rays over the map"));
    m_raysOverMap->setObjectName(QStringLiteral("RaysOverMap"));
    m_raysOverMap->setCheckable(true);
    connect(m_raysOverMap, &QAction::toggled, &m_session, &session::PrincipalSession::setRaysOverMap);
    QMenu* units = view->addMenu(QStringLiteral("&Units"));
    units->setObjectName(QStringLiteral("Units"));
    auto* unitGroup = new QActionGroup(units);
    m_metres = units->addAction(QStringLiteral("&Metres"));
    m_metres->setObjectName(QStringLiteral("UnitsMetres"));
    m_feet = units->addAction(QStringLiteral("&Feet"));
    m_feet->setObjectName(QStringLiteral("UnitsFeet"));
    for (QAction* unit : {m_metres, m_feet}) {
        unit->setCheckable(true);
        unitGroup->addAction(unit);
    }
    m_metres->setChecked(true);
    // triggered comes from the user's choice and not from setChecked, so showState can move the
    // tick without setting the unit again. The setting is optional; the session is told in either
    // case.
    connect(unitGroup, &QActionGroup::triggered, this, [this](QAction* chosen) {
        const model::LengthUnit unit = chosen == m_feet ? model::LengthUnit::Feet : model::LengthUnit::Metres;
        if (m_lengthUnitSetting)
            m_lengthUnitSetting->setUnit(unit);
        m_session.setLengthUnit(unit);
        // The box types' heights, in a window that may stay open meanwhile.
        if (m_boxTypes)
            m_boxTypes->showState();
    });
    // "&Info" is a menu title that acts on a click: an action straight on the menu bar.
    Info = menuBar()->addAction(QStringLiteral("&Info"));
    Info->setObjectName(QStringLiteral("Info"));
    connect(Info, &QAction::triggered, &m_session, &session::PrincipalSession::menuInfo);
}

// Copies the session's state onto the whole window. It runs after each change, also while the user
// is typing, so it must neither disturb the field in use nor be heard as user input: field texts
// are written where they differ, and where a signal would lead back to the session it is blocked
// or is one that code does not set off.
void Principal::showState()
{
    const session::MapLegend legend = m_session.spl().mapLegend();
    m_legendBar->setLegend(legend);
    m_legendBar->setVisible(legend.bar);
    for (QWidget* swatch : m_legendSwatches)
        swatch->setVisible(!legend.bar);
    const session::PrincipalControls& controls = m_session.controls();
    const model::Design& design = m_session.design();
    for (int n = 1; n <= 16; ++n) {
        QLineEdit* field = m_texts[static_cast<std::size_t>(n - 1)];
        const session::ControlState& state = controls.text(n);
        // setText moves the cursor to the end and clears the field's own undo steps, so a text
        // that already agrees is left alone.
        if (const QString& text = m_session.fieldText(n); field->text() != text)
            field->setText(text);
        field->setEnabled(state.enabled);
        field->setReadOnly(state.readOnly);
    }
    auto showList = [](PickList* list, const session::ListState& state, const QString& text) {
        showListState(*list, state, text);
    };
    showList(Combo1, controls.Combo1, design.areaCountText);
    showList(Combo2, controls.Combo2, design.boxCountText);
    showItems(*m_boxType, controls.boxType.items);
    // This must follow the items: an index set first would refer to the old list.
    m_boxType->setCurrentIndex(m_session.boxTypeIndex());
    m_boxType->setEnabled(controls.boxType.enabled);
    for (int k = 1; k <= model::mostBoxes; ++k)
        showList(Combo3[static_cast<std::size_t>(k - 1)], controls.Combo3[static_cast<std::size_t>(k - 1)],
                 design.angles(k).text());
    Frame3->setEnabled(controls.Frame3.enabled);
    Frame4->setEnabled(controls.Frame4.enabled);
    Command1->setEnabled(controls.Command1.enabled);
    Command2->setEnabled(controls.Command2.enabled);
    New->setEnabled(controls.New.enabled);
    Load->setEnabled(controls.Load.enabled);
    Save->setEnabled(controls.Save.enabled);
    m_saveAs->setEnabled(controls.Save.enabled);
    // The report is made with the shown map or sweep.
    m_exportReport->setEnabled(m_session.coverage().available());
    Exit->setEnabled(controls.Exit.enabled);
    Info->setEnabled(controls.Info.enabled);
    m_autoSplayAction->setEnabled(controls.Combo2.enabled);
    m_coordinates->setTitle(controls.coordinatesTitle);
    // One tick is enough, as the group removes the other. Nothing here listens to toggled for the
    // units and setChecked does not send triggered, so no blocker is needed.
    if (QAction* unit = m_session.lengthUnit() == model::LengthUnit::Feet ? m_feet : m_metres;
        !unit->isChecked())
        unit->setChecked(true);
    m_boxGainsAction->setEnabled(controls.Combo2.enabled);
    // The pointer is empty during the constructor's first call, before the window is made; a
    // hidden window is not refreshed here.
    if (m_boxGains && m_boxGains->isVisible())
        m_boxGains->showState();
    m_probesAction->setEnabled(controls.Save.enabled);
    Label46->setText(controls.Label46);
    Label47->setText(controls.Label47);
    m_pointerLevel->setText(controls.pointerLevel);
    m_coverageAction->setEnabled(m_session.coverage().available());
    const draw::AxisCaptions& c = controls.captions;
    const QString* texts[] = {&c.Label34, &c.Label37, &c.Label38, &c.Label39, &c.Label40, &c.Label35,
                              &c.Label42, &c.Label41, &c.Label48, &c.Label49, &c.Label36};
    for (std::size_t i = 0; i < m_axisCaptions.size(); ++i) {
        m_axisCaptions[i]->setText(*texts[i]);
        // The label paints its own background, so it is fitted to the text and covers no more of
        // the drawing than it must.
        m_axisCaptions[i]->adjustSize();
    }
    const session::SplSession& calculator = m_session.spl();
    if (m_liveMap->isChecked() != calculator.liveMap()) {
        // Without the block, toggled would call setLiveMap, and the display of a state would
        // become a new command.
        const QSignalBlocker blocker(m_liveMap);
        m_liveMap->setChecked(calculator.liveMap());
    }
    if (m_raysOverMap->isChecked() != m_session.raysOverMap()) {
        const QSignalBlocker blocker(m_raysOverMap);
        m_raysOverMap->setChecked(m_session.raysOverMap());
    }
    m_liveMapStatus->setText(calculator.liveMapStatus());
    m_liveMapStatus->setVisible(!calculator.liveMapStatus().isEmpty());
    if (m_liveMapStatus->isVisible())
        m_liveMapStatus->raise();
    Picture1->update();
    Picture33->update();
    Picture44->update();
    setWindowTitle(m_session.windowTitle());
    // The menu is renewed only when the project's path is no longer the one held in
    // m_lastRecorded, not at each change.
    if (m_session.projectPath() != m_lastRecorded)
        showRecentProjects();
}

// Gets the keys that the focused control passed on. Enter is used up here while the calculator
// button is enabled; other keys, and Enter while it is disabled, go on to QMainWindow.
void Principal::keyPressEvent(QKeyEvent* event)
{
    // A main window has no default button of its own: Enter that no control took presses "SPL CALCULATOR".
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && Command2->isEnabled()) {
        // Enter moves no focus, so the field that has it was never checked: check it before the click reads
        // it.
        if (const int n = m_fieldFocus->fieldNumber(focusWidget()); n != 0 && !m_session.validateField(n))
            return;
        Command2->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace ui
