#include "batch/batch_run.h"
#include "batch/batch_script.h"
#include "model/array_design.h"
#include "session/message_sink.h"
#include "session/principal_session.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTextStream>

#include <csignal>
#include <cstdio>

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
    // A write past the file-size limit then fails with its own error, which the save reports, instead of
    // ending the program half way.
    std::signal(SIGXFSZ, SIG_IGN);
    // Qt's option parser never sees the user's arguments, so a value such as "-platform" or "-session" is
    // the user's text; the batch tool draws into images only and runs where there is no display.
    char programName[] = "splmap";
    char platformOption[] = "-platform";
    char offscreen[] = "offscreen";
    char* neutral[] = {programName, platformOption, offscreen, nullptr};
    int count = 3;
    QGuiApplication app(count, neutral);
    QGuiApplication::setApplicationName(session::applicationTitle());

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const batch::BatchCommand command = batch::parseBatchArguments(arguments);
    if (!command.usageError.isEmpty()) {
        err << "splmap: " << command.usageError << "\nTry 'splmap --help'." << Qt::endl;
        return 2;
    }
    if (command.help) {
        out << batch::batchHelp();
        return 0;
    }
    if (command.version) {
        out << "splmap " << SPLMAPPING_VERSION << Qt::endl;
        return 0;
    }

    model::ArrayDesign design;
    model::Module1 module1;
    batch::StreamMessageSink messages(err);
    session::PrincipalSession principal(design, module1, messages, QLocale::system());
    batch::BatchRunner runner(principal, out, err);
    return runner.run(command.actions);
}
