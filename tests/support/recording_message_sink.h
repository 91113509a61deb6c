#pragma once

#include "session/message_sink.h"

#include <QList>
#include <QStringList>

// Keeps every message a window would have shown, for the test to read.
struct RecordingMessageSink final : session::MessageSink
{
    void show(const session::Message& message) override { shown << message; }
    // Each question takes the next prepared answer; Cancel when none is left.
    session::SaveAnswer askToSave(const session::Message& question) override
    {
        asked << question;
        return answers.isEmpty() ? session::SaveAnswer::Cancel : answers.takeFirst();
    }

    // Each confirmation takes the next prepared answer; Cancel when none is left.
    bool confirm(const session::Message& question, const QString&) override
    {
        asked << question;
        return confirmations.isEmpty() ? false : confirmations.takeFirst();
    }

    QStringList texts() const
    {
        QStringList all;
        for (const session::Message& message : shown)
            all << message.text;
        return all;
    }

    QList<session::Message> shown;
    QList<session::Message> asked;
    QList<session::SaveAnswer> answers;
    QList<bool> confirmations;
};
