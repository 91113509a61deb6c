#pragma once

#include "session/message_sink.h"

class QWidget;

namespace ui {

// Shows each message as a modal message box over its owner window.
class MessageBoxSink final : public session::MessageSink
{
public:
    explicit MessageBoxSink(QWidget* owner = nullptr)
        : m_owner(owner)
    {
    }
    void setOwner(QWidget* owner) { m_owner = owner; }
    void show(const session::Message& message) override;
    session::SaveAnswer askToSave(const session::Message& question) override;
    bool confirm(const session::Message& question, const QString& goAhead) override;

private:
    QWidget* m_owner;
};

} // namespace ui
