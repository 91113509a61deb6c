#pragma once

#include "session/control_state.h"

#include <QString>

class QComboBox;

namespace ui {

// Puts a list's state onto its widget without firing its signals: the items, the current item that matches
// the text (so that the arrow keys step on from what it shows), the text of an editable list, the enabling.
void showListState(QComboBox& list, const session::ListState& state, const QString& text);

} // namespace ui
