/*
 * Turns the command line into a list of actions, in the order given, without touching any session.
 * Parsing is all or nothing: the first mistake yields a usage error and no actions, so a wrong
 * command line is found before anything is applied. Counts, boxes, angles, area numbers and bands
 * are checked here because their limits are fixed. Texts meant for input fields pass through as
 * typed and are judged when the action is applied.
 */
#include "session/batch_script.h"

#include "session/spl_session.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <optional>

namespace session {

namespace {

// Takes plain digits only, so a sign, a space, a decimal point or an empty text gives nothing. At
// most six digits are let through, which keeps toInt far from overflow; leading zeros are
// accepted, so "08" is 8. Both limits are included.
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

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

BatchCommand parseBatchArguments(const QStringList& arguments)
{
    using Kind = BatchAction::Kind;
    BatchCommand command;
    // Captures command by reference and returns a copy of it, so each error can be returned in one
    // statement. Clearing the actions keeps a caller from running the part before the mistake.
    auto fail = [&command](const QString& text) {
        command.usageError = text;
        command.actions.clear();
        return command;
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString option = arguments.at(i);
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            // Parsing goes on after the flag, so one result can hold help together with actions or
            // a usage error.
            command.help = true;
            continue;
        }
        // The option is kept as typed for later messages; the kind is only a placeholder until one
        // of the branches below sets it.
        BatchAction action{Kind::New, {}, 0, {}, option};
        // Only two dashes mark an option: apart from -h, a text with a single dash is taken as a
        // file name.
        if (!option.startsWith(QLatin1String("--"))) {
            // A bare argument is a project file to load.
            action.kind = Kind::Load;
            action.text = option;
            command.actions.push_back(action);
            continue;
        }
        static const QHash<QString, Kind> takesNoValue = {{QStringLiteral("--new"), Kind::New},
                                                          {QStringLiteral("--map"), Kind::Map}};
        if (const auto it = takesNoValue.find(option); it != takesNoValue.end()) {
            action.kind = *it;
            command.actions.push_back(action);
            continue;
        }
        static const QHash<QString, Kind> takesValue = {
            {QStringLiteral("--load"), Kind::Load},
            {QStringLiteral("--distance"), Kind::Distance},
            {QStringLiteral("--boxes"), Kind::Boxes},
            {QStringLiteral("--angle"), Kind::Angle},
            {QStringLiteral("--areas"), Kind::Areas},
            {QStringLiteral("--area"), Kind::Area},
            {QStringLiteral("--project"), Kind::Project},
            {QStringLiteral("--customer"), Kind::Customer},
            {QStringLiteral("--band"), Kind::Band},
            {QStringLiteral("--resolution"), Kind::Resolution},
            {QStringLiteral("--save"), Kind::Save},
            {QStringLiteral("--png"), Kind::Png},
            {QStringLiteral("--csv"), Kind::Csv},
            {QStringLiteral("--audience-csv"), Kind::AudienceCsv}};
        const auto it = takesValue.find(option);
        if (it == takesValue.end())
            return fail(QStringLiteral("unknown option %1").arg(option));
        if (i + 1 >= arguments.size())
            return fail(QStringLiteral("%1 needs a value").arg(option));
        // Moves past the value, so the loop does not read it as an option. The next argument is
        // taken whatever it looks like: "--project --map" names the project "--map" and computes
        // no map.
        const QString value = arguments.at(++i);
        if (hasLineBreak(value))
            return fail(
                QStringLiteral("%1: a value cannot hold a line break, it could not be typed").arg(option));
        action.kind = *it;
        action.text = value;
        switch (action.kind) {
        case Kind::Boxes:
        case Kind::Areas: {
            // The same limits stand in the help text, and the box limit again in the --angle case
            // below.
            const int last = action.kind == Kind::Boxes ? 16 : 3;
            const std::optional<int> count = wholeNumber(value, 1, last);
            if (!count)
                return fail(
                    QStringLiteral("%1 takes a count from 1 to %2, not %3").arg(option).arg(last).arg(value));
            action.number = *count;
            break;
        }
        case Kind::Angle: {
            const QStringList sides = value.split(QLatin1Char('='));
            // The number of sides is tested first, so sides[0] and sides[1] exist whenever they
            // are read: "1", "1=2=3" and "=5" all end in the error below.
            const std::optional<int> box = sides.size() == 2 ? wholeNumber(sides[0], 1, 16) : std::nullopt;
            // The upper limit depends on the box, so the box must be read first: "1=7" is
            // accepted, "2=7" is refused.
            const std::optional<int> angle =
                box ? wholeNumber(sides[1], 0, *box == 1 ? 20 : 6) : std::optional<int>();
            if (!box || !angle)
                return fail(QStringLiteral("--angle takes BOX=DEGREES, box 1..16, degrees 0..20 for box 1 "
                                           "and 0..6 for the others, not %1")
                                .arg(value));
            action.number = *box;
            // Written anew from the number, not copied from the value: "1=05" becomes "5", which
            // can then be found in the list by its text.
            action.text = QLocale::c().toString(*angle); // as the list writes its items
            break;
        }
        case Kind::Area: {
            // For "1=5:20:0:2" the sign is at 1, the area is "1" and the rest splits into 5, 20, 0
            // and 2. Without a sign the position is -1, area stays empty and the value is refused.
            const int equals = value.indexOf(QLatin1Char('='));
            const std::optional<int> area = equals > 0 ? wholeNumber(value.left(equals), 1, 3) : std::nullopt;
            const QStringList parts = value.mid(equals + 1).split(QLatin1Char(':'));
            // Only the number of parts is checked. An empty part still counts, so "1=5:20::2"
            // passes here and the empty text is typed into its field.
            if (!area || parts.size() != 4)
                return fail(
                    QStringLiteral("--area takes AREA=DISTANCE:LENGTH:Z1:Z2, area 1..3, not %1").arg(value));
            action.number = *area;
            action.parts = parts;
            break;
        }
        case Kind::Band: {
            const std::optional<int> hz = wholeNumber(value, 100, 10000);
            // The range alone is not enough: 300 lies within it but is no band's centre.
            if (!hz || !bandIndexOf(*hz))
                return fail(
                    QStringLiteral("--band takes one of the bands 100, 125, 160, ... 8000, 10000 (Hz), "
                                   "not %1")
                        .arg(value));
            action.number = *hz;
            break;
        }
        case Kind::Load:
        case Kind::Save:
        case Kind::Png:
        case Kind::Csv:
        case Kind::AudienceCsv:
            // Only an empty name is refused here; whether the file can be read or written shows
            // when the action is applied.
            if (value.isEmpty())
                return fail(QStringLiteral("%1 needs a file name").arg(option));
            break;
        // The distance, resolution, project and customer texts go on unchanged, even when empty.
        default:
            break;
        }
        command.actions.push_back(action);
    }
    return command;
}

// The options and limits here are written out by hand, so a change in parseBatchArguments has to
// be repeated in this text.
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
        "  --angle K=V              pick V in box K's \"Angle\" list        --angle 1=5\n"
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
        "  --csv FILE               after --map: every grid cell's level  --csv grid.csv\n"
        "  --audience-csv FILE      after --map: levels along the areas   --audience-csv areas.csv\n"
        "  --help                   this text\n"
        "\n"
        "Numbers are read by your locale, as in the window. Every message the window would show is printed\n"
        "to standard error and answered with OK. Exit status: 0 done, 1 a refused value or a failed file,\n"
        "2 a wrong command line.\n"
        "\n"
        "Example:\n"
        "  splmap --new --distance 6 --boxes 8 --angle 1=5 --area 1=5:20:0:2 --band 1000 --map \\\n"
        "         --png out.png --csv grid.csv --audience-csv aud.csv --save p.ini\n");
}

} // namespace session
