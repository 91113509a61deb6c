#include "ui/message_box_sink.h"

#include <QMessageBox>

namespace ui {

void MessageBoxSink::show(const session::Message& message)
{
    const QMessageBox::Icon icon =
        message.icon == session::MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(icon, message.title, message.text, QMessageBox::Ok, m_owner);
    box.exec();
}

} // namespace ui
