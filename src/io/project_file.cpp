/*
 * Turns a design into the keys of one INI section and back, and tells whether two designs would be
 * saved alike. A save gathers key and value pairs from the design, checks them against what the
 * INI store and Windows-1252 can hold, merges them into the bytes already in the file, takes out
 * optional keys that no longer apply, and only then replaces the file. A load fills a
 * ProjectContents and checks it; the design is untouched until applyTo() runs. The fixed keys are
 * matched to their values by position alone, so the key list, the writer and the reader must keep
 * one order. Numbers go by the caller's locale, except a probe's place, which has the C form both
 * ways.
 */
#include "io/project_file.h"

#include "io/box_file.h"
#include "io/ini_store.h"
#include "io/windows1252.h"
#include "model/locale_number.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace io {

namespace {

// The index of a key here is its meaning to projectEntries() and readProject(). With 16 boxes the
// texts take 0 to 15, the counts 16 and 17, and angle1 stands at 18, box1 at 34 and LastAngle1 at
// 50. A key inserted here shifts all that follow, so both of those functions must change with it.
QStringList makeProjectKeys()
{
    QStringList keys;
    for (int n = 1; n <= 13; ++n)
        keys << QStringLiteral("Text%1").arg(n);
    // Text14 follows Text16, the same order as in textKeyFields; if the two lists disagreed,
    // values would be stored under one another's keys.
    keys << QStringLiteral("Text15") << QStringLiteral("Text16") << QStringLiteral("Text14");
    keys << QStringLiteral("numcaixes") << QStringLiteral("numzones");
    // The prefix is the outer loop: all the angle keys come first, then all the box keys, not box
    // by box.
    for (const QString& prefix :
         {QStringLiteral("angle"), QStringLiteral("box"), QStringLiteral("LastAngle")})
        for (int n = 1; n <= model::mostBoxes; ++n)
            keys << prefix + QString::number(n);
    return keys;
}

// The field numbers in the order of the file's first 16 keys.
constexpr int textKeyFields[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 14};

QString keyMapStyle()
{
    return QStringLiteral("MapStyle");
}
QString keyPalette()
{
    return QStringLiteral("Palette");
}
QString keyLevels()
{
    return QStringLiteral("Levels");
}
QString keyAir()
{
    return QStringLiteral("Air");
}
QString keyEarHeight()
{
    return QStringLiteral("EarHeight");
}
QString keyModel()
{
    return QStringLiteral("Model");
}
QString keyFrequencies()
{
    return QStringLiteral("FrequenciesPerBand");
}
QString keyBoxType()
{
    return QStringLiteral("BoxType");
}

QStringList makeProbeKeys()
{
    QStringList keys;
    for (int n = 1; n <= model::mostProbes; ++n)
        keys << QStringLiteral("Probe%1").arg(n);
    return keys;
}

QStringList makeDriveKeys()
{
    QStringList keys;
    // One block per prefix, so box k has its gain at k - 1, its delay at mostBoxes + k - 1 and its
    // polarity at 2 * mostBoxes + k - 1. With 16 boxes, box 3 has Gain3 at 2, Delay3 at 18 and
    // Polarity3 at 34. readDrives() and driveEntries() both count on this layout.
    for (const QString& prefix :
         {QStringLiteral("Gain"), QStringLiteral("Delay"), QStringLiteral("Polarity")})
        for (int k = 1; k <= model::mostBoxes; ++k)
            keys << prefix + QString::number(k);
    return keys;
}

// Gain1..16, Delay1..16, Polarity1..16: each written only for a box whose value is not the default.
const QStringList& driveKeys()
{
    static const QStringList keys = makeDriveKeys();
    return keys;
}

// Every key a save writes only while its value differs from the default, or while the design has the probe.
QStringList extraKeys()
{
    // The box type's key is not among these, so writeProject() removes it in a step of its own and
    // loadProject() adds it to the keys it looks for. An optional key left out of this list would
    // stay in the file after its value went back to the default.
    return mapOptionKeys() + driveKeys() + probeKeys();
}

Status notANumber(const QString& key, const QString& text)
{
    // An overlong text gets words of its own, since it may well consist of digits and "not a
    // number" would puzzle the user.
    if (text.size() > model::longestNumberText)
        return Status::failure(QStringLiteral("%1 is too long to be a number").arg(key));
    return Status::failure(QStringLiteral("%1 is not a number").arg(key));
}

// The expected text completes the sentence "KEY is not ...", so callers pass a noun phrase: "Gain3
// is not a gain from -40 to 10 dB".
Status badValue(const QString& key, const QString& expected)
{
    return Status::failure(QStringLiteral("%1 is not %2").arg(key, expected));
}

// Each number of a stored option value ("MIN:MAX", "T:RH" or one number) in the reading locale's form, as
// the design's numbers are taken (saved under another locale); the text unchanged where a part is no number.
QString storedNumbers(const QString& text, const QLocale& locale)
{
    // A text without a colon is a single part, so the same call serves "MIN:MAX" and a lone
    // number. Read under a comma-decimal locale, "60.5:100" becomes "60,5:100". The number of
    // parts is not checked here; that is left to the option's own parser.
    QStringList parts = text.split(QLatin1Char(':'));
    for (QString& part : parts)
        part = model::readStoredNumber(part, locale).value_or(part);
    return parts.join(QLatin1Char(':'));
}

// The option keys of a project file; an empty or missing key keeps its option's default.
Status readMapOptions(const QByteArray& content, const QLocale& locale, model::MapOptions& options)
{
    // The values come in the order of mapOptionKeys(), and the indices 0 to 6 below rest on it:
    // reordering that list without these would read one option as another. The first bad value
    // ends the reading, with the options before it already set, so the caller must drop them on
    // failure.
    const QStringList values = readIniKeys(content, projectSection(), mapOptionKeys());
    if (const QString style = values.at(0); !style.isEmpty()) {
        const std::optional<model::MapStyle> value = model::mapStyleFromWord(style);
        if (!value)
            return badValue(keyMapStyle(), QStringLiteral("bands or points"));
        options.style = *value;
    }
    if (const QString palette = values.at(1); !palette.isEmpty()) {
        const std::optional<model::MapPalette> value = model::mapPaletteFromWord(palette);
        if (!value)
            return badValue(keyPalette(), QStringLiteral("classes, inferno or cividis"));
        options.palette = *value;
    }
    if (const QString levels = values.at(2); !levels.isEmpty()) {
        // The parse result goes straight into the option, where an absent range is also the
        // default. A bad range must therefore fail here, or it would pass for a file without the
        // key.
        options.levels = model::parseLevelRange(storedNumbers(levels, locale), locale);
        if (!options.levels)
            return badValue(keyLevels(), QStringLiteral("a range MIN:MAX of levels from 0 to 200 dB"));
    }
    if (const QString air = values.at(3); !air.isEmpty()) {
        const std::optional<model::AirClimate> climate =
            model::parseAirClimate(storedNumbers(air, locale), locale);
        if (!climate)
            return badValue(keyAir(),
                            QStringLiteral("a temperature of -20 to 50 \u00b0C and a humidity of 0 to "
                                           "100 %, as T:RH"));
        // No separate key switches the air on: the presence of a valid climate does it, just as
        // mapOptionEntries() writes one only while the air is on.
        options.air = true;
        options.celsius = climate->celsius;
        options.humidity = climate->humidity;
    }
    if (const QString ear = values.at(4); !ear.isEmpty()) {
        const std::optional<float> height = model::parseEarHeight(storedNumbers(ear, locale), locale);
        if (!height)
            return badValue(keyEarHeight(), QStringLiteral("an ear height from 0 to 3 m"));
        options.earHeight = *height;
    }
    if (const QString levelModel = values.at(5); !levelModel.isEmpty()) {
        const std::optional<model::MapModel> value = model::mapModelFromWord(levelModel);
        if (!value)
            return badValue(keyModel(), QStringLiteral("classic or box"));
        options.levelModel = *value;
    }
    if (const QString frequencies = values.at(6); !frequencies.isEmpty()) {
        const std::optional<int> count = model::parseFrequencies(storedNumbers(frequencies, locale), locale);
        if (!count)
            return badValue(keyFrequencies(), QStringLiteral("a whole number of frequencies from 1 to 31"));
        options.frequencies = *count;
    }
    return Status::success();
}

// The drive keys of a project file; an empty or missing key keeps the box's default.
Status readDrives(const QByteArray& content, const QLocale& locale,
                  model::IndexedFrom1<model::BoxDrive, model::mostBoxes>& drives)
{
    const QStringList& keys = driveKeys();
    // All the drive keys are fetched with one call and then picked by index for each box. The
    // checks run box by box, so with both Delay1 and Gain2 bad the failure names Delay1, although
    // Gain2 stands earlier in the key list.
    const QStringList values = readIniKeys(content, projectSection(), keys);
    for (int k = 1; k <= model::mostBoxes; ++k) {
        if (const QString gain = values.at(k - 1); !gain.isEmpty()) {
            const std::optional<double> value = model::parseGain(storedNumbers(gain, locale), locale);
            if (!value)
                return badValue(keys.at(k - 1), QStringLiteral("a gain from -40 to 10 dB"));
            drives(k).gain = *value;
        }
        if (const QString delay = values.at(model::mostBoxes + k - 1); !delay.isEmpty()) {
            const std::optional<double> value = model::parseDelay(storedNumbers(delay, locale), locale);
            if (!value)
                return badValue(keys.at(model::mostBoxes + k - 1),
                                QStringLiteral("a delay from 0 to 100 ms"));
            drives(k).delay = *value;
        }
        if (const QString polarity = values.at(2 * model::mostBoxes + k - 1); !polarity.isEmpty()) {
            // The minus sign is the only value that is taken. A box that is not inverted has no
            // key at all, so a "+" or a "0" is refused rather than read as the default.
            if (polarity != QLatin1String("-"))
                return badValue(keys.at(2 * model::mostBoxes + k - 1), QStringLiteral("- (an inverted box)"));
            drives(k).inverted = true;
        }
    }
    return Status::success();
}

} // namespace

// The entries come box by box (Gain1, Delay1, Polarity1, Gain2, ...), while driveKeys() goes
// prefix by prefix, hence the index sums. A gain or delay of 0 writes nothing, and neither does
// -0, which compares equal to it.
std::vector<ProjectEntry> driveEntries(const model::Design& design, const QLocale& locale)
{
    std::vector<ProjectEntry> entries;
    const QStringList& keys = driveKeys();
    for (int k = 1; k <= model::mostBoxes; ++k) {
        const model::BoxDrive& drive = design.drives(k);
        if (drive.gain != 0)
            entries.push_back(
                {keys.at(k - 1), model::plainNumberText(model::formatGeneral(drive.gain, locale), locale)});
        if (drive.delay != 0)
            entries.push_back({keys.at(model::mostBoxes + k - 1),
                               model::plainNumberText(model::formatGeneral(drive.delay, locale), locale)});
        if (drive.inverted)
            entries.push_back({keys.at(2 * model::mostBoxes + k - 1), QStringLiteral("-")});
    }
    return entries;
}

QString projectSection()
{
    return QStringLiteral("Default");
}

const QStringList& projectKeys()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference.
    static const QStringList keys = makeProjectKeys();
    return keys;
}

const QStringList& mapOptionKeys()
{
    // The order is fixed by readMapOptions(), which takes the values by index; a new option goes
    // at the end, with an index of its own there.
    static const QStringList keys = {keyMapStyle(),  keyPalette(), keyLevels(),     keyAir(),
                                     keyEarHeight(), keyModel(),   keyFrequencies()};
    return keys;
}

const QStringList& probeKeys()
{
    static const QStringList keys = makeProbeKeys();
    return keys;
}

std::vector<ProjectEntry> probeEntries(const std::vector<model::Probe>& probes)
{
    std::vector<ProjectEntry> entries;
    // The C form keeps a probe's place independent of the locale of the save and of the load;
    // probeFromText() reads it back in the same form.
    const QLocale c = QLocale::c();
    // There are keys for mostProbes probes only, so the loop stops there and never asks
    // probeKeys() for an index it lacks.
    for (std::size_t i = 0; i < probes.size() && i < std::size_t{model::mostProbes}; ++i) {
        const model::Probe& probe = probes[i];
        entries.push_back(
            {probeKeys().at(qsizetype(i)),
             QStringLiteral("%1:%2:%3")
                 .arg(probe.name, model::formatGeneral(probe.x, c), model::formatGeneral(probe.y, c))});
    }
    return entries;
}

std::optional<model::Probe> probeFromText(const QString& text)
{
    // The colons are searched from the end because the name may hold some itself. In
    // "FOH:left:22.5:1.2" the last is at 13 and the one before it at 8, which gives the name
    // "FOH:left", x as the 13 - 8 - 1 = 4 characters "22.5" and y as "1.2".
    const qsizetype yColon = text.lastIndexOf(QLatin1Char(':'));
    const qsizetype xColon = yColon > 0 ? text.lastIndexOf(QLatin1Char(':'), yColon - 1) : -1;
    // Refuses both a text with fewer than two colons (-1) and one whose name would be empty (0),
    // such as ":1:2".
    if (xColon <= 0)
        return std::nullopt;
    const std::optional<double> x =
        model::parseNumber(text.mid(xColon + 1, yColon - xColon - 1), QLocale::c());
    const std::optional<double> y = model::parseNumber(text.mid(yColon + 1), QLocale::c());
    // A text can parse and still be infinite or not a number, which is no place for a probe. No
    // other range is checked here.
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y))
        return std::nullopt;
    return model::Probe{text.left(xColon), *x, *y};
}

std::vector<ProjectEntry> mapOptionEntries(const model::MapOptions& options, const QLocale& locale)
{
    // A default-constructed MapOptions is the measure of what needs writing. readMapOptions()
    // starts from the same defaults, so an option left out here comes back unchanged; if a default
    // changes, files saved without that key read differently.
    const model::MapOptions defaults;
    std::vector<ProjectEntry> entries;
    if (options.style != defaults.style)
        entries.push_back({keyMapStyle(), model::mapStyleWord(options.style)});
    if (options.palette != defaults.palette)
        entries.push_back({keyPalette(), model::mapPaletteWord(options.palette)});
    if (options.levels)
        entries.push_back(
            {keyLevels(), model::plainNumberText(model::levelRangeText(*options.levels, locale), locale)});
    // The temperature and humidity are stored only while the air is on. Values set while it is off
    // are not saved, and a load gives the defaults for them.
    if (options.air)
        entries.push_back(
            {keyAir(), model::plainNumberText(
                           model::airClimateText(options.celsius, options.humidity, locale), locale)});
    if (options.earHeight != defaults.earHeight)
        entries.push_back({keyEarHeight(),
                           model::plainNumberText(model::formatGeneral(options.earHeight, locale), locale)});
    // The classic model is the default and does not read the count: a classic design keeps its bytes.
    if (options.levelModel == model::MapModel::BoxByBox) {
        // The two keys go together, so a box-by-box design states its count even when that is the
        // default.
        entries.push_back({keyModel(), model::mapModelWord(options.levelModel)});
        entries.push_back({keyFrequencies(),
                           model::plainNumberText(model::formatWhole(options.frequencies, locale), locale)});
    }
    return entries;
}

std::vector<ProjectEntry> projectEntries(const model::Design& design, const model::DesignFigures& figures,
                                         const QLocale& locale)
{
    const QStringList& keys = projectKeys();
    std::vector<ProjectEntry> entries;
    entries.reserve(static_cast<std::size_t>(keys.size()));
    // The key is the one at the index of the entry about to be added, so the values must be added
    // exactly in the order of projectKeys(), none skipped: an empty value still needs its add().
    // One left out would move each later value to the key before its own.
    auto add = [&](const QString& value) { entries.push_back({keys.at(qsizetype(entries.size())), value}); };
    // Every value but the two free texts is a number, written so that the file can hold it.
    auto addNumber = [&](const QString& value) { add(model::plainNumberText(value, locale)); };
    for (const int n : textKeyFields) {
        // Fields 15 and 16 are free text and go out as typed. Field 14 is not an input but a
        // computed figure, so it comes from the figures and not from the design.
        if (n == 15 || n == 16)
            add(n == 15 ? design.projecte : design.client);
        else
            addNumber(n == 14 ? figures.inclinaciomax : design.numberField(n).text());
    }
    addNumber(design.boxCountText);
    addNumber(design.areaCountText);
    for (int k = 1; k <= model::mostBoxes; ++k)
        addNumber(design.angles(k).text());
    for (int k = 1; k <= model::mostBoxes; ++k)
        addNumber(design.anglescaixes(k).text(locale));
    for (int k = 1; k <= model::mostBoxes; ++k)
        addNumber(model::formatGeneral(design.LastAngle(k), locale));
    return entries;
}

namespace {

// Equal numbers of one sign are written alike; 0 and -0 are not.
bool sameSign(const std::optional<double>& x, const std::optional<double>& y)
{
    // Needed because == takes 0 and -0 as equal although they are written differently. When either
    // side holds no number the sign has no say, and the comparison beside the call decides alone.
    return !x || !y || std::signbit(*x) == std::signbit(*y);
}

} // namespace

bool sameSavedForm(const model::Design& a, const model::DesignFigures& aFigures, const model::Design& b,
                   const model::DesignFigures& bFigures, const QLocale& locale)
{
    // Each value is written out only where the two differ: two values the save writes alike (a number and
    // its own text, two spellings of one digit) still count as the same.
    auto sameNumber = [&](const QString& x, const QString& y) {
        // The plain comparison comes first to spare the conversion in the usual case of identical
        // texts.
        return x == y || model::plainNumberText(x, locale) == model::plainNumberText(y, locale);
    };
    // This has to cover whatever allEntries() writes. A saved value that is not compared here
    // would let two designs that differ only in it count as the same.
    if (a.projecte != b.projecte || a.client != b.client)
        return false;
    for (int n = 1; n <= 13; ++n)
        if (!sameNumber(a.numberField(n).text(), b.numberField(n).text()))
            return false;
    if (!sameNumber(aFigures.inclinaciomax, bFigures.inclinaciomax) ||
        !sameNumber(a.boxCountText, b.boxCountText) || !sameNumber(a.areaCountText, b.areaCountText))
        return false;
    for (int k = 1; k <= model::mostBoxes; ++k) {
        if (!sameNumber(a.angles(k).text(), b.angles(k).text()))
            return false;
        const model::NumberOrText& x = a.anglescaixes(k);
        const model::NumberOrText& y = b.anglescaixes(k);
        // Equal values of one sign are settled without formatting. The rest are compared as the
        // save would write them, so 0 against -0 reaches the texts, and so does a number against a
        // text that spells it.
        if (!(x == y && sameSign(x.number(), y.number())) && !sameNumber(x.text(locale), y.text(locale)))
            return false;
        const float u = a.LastAngle(k);
        const float v = b.LastAngle(k);
        // Unequal floats can still count as the same here, when the general form rounds both to
        // the same digits.
        if (!(u == v && std::signbit(u) == std::signbit(v)) &&
            !sameNumber(model::formatGeneral(u, locale), model::formatGeneral(v, locale)))
            return false;
    }
    // The options and drives are first compared as they are, and only a difference there is
    // checked again by the entries. Two designs with the air off but different temperatures differ
    // as options, yet write the same keys and so count as the same.
    return a.box == b.box && probeEntries(a.probes) == probeEntries(b.probes) &&
           (a.options == b.options ||
            mapOptionEntries(a.options, locale) == mapOptionEntries(b.options, locale)) &&
           (a.drives == b.drives || driveEntries(a, locale) == driveEntries(b, locale));
}

namespace {

// The one list of what a save writes. charactersProjectCannotHold() and writeProject() both start
// from it, so the characters announced beforehand are the ones the save then refuses or replaces.
std::vector<ProjectEntry> allEntries(const model::Design& design, const model::DesignFigures& figures,
                                     const QLocale& locale)
{
    std::vector<ProjectEntry> entries = projectEntries(design, figures, locale);
    const std::vector<ProjectEntry> optionEntries = mapOptionEntries(design.options, locale);
    entries.insert(entries.end(), optionEntries.begin(), optionEntries.end());
    if (const std::optional<ProjectEntry> box = boxTypeEntry(design.box))
        entries.push_back(*box);
    const std::vector<ProjectEntry> drives = driveEntries(design, locale);
    entries.insert(entries.end(), drives.begin(), drives.end());
    const std::vector<ProjectEntry> probes = probeEntries(design.probes);
    entries.insert(entries.end(), probes.begin(), probes.end());
    return entries;
}

} // namespace

QString boxTypeKey()
{
    return keyBoxType();
}

std::optional<ProjectEntry> boxTypeEntry(const model::BoxType& type)
{
    // No entry means that the key must be absent, not that it may stay as it was: writeProject()
    // takes out a BoxType left from an earlier save when this returns none.
    if (type == model::classicBoxType())
        return std::nullopt;
    return ProjectEntry{keyBoxType(), QString::fromLatin1(compactBoxType(type))};
}

QStringList charactersProjectCannotHold(const model::Design& design, const model::DesignFigures& figures,
                                        const QLocale& locale)
{
    // Characters are kept in the order they first appear in the saved values, and one found in
    // several values is listed once.
    QStringList unheld;
    for (const ProjectEntry& entry : allEntries(design, figures, locale))
        for (const QString& character : charactersOutsideWindows1252(entry.value))
            if (!unheld.contains(character))
                unheld << character;
    return unheld;
}

Result<QByteArray> writeProject(const QByteArray& existing, const model::Design& design,
                                const model::DesignFigures& figures, const QLocale& locale,
                                UnheldCharacters unheld)
{
    std::vector<ProjectEntry> entries = allEntries(design, figures, locale);
    // The optional entries are gathered a second time, without the 66 fixed ones, to tell below
    // which optional keys this save has written. An optional group missing here would be written
    // with the rest and then removed again as if it were at its default.
    std::vector<ProjectEntry> optionEntries = mapOptionEntries(design.options, locale);
    const std::vector<ProjectEntry> drives = driveEntries(design, locale);
    optionEntries.insert(optionEntries.end(), drives.begin(), drives.end());
    const std::vector<ProjectEntry> probes = probeEntries(design.probes);
    optionEntries.insert(optionEntries.end(), probes.begin(), probes.end());
    // The whole list is checked, and mended where allowed, before any key is merged, so a refused
    // value ends the save with no bytes produced. The entries are taken by reference because a
    // replaced value must reach writeIniKeys().
    for (ProjectEntry& entry : entries) {
        // Checked before the characters, so an entry the INI store cannot hold fails even with
        // NearestLetters.
        if (const Status check = checkIniEntry(projectSection(), entry.key, entry.value); !check)
            return check;
        if (const QStringList outside = charactersOutsideWindows1252(entry.value); !outside.isEmpty()) {
            if (unheld == UnheldCharacters::Refuse)
                return Status::failure(QStringLiteral("The project file cannot hold %1 (in %2)")
                                           .arg(outside.join(QStringLiteral(", ")), entry.key));
            entry.value = nearestWindows1252(entry.value);
        }
    }
    // Builds on the existing bytes instead of starting afresh, which keeps an old file's key
    // order.
    QByteArray content = writeIniKeys(existing, projectSection(), entries);
    // An option back at its default leaves the file, so that reading it gives the default again. Each
    // removal is a pass over the file, so only the keys it holds are taken out: a large file holds few.
    for (const QString& key : heldIniKeys(content, projectSection(), extraKeys())) {
        const bool written = std::any_of(optionEntries.begin(), optionEntries.end(),
                                         [&](const ProjectEntry& entry) { return entry.key == key; });
        // Only optional keys come up here, so a fixed key is never removed. If the file holds
        // Gain2 and Gain5 and only box 5 still has a gain, Gain2 goes and Gain5 stays.
        if (!written)
            content = removeIniKey(content, projectSection(), key);
    }
    // Done apart from the loop above because extraKeys() does not include this key.
    if (!boxTypeEntry(design.box))
        content = removeIniKey(content, projectSection(), keyBoxType());
    // A file that load would refuse is no save at all.
    if (content.size() > maximumIniFileBytes)
        return Status::failure(QStringLiteral("The project would be too large to load again: a project file "
                                              "may hold %1 MiB at most")
                                   .arg(maximumIniFileBytes / (1024 * 1024)));
    return content;
}

Status saveProject(const QString& path, const model::Design& design, const model::DesignFigures& figures,
                   const QLocale& locale, UnheldCharacters unheld)
{
    // The existing content is read first because the new keys are merged into it. A file that
    // cannot be read stops the save, and the path is not written until writeProject() has
    // succeeded, so a refused value leaves the file as it was.
    const Result<QByteArray> existing = readIniFile(path);
    if (!existing)
        return existing.status();
    const Result<QByteArray> content = writeProject(existing.value(), design, figures, locale, unheld);
    if (!content)
        return content.status();
    return replaceIniFile(path, content.value());
}

void ProjectContents::applyTo(model::Design& design, const QLocale& locale) const
{
    // The texts were rewritten into the reading locale's form by readProject(), so the locale
    // given here must be the one the contents were read with, or the numbers may be taken wrongly.
    for (int n = 1; n <= 13; ++n)
        design.numberField(n) = model::EnteredNumber(texts(n), locale);
    design.projecte = texts(15);
    design.client = texts(16);
    design.boxCountText = boxCountText;
    design.areaCountText = areaCountText;
    for (int k = 1; k <= model::mostBoxes; ++k) {
        design.angles(k) = model::EnteredNumber(angleTexts(k), locale);
        design.anglescaixes(k) = model::NumberOrText(anglescaixes(k), locale);
        design.LastAngle(k) = LastAngle(k);
    }
    design.options = mapOptions;
    design.box = box;
    design.drives = drives;
    design.probes = probes;
}

Result<ProjectContents> readProject(const QByteArray& content, const QLocale& locale)
{
    const QStringList& keys = projectKeys();
    const QStringList values = readIniKeys(content, projectSection(), keys);
    // The cursor over the values. Each read() takes one and moves on, so the reads below must
    // follow projectKeys() exactly, and the key just read is at next - 1, which is where the
    // failures look up its name.
    qsizetype next = 0;
    auto read = [&] { return values.at(next++); };
    // A value saved under another locale is taken in its C or comma-decimal form and shown in the reading
    // locale's; false when it is no number in any of them.
    auto takeNumber = [&](QString& text) {
        // The text is rewritten in place only on success; on failure it keeps the stored form,
        // from which notANumber() tells an overlong text from a wrong one.
        const std::optional<QString> number = model::readStoredNumber(text, locale);
        if (number)
            text = *number;
        return number.has_value();
    };

    ProjectContents project;
    for (const int n : textKeyFields) {
        project.texts(n) = read();
        // Text14, Text15 and Text16 skip the check and the rewriting and are kept as stored, so an
        // odd Text14 does not make a project unreadable.
        if (n <= 13 && !takeNumber(project.texts(n)))
            return notANumber(keys.at(next - 1), project.texts(n));
    }

    project.boxCountText = read();
    // The text is brought into the locale's form before parseInt16() reads it, and the rewritten
    // text is what the project keeps. A text that is no number and a count out of range, such as 0
    // or 17, end in the same failure.
    const std::optional<qint16> boxes =
        takeNumber(project.boxCountText) ? model::parseInt16(project.boxCountText, locale) : std::nullopt;
    if (!boxes || *boxes < 1 || *boxes > model::mostBoxes)
        return Status::failure(QStringLiteral("numcaixes is not a number of boxes from 1 to 16"));
    project.boxCount = *boxes;

    project.areaCountText = read();
    const std::optional<qint16> areas =
        takeNumber(project.areaCountText) ? model::parseInt16(project.areaCountText, locale) : std::nullopt;
    if (!areas || *areas < 1 || *areas > 3)
        return Status::failure(QStringLiteral("numzones is not a number of areas from 1 to 3"));
    project.areaCount = *areas;

    for (int k = 1; k <= model::mostBoxes; ++k) {
        project.angleTexts(k) = read();
        if (!takeNumber(project.angleTexts(k)))
            return notANumber(keys.at(next - 1), project.angleTexts(k));
    }
    for (int k = 1; k <= model::mostBoxes; ++k) {
        // The inclination is checked as a number but kept as text; applyTo() makes the value from
        // it.
        QString inclination = read();
        if (!takeNumber(inclination))
            return notANumber(keys.at(next - 1), inclination);
        project.anglescaixes(k) = inclination;
    }
    for (int k = 1; k <= model::mostBoxes; ++k) {
        QString last = read();
        // takeNumber() must run first, since it rewrites the text that parseSingle() then reads.
        // Unlike the other angles, only the float is kept.
        const std::optional<float> angle = takeNumber(last) ? model::parseSingle(last, locale) : std::nullopt;
        if (!angle)
            return notANumber(keys.at(next - 1), last);
        project.LastAngle(k) = *angle;
    }
    // Read after the fixed keys, so that a file with several faults names one of those first; the
    // box type, the drives and the probes follow in this order.
    if (const Status options = readMapOptions(content, locale, project.mapOptions); !options)
        return options;
    // An empty key is a classic design, as a missing one is: that is what an older version's save leaves of
    // nothing.
    if (const QString box = readIniKey(content, projectSection(), keyBoxType()); !box.isEmpty()) {
        const Result<model::BoxType> type = readBoxType(box.toUtf8());
        if (!type)
            return Status::failure(QStringLiteral("%1: %2").arg(keyBoxType(), type.status().description()));
        project.box = type.value();
    }
    if (const Status drives = readDrives(content, locale, project.drives); !drives)
        return drives;
    const QStringList probes = readIniKeys(content, projectSection(), probeKeys());
    // Gaps are allowed and close up: a file with Probe1 and Probe3 gives two probes, and the next
    // save writes them as Probe1 and Probe2 and takes Probe3 out.
    for (qsizetype n = 0; n < probes.size(); ++n) {
        if (probes.at(n).isEmpty())
            continue;
        const std::optional<model::Probe> probe = probeFromText(probes.at(n));
        if (!probe)
            return badValue(probeKeys().at(n),
                            QStringLiteral("a probe NAME:X:Y, a name and its place in metres"));
        project.probes.push_back(*probe);
    }
    return project;
}

Result<ProjectContents> loadProject(const QString& path, const QLocale& locale)
{
    // Asked before reading, so that a missing file is told apart from one that is there but is no
    // project.
    if (!QFileInfo::exists(path))
        return Status::failure(
            QStringLiteral("%1: The file does not exist").arg(QDir::toNativeSeparators(path)));
    const Result<QByteArray> content = readIniFile(path);
    if (!content)
        return content.status();
    // Any file at all reads as a project whose every key is missing; naming the first of them ("Text1 is
    // not a number") would tell the user nothing about a file that was never a project.
    if (!holdsAnyIniKey(content.value(), projectSection(),
                        projectKeys() + extraKeys() + QStringList{keyBoxType()}))
        return Status::failure(
            QStringLiteral("%1 is not a project file of this program").arg(QDir::toNativeSeparators(path)));
    return readProject(content.value(), locale);
}

} // namespace io
