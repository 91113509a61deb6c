#include "ui/dades.h"

#include "session/principal_session.h"
#include "ui/window_look.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

Dades::Dades(session::PrincipalSession& session, QWidget* owner)
    : QDialog(owner)
    , m_session(session)
{
    setObjectName(QStringLiteral("Dades"));
    setWindowTitle(QStringLiteral("DATA"));
    setUpSmallWindow(*this, {434, 97}); // 6510 x 1455 twips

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
}

void Dades::showModally()
{
    Text1->setText(m_session.dades().Text1);
    Text2->setText(m_session.dades().Text2);
    showModalOverOwner(*this);
    Text1->setFocus();
}

void Dades::reject() {}

} // namespace ui
