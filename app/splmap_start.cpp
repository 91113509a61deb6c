#include "splmap_start.h"

#include "io/output_file.h"

#include <QIODevice>

#include <cerrno>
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

void prepareBatchProcess()
{
    qInstallMessageHandler(quietQtMessages);
    // A write past the file-size limit then fails with its own error, which the save reports, instead of
    // ending the program half way.
    std::signal(SIGXFSZ, SIG_IGN);
}

std::optional<int> answerCommandLine(int argc, char* argv[], QTextStream& out, QTextStream& err,
                                     batch::BatchCommand& command)
{
    if (argc <= 1) {
        err << batch::batchUsage() << "Try 'splmap --help'." << Qt::endl;
        return 2;
    }
    const batch::CommandLine line = batch::readCommandLine(argc, argv);
    command = batch::BatchCommand();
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
    return std::nullopt;
}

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
