/*
 * Builds a small dialog for two names and a box type and passes each edit, choice and button press
 * on to the session, which holds the values. The buttons only call the session; the window hides
 * when the session emits dadesHideRequested. Each showing copies the session's values back onto
 * the widgets first.
 */
#include "ui/dades.h"

#include "session/principal_session.h"
#include "ui/window_look.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

namespace {

// Pixels the "Box type:" row adds below the names.
constexpr int boxTypeRowHeight = 28;

} // namespace

Dades::Dades(session::PrincipalSession& session, QWidget* owner)
    : QDialog(owner)
    , m_session(session)
{
    setObjectName(QStringLiteral("Dades"));
    setWindowTitle(QStringLiteral("DATA"));
    // 6510 x 1455 twips, and the "Box type:" row below the names.
    setUpSmallWindow(*this, {434, 97 + boxTypeRowHeight});

    auto* label1 = new QLabel(QStringLiteral("PROJECT:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(twipsRect(120, 240, 1215, 285));
    auto* label2 = new QLabel(QStringLiteral("CUSTOMER:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(twipsRect(120, 840, 1215, 285));

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(1440, 240, 2895, 285));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(twipsRect(1440, 840, 2895, 285));
    // textEdited comes only from the user's typing, not from setText, so filling the fields in
    // showModally does not echo back to the session.
    connect(Text1, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_session.typeDadesText(1, text); });
    connect(Text2, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_session.typeDadesText(2, text); });

    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(4680, 180, 1575, 435));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("Close"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(4680, 840, 1575, 435));
    connect(Command1, &QPushButton::clicked, &m_session, &session::PrincipalSession::newDesignOk);
    connect(Command2, &QPushButton::clicked, &m_session, &session::PrincipalSession::newDesignClose);
    connect(&m_session, &session::PrincipalSession::dadesHideRequested, this, &QWidget::hide);

    // Last in the tab order, so the names come first as they always did.
    auto* caption = new QLabel(QStringLiteral("Box type:"), this);
    // The row starts at y = 97, where the names' area ends: the list spans 100 to 121, inside the
    // full height of 97 + 28 = 125.
    caption->setGeometry(8, 97 + 5, 73, 17);
    m_boxType = new QComboBox(this);
    m_boxType->setObjectName(QStringLiteral("boxType"));
    m_boxType->setGeometry(96, 97 + 3, 240, 21);
    caption->setBuddy(m_boxType);
    // activated comes only from the user's own pick, so refilling the list does not reach the
    // session.
    connect(m_boxType, &QComboBox::activated, &m_session, &session::PrincipalSession::chooseDadesBoxType);
}

void Dades::showModally()
{
    Text1->setText(m_session.dades().Text1);
    Text2->setText(m_session.dades().Text2);
    m_boxType->clear();
    m_boxType->addItems(m_session.controls().boxType.items);
    // Set after the items, since clear() drops the index and an empty list can hold none.
    m_boxType->setCurrentIndex(m_session.dades().boxType);
    showModalOverOwner(*this);
    Text1->setFocus();
}

// QDialog sends both Escape and a close request through reject(), so an empty body keeps the
// window open; QWidget::hide does not pass through here.
void Dades::reject() {}

} // namespace ui
