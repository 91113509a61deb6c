#include "model/array_design.h"
#include "session/message_sink.h"
#include "session/principal_session.h"
#include "ui/message_box_sink.h"
#include "ui/principal.h"

#include <QApplication>
#include <QLocale>

#include <csignal>

int main(int argc, char* argv[])
{
    // A save past the file-size limit then fails with its own error, which the window shows, instead of
    // ending the program with the design unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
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
