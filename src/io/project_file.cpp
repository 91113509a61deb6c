#include "io/project_file.h"

#include "io/ini_store.h"
#include "model/locale_number.h"

#include <QDir>
#include <QFileInfo>

namespace io {

namespace {

QStringList makeProjectKeys()
{
    QStringList keys;
    for (int n = 1; n <= 13; ++n)
        keys << QStringLiteral("Text%1").arg(n);
    keys << QStringLiteral("Text15") << QStringLiteral("Text16") << QStringLiteral("Text14");
    keys << QStringLiteral("numcaixes") << QStringLiteral("numzones");
    for (const QString& prefix :
         {QStringLiteral("angle"), QStringLiteral("box"), QStringLiteral("LastAngle")})
        for (int n = 1; n <= 16; ++n)
            keys << prefix + QString::number(n);
    return keys;
}

// The field numbers in the order of the file's first 16 keys.
constexpr int textKeyFields[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 14};

Status notANumber(const QString& key)
{
    return Status::failure(QStringLiteral("%1 is not a number").arg(key));
}

} // namespace

QString projectSection()
{
    return QStringLiteral("Default");
}

const QStringList& projectKeys()
{
    static const QStringList keys = makeProjectKeys();
    return keys;
}

std::vector<ProjectEntry> projectEntries(const model::ArrayDesign& design, const model::Module1& module1,
                                         const QLocale& locale)
{
    const QStringList& keys = projectKeys();
    std::vector<ProjectEntry> entries;
    entries.reserve(static_cast<std::size_t>(keys.size()));
    auto add = [&](const QString& value) { entries.push_back({keys.at(qsizetype(entries.size())), value}); };
    for (const int n : textKeyFields)
        add(design.text(n));
    add(design.boxCountText);
    add(design.areaCountText);
    for (int k = 1; k <= 16; ++k)
        add(design.angleTexts(k));
    for (int k = 1; k <= 16; ++k)
        add(module1.anglescaixes(k).text(locale));
    for (int k = 1; k <= 16; ++k)
        add(model::formatGeneral(module1.LastAngle(k), locale));
    return entries;
}

Result<QByteArray> writeProject(const QByteArray& existing, const model::ArrayDesign& design,
                                const model::Module1& module1, const QLocale& locale)
{
    const std::vector<ProjectEntry> entries = projectEntries(design, module1, locale);
    for (const ProjectEntry& entry : entries)
        if (const Status check = checkIniEntry(projectSection(), entry.key, entry.value); !check)
            return check;
    QByteArray content = existing;
    for (const ProjectEntry& entry : entries)
        content = writeIniKey(content, projectSection(), entry.key, entry.value);
    return content;
}

Status saveProject(const QString& path, const model::ArrayDesign& design, const model::Module1& module1,
                   const QLocale& locale)
{
    const Result<QByteArray> existing = readIniFile(path);
    if (!existing)
        return existing.status();
    const Result<QByteArray> content = writeProject(existing.value(), design, module1, locale);
    if (!content)
        return content.status();
    return replaceIniFile(path, content.value());
}

void ProjectContents::applyTo(model::ArrayDesign& design, model::Module1& module1) const
{
    for (int n = 1; n <= 16; ++n)
        design.text(n) = texts(n);
    design.boxCountText = boxCountText;
    design.areaCountText = areaCountText;
    for (int k = 1; k <= 16; ++k) {
        design.angleTexts(k) = angleTexts(k);
        module1.anglescaixes(k) = anglescaixes(k);
        module1.LastAngle(k) = LastAngle(k);
    }
}

Result<ProjectContents> readProject(const QByteArray& content, const QLocale& locale)
{
    const QStringList& keys = projectKeys();
    const QStringList values = readIniKeys(content, projectSection(), keys);
    qsizetype next = 0;
    auto read = [&] { return values.at(next++); };
    auto isNumber = [&](const QString& text) { return model::parseNumber(text, locale).has_value(); };

    ProjectContents project;
    for (const int n : textKeyFields) {
        project.texts(n) = read();
        if (n <= 13 && !isNumber(project.texts(n)))
            return notANumber(keys.at(next - 1));
    }

    project.boxCountText = read();
    const std::optional<qint16> boxes = model::parseInt16(project.boxCountText, locale);
    if (!boxes || *boxes < 1 || *boxes > 16)
        return Status::failure(QStringLiteral("numcaixes is not a number of boxes from 1 to 16"));
    project.boxCount = *boxes;

    project.areaCountText = read();
    const std::optional<qint16> areas = model::parseInt16(project.areaCountText, locale);
    if (!areas || *areas < 1 || *areas > 3)
        return Status::failure(QStringLiteral("numzones is not a number of areas from 1 to 3"));
    project.areaCount = *areas;

    for (int k = 1; k <= 16; ++k) {
        project.angleTexts(k) = read();
        if (!isNumber(project.angleTexts(k)))
            return notANumber(keys.at(next - 1));
    }
    for (int k = 1; k <= 16; ++k) {
        project.anglescaixes(k) = read();
        if (!isNumber(project.anglescaixes(k)))
            return notANumber(keys.at(next - 1));
    }
    for (int k = 1; k <= 16; ++k) {
        const std::optional<float> angle = model::parseSingle(read(), locale);
        if (!angle)
            return notANumber(keys.at(next - 1));
        project.LastAngle(k) = *angle;
    }
    return project;
}

Result<ProjectContents> loadProject(const QString& path, const QLocale& locale)
{
    if (!QFileInfo::exists(path))
        return Status::failure(
            QStringLiteral("%1: The file does not exist").arg(QDir::toNativeSeparators(path)));
    const Result<QByteArray> content = readIniFile(path);
    if (!content)
        return content.status();
    return readProject(content.value(), locale);
}

} // namespace io
