/*
 * Gives sinks that cannot ask a question the answers that leave everything unchanged.
 */
#include "session/message_sink.h"

namespace session {

MessageSink::~MessageSink() = default;

SaveAnswer MessageSink::askToSave(const Message&)
{
    return SaveAnswer::Cancel;
}

bool MessageSink::confirm(const Message&, const QString&)
{
    return false;
}

} // namespace session
