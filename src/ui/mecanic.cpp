#include "ui/mecanic.h"

#include "session/principal_session.h"
#include "ui/window_look.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace ui {

Mecanic::Mecanic(session::PrincipalSession& session, QWidget* owner)
    : QDialog(owner)
    , m_session(session)
{
    setObjectName(QStringLiteral("Mecanic"));
    setWindowTitle(QStringLiteral("Mechanical View"));
    setUpSmallWindow(*this, {294, 576}); // 4410 x 8640 twips, the drawing's client area
    // The drawing covers the whole client area; painting the grey first would only flicker.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);

    for (int i = 0; i < model::mostBoxes; ++i) {
        const int top = 120 + 240 * i;
        auto* label = new QLabel(QStringLiteral("B%1").arg(i + 1), this);
        label->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        label->setGeometry(twipsRect(60, top, 420, 240));
        auto makeField = [this, top](const QString& name, int left) {
            auto* field = new QLineEdit(this);
            field->setObjectName(name);
            field->setGeometry(twipsRect(left, top, 495, 240));
            field->setReadOnly(true);
            field->setAlignment(Qt::AlignRight);
            return field;
        };
        Text1[static_cast<std::size_t>(i)] = makeField(QStringLiteral("Text1(%1)").arg(i), 480);
        Text2[static_cast<std::size_t>(i)] = makeField(QStringLiteral("Text2(%1)").arg(i), 960);
    }

    Command2 = new QPushButton(QStringLiteral("Refresh"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(120, 7620, 1215, 375));
    Command2->setDefault(true);
    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(120, 8100, 1215, 375));
    connect(Command2, &QPushButton::clicked, &m_session, &session::PrincipalSession::mecanicRefresh);
    connect(Command1, &QPushButton::clicked, &m_session, &session::PrincipalSession::mecanicClose);
    connect(&m_session, &session::PrincipalSession::changed, this, &Mecanic::showState);
    showState();
}

void Mecanic::showState()
{
    // Between "Close" and this window's deletion the session holds no view any more.
    const session::MecanicSession* view = m_session.mecanic();
    if (!view)
        return;
    const session::MecanicControls& controls = view->controls();
    for (std::size_t i = 0; i < std::size_t(model::mostBoxes); ++i) {
        Text1[i]->setText(controls.Text1[i].text);
        Text1[i]->setEnabled(controls.Text1[i].enabled);
        Text2[i]->setText(controls.Text2[i].text);
        Text2[i]->setEnabled(controls.Text2[i].enabled);
    }
    update();
}

void Mecanic::reject() {}

void Mecanic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (const session::MecanicSession* view = m_session.mecanic())
        painter.drawImage(0, 0, view->surface().image());
    else
        painter.fillRect(rect(), windowGrey());
}

} // namespace ui
