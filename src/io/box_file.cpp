#include "io/box_file.h"

#include "io/input_file.h"
#include "io/output_file.h"
#include "model/numeric.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace io {

namespace {

// The most angles a range may offer: a list of a thousand items is already more than anyone scrolls.
constexpr int mostAngleSteps = 1000;
constexpr qsizetype longestName = 100;
constexpr qsizetype mostPickPoints = 200;

QString cNumber(double value)
{
    return QLocale::c().toString(value, 'g', 15);
}

// What a value is, for a message: the number or text itself, else its kind.
QString described(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return cNumber(value.toDouble());
    case QJsonValue::String:
        return QLatin1Char('"') + value.toString().left(longestName) + QLatin1Char('"');
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    default:
        return QStringLiteral("null");
    }
}

// Reads the fields of one JSON object under a path ("frame.pickPoints[2]"), in the order the schema gives
// them. The first fault is kept; after it every read gives a harmless value and nothing more is checked.
class FieldReader
{
public:
    FieldReader(const QJsonObject& object, const QString& path, std::optional<QString>& fault)
        : m_object(object)
        , m_path(path)
        , m_fault(fault)
    {
    }

    bool failed() const { return m_fault.has_value(); }
    QString pathOf(const QString& key) const
    {
        return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key;
    }

    // Refuses any key the schema does not list for this object.
    void onlyKeys(std::initializer_list<const char*> keys)
    {
        for (auto it = m_object.begin(); it != m_object.end() && !failed(); ++it) {
            bool known = false;
            for (const char* key : keys)
                known = known || it.key() == QLatin1String(key);
            if (!known)
                m_fault = QStringLiteral("The field \"%1\" is not one a box file has.").arg(pathOf(it.key()));
        }
    }

    bool has(const char* key) const { return m_object.contains(QLatin1String(key)); }
    QJsonValue value(const char* key) const { return m_object.value(QLatin1String(key)); }

    // A number from min to max; unit says what it counts ("metres").
    double number(const char* key, double min, double max, const QString& unit)
    {
        const QString range =
            min == max ? QStringLiteral("%1 (%2)").arg(cNumber(min), unit)
                       : QStringLiteral("a number from %1 to %2 (%3)").arg(cNumber(min), cNumber(max), unit);
        if (!check(key, range))
            return min;
        const QJsonValue v = value(key);
        if (!v.isDouble() || !(v.toDouble() >= min && v.toDouble() <= max)) {
            refuse(key, v, range);
            return min;
        }
        return v.toDouble();
    }

    // A whole number from min to max.
    int whole(const char* key, int min, int max, const QString& unit)
    {
        const QString range =
            min == max ? QStringLiteral("%1 (%2)").arg(min).arg(unit)
                       : QStringLiteral("a whole number from %1 to %2 (%3)").arg(min).arg(max).arg(unit);
        if (!check(key, range))
            return min;
        const QJsonValue v = value(key);
        const double d = v.toDouble();
        if (!v.isDouble() || !(d >= min && d <= max) || d != std::floor(d)) {
            refuse(key, v, range);
            return min;
        }
        return static_cast<int>(d);
    }

    QString name(const char* key)
    {
        const QString rule = QStringLiteral("a text of 1 to %1 characters on one line").arg(longestName);
        if (!check(key, rule))
            return {};
        const QJsonValue v = value(key);
        const QString text = v.toString();
        bool plain = v.isString() && !text.trimmed().isEmpty() && text.size() <= longestName;
        for (const QChar c : text)
            plain = plain && c.category() != QChar::Other_Control;
        if (!plain) {
            refuse(key, v, rule);
            return QString();
        }
        return text;
    }

    QJsonObject object(const char* key, const QString& what)
    {
        if (!check(key, what))
            return {};
        const QJsonValue v = value(key);
        if (!v.isObject()) {
            refuse(key, v, what);
            return QJsonObject();
        }
        return v.toObject();
    }

    QJsonArray list(const char* key, qsizetype least, qsizetype most, const QString& what)
    {
        const QString rule = least == most
                                 ? QStringLiteral("a list of %1 %2").arg(least).arg(what)
                                 : QStringLiteral("a list of %1 to %2 %3").arg(least).arg(most).arg(what);
        if (!check(key, rule))
            return {};
        const QJsonValue v = value(key);
        if (!v.isArray() || v.toArray().size() < least || v.toArray().size() > most) {
            refuse(key, v, rule);
            return QJsonArray();
        }
        return v.toArray();
    }

    void refuse(const char* key, const QJsonValue& v, const QString& rule)
    {
        if (!failed())
            m_fault = QStringLiteral("The field \"%1\" is %2: it must be %3.")
                          .arg(pathOf(QLatin1String(key)), described(v), rule);
    }

private:
    // Whether the field is there to be read; a missing one is the fault.
    bool check(const char* key, const QString& rule)
    {
        if (failed())
            return false;
        if (!has(key)) {
            m_fault = QStringLiteral("The field \"%1\" is missing: it must be %2.")
                          .arg(pathOf(QLatin1String(key)), rule);
            return false;
        }
        return true;
    }

    QJsonObject m_object;
    QString m_path;
    std::optional<QString>& m_fault;
};

const QString metres = QStringLiteral("metres");
const QString degrees = QStringLiteral("degrees");
const QString kilograms = QStringLiteral("kg");

// An angle range; startMost bounds its start (tilts start at 0: there is no uptilt yet).
model::AngleRange readRange(FieldReader& parent, const char* key, double startMost, double most,
                            std::optional<QString>& fault)
{
    const QJsonObject object =
        parent.object(key, QStringLiteral("an object of start, step and end (degrees)"));
    if (parent.failed())
        return {};
    FieldReader range(object, parent.pathOf(QLatin1String(key)), fault);
    range.onlyKeys({"start", "step", "end"});
    model::AngleRange angles;
    angles.start = range.number("start", 0, startMost, degrees);
    angles.step = range.number("step", 0.01, most, degrees);
    angles.end = range.number("end", angles.start, most, degrees);
    if (range.failed())
        return angles;
    const double steps = (angles.end - angles.start) / angles.step;
    const double whole = model::roundHalfEven(steps);
    if (std::fabs(steps - whole) > 1e-9 * std::max(1.0, steps) || whole > mostAngleSteps)
        range.refuse("end", range.value("end"),
                     QStringLiteral("\"%1\" plus a whole number of \"%2\", at most %3 of them")
                         .arg(range.pathOf(QStringLiteral("start")), range.pathOf(QStringLiteral("step")))
                         .arg(mostAngleSteps));
    return angles;
}

std::optional<model::ResponseCorrection> readResponse(FieldReader& top, std::optional<QString>& fault)
{
    if (!top.has("response"))
        return std::nullopt;
    const QJsonArray bands =
        top.list("response", model::thirdOctaveBandsHz.size(), model::thirdOctaveBandsHz.size(),
                 QStringLiteral("numbers, dB for each third-octave band from 100 to 10000 Hz"));
    model::ResponseCorrection response{};
    for (qsizetype i = 0; i < bands.size() && !top.failed(); ++i) {
        const QJsonValue band = bands.at(i);
        const double lowest = -40;
        const double highest = 20;
        if (!band.isDouble() || !(band.toDouble() >= lowest && band.toDouble() <= highest))
            fault = QStringLiteral(
                        "The field \"response[%1]\" (%2 Hz) is %3: it must be a number from %4 to %5 (dB).")
                        .arg(i)
                        .arg(model::thirdOctaveBandsHz[static_cast<std::size_t>(i)])
                        .arg(described(band), cNumber(lowest), cNumber(highest));
        else
            response[static_cast<std::size_t>(i)] = band.toDouble();
    }
    return response;
}

// front and depth as the file gives them, so that a centre of gravity on the box's edge is not refused for
// the rounding of its single-precision dimensions.
std::optional<model::BoxMass> readMass(FieldReader& top, double front, double depth,
                                       std::optional<QString>& fault)
{
    if (!top.has("mass"))
        return std::nullopt;
    const QJsonObject object =
        top.object("mass", QStringLiteral("an object of weight, centreBehindFront and centreBelowTop"));
    if (top.failed())
        return std::nullopt;
    FieldReader mass(object, QStringLiteral("mass"), fault);
    mass.onlyKeys({"weight", "centreBehindFront", "centreBelowTop"});
    model::BoxMass result;
    result.weight = mass.number("weight", 0.1, 500, kilograms);
    result.centreBehindFront =
        mass.number("centreBehindFront", 0, depth, QStringLiteral("metres, at most the depth"));
    result.centreBelowTop =
        mass.number("centreBelowTop", 0, front, QStringLiteral("metres, at most the front height"));
    return result;
}

std::optional<model::RiggingFrame> readFrame(FieldReader& top, std::optional<QString>& fault)
{
    if (!top.has("frame"))
        return std::nullopt;
    const QJsonObject object = top.object("frame", QStringLiteral("an object describing the rigging frame"));
    if (top.failed())
        return std::nullopt;
    FieldReader frame(object, QStringLiteral("frame"), fault);
    frame.onlyKeys({"weight", "length", "centreFromFront", "centreBelowTop", "pickPoints", "mostBoxes",
                    "minimumSafetyFactor"});
    model::RiggingFrame result;
    result.weight = frame.number("weight", 0, 2000, kilograms);
    result.length = frame.number("length", 0.05, 10, metres);
    result.centreFromFront =
        frame.number("centreFromFront", 0, result.length, QStringLiteral("metres, at most the length"));
    result.centreBelowTop = frame.number("centreBelowTop", 0, 1, metres);
    const QJsonArray points =
        frame.list("pickPoints", 1, mostPickPoints, QStringLiteral("objects of position, wll and mbl"));
    for (qsizetype i = 0; i < points.size() && !frame.failed(); ++i) {
        const QString path = QStringLiteral("frame.pickPoints[%1]").arg(i);
        if (!points.at(i).isObject()) {
            fault = QStringLiteral("The field \"%1\" is %2: it must be an object of position, wll and mbl.")
                        .arg(path, described(points.at(i)));
            break;
        }
        FieldReader point(points.at(i).toObject(), path, fault);
        point.onlyKeys({"position", "wll", "mbl"});
        model::PickPoint pick;
        pick.position =
            point.number("position", 0, result.length, QStringLiteral("metres, at most the length"));
        pick.workingLoadLimit = point.number("wll", 1, 100000, kilograms);
        if (point.has("mbl"))
            pick.minimumBreakingLoad =
                point.number("mbl", pick.workingLoadLimit, 1000000, QStringLiteral("kg, at least the wll"));
        result.pickPoints.push_back(pick);
    }
    result.mostBoxes = frame.whole("mostBoxes", 1, 100, QStringLiteral("boxes"));
    result.minimumSafetyFactor =
        frame.number("minimumSafetyFactor", 1, 20, QStringLiteral("breaking load over load"));
    return result;
}

// The shortest decimal that reads back as the same single-precision value, so that a front height of 0.32
// is written 0.32 and not 0.3199999928474426.
double shortestOf(float value)
{
    char text[32];
    const std::to_chars_result written = std::to_chars(std::begin(text), std::end(text), value);
    *written.ptr = '\0';
    return std::strtod(text, nullptr);
}

QJsonObject rangeObject(const model::AngleRange& range)
{
    return {{QStringLiteral("start"), range.start},
            {QStringLiteral("step"), range.step},
            {QStringLiteral("end"), range.end}};
}

QJsonObject boxTypeObject(const model::BoxType& type)
{
    QJsonObject object{
        {QStringLiteral("version"), boxFileVersion},
        {QStringLiteral("name"), type.name},
        {QStringLiteral("frontHeight"), shortestOf(type.alturacaixa)},
        {QStringLiteral("depth"), shortestOf(type.fonscaixa)},
        {QStringLiteral("rearHeight"), shortestOf(type.alturaposterior)},
        {QStringLiteral("wedgeAngle"), shortestOf(type.anglefalca)},
        {QStringLiteral("splays"), rangeObject(type.splays)},
        {QStringLiteral("tilts"), rangeObject(type.tilts)},
        {QStringLiteral("levelAt1m"), type.levelAt1m()},
        {QStringLiteral("radiatingHeight"), type.radiatingHeight},
    };
    if (type.response) {
        QJsonArray bands;
        for (const double band : *type.response)
            bands.append(band);
        object.insert(QStringLiteral("response"), bands);
    }
    if (type.mass)
        object.insert(QStringLiteral("mass"),
                      QJsonObject{{QStringLiteral("weight"), type.mass->weight},
                                  {QStringLiteral("centreBehindFront"), type.mass->centreBehindFront},
                                  {QStringLiteral("centreBelowTop"), type.mass->centreBelowTop}});
    if (type.frame) {
        const model::RiggingFrame& frame = *type.frame;
        QJsonArray points;
        for (const model::PickPoint& pick : frame.pickPoints) {
            QJsonObject point{{QStringLiteral("position"), pick.position},
                              {QStringLiteral("wll"), pick.workingLoadLimit}};
            if (pick.minimumBreakingLoad)
                point.insert(QStringLiteral("mbl"), *pick.minimumBreakingLoad);
            points.append(point);
        }
        object.insert(QStringLiteral("frame"),
                      QJsonObject{{QStringLiteral("weight"), frame.weight},
                                  {QStringLiteral("length"), frame.length},
                                  {QStringLiteral("centreFromFront"), frame.centreFromFront},
                                  {QStringLiteral("centreBelowTop"), frame.centreBelowTop},
                                  {QStringLiteral("pickPoints"), points},
                                  {QStringLiteral("mostBoxes"), frame.mostBoxes},
                                  {QStringLiteral("minimumSafetyFactor"), frame.minimumSafetyFactor}});
    }
    return object;
}

// Where the parser stopped in a JSON text: the field it was reading, as a path ("frame.pickPoints[2].wll";
// empty outside every object), and where that field's value begins.
struct JsonPlace
{
    QStringList path;
    qsizetype valueStart = -1;
};

// Walks the text up to the offset as the parser did, keeping the path of the value being read. The text is
// valid JSON up to the offset (the parser got that far), so only strings and the structure need reading.
JsonPlace placeAt(const QByteArray& json, qsizetype offset)
{
    struct Level
    {
        bool list;
        int index;
        QString key;
    };
    std::vector<Level> levels;
    JsonPlace place;
    QString lastString;
    const qsizetype end = std::min(offset, json.size());
    for (qsizetype i = 0; i < end; ++i) {
        const char c = json.at(i);
        if (c == '"') {
            const qsizetype start = ++i;
            while (i < end && json.at(i) != '"')
                i += json.at(i) == '\\' ? 2 : 1;
            lastString = QString::fromUtf8(json.mid(start, i - start));
        } else if (c == '{' || c == '[') {
            levels.push_back({c == '[', 0, QString()});
            place.valueStart = c == '[' ? i + 1 : -1;
        } else if ((c == '}' || c == ']') && !levels.empty()) {
            levels.pop_back();
        } else if (c == ':' && !levels.empty()) {
            levels.back().key = lastString;
            place.valueStart = i + 1;
        } else if (c == ',' && !levels.empty() && levels.back().list) {
            ++levels.back().index;
            place.valueStart = i + 1;
        } else if (c == ',' && !levels.empty()) {
            levels.back().key.clear();
        }
    }
    // A box file nests four deep at most (the frame's pick points' fields); deeper, a path only counts the
    // nesting.
    for (std::size_t depth = 0; depth < levels.size() && depth < 4; ++depth) {
        const Level& level = levels[depth];
        if (level.list && place.path.isEmpty())
            place.path << QStringLiteral("[%1]").arg(level.index);
        else if (level.list)
            place.path.back() += QStringLiteral("[%1]").arg(level.index);
        else if (!level.key.isEmpty())
            place.path << level.key;
    }
    while (place.valueStart >= 0 && place.valueStart < json.size() &&
           QByteArrayView(" \t\r\n").contains(json.at(place.valueStart)))
        ++place.valueStart;
    return place;
}

// The parser's refusal in words. Nesting too deep for it names the field that nests, which the offset alone,
// a thousand brackets in, hardly shows.
QString notJson(const QByteArray& json, const QJsonParseError& error)
{
    const QStringList path =
        error.error == QJsonParseError::DeepNesting ? placeAt(json, error.offset).path : QStringList();
    const QString field =
        path.isEmpty() ? QString() : QStringLiteral(" in the field \"%1\"").arg(path.join(QLatin1Char('.')));
    return QStringLiteral("The box type is not JSON: %1 at character %2%3.")
        .arg(error.errorString())
        .arg(error.offset)
        .arg(field);
}

// JSON has no NaN, no Infinity and no number beyond a double's range, and a file that writes one is refused
// as not JSON. Read with each such literal as a text in its place, the file says which field it stands in and
// what that field must be, which is the message the user can act on. Up to a few literals are replaced; a
// file with more keeps the parser's own refusal.
bool readWithLiteralsAsTexts(QByteArray json, QJsonParseError error, QJsonDocument& document)
{
    for (int round = 0; round < 8 && (error.error == QJsonParseError::IllegalNumber ||
                                      error.error == QJsonParseError::IllegalValue);
         ++round) {
        const qsizetype start = placeAt(json, error.offset).valueStart;
        if (start < 0)
            return false;
        qsizetype end = start;
        while (end < json.size() && !QByteArrayView(",]} \t\r\n\"").contains(json.at(end)))
            ++end;
        if (end == start || end - start > 40)
            return false;
        json.replace(start, end - start, '"' + json.mid(start, end - start) + '"');
        document = QJsonDocument::fromJson(json, &error);
    }
    return error.error == QJsonParseError::NoError;
}

} // namespace

Result<model::BoxType> readBoxType(const QByteArray& json)
{
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    const bool literals =
        parseError.error != QJsonParseError::NoError && readWithLiteralsAsTexts(json, parseError, document);
    if (parseError.error != QJsonParseError::NoError && !literals)
        return Status::failure(notJson(json, parseError));
    if (!document.isObject())
        return Status::failure(QStringLiteral("The box type is not a JSON object."));

    std::optional<QString> fault;
    FieldReader top(document.object(), QString(), fault);
    top.onlyKeys({"version", "name", "frontHeight", "depth", "rearHeight", "wedgeAngle", "splays", "tilts",
                  "levelAt1m", "radiatingHeight", "response", "mass", "frame"});
    top.whole("version", boxFileVersion, boxFileVersion,
              QStringLiteral("the box file version this program reads"));
    model::BoxType type;
    type.name = top.name("name");
    const double front = top.number("frontHeight", 0.05, 1.5, metres);
    type.alturacaixa = model::toSingle(front);
    const double depth = top.number("depth", 0.05, 2, metres);
    type.fonscaixa = model::toSingle(depth);
    type.alturaposterior = model::toSingle(
        top.number("rearHeight", 0.01, front, QStringLiteral("metres, at most the front height")));
    type.anglefalca = model::toSingle(top.number("wedgeAngle", 0, 15, degrees));
    if (!top.failed())
        type.splays = readRange(top, "splays", 30, 30, fault);
    if (!top.failed())
        type.tilts = readRange(top, "tilts", 0, 90, fault);
    // Within 80..160 dB the difference from 100 dB is exact, so the level reads back as it was written.
    type.levelAbove100 = top.number("levelAt1m", 80, 160, QStringLiteral("dB")) - 100;
    type.radiatingHeight =
        top.number("radiatingHeight", 0.01, front, QStringLiteral("metres, at most the front height"));
    if (!top.failed())
        type.response = readResponse(top, fault);
    if (!top.failed())
        type.mass = readMass(top, front, depth, fault);
    if (!top.failed())
        type.frame = readFrame(top, fault);
    if (fault)
        return Status::failure(*fault);
    // Every literal JSON lacks stood where a text is taken: the file is still not JSON.
    if (literals)
        return Status::failure(notJson(json, parseError));
    return type;
}

QByteArray boxFileText(const model::BoxType& type)
{
    return QJsonDocument(boxTypeObject(type)).toJson(QJsonDocument::Indented);
}

QByteArray compactBoxType(const model::BoxType& type)
{
    const QString text = QString::fromUtf8(QJsonDocument(boxTypeObject(type)).toJson(QJsonDocument::Compact));
    // Outside ASCII only the texts inside strings can hold a character, where an escape means the same.
    QByteArray ascii;
    ascii.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            ascii += static_cast<char>(c.unicode());
        else
            ascii += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toLatin1();
    }
    return ascii;
}

Result<model::BoxType> loadBoxFile(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        return Status::failure(QStringLiteral("%1: The file does not exist").arg(shown));
    const Result<QByteArray> content =
        readInputFile(path, maximumBoxFileBytes, QStringLiteral("The file is too large to be a box file"));
    if (!content)
        return content.status();
    const Result<model::BoxType> type = readBoxType(content.value());
    if (!type)
        return Status::failure(QStringLiteral("%1: %2").arg(shown, type.description()));
    return type;
}

std::vector<FolderBoxFile> loadBoxFolder(const QString& folder)
{
    std::vector<FolderBoxFile> files;
    const QFileInfoList entries =
        QDir(folder).entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& entry : entries)
        files.push_back({entry.filePath(), loadBoxFile(entry.filePath())});
    return files;
}

Status saveBoxFile(const QString& path, const model::BoxType& type)
{
    return writeOutputFile(path, boxFileText(type));
}

} // namespace io
