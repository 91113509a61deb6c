#include "ui/list_view.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace ui {

void showListState(QComboBox& list, const session::ListState& state, const QString& text)
{
    if (list.count() != state.items.size()) {
        const QSignalBlocker blocker(list);
        list.clear();
        list.addItems(state.items);
    }
    const int shown = list.findText(text);
    if (list.currentIndex() != shown) {
        const QSignalBlocker blocker(list);
        list.setCurrentIndex(shown);
    }
    if (list.isEditable() && list.currentText() != text)
        list.setEditText(text);
    list.setEnabled(state.enabled);
}

} // namespace ui
