#pragma once

#include "session/control_state.h"

#include <QString>
#include <QStringList>

class QComboBox;

namespace ui {

// Puts a list's state onto its widget without firing its signals: the items, the current item that matches
// the text (so that the arrow keys step on from what it shows), the text of an editable list, the enabling.
void showListState(QComboBox& list, const session::ListState& state, const QString& text);

// A list whose items are the session's, with the chosen one shown, changed only when they differ so that a
// list the user is looking at does not flicker.
void showItems(QComboBox& list, const QStringList& items, int chosen);

} // namespace ui
