#pragma once

#include "model/box_drive.h"
#include "session/action_result.h"

#include <QObject>
#include <QString>

#include <vector>

namespace session {

class MessageSink;
class PrincipalSession;

// One row of the table: a box in use and how it is driven, as the cells show it.
struct BoxGainsRow
{
    int box = 1;           // 1..16
    QString gain;          // dB, by the locale
    QString delay;         // ms, by the locale
    bool inverted = false; // polarity "-"
};

// The columns of the table whose cells take typed text.
enum class DriveField {
    Gain,  // dB, model::lowestGain..model::highestGain
    Delay, // ms, 0..model::highestDelay
};

// The "Box Gains and Delays" window as data and actions: a row for each box in use, read from the design
// every time, so that a refused cell shows the design's value again and a design loaded or started anew
// shows its own. Each accepted cell is the design's edit of that box's drive. Owned by the main window's
// session.
class BoxGainsSession : public QObject
{
    Q_OBJECT

public:
    BoxGainsSession(PrincipalSession& principal, MessageSink& messages);

    // The boxes in use, box 1 first, each with the design's gain, delay and polarity for it.
    std::vector<BoxGainsRow> rows() const;
    // Under the table: what the level model in use makes of the values; the classic model does not hear
    // them.
    QString note() const;
    // Whether a design is open, whose boxes the table may change.
    bool editable() const;

    // The text the user typed into a cell, taken when the cell is left: a number in its range becomes the
    // box's value; anything else is refused with a message naming the box and the range, and the cell shows
    // the box's value again.
    ActionResult enterCell(int box, DriveField field, const QString& text);
    // The polarity picked for a box: true for "-".
    ActionResult choosePolarity(int box, bool inverted);

signals:
    // The rows or the note may read differently.
    void changed();

private:
    model::BoxDrive driveOf(int box) const;
    ActionResult refuse(const QString& text);

    PrincipalSession& m_principal;
    MessageSink& m_messages;
};

} // namespace session
