#pragma once

#include "session/message_sink.h"

#include <QList>
#include <QStringList>

// Keeps every message a window would have shown, for the test to read.
struct RecordingMessageSink final : session::MessageSink
{
    void show(const session::Message& message) override { shown << message; }

    QStringList texts() const
    {
        QStringList all;
        for (const session::Message& message : shown)
            all << message.text;
        return all;
    }

    QList<session::Message> shown;
};
