#pragma once

#include <QStringList>

namespace session {

// What a window shows of one control besides its text: whether it takes input.
struct ControlState
{
    bool enabled = true;
    bool readOnly = false;
};

// A drop-down list with an editable text: its items and whether it takes input (its text lives in the
// design).
struct ListState
{
    QStringList items;
    bool enabled = true;
};

// Items "first" to "last" as whole numbers.
QStringList numberItems(int first, int last);

} // namespace session
