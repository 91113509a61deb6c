#pragma once

#include <QString>

#include <optional>

namespace session {

// What a user action of a session came to: done, or refused with the reason the user is told. A refusal's
// reason has already been shown through the session's message sink (a message box in the window), once;
// the batch tool decides its exit status from this value alone, never from the messages it printed, since a
// warning that refuses nothing (a descending area) is a message too.
//
// A new action that can be refused returns an ActionResult: `return ActionResult::refused(text)` right
// after showing `text`, `return ActionResult::done()` otherwise. The batch runner then stops with status 1
// on a refusal and goes on after `done`, whatever was printed on the way.
class ActionResult
{
public:
    static ActionResult done() { return ActionResult(); }
    static ActionResult refused(const QString& reason) { return ActionResult(reason); }

    bool isDone() const { return !m_reason.has_value(); }
    explicit operator bool() const { return isDone(); }
    // Empty when done.
    QString reason() const { return m_reason.value_or(QString()); }

private:
    ActionResult() = default;
    explicit ActionResult(const QString& reason)
        : m_reason(reason)
    {
    }

    std::optional<QString> m_reason;
};

} // namespace session
