/*
 * Writes the calculator's grid and the audience levels as CSV files. Both exports hand a header
 * and a callback for the lines to writeLines, which owns the file from opening to commit. The
 * result is empty on success and otherwise a text of the path and the reason.
 */
#include "session/batch_export.h"

#include "spl/calculator_state.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace session {

namespace {

// %.9g of a single reads back as the same single; snprintf writes in the C locale here, which a batch tool
// never changes.
QByteArray number(double value)
{
    // The longest finite form, such as -1.23456789e-308, takes 16 characters, so 32 leave room for
    // the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return QByteArray(text);
}

// QSaveFile writes to a temporary file and replaces the path only in commit, which therefore comes
// last. A failed open, short write or false from body returns earlier, and the unfinished file is
// dropped with the old one untouched.
std::optional<QString> writeLines(const QString& path, const QByteArray& header,
                                  const std::function<bool(QSaveFile&)>& body)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size() || !body(file) ||
        !file.commit())
        return path + QStringLiteral(": ") + file.errorString();
    return std::nullopt;
}

} // namespace

std::optional<QString> writeGridCsv(const spl::CalculatorState& state, const QString& path)
{
    return writeLines(path, "row,column,x,y,level_db\n", [&state](QSaveFile& file) {
        const int rows = state.matriudB.rows();
        const int columns = state.matriudB.columns();
        // Rows and columns count from 1, in the file as in the matrices. Each row is gathered and
        // written in one call.
        for (int r = 1; r <= rows; ++r) {
            QByteArray lines;
            for (int c = 1; c <= columns; ++c)
                lines += QByteArray::number(r) + ',' + QByteArray::number(c) + ',' +
                         number(state.matriuX(r, c)) + ',' + number(state.matriuY(r, c)) + ',' +
                         number(state.matriudB(r, c)) + '\n';
            if (file.write(lines) != lines.size())
                return false;
        }
        return true;
    });
}

std::optional<QString> writeAudienceCsv(const std::vector<coverage::AudienceLevel>& levels,
                                        const QString& path)
{
    return writeLines(path, "area,x,y,level_db\n", [&levels](QSaveFile& file) {
        for (const coverage::AudienceLevel& l : levels) {
            // A point without a level keeps its last comma, as in "2,31.5,1.5,", so every line has
            // four columns.
            const QByteArray line = QByteArray::number(l.point.area) + ',' + number(l.point.x) + ',' +
                                    number(l.point.y) + ',' + (l.level ? number(*l.level) : QByteArray()) +
                                    '\n';
            if (file.write(line) != line.size())
                return false;
        }
        return true;
    });
}

} // namespace session
