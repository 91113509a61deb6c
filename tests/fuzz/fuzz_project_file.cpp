#include "fuzz_project_file.h"

#include "io/ini_store.h"
#include "io/project_file.h"
#include "io/windows1252.h"
#include "model/array_design.h"
#include "model/locale_number.h"

#include <QByteArray>
#include <QLocale>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool holds, const char* rule)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", rule);
        std::abort();
    }
}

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
    model::ArrayDesign design;
    model::Module1 module1;
    first.applyTo(design, module1);
    const io::Result<QByteArray> saved = io::writeProject({}, design, module1, locale);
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
}

} // namespace

int fuzzProjectFile(const std::uint8_t* data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString section = QStringLiteral("Default");
    const QStringList& keys = io::projectKeys();

    for (const QString& key : keys)
        (void)io::readIniKey(content, section, key);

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

    model::ArrayDesign design;
    model::Module1 module1;
    const io::Result<QByteArray> saved = io::writeProject(content, design, module1, QLocale::c());
    require(saved.ok(), "a plain design saves over any file");
    require(saved.value().endsWith("\r\n") && !saved.value().contains("\r\n\r\n\r\n"),
            "a saved file is tidy");
    return 0;
}
