#pragma once

#include "io/status.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

namespace session {
class PrincipalSession;
}

namespace report {

// One row of the report's box table.
struct ReportBox
{
    int box = 0;         // 1..16
    QString splay;       // degrees: the box's "Angle" as its list shows it (box 1's: the array's tilt)
    QString inclination; // degrees: the box's absolute inclination, anglescaixes
    double top = 0;      // metres above the floor: the top front corner
    double bottom = 0;   // metres above the floor: the bottom front corner
    int area = 0;        // the area its ray lands on, 0 when it misses the audience
    double landing = 0;  // metres from the array to where the ray lands
};

// The boxes in use as the last redraw placed them, for the report's box table.
std::vector<ReportBox> reportBoxes(const session::PrincipalSession& principal);

// The design report, a PDF of three pages for the client: the design with its map and legend and the
// calculator's settings; the coverage (the per-area table and the level along the audience); the boxes. A
// box type with rigging data adds a page: the hang's mechanics, their warnings and the mechanical view; a
// design with probes adds the last: the probes, their response plot and each box's arrival at each.
// Made with the shown map or sweep; refused, with the reason, when there is none.
io::Result<QByteArray> designReport(session::PrincipalSession& principal, const QDate& date);

// Writes the report through the program's one checked writer.
io::Status writeDesignReport(session::PrincipalSession& principal, const QString& path, const QDate& date);

} // namespace report
