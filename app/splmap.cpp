#include "batch/batch_run.h"
#include "batch/batch_script.h"
#include "io/output_file.h"
#include "model/design.h"
#include "session/box_type_library.h"
#include "session/message_sink.h"
#include "session/principal_session.h"

#include <QGuiApplication>
#include <QIODevice>
#include <QLocale>
#include <QSettings>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>

namespace {

// Qt's own notes about the platform (a missing runtime folder and the like) are no business of a batch
// run's user; only what is fatal gets through.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Runs the command line, writing to out and err; the exit status.
int runCommandLine(int argc, char* argv[], QTextStream& out, QTextStream& err)
{
    qInstallMessageHandler(quietQtMessages);
    // A write past the file-size limit then fails with its own error, which the save reports, instead of
    // ending the program half way.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc <= 1) {
        err << batch::batchUsage() << "Try 'splmap --help'." << Qt::endl;
        return 2;
    }
    const batch::CommandLine line = batch::readCommandLine(argc, argv);
    batch::BatchCommand command;
    command.usageError = line.error;
    if (line.error.isEmpty())
        command = batch::parseBatchArguments(line.arguments);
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
    // The usage, the help and the version are answered before the application object, whose platform and
    // fonts cost more than all of the above.
    // Qt's option parser never sees the user's arguments, so a value such as "-platform" or "-session" is
    // the user's text; the batch tool draws into images only and runs where there is no display.
    char programName[] = "splmap";
    char platformOption[] = "-platform";
    char offscreen[] = "offscreen";
    char* neutral[] = {programName, platformOption, offscreen, nullptr};
    int count = batch::writesPictures(command.actions) ? 3 : 1;
    // A run that writes no picture needs no platform nor fonts, which cost more than many a design's run.
    std::optional<QCoreApplication> core;
    std::optional<QGuiApplication> gui;
    if (count == 3)
        gui.emplace(count, neutral);
    else
        core.emplace(count, neutral);
    QCoreApplication::setApplicationName(session::applicationTitle());

    // The window's settings, for the folder of box types it remembers.
    QSettings settings(QStringLiteral("splmapping"), QStringLiteral("splmapping"));
    session::BoxTypeLibrary boxTypes(&settings);
    if (command.boxTypes) {
        for (const QString& problem : boxTypes.folderProblems())
            err << "splmap: " << problem << Qt::endl;
        for (const model::BoxType& type : boxTypes.types())
            out << model::boxTypeLine(type, command.lengthUnit) << Qt::endl;
        return 0;
    }

    model::Design design;
    batch::StreamMessageSink messages(err);
    session::PrincipalSession principal(design, messages, QLocale::system());
    principal.offerBoxTypes(boxTypes.types());
    batch::BatchRunner runner(principal, boxTypes, out, err);
    runner.setLengthUnit(command.lengthUnit);
    return runner.run(command.actions);
}

// The status once all that was written has reached standard output and error: output a script reads cut
// short, or a refusal nobody could read, is no success. Said on standard error while it can still be written.
int checkedStatus(int status, QTextStream& out, QTextStream& err)
{
    out.flush();
    errno = 0;
    const bool outWritten =
        out.status() == QTextStream::Ok && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!outWritten)
        err << "splmap: The standard output could not be written: "
            << (errno != 0 ? io::writeErrorText(errno) : out.device()->errorString()) << Qt::endl;
    err.flush();
    const bool errWritten =
        err.status() == QTextStream::Ok && std::fflush(stderr) == 0 && !std::ferror(stderr);
    return status == 0 && !(outWritten && errWritten) ? 1 : status;
}

} // namespace

int main(int argc, char* argv[])
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = runCommandLine(argc, argv, out, err);
    return checkedStatus(status, out, err);
}
