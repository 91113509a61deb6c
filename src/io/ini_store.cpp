#include "io/ini_store.h"

#include "io/output_file.h"
#include "io/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace io {

namespace {

const QByteArray lineBreak = QByteArrayLiteral("\r\n");

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Codes 0 to 13: CR, LF, tab and the other control characters the tidying drops at the file's ends.
bool isTidiedAway(char c)
{
    return static_cast<unsigned char>(c) <= 13;
}

// Whether `text` holds `lowered` at `at` when its letters are lowered.
bool matchesLowered(const QByteArray& text, qsizetype at, const QByteArray& lowered)
{
    if (at < 0 || at + lowered.size() > text.size())
        return false;
    for (qsizetype i = 0; i < lowered.size(); ++i)
        if (toLowerWindows1252(text.at(at + i)) != lowered.at(i))
            return false;
    return true;
}

// The first index at or after `from` where the text, lowered, holds the pattern; -1 when nowhere. The
// pattern begins with a line break, which lowering leaves alone, so the search can skip to each one.
qsizetype indexOfLowered(const QByteArray& text, const QByteArray& pattern, qsizetype from)
{
    for (qsizetype i = text.indexOf(pattern.at(0), from); i >= 0; i = text.indexOf(pattern.at(0), i + 1))
        if (matchesLowered(text, i, pattern))
            return i;
    return -1;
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

// Shrinks every run of three or more CR LF to two. The same as replacing three CR LF by two until none are
// left: a CR LF pair cannot overlap another, so the runs never merge and each shrinks on its own to two.
void shrinkEmptyLineRuns(QByteArray& text)
{
    const qsizetype size = text.size();
    char* const data = text.data();
    qsizetype in = 0;
    qsizetype out = 0;
    auto keep = [&](qsizetype count) {
        if (out != in)
            std::memmove(data + out, data + in, static_cast<std::size_t>(count));
        out += count;
    };
    while (in < size) {
        const void* cr = std::memchr(data + in, '\r', static_cast<std::size_t>(size - in));
        const qsizetype next = cr ? static_cast<const char*>(cr) - data : size;
        keep(next - in);
        in = next;
        if (in == size)
            break;
        qsizetype runEnd = in;
        while (runEnd + 1 < size && data[runEnd] == '\r' && data[runEnd + 1] == '\n')
            runEnd += 2;
        if (runEnd == in) { // a CR alone
            keep(1);
            in += 1;
        } else {
            keep(qMin<qsizetype>(runEnd - in, 4));
            in = runEnd;
        }
    }
    text.truncate(out);
}

void tidy(QByteArray& text)
{
    // The line break put in front of the text so that a header on the first line is found like any other.
    text.remove(0, 1);
    shrinkEmptyLineRuns(text);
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

// Calls `line(start, end)` for each line of the content, a line ending at CR or CR LF, until it returns
// false.
template <typename LineHandler> void forEachLine(const QByteArray& content, LineHandler line)
{
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\r', start);
        if (end < 0)
            end = content.size();
        if (!line(start, end))
            return;
        start = end + 1;
        if (start < content.size() && content.at(start) == '\n')
            ++start;
    }
}

} // namespace

QByteArray writeIniKey(const QByteArray& content, const QString& section, const QString& key,
                       const QString& value)
{
    const QByteArray sectionBytes = toWindows1252(section);
    const QByteArray keyBytes = toWindows1252(key);
    const QByteArray valueBytes = toWindows1252(value);
    // The file's text behind a line break; the rules' closing "[]" is the end of this text.
    const QByteArray text = lineBreak + content;
    const QByteArray header = "\r\n[" + toLowerWindows1252(sectionBytes) + "]\r";
    const QByteArray keyStart = '\n' + toLowerWindows1252(keyBytes) + '=';

    QByteArray result;
    result.reserve(text.size() + sectionBytes.size() + keyBytes.size() + valueBytes.size() + 16);
    auto appendKeyLine = [&] { result.append(keyBytes).append('=').append(valueBytes); };
    const qsizetype p = indexOfLowered(text, header, 0);
    if (p < 0) {
        result.append(text).append("\r\n\r\n[").append(sectionBytes).append(']').append(lineBreak);
        appendKeyLine();
    } else {
        // The header's CR is normally followed by its LF; a header ended by a CR alone ends there, so the
        // first character of the next line is not taken for part of the header line.
        const qsizetype afterHeaderCr = p + header.size();
        const qsizetype headerEnd =
            afterHeaderCr + (afterHeaderCr < text.size() && text.at(afterHeaderCr) == '\n' ? 1 : 0);
        const qsizetype s = sectionEnd(text, afterHeaderCr);
        const qsizetype k = indexOfLowered(text, keyStart, p);
        if (k < 0 || k > s) {
            result.append(QByteArrayView(text).first(headerEnd));
            appendKeyLine();
            result.append(lineBreak).append(QByteArrayView(text).sliced(headerEnd));
        } else {
            // The key's line is replaced whole, up to its CR or, on a last line without a break, to the end.
            qsizetype e = text.indexOf('\r', k);
            if (e < 0)
                e = text.size();
            result.append(QByteArrayView(text).first(k + 1));
            appendKeyLine();
            result.append(QByteArrayView(text).sliced(e));
        }
    }
    tidy(result);
    return result.append(lineBreak);
}

QByteArray removeIniKey(const QByteArray& content, const QString& section, const QString& key)
{
    const QByteArray header = "\r\n[" + toLowerWindows1252(toWindows1252(section)) + "]\r";
    const QByteArray keyStart = '\n' + toLowerWindows1252(toWindows1252(key)) + '=';
    QByteArray text = lineBreak + content;
    const qsizetype p = indexOfLowered(text, header, 0);
    if (p < 0)
        return content;
    bool removed = false;
    for (;;) {
        const qsizetype s = sectionEnd(text, p + header.size());
        const qsizetype k = indexOfLowered(text, keyStart, p);
        if (k < 0 || k > s)
            break;
        // From the key's first character up to the next line's, or to the end on a last line.
        qsizetype e = text.indexOf('\r', k);
        if (e < 0)
            e = text.size();
        else if (e + 1 < text.size() && text.at(e + 1) == '\n')
            e += 2;
        else
            e += 1;
        text.remove(k + 1, e - (k + 1));
        removed = true;
    }
    if (!removed)
        return content;
    tidy(text);
    return text.append(lineBreak);
}

QString readIniKey(const QByteArray& content, const QString& section, const QString& key)
{
    return readIniKeys(content, section, {key}).constFirst();
}

QStringList readIniKeys(const QByteArray& content, const QString& section, const QStringList& keys)
{
    const QByteArray header = '[' + toLowerWindows1252(toWindows1252(section)) + ']';
    QList<QByteArray> prefixes;
    for (const QString& key : keys)
        prefixes << toLowerWindows1252(toWindows1252(key)) + '=';
    QStringList values(keys.size());
    QList<bool> found(keys.size(), false);
    qsizetype missing = keys.size();
    bool inside = false;
    forEachLine(content, [&](qsizetype start, qsizetype end) {
        if (content.at(start) == '[') {
            inside = end - start == header.size() && matchesLowered(content, start, header);
        } else if (inside) {
            for (qsizetype i = 0; i < prefixes.size(); ++i) {
                const QByteArray& prefix = prefixes.at(i);
                if (!found.at(i) && end - start >= prefix.size() && matchesLowered(content, start, prefix)) {
                    values[i] =
                        fromWindows1252(content.mid(start + prefix.size(), end - start - prefix.size()));
                    found[i] = true;
                    --missing;
                }
            }
        }
        return missing > 0;
    });
    return values;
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
    const QString tooLarge = QStringLiteral("The file is too large to be a project file");
    if (info.size() > maximumIniFileBytes)
        return Status::failure(fileError(path, tooLarge));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(fileError(path, file.errorString()));
    // In pieces, so that neither a large file nor one that grows while it is read takes more than the limit.
    constexpr qint64 piece = 64 * 1024;
    QByteArray content;
    content.reserve(qMin(file.size(), maximumIniFileBytes));
    while (!file.atEnd()) {
        const QByteArray part = file.read(piece);
        if (file.error() != QFileDevice::NoError)
            return Status::failure(fileError(path, file.errorString()));
        if (part.isEmpty())
            break;
        content += part;
        if (content.size() > maximumIniFileBytes)
            return Status::failure(
                fileError(path, QStringLiteral("The file is too large to be a project file")));
    }
    return content;
}

Status replaceIniFile(const QString& path, const QByteArray& content)
{
    return writeOutputFile(path, content);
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
