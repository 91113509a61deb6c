#pragma once

#include "model/length_unit.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace batch {

// One step of a batch run, as the user would do it in the windows.
struct BatchAction
{
    enum class Kind {
        New,         // File > New, then "Ok"
        Load,        // File > Load of a file
        Distance,    // type into "Distance to floor" and leave it
        Boxes,       // pick a count in "Num. of Boxes"
        Angle,       // pick a value in one box's "Angle" list
        Areas,       // pick a count in "Number of areas"
        Area,        // type an area's four values, leaving each field
        Project,     // type into "Project:"
        Customer,    // type into "Customer:"
        Band,        // pick a band in the calculator window
        Resolution,  // type the calculator window's resolution and leave it
        Map,         // "SPL CALCULATOR", then "START CALCULATOR"
        Save,        // File > Save into a file
        Png,         // the picture area as the user sees it
        Legend,      // the pictures after this carry the map's legend beside them
        Csv,         // the level grid
        AudienceCsv, // the levels along the audience areas
        Bands,       // a sweep: one map per band of a list, and their average
        Plot,        // the level-along-audience plot of the last map or sweep
        KeepTilt,    // the auto splays after this keep box 1's angle
        MaxSplay,    // the largest splay the auto splays after this may give
        Target,      // the target slope of the auto splays after this (text, C form)
        AllowMisses, // the auto splays after this may aim a box off the audience
        ShadeGains,  // the auto splays after this give the boxes gains too
        AutoSplay,   // "Auto Splay...", "Optimise", then "Apply"
        Report,      // the design report (PDF) with the last map or sweep
        MapStyle,    // pick in the calculator's "Map" list (number: its index)
        Palette,     // pick in the calculator's "Palette" list (number: its index)
        Levels,      // type the calculator's lowest and highest level (parts: the two, C form)
        Air,         // "Air absorption" off, or on with a temperature and humidity (parts, C form)
        Ear,         // type the calculator's "Ear height" (text, C form)
        Model,       // pick in the calculator's "Model" list (number: its index)
        Frequencies, // type the calculator's "Frequencies per band" (text, C form)
        BoxType,     // pick a type in "Box type:" (text: its name or its box file)
        Rigging,     // the hang's mechanics: weight, centre of gravity, picks, loads and margins
        Gain,        // one box's gain (number: the box; text: dB, C form)
        Delay,       // one box's delay (number: the box; text: ms, C form)
        Polarity,    // one box's polarity (number: the box; text: "-" or "+")
        Probe,       // add a listener probe in the probe window (parts: name, x, y in the C form)
        ProbeCsv,    // the probes' responses
        ArrivalsCsv, // each box's arrival at each probe
        ProbePlot,   // the probes' response plot
    };

    Kind kind;
    QString text;           // the typed text, or the file name
    int number = 0;         // a count, a box or area number, a band in Hz
    QStringList parts;      // an area's four texts: distance, length, Z1, Z2
    QString option;         // the option as given, for messages
    std::vector<int> bands; // a sweep's bands, Hz
    QString warning;        // what the run prints as a warning when it comes to the action; empty: nothing
};

// The command line read into actions, or what is wrong with it.
struct BatchCommand
{
    std::vector<BatchAction> actions;
    bool help = false;
    bool version = false;
    bool boxTypes = false; // --box-types: list the box types and do nothing else
    // --units: the unit of every length read from the options and printed, metres unless "ft" is given;
    // files stay in metres.
    model::LengthUnit lengthUnit = model::LengthUnit::Metres;
    QString usageError; // empty when the command line is sound
};

// Reads the arguments (without the program name). Only the form is checked here; whether a value is
// accepted is the windows' own business when the action runs.
BatchCommand parseBatchArguments(const QStringList& arguments);

// Whether an action of the run draws text: a picture it writes (a PNG, a plot, a report) or a probe's label.
// Only then does the run need a GUI application, its platform and its fonts; maps are painted without one.
bool needsFonts(const std::vector<BatchAction>& actions);

// Whether an action of the run reads the main window's pictures (a PNG, a report): only then are its maps
// painted into them.
bool readsPictures(const std::vector<BatchAction>& actions);

// Whether an action of the run computes the calculator's map (--map, --bands).
bool computesMap(const std::vector<BatchAction>& actions);

// What --help prints.
QString batchHelp();

// The first line of the help: how the command is formed.
QString batchUsage();

// The command line's arguments (without the program name) as text, or why they cannot be taken.
struct CommandLine
{
    QStringList arguments;
    QString error; // empty when every argument is text
};

// Takes each argument only when it is text in the system's encoding (its text gives back its very bytes):
// anything else would be read as another name, and two such names could land on the same file.
CommandLine readCommandLine(int argc, const char* const* argv);

} // namespace batch
