/*
 * Brings combo boxes in line with given items and selection, blocking their signals while items or
 * index change so that handlers do not take it for a user's choice.
 */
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
    // A text not among the items gives -1, which leaves nothing selected.
    const int shown = list.findText(text);
    if (list.currentIndex() != shown) {
        const QSignalBlocker blocker(list);
        list.setCurrentIndex(shown);
    }
    // Comes after the index, since changing that rewrites the edit text.
    if (list.isEditable() && list.currentText() != text)
        list.setEditText(text);
    list.setEnabled(state.enabled);
}

void showItems(QComboBox& list, const QStringList& items, int chosen)
{
    const QSignalBlocker quiet(list);
    QStringList shown;
    for (int i = 0; i < list.count(); ++i)
        shown << list.itemText(i);
    if (shown != items) {
        list.clear();
        list.addItems(items);
    }
    list.setCurrentIndex(chosen);
}

} // namespace ui
