#pragma once

#include <QObject>

#include <array>

class QLineEdit;
class QWidget;

namespace session {
class PrincipalSession;
}

namespace ui {

// Gives the main window's number fields Text1..Text13 the editing behaviour Qt has no events for. Entering a
// field selects its text. When the focus is about to leave a field for another control of the window, the
// session checks the field first: on refusal the focus stays, and the control it was going to never sees the
// focus nor the click or wheel turn that would have moved it; on acceptance the field's follow-up runs once
// the focus has moved, before that click reaches the control. Focus going to another window, a menu or a
// popup is no leaving. Owned by the main window.
class FieldFocus final : public QObject
{
    Q_OBJECT

public:
    // fields: Text1..Text13 in order, children of window.
    FieldFocus(QWidget& window, session::PrincipalSession& session, const std::array<QLineEdit*, 13>& fields);

    // The number 1..13 of the number field that object is, or 0.
    int fieldNumber(const QObject* object) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void entering(QLineEdit* field, Qt::FocusReason reason);
    // Whether the focus-out event is to be kept from the field, which then never lost its focus.
    bool leaving(int n, QLineEdit* field, Qt::FocusReason reason);
    void focusMoved();
    bool filterPointer(QObject* watched, QEvent* event);

    QWidget& m_window;
    session::PrincipalSession& m_session;
    std::array<QLineEdit*, 13> m_fields;
    bool m_restoring = false;             // the focus is being put back into a field that refused to be left
    int m_pendingLeave = 0;               // the field whose follow-up runs once the focus has moved
    bool m_swallowPointer = false;        // the press or wheel turn that would have moved the focus is coming
    bool m_swallowRelease = false;        // ... and the release of that press
    QLineEdit* m_selectOnPress = nullptr; // a click is entering this field: its press selects all
    QLineEdit* m_heldField = nullptr;     // that press was kept from the field; so is its drag
};

} // namespace ui
