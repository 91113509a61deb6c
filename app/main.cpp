#include "model/array_design.h"
#include "session/message_sink.h"
#include "session/principal_session.h"
#include "ui/message_box_sink.h"
#include "ui/principal.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(session::applicationTitle());

    model::ArrayDesign design;
    model::Module1 module1;
    ui::MessageBoxSink messages;
    session::PrincipalSession principalSession(design, module1, messages, QLocale::system());
    ui::Principal window(principalSession);
    messages.setOwner(&window);
    window.show();
    return QApplication::exec();
}
