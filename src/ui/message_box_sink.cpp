/*
 * Puts the session's messages and questions to the user as modal boxes over the owner window and
 * turns the button pressed into an answer. Each call waits in exec() until the box is closed.
 */
#include "ui/message_box_sink.h"

#include <QMessageBox>
#include <QPushButton>

namespace ui {

void MessageBoxSink::show(const session::Message& message)
{
    const QMessageBox::Icon icon =
        message.icon == session::MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(icon, message.title, message.text, QMessageBox::Ok, m_owner);
    box.exec();
}

} // namespace ui

namespace ui {

session::SaveAnswer MessageBoxSink::askToSave(const session::Message& question)
{
    QMessageBox box(QMessageBox::Question, question.title, question.text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_owner);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return session::SaveAnswer::Save;
    case QMessageBox::Discard:
        return session::SaveAnswer::Discard;
    // Escape and the box's close button count as Cancel and end here with it.
    default:
        return session::SaveAnswer::Cancel;
    }
}

bool MessageBoxSink::confirm(const session::Message& question, const QString& goAhead)
{
    QMessageBox box(QMessageBox::Question, question.title, question.text, QMessageBox::NoButton, m_owner);
    QPushButton* accept = box.addButton(goAhead, QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // The caller's own button has no standard code for exec() to return, so the button itself is
    // compared; Cancel, also the default for Enter, gives false.
    return box.clickedButton() == accept;
}

} // namespace ui
