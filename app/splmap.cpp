#include "model/array_design.h"
#include "session/batch_run.h"
#include "session/batch_script.h"
#include "session/message_sink.h"
#include "session/principal_session.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace {

// Qt's own notes about the platform (a missing runtime folder and the like) are no business of a batch
// run's user; only what is fatal gets through.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(quietQtMessages);
    // The batch tool draws into images only and must run where there is no display.
    std::vector<char*> arguments(argv, argv + argc);
    char platformOption[] = "-platform";
    char offscreen[] = "offscreen";
    arguments.insert(arguments.begin() + 1, {platformOption, offscreen});
    int count = static_cast<int>(arguments.size());
    QGuiApplication app(count, arguments.data());
    QGuiApplication::setApplicationName(session::applicationTitle());

    QTextStream out(stdout);
    QTextStream err(stderr);
    const session::BatchCommand command = session::parseBatchArguments(QGuiApplication::arguments().mid(1));
    if (!command.usageError.isEmpty()) {
        err << "splmap: " << command.usageError << "\nTry 'splmap --help'." << Qt::endl;
        return 2;
    }
    if (command.help) {
        out << session::batchHelp();
        return 0;
    }

    model::ArrayDesign design;
    model::Module1 module1;
    session::StreamMessageSink messages(err);
    session::PrincipalSession principal(design, module1, messages, QLocale::system());
    session::BatchRunner runner(principal, messages, out, err);
    return runner.run(command.actions);
}
