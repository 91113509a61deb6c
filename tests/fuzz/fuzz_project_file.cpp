#include "fuzz_project_file.h"

#include "fuzz_rule.h"
#include "io/ini_store.h"
#include "io/project_file.h"
#include "io/windows1252.h"
#include "model/box_drive.h"
#include "model/design.h"
#include "model/locale_number.h"

#include <QByteArray>
#include <QLocale>

#include <cmath>
#include <optional>

namespace {

// What every write leaves, whatever the file held before.
void checkWritten(const QByteArray& before, const QByteArray& after, const QByteArray& added)
{
    require(after.endsWith("\r\n"), "a written file ends with CR LF");
    require(!after.contains("\r\n\r\n\r\n"), "a written file has no two empty lines in a row");
    require(after.size() >= 3 && static_cast<unsigned char>(after.at(0)) > 13, "no empty line at the start");
    require(static_cast<unsigned char>(after.at(after.size() - 3)) > 13, "no empty line at the end");
    // Header, key, value and at most three line breaks more than before.
    require(after.size() <= before.size() + added.size() + 16, "a write adds no more than its own line");
}

// The rules written out as plainly as they read, with the lowered copy, the closing "[]" and the repeated
// replacement of three CR LF by two: the store must give the same bytes and the same values.
QByteArray referenceWrite(const QByteArray& content, const QString& section, const QString& key,
                          const QString& value)
{
    const QByteArray sectionBytes = io::toWindows1252(section);
    const QByteArray keyLine = io::toWindows1252(key) + '=' + io::toWindows1252(value);
    const QByteArray w = "\r\n" + content + "[]";
    const QByteArray l = io::toLowerWindows1252(w);
    const QByteArray h = "\r\n[" + io::toLowerWindows1252(sectionBytes) + "]\r";
    const QByteArray k = '\n' + io::toLowerWindows1252(io::toWindows1252(key)) + '=';
    const qsizetype p = l.indexOf(h);
    QByteArray result;
    if (p < 0) {
        result = w.chopped(2) + "\r\n\r\n[" + sectionBytes + "]\r\n" + keyLine;
    } else {
        const qsizetype q = p + h.size();
        const qsizetype headerEnd = w.at(q) == '\n' ? q + 1 : q;
        qsizetype s = w.size() - 2;
        for (qsizetype i = q; i < w.size() - 2; ++i)
            if (l.at(i) == '[' && (l.at(i - 1) == '\r' || l.at(i - 1) == '\n')) {
                s = i;
                break;
            }
        const qsizetype found = l.indexOf(k, p);
        if (found < 0 || found > s) {
            result = w.left(headerEnd) + keyLine + "\r\n" + w.mid(headerEnd).chopped(2);
        } else {
            const QByteArray b = w.chopped(2);
            qsizetype e = b.indexOf('\r', found);
            if (e < 0)
                e = b.size();
            result = b.left(found + 1) + keyLine + b.mid(e);
        }
    }
    result.remove(0, 1);
    while (result.contains("\r\n\r\n\r\n"))
        result.replace("\r\n\r\n\r\n", "\r\n\r\n");
    while (!result.isEmpty() && static_cast<unsigned char>(result.back()) <= 13)
        result.chop(1);
    while (!result.isEmpty() && static_cast<unsigned char>(result.front()) <= 13)
        result.remove(0, 1);
    return result + "\r\n";
}

// The key's value on the first line that holds it in the section; none when no line does.
std::optional<QString> referenceFind(const QByteArray& content, const QString& section, const QString& key)
{
    const QByteArray header = '[' + io::toLowerWindows1252(io::toWindows1252(section)) + ']';
    const QByteArray prefix = io::toLowerWindows1252(io::toWindows1252(key)) + '=';
    bool inside = false;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\r', start);
        if (end < 0)
            end = content.size();
        const QByteArray line = content.mid(start, end - start);
        const QByteArray lowered = io::toLowerWindows1252(line);
        if (lowered.startsWith('['))
            inside = false;
        if (lowered == header)
            inside = true;
        if (!lowered.startsWith('[') && inside && lowered.startsWith(prefix))
            return io::fromWindows1252(line.mid(prefix.size()));
        start = end + 1;
        if (start < content.size() && content.at(start) == '\n')
            ++start;
    }
    return std::nullopt;
}

QString referenceRead(const QByteArray& content, const QString& section, const QString& key)
{
    return referenceFind(content, section, key).value_or(QString());
}

QString trailingControlsRemoved(QString text)
{
    while (!text.isEmpty() && text.back().unicode() <= 13)
        text.chop(1);
    return text;
}

// A file that loads must save and load again to the same design: the values it holds survive the rules
// of the writer, except that the file's last line (Text1) loses trailing control characters to the tidying.
void checkRoundTrip(const io::ProjectContents& first, const QLocale& locale)
{
    model::Design design;
    model::DesignFigures figures;
    first.applyTo(design, locale);
    // Text14 is the redraw's figure, which a load leaves to the redraw; the file's own text is kept here.
    figures.inclinaciomax = first.texts(14);
    const io::Result<QByteArray> saved = io::writeProject({}, design, figures, locale);
    if (!saved) {
        require(saved.description().contains(QLatin1String("line break")), "only line breaks refuse a save");
        return;
    }
    const io::Result<io::ProjectContents> again = io::readProject(saved.value(), locale);
    require(again.ok(), "a saved design loads");
    const io::ProjectContents& second = again.value();
    require(trailingControlsRemoved(second.texts(1)) == trailingControlsRemoved(first.texts(1)),
            "Text1 survives");
    for (int n = 2; n <= 16; ++n)
        require(second.texts(n) == first.texts(n), "field texts survive");
    require(second.boxCountText == first.boxCountText && second.boxCount == first.boxCount,
            "box count survives");
    require(second.areaCountText == first.areaCountText && second.areaCount == first.areaCount,
            "area count survives");
    for (int k = 1; k <= 16; ++k) {
        require(second.angleTexts(k) == first.angleTexts(k), "angle texts survive");
        require(second.anglescaixes(k) == first.anglescaixes(k), "inclinations survive");
        // Saved with seven significant digits.
        const float a = first.LastAngle(k);
        const float b = second.LastAngle(k);
        require(std::fabs(a - b) <= 1e-6f * std::fmax(std::fabs(a), 1e-30f), "last angles survive");
    }
    // The option keys and the box type, which follow the 66 keys, come back as they were read.
    const model::MapOptions& x = first.mapOptions;
    const model::MapOptions& y = second.mapOptions;
    require(x.style == y.style && x.palette == y.palette && x.levels.has_value() == y.levels.has_value() &&
                x.air == y.air && x.levelModel == y.levelModel,
            "map options survive");
    require(x.levelModel != model::MapModel::BoxByBox || x.frequencies == y.frequencies,
            "frequencies per band survive");
    // Saved with seven significant digits, as the last angles.
    auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-6f * std::fmax(std::fabs(a), 1e-30f); };
    require(near(x.earHeight, y.earHeight), "the ear height survives");
    require(!x.air || (near(x.celsius, y.celsius) && near(x.humidity, y.humidity)), "the air survives");
    require(second.box == first.box, "the box type survives");
    // Saved with fifteen significant digits, within their ranges.
    auto close = [](double a, double b) {
        return std::fabs(a - b) <= 1e-14 * std::fmax(std::fabs(a), 1e-300);
    };
    for (int k = 1; k <= 16; ++k) {
        const model::BoxDrive& a = first.drives(k);
        const model::BoxDrive& b = second.drives(k);
        require(a.gain >= model::lowestGain && a.gain <= model::highestGain && a.delay >= 0 &&
                    a.delay <= model::highestDelay,
                "a loaded drive lies within its ranges");
        require(close(a.gain, b.gain) && close(a.delay, b.delay) && a.inverted == b.inverted,
                "the boxes' drives survive");
    }
    require(second.probes.size() == first.probes.size(), "the probes survive");
    for (std::size_t i = 0; i < first.probes.size() && i < second.probes.size(); ++i) {
        const model::Probe& a = first.probes[i];
        const model::Probe& b = second.probes[i];
        require(a.name == b.name && close(a.x, b.x) && close(a.y, b.y), "each probe survives");
    }
}

} // namespace

int fuzzProjectFile(const std::uint8_t* data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString section = QStringLiteral("Default");
    const QStringList& keys = io::projectKeys();

    // Each key read on its own by the plain rules is slow under the fuzzer's instrumentation: a few keys,
    // among them one chosen by the input, stand for all.
    const QStringList values = io::readIniKeys(content, section, keys);
    for (const qsizetype i : {qsizetype(0), qsizetype(16), qsizetype(65), qsizetype(size % 66)})
        require(values.at(i) == referenceRead(content, section, keys.at(i)), "reading all keys at once");

    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Spanish, QLocale::Spain)}) {
        const io::Result<io::ProjectContents> project = io::readProject(content, locale);
        if (project) {
            require(project.value().boxCount >= 1 && project.value().boxCount <= 16, "box count in range");
            require(project.value().areaCount >= 1 && project.value().areaCount <= 3, "area count in range");
            checkRoundTrip(project.value(), locale);
        }
    }

    // A key and a value taken from the input itself, so the fuzzer steers them too.
    const qsizetype firstBreak = content.indexOf('\n');
    const QString key =
        io::fromWindows1252(content.left(firstBreak < 0 ? 24 : qMin<qsizetype>(firstBreak, 24)));
    const QString value = io::fromWindows1252(content.right(16));
    const QString tableKey = keys.at(static_cast<qsizetype>(size % static_cast<std::size_t>(keys.size())));
    for (const auto& [writeSection, writeKey, writeValue] :
         {std::tuple{section, tableKey, value}, std::tuple{section, key, QStringLiteral("1")},
          std::tuple{key, tableKey, QString()}}) {
        const QByteArray after = io::writeIniKey(content, writeSection, writeKey, writeValue);
        checkWritten(content, after,
                     io::toWindows1252(writeSection) + io::toWindows1252(writeKey) +
                         io::toWindows1252(writeValue));
        (void)io::readIniKey(after, writeSection, writeKey);
    }

    model::Design design;
    const io::Result<QByteArray> saved = io::writeProject(content, design, {}, QLocale::c());
    require(saved.ok(), "a plain design saves over any file");
    QByteArray oneByOne = content;
    for (const io::ProjectEntry& entry : io::projectEntries(design, {}, QLocale::c()))
        oneByOne = referenceWrite(oneByOne, section, entry.key, entry.value);
    // A plain design holds every option and every box's drive at its default and no probe: the keys of
    // those the file holds, as a load reads it, are taken out; a line a load does not read stays, as any
    // other does. The classic box's key goes in any case.
    QStringList defaultKeys = io::mapOptionKeys();
    for (const char* drive : {"Gain%1", "Delay%1", "Polarity%1"})
        for (int k = 1; k <= 16; ++k)
            defaultKeys << QString::fromLatin1(drive).arg(k);
    for (int k = 1; k <= model::mostProbes; ++k)
        defaultKeys << QStringLiteral("Probe%1").arg(k);
    const QByteArray written = oneByOne;
    for (const QString& key : defaultKeys)
        if (referenceFind(written, section, key))
            oneByOne = io::removeIniKey(oneByOne, section, key);
    oneByOne = io::removeIniKey(oneByOne, section, io::boxTypeKey());
    require(saved.value() == oneByOne, "a save is the 66 writes one by one");
    require(saved.value().endsWith("\r\n") && !saved.value().contains("\r\n\r\n\r\n"),
            "a saved file is tidy");
    return 0;
}
