#include "io/ini_store.h"

#include "io/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace io {

namespace {

const QByteArray lineBreak = QByteArrayLiteral("\r\n");
const QByteArray threeBreaks = QByteArrayLiteral("\r\n\r\n\r\n");
const QByteArray twoBreaks = QByteArrayLiteral("\r\n\r\n");

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Codes 0 to 13: CR, LF, tab and the other control characters the tidying drops at the file's ends.
bool isTidiedAway(char c)
{
    return static_cast<unsigned char>(c) <= 13;
}

// The index of the first "[" at or after `from` that begins a line, or the end of the text: a section ends
// only at a header. A "[" inside a line (a value such as "Hall [B]") ends nothing.
qsizetype sectionEnd(const QByteArray& text, qsizetype from)
{
    for (qsizetype i = text.indexOf('[', from); i >= 0; i = text.indexOf('[', i + 1))
        if (i > 0 && isLineBreak(text.at(i - 1)))
            return i;
    return text.size();
}

void tidy(QByteArray& text)
{
    // The line break put in front of the text so that a header on the first line is found like any other.
    text.remove(0, 1);
    while (text.contains(threeBreaks))
        text.replace(threeBreaks, twoBreaks);
    qsizetype end = text.size();
    while (end > 0 && isTidiedAway(text.at(end - 1)))
        --end;
    text.truncate(end);
    qsizetype start = 0;
    while (start < text.size() && isTidiedAway(text.at(start)))
        ++start;
    text.remove(0, start);
}

QString fileError(const QString& path, const QString& error)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), error);
}

// Whether the user may change the file. Permission bits are honoured even where the process could override
// them (an administrator's account): a file the user marked read-only must stay as it is.
bool isWritableFile(const QFileInfo& info)
{
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite);
}

} // namespace

QByteArray writeIniKey(const QByteArray& content, const QString& section, const QString& key,
                       const QString& value)
{
    const QByteArray sectionBytes = toWindows1252(section);
    const QByteArray keyLine = toWindows1252(key) + '=' + toWindows1252(value);
    // The file's text behind a line break; the rules' closing "[]" is the end of this text.
    const QByteArray text = lineBreak + content;
    const QByteArray lowered = toLowerWindows1252(text);
    const QByteArray header = "\r\n[" + toLowerWindows1252(sectionBytes) + "]\r";
    const QByteArray keyStart = '\n' + toLowerWindows1252(toWindows1252(key)) + '=';

    QByteArray result;
    const qsizetype p = lowered.indexOf(header);
    if (p < 0) {
        result = text + twoBreaks + '[' + sectionBytes + ']' + lineBreak + keyLine;
    } else {
        // The header's CR is normally followed by its LF; a header ended by a CR alone ends there, so the
        // first character of the next line is not taken for part of the header line.
        const qsizetype afterHeaderCr = p + header.size();
        const qsizetype headerEnd =
            afterHeaderCr + (afterHeaderCr < text.size() && text.at(afterHeaderCr) == '\n' ? 1 : 0);
        const qsizetype s = sectionEnd(lowered, afterHeaderCr);
        const qsizetype k = lowered.indexOf(keyStart, p);
        if (k < 0 || k > s) {
            result = text.left(headerEnd) + keyLine + lineBreak + text.mid(headerEnd);
        } else {
            // The key's line is replaced whole, up to its CR or, on a last line without a break, to the end.
            qsizetype e = text.indexOf('\r', k);
            if (e < 0)
                e = text.size();
            result = text.left(k + 1) + keyLine + text.mid(e);
        }
    }
    tidy(result);
    return result + lineBreak;
}

QString readIniKey(const QByteArray& content, const QString& section, const QString& key)
{
    const QByteArray lowered = toLowerWindows1252(content);
    const QByteArray header = '[' + toLowerWindows1252(toWindows1252(section)) + ']';
    const QByteArray prefix = toLowerWindows1252(toWindows1252(key)) + '=';
    bool inside = false;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\r', start);
        if (end < 0)
            end = content.size();
        const QByteArrayView line = QByteArrayView(lowered).sliced(start, end - start);
        const bool isHeaderLine = line.startsWith('[');
        if (isHeaderLine)
            inside = line == QByteArrayView(header);
        else if (inside && line.startsWith(QByteArrayView(prefix)))
            return fromWindows1252(content.mid(start + prefix.size(), line.size() - prefix.size()));
        start = end + 1;
        if (start < content.size() && content.at(start) == '\n')
            ++start;
    }
    return QString();
}

Status checkIniEntry(const QString& section, const QString& key, const QString& value)
{
    auto hasLineBreak = [](const QString& text) {
        return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    };
    if (hasLineBreak(section))
        return Status::failure(QStringLiteral("The section name \"%1\" holds a line break").arg(section));
    if (hasLineBreak(key))
        return Status::failure(QStringLiteral("The key \"%1\" holds a line break").arg(key));
    if (hasLineBreak(value))
        return Status::failure(QStringLiteral("The value of %1 holds a line break").arg(key));
    return Status::success();
}

Result<QByteArray> readIniFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QByteArray();
    if (info.isDir())
        return Status::failure(fileError(path, QStringLiteral("This is a folder, not a file")));
    if (!info.isFile())
        return Status::failure(fileError(path, QStringLiteral("This is not an ordinary file")));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(fileError(path, file.errorString()));
    QByteArray content = file.read(maximumIniFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return Status::failure(fileError(path, file.errorString()));
    if (content.size() > maximumIniFileBytes)
        return Status::failure(fileError(path, QStringLiteral("The file is too large to be a project file")));
    return content;
}

Status replaceIniFile(const QString& path, const QByteArray& content)
{
    const QFileInfo info(path);
    if (info.isDir())
        return Status::failure(fileError(path, QStringLiteral("This is a folder, not a file")));
    if (info.exists() && !isWritableFile(info))
        return Status::failure(fileError(path, QStringLiteral("The file is read-only")));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(fileError(path, file.errorString()));
    if (file.write(content) != content.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return Status::failure(fileError(path, error));
    }
    if (!file.commit())
        return Status::failure(fileError(path, file.errorString()));
    return Status::success();
}

Status EscriureINI(const QString& path, const QString& section, const QString& key, const QString& value)
{
    if (const Status entry = checkIniEntry(section, key, value); !entry)
        return entry;
    const Result<QByteArray> content = readIniFile(path);
    if (!content)
        return content.status();
    return replaceIniFile(path, writeIniKey(content.value(), section, key, value));
}

Result<QString> LlegirINI(const QString& path, const QString& section, const QString& key)
{
    const Result<QByteArray> content = readIniFile(path);
    if (!content)
        return content.status();
    return readIniKey(content.value(), section, key);
}

} // namespace io
