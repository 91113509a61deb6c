#pragma once

#include "session/batch_script.h"
#include "session/message_sink.h"

#include <QTextStream>

namespace session {

class PrincipalSession;

// Answers every message box with OK after printing it as "<title>: <text>" on the error stream, and counts
// them, so a batch run goes on exactly as it would for a user who read each box and pressed OK.
class StreamMessageSink final : public MessageSink
{
public:
    explicit StreamMessageSink(QTextStream& err)
        : m_err(err)
    {
    }
    void show(const Message& message) override;
    int count() const { return m_count; }

private:
    QTextStream& m_err;
    int m_count = 0;
};

// Applies a batch command's actions one by one to the main window's session, each as the matching user
// action. Exit status: 0 done, 1 a refused value, an unavailable control or a failed file command.
class BatchRunner
{
public:
    BatchRunner(PrincipalSession& principal, const StreamMessageSink& messages, QTextStream& out,
                QTextStream& err);

    int run(const std::vector<BatchAction>& actions);

private:
    // Each returns false when the run must stop with status 1 (the message is already printed).
    bool apply(const BatchAction& action);
    bool typeAndLeave(int field, const QString& text);
    bool available(bool enabled, const QString& control);
    bool fileCommand(const BatchAction& action);
    bool writePng(const QString& path);
    bool chooseBand(int hz);
    bool map();
    bool exportMap(const BatchAction& action);
    void printSummary();

    PrincipalSession& m_principal;
    const StreamMessageSink& m_messages;
    QTextStream& m_out;
    QTextStream& m_err;
    bool m_mapped = false; // a map has been computed and not drawn over since
};

} // namespace session
