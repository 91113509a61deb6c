#include "batch/batch_run.h"
#include "batch/batch_script.h"
#include "model/design.h"
#include "session/box_type_library.h"
#include "session/message_sink.h"
#include "session/principal_session.h"
#include "splmap_start.h"

#include <QGuiApplication>
#include <QLocale>
#include <QSettings>
#include <QTextStream>

#include <future>
#include <optional>

namespace {

// Runs the command line, writing to out and err; the exit status.
int runCommandLine(int argc, char* argv[], QTextStream& out, QTextStream& err)
{
    batch::BatchCommand command;
    if (const std::optional<int> answered = answerCommandLine(argc, argv, out, err, command))
        return *answered;
    // Qt's option parser never sees the user's arguments, so a value such as "-platform" or "-session" is
    // the user's text; the batch tool draws into images only and runs where there is no display.
    // The first map's grids are made ready on a thread of their own while the application, the session and
    // the design's actions are made, which leave the second core idle.
    std::future<spl::CalculatorState> firstGrids;
    if (batch::computesMap(command.actions))
        firstGrids = session::startFirstGrids();
    char programName[] = "splmap";
    char platformOption[] = "-platform";
    char offscreen[] = "offscreen";
    char* neutral[] = {programName, platformOption, offscreen, nullptr};
    int count = batch::needsFonts(command.actions) ? 3 : 1;
    // A run that draws no text needs no platform nor fonts, which cost more than many a design's run.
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
    session::PrincipalSession principal(design, messages, QLocale::system(), session::SessionUse::Batch);
    principal.offerBoxTypes(boxTypes.types());
    if (firstGrids.valid())
        principal.spl().takeFirstGrids(std::move(firstGrids));
    // A run that writes no picture computes its maps without painting them.
    principal.setPicturesRead(batch::readsPictures(command.actions));
    batch::BatchRunner runner(principal, boxTypes, out, err);
    runner.setLengthUnit(command.lengthUnit);
    return runner.run(command.actions);
}

} // namespace

// The run the batch tool loads once its command line asks for one; the only name this library shows.
extern "C" __attribute__((visibility("default"))) int splmapRun(int argc, char* argv[])
{
    prepareBatchProcess();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = runCommandLine(argc, argv, out, err);
    return checkedStatus(status, out, err);
}
