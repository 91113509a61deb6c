/*
 * Turns a command line into the list of actions for the runner, and answers questions about that
 * list before it runs. readCommandLine decodes the raw arguments; parseBatchArguments then settles
 * the length unit over the whole line and walks the arguments in order. Each option is looked up
 * in one table, whose row gives the action's kind and the reader that checks the value's form and
 * fills the action. The first usage error ends the reading and empties the actions, so a faulty
 * line is never half applied. What depends on the design, such as the angles its box type allows,
 * is left to the run.
 */
#include "batch/batch_script.h"

#include "model/box_drive.h"
#include "model/box_type.h"
#include "model/design.h"
#include "model/length_unit.h"
#include "model/locale_number.h"
#include "model/map_options.h"
#include "session/band_list.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <optional>

namespace batch {

namespace {

// Reads a plain decimal number within first..last, both ends included. The pattern refuses signs,
// spaces, points and an empty text, and its limit of six digits keeps toInt from overflowing;
// leading zeros pass, so "08" is 8.
std::optional<int> wholeNumber(const QString& text, int first, int last)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,6}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value < first || value > last)
        return std::nullopt;
    return value;
}

// A value stands for text typed into a one-line field, so either line-ending character is enough
// to refuse it; readOption asks this before a reader sees the value.
bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Each reader checks the form of an option's value and fills the action from it; it returns the usage
// error, or nothing.
using ValueReader = std::optional<QString> (*)(BatchAction& action, const QString& value);

// Accepts anything, an empty text included: readOption has already stored the value in
// action.text. Options whose numbers follow the user's locale, such as --distance, use it, so a
// bad number there is found by the run and not as a usage error.
std::optional<QString> readText(BatchAction&, const QString&)
{
    return std::nullopt;
}

// Checks only that something was given; whether the file exists or can be written shows when the
// action runs. --box-type uses it as well, where the value may be a type's name instead of a file.
std::optional<QString> readFileName(BatchAction& action, const QString& value)
{
    if (value.isEmpty())
        return QStringLiteral("%1 needs a file name").arg(action.option);
    return std::nullopt;
}

// Shared by the options that take a count: the largest one allowed is passed in and also named in
// the refusal. The value is put into the message last, so a "%1" typed by the user stays as it is
// instead of being filled in.
std::optional<QString> readCount(BatchAction& action, const QString& value, int last)
{
    const std::optional<int> count = wholeNumber(value, 1, last);
    if (!count)
        return QStringLiteral("%1 takes a count from 1 to %2, not %3")
            .arg(action.option)
            .arg(last)
            .arg(value);
    action.number = *count;
    return std::nullopt;
}

// Takes its limit from the model, so the command line and the design agree on the largest number
// of boxes.
std::optional<QString> readBoxCount(BatchAction& action, const QString& value)
{
    return readCount(action, value, model::mostBoxes);
}

std::optional<QString> readAreaCount(BatchAction& action, const QString& value)
{
    return readCount(action, value, model::mostAreas);
}

// The angle's form only: whether the design's type allows it is for the run to say, once the type is known.
std::optional<QString> readAngle(BatchAction& action, const QString& value)
{
    static const QRegularExpression degrees(QStringLiteral("^\\d{1,3}(\\.\\d{1,6})?$"));
    const QStringList sides = value.split(QLatin1Char('='));
    // A box number is read only when there is exactly one "=", so a box that was found also proves
    // that sides[1] exists. The test below relies on this and must keep asking for the box first.
    const std::optional<int> box =
        sides.size() == 2 ? wholeNumber(sides[0], 1, model::mostBoxes) : std::nullopt;
    if (!box || !degrees.match(sides[1]).hasMatch())
        return QStringLiteral("--angle takes BOX=DEGREES, box 1..16, degrees such as 5 or 2.5, not %1")
            .arg(value);
    action.number = *box;
    // The text is replaced by angleText's own spelling of the number, whatever zeros were typed.
    // For "2=2.5", number becomes 2 and text the spelling of 2.5. The pattern above has already
    // settled the form, so the fallback of 0 is only there to unwrap the optional.
    action.text = model::angleText(model::parseNumber(sides[1], QLocale::c()).value_or(0), QLocale::c());
    return std::nullopt;
}

// Splits "1=5:20:0:2" into number 1 and parts "5", "20", "0", "2". Only the area number and the
// count of parts are checked: the four stay as typed, because they are read later in the user's
// locale, where a decimal comma may be right.
std::optional<QString> readArea(BatchAction& action, const QString& value)
{
    const int equals = value.indexOf(QLatin1Char('='));
    // An "=" at the very start, or none at all, leaves the area empty, so the value is refused
    // below however many parts it has.
    const std::optional<int> area = equals > 0 ? wholeNumber(value.left(equals), 1, 3) : std::nullopt;
    const QStringList parts = value.mid(equals + 1).split(QLatin1Char(':'));
    if (!area || parts.size() != 4)
        return QStringLiteral("--area takes AREA=DISTANCE:LENGTH:Z1:Z2, area 1..3, not %1").arg(value);
    action.number = *area;
    action.parts = parts;
    return std::nullopt;
}

// The range alone is not enough: a whole number between 100 and 10000 that bandIndexOf does not
// know is refused with the same message.
std::optional<QString> readBand(BatchAction& action, const QString& value)
{
    const std::optional<int> hz = wholeNumber(value, 100, 10000);
    if (!hz || !session::bandIndexOf(*hz))
        return QStringLiteral("--band takes one of the bands 100, 125, 160, ... 8000, 10000 (Hz), not %1")
            .arg(value);
    action.number = *hz;
    return std::nullopt;
}

// Shared by --bands and --auto-splay, hence the option's name in front of both texts. A list that
// cannot be read is a usage error; repeated bands only leave a warning on the action, which still
// runs with list.bands.
std::optional<QString> readBandList(BatchAction& action, const QString& value)
{
    const session::BandList list = session::parseBandList(value);
    if (!list.error.isEmpty())
        return action.option + QStringLiteral(": ") + list.error;
    action.bands = list.bands;
    if (!list.repeats.isEmpty())
        action.warning = action.option + QStringLiteral(": ") + list.repeats;
    return std::nullopt;
}

// Which splays the design's type allows is known only when the auto splay runs, which checks it.
std::optional<QString> readMaxSplay(BatchAction&, const QString& value)
{
    const std::optional<double> degrees = model::parseNumber(value, QLocale::c());
    // Written as "not above 0" instead of "0 or less" so that a value which compares with nothing,
    // a NaN, would be refused too. The upper limit of 360 is only a rough bound on the form.
    if (!degrees || !(*degrees > 0) || *degrees > 360)
        return QStringLiteral("--max-splay takes a splay above 0 of the design's box type (degrees), not %1")
            .arg(value);
    return std::nullopt;
}

// Both ends count: -6 and 0 are accepted. The action is not touched here, so the run finds the
// slope in action.text, still in the C form.
std::optional<QString> readTarget(BatchAction&, const QString& value)
{
    const std::optional<double> target = model::parseNumber(value, QLocale::c());
    if (!target || *target < -6 || *target > 0)
        return QStringLiteral("--target takes a slope from -6 to 0 (dB per doubling of distance), not %1")
            .arg(value);
    return std::nullopt;
}

// The ending is tested without regard to case, so "AREAS.SVG" passes. Both texts go into the
// message in one arg call, so percent signs in the file name are not taken for placeholders.
std::optional<QString> readPlotName(BatchAction& action, const QString& value)
{
    if (!value.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) &&
        !value.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return QStringLiteral("%1 writes a .png or .svg file, not %2").arg(action.option, value);
    return readFileName(action, value);
}

std::optional<QString> readReportName(BatchAction& action, const QString& value)
{
    if (!value.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return QStringLiteral("--report writes a .pdf file, not %1").arg(value);
    return readFileName(action, value);
}

// The map's options take numbers in the C form (a decimal point), as a script is written once for every
// machine; the runner types them into the window in its locale's form.
std::optional<QString> readMapStyle(BatchAction& action, const QString& value)
{
    const std::optional<model::MapStyle> style = model::mapStyleFromWord(value);
    if (!style)
        return QStringLiteral("--map-style takes bands or points, not %1").arg(value);
    action.number = *style == model::MapStyle::PointLevels ? 1 : 0;
    return std::nullopt;
}

// Carries the palette as its enumerator's integer value, so whoever reads action.number must
// convert it back with the same enumeration.
std::optional<QString> readPalette(BatchAction& action, const QString& value)
{
    const std::optional<model::MapPalette> palette = model::mapPaletteFromWord(value);
    if (!palette)
        return QStringLiteral("--palette takes classes, inferno or cividis, not %1").arg(value);
    action.number = static_cast<int>(*palette);
    return std::nullopt;
}

// The parsed range serves only as the check and is dropped; the two ends go on as texts, "70:115"
// as "70" and "115", for the runner to type into the fields.
std::optional<QString> readLevels(BatchAction& action, const QString& value)
{
    if (!model::parseLevelRange(value, QLocale::c()))
        return QStringLiteral("--levels takes MIN:MAX in dB, 0 <= MIN < MAX <= 200, not %1").arg(value);
    action.parts = value.split(QLatin1Char(':'));
    return std::nullopt;
}

// With "off" the parts stay empty, while "20:50" gives "20" and "50". An action without parts
// therefore means no air absorption, and one with two parts a temperature and a humidity.
std::optional<QString> readAir(BatchAction& action, const QString& value)
{
    if (value == QLatin1String("off"))
        return std::nullopt;
    if (!model::parseAirClimate(value, QLocale::c()))
        return QStringLiteral(
                   "--air takes off or T:RH, a temperature of -20 to 50 \u00b0C and a humidity of 0 "
                   "to 100 %, not %1")
            .arg(value);
    action.parts = value.split(QLatin1Char(':'));
    return std::nullopt;
}

// Reached when the lengths are in metres; with --units ft, readOption calls readEarInFeet instead.
// The height stays in action.text as given.
std::optional<QString> readEar(BatchAction&, const QString& value)
{
    if (!model::parseEarHeight(value, QLocale::c()))
        return QStringLiteral("--ear takes an ear height from 0 to 3 m, not %1").arg(value);
    return std::nullopt;
}

// As with the map style, the choice travels as a number: 1 for box by box, 0 for classic.
std::optional<QString> readModel(BatchAction& action, const QString& value)
{
    const std::optional<model::MapModel> levelModel = model::mapModelFromWord(value);
    if (!levelModel)
        return QStringLiteral("--model takes classic or box, not %1").arg(value);
    action.number = *levelModel == model::MapModel::BoxByBox ? 1 : 0;
    return std::nullopt;
}

std::optional<QString> readFrequencies(BatchAction&, const QString& value)
{
    if (!model::parseFrequencies(value, QLocale::c()))
        return QStringLiteral("--frequencies takes a whole number of frequencies from 1 to 31, not %1")
            .arg(value);
    return std::nullopt;
}

// BOX=VALUE for one box, 1..16; the value checked by `check`, named in the refusal by `what`.
std::optional<QString> readBoxValue(BatchAction& action, const QString& value, const QString& what,
                                    const std::function<bool(const QString&)>& check)
{
    const QStringList sides = value.split(QLatin1Char('='));
    const std::optional<int> box = sides.size() == 2 ? wholeNumber(sides[0], 1, 16) : std::nullopt;
    // The order matters: a box is found only when there are exactly two sides, so check is never
    // handed a side that does not exist. "1=-3" gives number 1 and text "-3"; "1=2=3" has three
    // sides and is refused.
    if (!box || !check(sides[1]))
        return QStringLiteral("%1 takes BOX=%2, box 1..16, not %3").arg(action.option, what, value);
    action.number = *box;
    action.text = sides[1];
    return std::nullopt;
}

// The range is spelled out here for the message only; parseGain decides what passes, so a change
// of the limits there needs the same change in this text and in the help.
std::optional<QString> readGain(BatchAction& action, const QString& value)
{
    return readBoxValue(action, value, QStringLiteral("DB, a gain from -40 to 10 dB"),
                        [](const QString& v) { return model::parseGain(v, QLocale::c()).has_value(); });
}

std::optional<QString> readDelay(BatchAction& action, const QString& value)
{
    return readBoxValue(action, value, QStringLiteral("MS, a delay from 0 to 100 ms"),
                        [](const QString& v) { return model::parseDelay(v, QLocale::c()).has_value(); });
}

// The sign is compared exactly, so "2=-" inverts box 2 and "2=+" sets it back, while words such as
// "inverted" are refused.
std::optional<QString> readPolarity(BatchAction& action, const QString& value)
{
    return readBoxValue(action, value, QStringLiteral("- or +"),
                        [](const QString& v) { return v == QLatin1String("-") || v == QLatin1String("+"); });
}

// The probe's name is all before the first "=", its place two numbers in metres in the C form.
std::optional<QString> readProbe(BatchAction& action, const QString& value)
{
    // Splitting at the first "=" means a name cannot hold one: in "a=b=1:2" the place would begin
    // with "b=1", which is no number, and the option is refused.
    const qsizetype equals = value.indexOf(QLatin1Char('='));
    const QStringList place = value.mid(equals + 1).split(QLatin1Char(':'));
    const bool numbers = place.size() == 2 && model::parseNumber(place[0], QLocale::c()) &&
                         model::parseNumber(place[1], QLocale::c());
    if (equals <= 0 || value.left(equals).trimmed().isEmpty() || !numbers)
        return QStringLiteral("--probe takes NAME=X:Y, a name and its place in metres (feet with --units ft) "
                              "such as Mix=22.5:1.2, not %1")
            .arg(value);
    // "Mix=22.5:1.2" becomes the parts "Mix", "22.5" and "1.2", in that order. The name is trimmed
    // only to test for a blank one and is stored with its spaces. The numbers are not converted
    // here: they are still in the unit of --units.
    action.parts = QStringList{value.left(equals)} + place;
    return std::nullopt;
}

// One row of the option table, tying an option's spelling to its action kind and to the reader for
// its value. For an option without a reader the argument that follows is left alone and read as an
// option or a file of its own.
struct OptionForm
{
    const char* name;
    BatchAction::Kind kind;
    ValueReader value; // null: the option takes no value
};

// Every option of the tool. A new option is one row here, a reader for its value when it takes one, and
// its step in the runner.
const OptionForm options[] = {
    {"--new", BatchAction::Kind::New, nullptr},
    {"--map", BatchAction::Kind::Map, nullptr},
    {"--load", BatchAction::Kind::Load, readFileName},
    {"--distance", BatchAction::Kind::Distance, readText},
    {"--boxes", BatchAction::Kind::Boxes, readBoxCount},
    {"--angle", BatchAction::Kind::Angle, readAngle},
    {"--areas", BatchAction::Kind::Areas, readAreaCount},
    {"--area", BatchAction::Kind::Area, readArea},
    {"--project", BatchAction::Kind::Project, readText},
    {"--customer", BatchAction::Kind::Customer, readText},
    {"--band", BatchAction::Kind::Band, readBand},
    {"--resolution", BatchAction::Kind::Resolution, readText},
    {"--save", BatchAction::Kind::Save, readFileName},
    {"--png", BatchAction::Kind::Png, readFileName},
    {"--legend", BatchAction::Kind::Legend, nullptr},
    {"--csv", BatchAction::Kind::Csv, readFileName},
    {"--audience-csv", BatchAction::Kind::AudienceCsv, readFileName},
    {"--bands", BatchAction::Kind::Bands, readBandList},
    {"--plot", BatchAction::Kind::Plot, readPlotName},
    {"--keep-tilt", BatchAction::Kind::KeepTilt, nullptr},
    {"--max-splay", BatchAction::Kind::MaxSplay, readMaxSplay},
    {"--target", BatchAction::Kind::Target, readTarget},
    {"--allow-misses", BatchAction::Kind::AllowMisses, nullptr},
    {"--shade-gains", BatchAction::Kind::ShadeGains, nullptr},
    {"--auto-splay", BatchAction::Kind::AutoSplay, readBandList},
    {"--report", BatchAction::Kind::Report, readReportName},
    {"--map-style", BatchAction::Kind::MapStyle, readMapStyle},
    {"--palette", BatchAction::Kind::Palette, readPalette},
    {"--levels", BatchAction::Kind::Levels, readLevels},
    {"--air", BatchAction::Kind::Air, readAir},
    {"--ear", BatchAction::Kind::Ear, readEar},
    {"--model", BatchAction::Kind::Model, readModel},
    {"--frequencies", BatchAction::Kind::Frequencies, readFrequencies},
    {"--box-type", BatchAction::Kind::BoxType, readFileName},
    {"--rigging", BatchAction::Kind::Rigging, nullptr},
    {"--gain", BatchAction::Kind::Gain, readGain},
    {"--delay", BatchAction::Kind::Delay, readDelay},
    {"--polarity", BatchAction::Kind::Polarity, readPolarity},
    {"--probe", BatchAction::Kind::Probe, readProbe},
    {"--probe-csv", BatchAction::Kind::ProbeCsv, readFileName},
    {"--arrivals-csv", BatchAction::Kind::ArrivalsCsv, readFileName},
    {"--probe-plot", BatchAction::Kind::ProbePlot, readPlotName},
};

// Looks for an exact match, case included, and returns the row itself, which lives as long as the
// program. Null means the option is unknown; abbreviations such as "--dist" are not completed.
const OptionForm* findOption(const QString& name)
{
    for (const OptionForm& form : options)
        if (name == QLatin1String(form.name))
            return &form;
    return nullptr;
}

// The unit the command line's last --units names, looked for before the options are read, since the ear
// height before it is read in it too; empty when a --units names no unit (the options' reading says so).
std::optional<model::LengthUnit> lengthUnitOf(const QStringList& arguments)
{
    model::LengthUnit unit = model::LengthUnit::Metres;
    // The bound leaves out the last argument, since a --units there has no name after it;
    // parseBatchArguments reports that case. A later --units replaces an earlier one, so "--units
    // ft --units m" gives metres for the whole line.
    for (int i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) != QLatin1String("--units"))
            continue;
        const QString& name = arguments.at(++i);
        if (name == QLatin1String("ft"))
            unit = model::LengthUnit::Feet;
        else if (name == QLatin1String("m"))
            unit = model::LengthUnit::Metres;
        else
            return std::nullopt;
    }
    return unit;
}

// An ear height given in feet: checked against the range in feet, and taken on as its metres in the C form,
// as the calculator's field takes it.
std::optional<QString> readEarInFeet(BatchAction& action, const QString& value)
{
    const std::optional<double> feet = model::parseNumber(value, QLocale::c());
    // The feet are converted first and the range is then checked on the metres, so both units
    // share parseEarHeight's limits. For example 4 ft is 1.2192 m and passes, while 10 ft is 3.048
    // m, above the 3 m limit, and is refused.
    const QString metres =
        feet ? model::formatGeneral(model::toMetres(*feet, model::LengthUnit::Feet), QLocale::c())
             : QString();
    if (!feet || !model::parseEarHeight(metres, QLocale::c()))
        return QStringLiteral("--ear takes an ear height from 0 to %1 ft, not %2")
            .arg(model::formatFeet(3, QLocale::c()), value);
    // This must come after the last use of value: readOption passes action.text itself as the
    // value, so the assignment changes both.
    action.text = metres;
    return std::nullopt;
}

// Reads the option at arguments[i] and its value, if it takes one (moving i past it), into an action.
std::optional<QString> readOption(const QStringList& arguments, int& i, BatchAction& action,
                                  model::LengthUnit unit)
{
    const OptionForm* form = findOption(action.option);
    // The caller has set action.option to the argument as typed; the kind it carries so far is
    // only a placeholder until a row is found.
    if (!form)
        return QStringLiteral("unknown option %1").arg(action.option);
    action.kind = form->kind;
    if (!form->value)
        return std::nullopt;
    if (i + 1 >= arguments.size())
        return QStringLiteral("%1 needs a value").arg(action.option);
    // The next argument is taken as the value whatever it looks like, so "--target -3" works and a
    // value may begin with dashes. Moving i here keeps the caller's loop from reading the value
    // again as an argument.
    action.text = arguments.at(++i);
    if (hasLineBreak(action.text))
        return QStringLiteral("%1: a value cannot hold a line break, it could not be typed")
            .arg(action.option);
    // The ear height is the one option whose reader depends on the unit, because its range is
    // checked now and its text is handed on in metres.
    if (form->kind == BatchAction::Kind::Ear && unit == model::LengthUnit::Feet)
        return readEarInFeet(action, action.text);
    // The reader gets action.text by reference as its value, so one that replaces the text, as
    // readAngle and readBoxValue do, must have finished with the value by then.
    return form->value(action, action.text);
}

} // namespace

// Reads the arguments from left to right into actions in the same order, which is the order they
// are applied in. Requests such as --help only set a flag and the reading goes on, so a mistake
// after them is still reported. On a usage error the actions are emptied, while flags already set
// stay set.
BatchCommand parseBatchArguments(const QStringList& arguments)
{
    BatchCommand command;
    // Settled before the loop because --units holds for the whole line: in "--ear 4 --units ft"
    // the height comes first and still has to be read as feet. When no unit can be told, metres
    // stand in until the loop reaches the faulty --units and reports it.
    const std::optional<model::LengthUnit> unit = lengthUnitOf(arguments);
    command.lengthUnit = unit.value_or(model::LengthUnit::Metres);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            command.help = true;
            continue;
        }
        if (argument == QLatin1String("--version")) {
            command.version = true;
            continue;
        }
        if (argument == QLatin1String("--box-types")) {
            command.boxTypes = true;
            continue;
        }
        // The unit is already in command.lengthUnit, so this only checks the name and steps over
        // it; no action is made. The names accepted here must be the same as those in
        // lengthUnitOf.
        if (argument == QLatin1String("--units")) {
            if (i + 1 >= arguments.size()) {
                command.usageError = QStringLiteral("--units needs a value");
                command.actions.clear();
                return command;
            }
            const QString& name = arguments.at(++i);
            if (name != QLatin1String("m") && name != QLatin1String("ft")) {
                command.usageError = QStringLiteral("--units takes m or ft, not %1").arg(name);
                command.actions.clear();
                return command;
            }
            continue;
        }
        // Starts as a load of the argument itself, which is all a bare file name needs. The values
        // are given by position, so a field added to BatchAction in between has to be added here
        // too. Arguments with a single dash, other than -h, also count as file names.
        BatchAction action{BatchAction::Kind::Load, argument, 0, {}, argument, {}, {}};
        // A bare argument is a project file to load.
        if (argument.startsWith(QLatin1String("--"))) {
            // The option's own name is not its value: an option that takes none, such as --map,
            // must go on with an empty text.
            action.text.clear();
            if (const std::optional<QString> error = readOption(arguments, i, action, command.lengthUnit)) {
                command.usageError = *error;
                command.actions.clear();
                return command;
            }
        }
        command.actions.push_back(action);
    }
    return command;
}

namespace {

// What one action of a run needs beyond the session: fonts, and the main window's pictures as painted.
struct ActionNeeds
{
    bool fonts;
    bool pictures;
};

// Sorts the action kinds by what has to be ready before they run. In the switch each kind is named
// and there is no default label, so a compiler that warns of unhandled enumerators points out a
// new kind that was not sorted.
ActionNeeds needsOf(BatchAction::Kind kind)
{
    using Kind = BatchAction::Kind;
    switch (kind) {
    // Pictures with their captions, and the main window's pictures as they show the design and its map.
    case Kind::Png:
    case Kind::Report:
        return {true, true};
    // Plots of their own, and probes, whose markers are labelled on the pictures they are drawn over as soon
    // as there are any: a loaded design may hold some.
    case Kind::Plot:
    case Kind::ProbePlot:
    case Kind::Probe:
    case Kind::Load:
        return {true, false};
    case Kind::New:
    case Kind::Distance:
    case Kind::Boxes:
    case Kind::Angle:
    case Kind::Areas:
    case Kind::Area:
    case Kind::Project:
    case Kind::Customer:
    case Kind::Band:
    case Kind::Resolution:
    case Kind::Map:
    case Kind::Save:
    case Kind::Legend:
    case Kind::Csv:
    case Kind::AudienceCsv:
    case Kind::Bands:
    case Kind::KeepTilt:
    case Kind::MaxSplay:
    case Kind::Target:
    case Kind::AllowMisses:
    case Kind::ShadeGains:
    case Kind::AutoSplay:
    case Kind::MapStyle:
    case Kind::Palette:
    case Kind::Levels:
    case Kind::Air:
    case Kind::Ear:
    case Kind::Model:
    case Kind::Frequencies:
    case Kind::BoxType:
    case Kind::Rigging:
    case Kind::Gain:
    case Kind::Delay:
    case Kind::Polarity:
    case Kind::ProbeCsv:
    case Kind::ArrivalsCsv:
        return {false, false};
    }
    // For a value outside the named kinds the answer is to need everything: preparing fonts and
    // pictures for nothing costs less than drawing without them.
    return {true, true};
}

} // namespace

// One action that needs fonts is enough for the whole run; an empty list needs none.
bool needsFonts(const std::vector<BatchAction>& actions)
{
    return std::any_of(actions.begin(), actions.end(),
                       [](const BatchAction& action) { return needsOf(action.kind).fonts; });
}

// Narrower than needsFonts: a run that only draws plots needs fonts but none of the window's
// pictures, while --png and --report need both.
bool readsPictures(const std::vector<BatchAction>& actions)
{
    return std::any_of(actions.begin(), actions.end(),
                       [](const BatchAction& action) { return needsOf(action.kind).pictures; });
}

// Counts the actions that ask for a map by themselves, --map and --bands. Those that use a map
// already computed, such as --csv, do not count.
bool computesMap(const std::vector<BatchAction>& actions)
{
    return std::any_of(actions.begin(), actions.end(), [](const BatchAction& action) {
        return action.kind == BatchAction::Kind::Map || action.kind == BatchAction::Kind::Bands;
    });
}

// The text is written by hand and not built from the option table, so a new option or a changed
// range has to be entered here too. Its first line must remain the usage line, since batchUsage
// cuts that line out.
QString batchHelp()
{
    return QStringLiteral(
        "Usage: splmap [ACTION]...\n"
        "Designs a hanging line array from the command line, exactly as the SPL MAPPING window would:\n"
        "each action is the matching user action in the main window, applied in the order given.\n"
        "\n"
        "  --new                    File > New, then \"Ok\"                 --new\n"
        "  --load FILE, FILE        File > Load                           --load hall.ini\n"
        "  --distance TEXT          type into \"Distance to floor\"         --distance 6\n"
        "  --boxes N                pick N in \"Num. of Boxes\"             --boxes 8\n"
        "  --box-type NAME|FILE     pick a type in \"Box type:\", by its name\n"
        "                           or its box file                       --box-type house.json\n"
        "  --angle K=V              pick V in box K's \"Angle\" list        --angle 2=2.5\n"
        "  --areas N                pick N in \"Number of areas\"           --areas 2\n"
        "  --area N=D:L:Z1:Z2       type area N's distance, length and\n"
        "                           the heights of its two ends           --area 1=5:20:0:2\n"
        "  --project TEXT           type into \"Project:\"                  --project \"Sala Gran\"\n"
        "  --customer TEXT          type into \"Customer:\"                 --customer \"Teatre\"\n"
        "  --band HZ                the calculator's band, 100..10000     --band 1000\n"
        "  --resolution TEXT        the calculator's vertical resolution  --resolution 0.3\n"
        "  --map                    \"SPL CALCULATOR\", \"START CALCULATOR\"  --map\n"
        "  --save FILE              File > Save                           --save hall.ini\n"
        "  --png FILE               the side view (and map) as shown      --png hall.png\n"
        "  --legend                 the --png after it with the legend\n"
        "  --csv FILE               after --map: every grid cell's level  --csv grid.csv\n"
        "  --audience-csv FILE      after --map: levels along the areas   --audience-csv areas.csv\n"
        "  --bands LIST             one map per band, and their average:\n"
        "                           octaves, thirds or a list of bands    --bands 250,1000,4000\n"
        "  --plot FILE              after --map: level along the areas,\n"
        "                           .png or .svg                          --plot areas.svg\n"
        "  --keep-tilt              the auto splays after it keep box 1's angle\n"
        "  --max-splay N            the auto splays after it splay 1..N   --max-splay 4\n"
        "  --target DB              the auto splays after it aim at a level\n"
        "                           falling DB per doubling, -6..0        --target -3\n"
        "  --allow-misses           the auto splays after it may aim a\n"
        "                           box off the audience\n"
        "  --shade-gains            the auto splays after it also give the\n"
        "                           boxes gains, -6..0 dB in 0.5 dB steps\n"
        "  --auto-splay LIST        the tilt and splays whose level along\n"
        "                           the areas over the bands (as --bands:\n"
        "                           octaves are 125..8000 Hz) follows the\n"
        "                           target best, judged box by box,\n"
        "                           applied to the lists                  --auto-splay 1000,2000,4000\n"
        "  --report FILE            after --map: the design report, .pdf  --report hall.pdf\n"
        "  --map-style STYLE        the calculator's \"Map\": bands\n"
        "                           (\"Class bands\") or points\n"
        "                           (\"Level at each point\")               --map-style points\n"
        "  --palette NAME           with points: classes, inferno or\n"
        "                           cividis                               --palette inferno\n"
        "  --levels MIN:MAX         a continuous palette's range, dB      --levels 70:115\n"
        "  --air T:RH, --air off    \"Air absorption\" at T \u00b0C, RH %        --air 20:50\n"
        "  --ear M                  the listeners' \"Ear height\", 0..3 m   --ear 1.2\n"
        "  --box-types              list the box types: the built-in ones and those of\n"
        "                           the folder chosen in File > Box Types, one a line\n"
        "  --model NAME             the calculator's \"Model\": classic\n"
        "                           (\"Classic\") or box (\"Box by box\")   --model box\n"
        "  --frequencies M          with box: \"Frequencies per band\",\n"
        "                           1..31                                 --frequencies 7\n"
        "  --rigging                the hang's weight, centre of gravity,\n"
        "                           pick points, loads and margins        --rigging\n"
        "  --units m|ft             the lengths of every option and of\n"
        "                           what is printed in metres or feet;\n"
        "                           files stay in metres                  --units ft\n"
        "  --gain BOX=DB            one box's gain, -40..10 dB (box by\n"
        "                           box only)                             --gain 1=-3\n"
        "  --delay BOX=MS           one box's delay, 0..100 ms            --delay 8=0.5\n"
        "  --polarity BOX=-         one box wired inverted (+: normal)    --polarity 2=-\n"
        "  --probe NAME=X:Y         a listener probe X out and Y up in the\n"
        "                           --units, with a decimal point         --probe Mix=22.5:1.2\n"
        "  --probe-csv FILE         with box: each probe's response at\n"
        "                           single frequencies and its bands      --probe-csv probes.csv\n"
        "  --arrivals-csv FILE      with box: each box's distance, time\n"
        "                           and level alone at each probe         --arrivals-csv arrivals.csv\n"
        "  --probe-plot FILE        with box: the probes' responses,\n"
        "                           .png or .svg                          --probe-plot probes.svg\n"
        "                           The first probe output after a change prints each probe's\n"
        "                           band levels and the spread of its arrivals.\n"
        "  --help                   this text\n"
        "  --version                the program's version\n"
        "\n"
        "Numbers are read by your locale, as in the window; those of --angle, --levels, --air, --ear\n"
        "and --target take a decimal point on every machine. Every message the window would show is\n"
        "printed to standard error and answered with OK; a question (such as saving letters the project\n"
        "file cannot hold as plain ones) is answered Cancel. Exit status: 0 done, 1 a refused action or a\n"
        "failed file (the run stops there) or output that could not be written, 2 a wrong command line.\n"
        "\n"
        "Example:\n"
        "  splmap --new --distance 6 --boxes 8 --angle 1=5 --area 1=5:20:0:2 --band 1000 --map \\\n"
        "         --png out.png --csv grid.csv --audience-csv aud.csv --save p.ini\n");
}

// Takes the help's first line, so the usage shown alone cannot differ from the one in the help;
// section drops the line break, which is put back.
QString batchUsage()
{
    return batchHelp().section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n');
}

// Decodes the arguments from the system's encoding, skipping the program's name at index 0. If one
// of them cannot be decoded the result holds the error and no arguments, so a caller should look
// at the error first.
CommandLine readCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        const QString text = QString::fromLocal8Bit(bytes);
        // Decoding replaces bytes it cannot read instead of failing, so the text is encoded again
        // and compared with the original. With UTF-8, a lone byte ff would come back as the three
        // bytes of the replacement character; letting it through would name a different file from
        // the one the user gave.
        if (text.toLocal8Bit() != bytes) {
            // The bytes as they are, each one outside plain ASCII written as \xHH.
            QString shown;
            for (const char byte : bytes) {
                // A plain char may be signed, and byte e9 would then be -23 and not 233; the cast
                // keeps the comparison and the hexadecimal digits right.
                const auto code = static_cast<unsigned char>(byte);
                // Printable ASCII is shown as it is, the rest as two digits padded with a zero, so
                // a tab becomes \x09 and control characters cannot disturb the terminal.
                shown += code >= 0x20 && code < 0x7f
                             ? QString(QLatin1Char(byte))
                             : QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
            }
            line.error =
                QStringLiteral("argument %1 is not text in this system's encoding: %2").arg(i).arg(shown);
            line.arguments.clear();
            return line;
        }
        line.arguments << text;
    }
    return line;
}

} // namespace batch
