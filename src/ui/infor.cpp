/*
 * Builds a fixed version window with a logo, two lines of text and one button. The button only
 * calls the session, and the window hides when the session emits inforHideRequested, so it can be
 * shown again later.
 */
#include "ui/infor.h"

#include "session/principal_session.h"
#include "ui/logo.h"
#include "ui/window_look.h"

#include <QLabel>
#include <QPushButton>

namespace ui {

Infor::Infor(session::PrincipalSession& session, QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Infor"));
    setWindowTitle(QStringLiteral("Version"));
    setUpSmallWindow(*this, {380, 114}); // 5700 x 1710 twips

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(twipsRect(480, 120, 1275, 1350));
    // Drawn at the label's size, so the geometry has to be set first.
    image->setPixmap(drawLogo(image->size()));

    const struct
    {
        const char* name;
        const char* text;
        int top;
    } labels[] = {{"Label1", "SPL MAPPING SOFTWARE", 240}, {"Label2", "Version 1.0 / May 2006", 600}};
    for (const auto& entry : labels) {
        auto* label = new QLabel(QString::fromLatin1(entry.text), this);
        label->setObjectName(QString::fromLatin1(entry.name));
        label->setGeometry(twipsRect(2520, entry.top, 2175, 255));
    }

    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(4200, 1200, 1095, 375));
    // A changed copy of the button's own palette, so its other colours stay as they were.
    QPalette white = Command1->palette();
    white.setColor(QPalette::Button, Qt::white);
    Command1->setPalette(white);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, &session, &session::PrincipalSession::inforClose);
    connect(&session, &session::PrincipalSession::inforHideRequested, this, &QWidget::hide);
}

void Infor::showModally()
{
    showModalOverOwner(*this);
    Command1->setFocus();
}

// Escape and a close request both arrive here in QDialog; doing nothing leaves the window open.
void Infor::reject() {}

} // namespace ui
