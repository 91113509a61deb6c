#include "io/ini_store.h"

#include "io/input_file.h"
#include "io/output_file.h"
#include "io/windows1252.h"

#include <array>
#include <cstring>
#include <map>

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
// The first three CR LF of a text always begin a run, so the search can jump from one such run to the next
// and a file without empty lines in a row is left alone at the cost of one search.
void shrinkEmptyLineRuns(QByteArray& text)
{
    static constexpr QByteArrayView three("\r\n\r\n\r\n");
    qsizetype run = QByteArrayView(text).indexOf(three);
    if (run < 0)
        return;
    char* const data = text.data();
    const qsizetype size = text.size();
    qsizetype in = 0;
    qsizetype out = 0;
    while (run >= 0) {
        const qsizetype kept = run + 4 - in; // up to and with the run's first two pairs
        std::memmove(data + out, data + in, static_cast<std::size_t>(kept));
        out += kept;
        in = run + 4;
        while (in + 1 < size && data[in] == '\r' && data[in + 1] == '\n')
            in += 2;
        run = QByteArrayView(text).indexOf(three, in);
    }
    std::memmove(data + out, data + in, static_cast<std::size_t>(size - in));
    out += size - in;
    text.truncate(out);
}

void tidy(QByteArray& text)
{
    shrinkEmptyLineRuns(text);
    qsizetype end = text.size();
    while (end > 0 && isTidiedAway(text.at(end - 1)))
        --end;
    text.truncate(end);
    // The line break put in front of the text, so that a header on the first line is found like any
    // other, goes with the controls at the start; a single move of the rest.
    qsizetype start = 0;
    while (start < text.size() && isTidiedAway(text.at(start)))
        ++start;
    text.remove(0, start);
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

// The keys a pass over a file looks for, found at a line's start by their first letter: most lines of a
// large file begin with a letter no key does and cost one table look.
class KeyLookup
{
public:
    // Key i of the list is number i + first.
    KeyLookup(const QStringList& keys, qsizetype first)
        : m_first(first)
    {
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QByteArray name = toLowerWindows1252(toWindows1252(keys.at(i))) + '=';
            m_names.push_back(name);
            if (name.size() > 1)
                m_byFirst[static_cast<unsigned char>(name.at(0))].push_back({name, i + first});
        }
    }

    // Bytes of "key=" for key number n.
    qsizetype length(qsizetype n) const { return m_names[std::size_t(n - m_first)].size(); }
    // Whether keys n and m are the same key but for letter case.
    bool same(qsizetype n, qsizetype m) const
    {
        return m_names[std::size_t(n - m_first)] == m_names[std::size_t(m - m_first)];
    }

    // The number of the key whose "key=" begins at `start` in the text (letter case aside), or -1.
    qsizetype find(const QByteArray& text, qsizetype start) const
    {
        if (start >= text.size())
            return -1;
        for (const Key& key : m_byFirst[static_cast<unsigned char>(toLowerWindows1252(text.at(start)))])
            if (matchesLowered(text, start, key.name))
                return key.number;
        return -1;
    }

private:
    struct Key
    {
        QByteArray name; // lowered, with its "="
        qsizetype number;
    };
    qsizetype m_first;
    std::vector<QByteArray> m_names;
    std::array<std::vector<Key>, 256> m_byFirst;
};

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

namespace {

// A key line's replacement found in the text being written: the text from `start` (just after the line's
// LF) up to `end` (its CR, or the end of the text) gives way to `line`.
struct LineReplacement
{
    qsizetype end = 0;
    QByteArray line;
};

} // namespace

QByteArray writeIniKeys(const QByteArray& content, const QString& section,
                        const std::vector<IniEntry>& entries)
{
    if (entries.empty())
        return content;
    // The first write may create the section or, by tidying the file's start, bring an earlier header to
    // light; from then on the file is tidy, its first matching header stays where it is, and each write
    // only inserts a line under that header or rewrites one key line, so the writes can be laid out on the
    // text first and the file tidied once.
    const QByteArray first = writeIniKey(content, section, entries.front().key, entries.front().value);
    if (entries.size() == 1)
        return first;
    const QByteArray text = lineBreak + first;
    const QByteArray header = "\r\n[" + toLowerWindows1252(toWindows1252(section)) + "]\r";
    const qsizetype p = indexOfLowered(text, header, 0);
    Q_ASSERT(p >= 0);
    const qsizetype afterHeaderCr = p + header.size();
    const qsizetype headerEnd =
        afterHeaderCr + (afterHeaderCr < text.size() && text.at(afterHeaderCr) == '\n' ? 1 : 0);

    // Where each key's line first begins after the header: one scan over the text's LFs.
    QStringList laterKeys;
    std::vector<QByteArray> keyStarts(entries.size()); // "\nkey=", lowered
    for (std::size_t i = 1; i < entries.size(); ++i) {
        laterKeys << entries[i].key;
        keyStarts[i] = '\n' + toLowerWindows1252(toWindows1252(entries[i].key)) + '=';
    }
    const KeyLookup lookup(laterKeys, 1);
    std::vector<qsizetype> firstMatch(entries.size(), -1);
    qsizetype unmatched = qsizetype(entries.size()) - 1;
    for (qsizetype i = text.indexOf('\n', p); i >= 0 && unmatched > 0; i = text.indexOf('\n', i + 1)) {
        if (const qsizetype entry = lookup.find(text, i + 1);
            entry > 0 && firstMatch[std::size_t(entry)] < 0) {
            firstMatch[std::size_t(entry)] = i;
            --unmatched;
        }
    }
    // Under a header ended by a CR alone, the line after it follows no LF until a first line is inserted
    // there: from then on a key at its start is the first one a write finds. It counts as following the CR.
    const qsizetype lineUnderBareHeader = headerEnd == afterHeaderCr ? lookup.find(text, headerEnd) : -1;

    std::map<qsizetype, LineReplacement> replaced; // by the LF before the line
    auto insideReplaced = [&replaced](qsizetype at) {
        auto after = replaced.upper_bound(at);
        if (after == replaced.begin())
            return qsizetype(-1);
        --after;
        return at > after->first && at < after->second.end ? after->second.end : qsizetype(-1);
    };
    qsizetype sectionStop = sectionEnd(text, afterHeaderCr);
    std::vector<QByteArray> inserted;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const QByteArray keyLine = toWindows1252(entries[i].key) + '=' + toWindows1252(entries[i].value);
        // A line swallowed by an earlier rewrite (its LF inside that line's span) no longer counts.
        qsizetype k = firstMatch[i];
        if (qsizetype(i) == lineUnderBareHeader && !inserted.empty() && !replaced.count(headerEnd - 1))
            k = headerEnd - 1;
        for (qsizetype past; k >= 0 && (past = insideReplaced(k)) >= 0;)
            k = indexOfLowered(text, keyStarts[i], past);
        for (qsizetype past; (past = insideReplaced(sectionStop)) >= 0;)
            sectionStop = sectionEnd(text, past);
        if (k < 0 || k > sectionStop) {
            inserted.push_back(keyLine);
            continue;
        }
        qsizetype e = text.indexOf('\r', k + 1);
        if (e < 0)
            e = text.size();
        // Rewrites of later lines that this line's span now covers (joined to it by LFs alone) go with it.
        replaced.erase(replaced.upper_bound(k), replaced.lower_bound(e));
        replaced[k] = {e, keyLine};
    }

    QByteArray result;
    result.reserve(text.size() + 64 * qsizetype(entries.size()));
    result.append(QByteArrayView(text).first(headerEnd));
    for (auto line = inserted.rbegin(); line != inserted.rend(); ++line)
        result.append(*line).append(lineBreak);
    qsizetype at = headerEnd;
    for (const auto& [lineFeed, replacement] : replaced) {
        result.append(QByteArrayView(text).sliced(at, lineFeed + 1 - at)).append(replacement.line);
        at = replacement.end;
    }
    result.append(QByteArrayView(text).sliced(at));
    tidy(result);
    return result.append(lineBreak);
}

QByteArray removeIniKey(const QByteArray& content, const QString& section, const QString& key)
{
    const QByteArray header = "\r\n[" + toLowerWindows1252(toWindows1252(section)) + "]\r";
    const QByteArray keyStart = '\n' + toLowerWindows1252(toWindows1252(key)) + '=';
    // Most saves remove keys that are not there: one search, and no copy of a large file.
    if (indexOfLowered(content, keyStart, 0) < 0)
        return content;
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

namespace {

// readIniKeys, telling also which keys were there at all (a key present with no value reads as "" too).
QStringList readKeys(const QByteArray& content, const QString& section, const QStringList& keys,
                     QList<bool>& found)
{
    const QByteArray header = '[' + toLowerWindows1252(toWindows1252(section)) + ']';
    const KeyLookup lookup(keys, 0);
    QStringList values(keys.size());
    found = QList<bool>(keys.size(), false);
    qsizetype missing = keys.size();
    bool inside = false;
    forEachLine(content, [&](qsizetype start, qsizetype end) {
        if (content.at(start) == '[') {
            inside = end - start == header.size() && matchesLowered(content, start, header);
            return true;
        }
        if (!inside)
            return true;
        // The first line of a key is the one read; a key asked for twice gets the same value twice.
        const qsizetype i = lookup.find(content, start);
        if (i < 0 || found.at(i))
            return true;
        const qsizetype length = lookup.length(i);
        const QString value = fromWindows1252(content.mid(start + length, end - start - length));
        for (qsizetype j = i; j < keys.size(); ++j)
            if (lookup.same(i, j)) {
                values[j] = value;
                found[j] = true;
                --missing;
            }
        return missing > 0;
    });
    return values;
}

} // namespace

QStringList readIniKeys(const QByteArray& content, const QString& section, const QStringList& keys)
{
    QList<bool> found;
    return readKeys(content, section, keys, found);
}

bool holdsAnyIniKey(const QByteArray& content, const QString& section, const QStringList& keys)
{
    QList<bool> found;
    readKeys(content, section, keys, found);
    return found.contains(true);
}

QStringList heldIniKeys(const QByteArray& content, const QString& section, const QStringList& keys)
{
    QList<bool> found;
    readKeys(content, section, keys, found);
    QStringList held;
    for (qsizetype i = 0; i < keys.size() && i < found.size(); ++i)
        if (found.at(i))
            held << keys.at(i);
    return held;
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
    return readInputFile(path, maximumIniFileBytes,
                         QStringLiteral("The file is too large to be a project file"));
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
