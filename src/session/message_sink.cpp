#include "session/message_sink.h"

namespace session {

MessageSink::~MessageSink() = default;

SaveAnswer MessageSink::askToSave(const Message&)
{
    return SaveAnswer::Cancel;
}

} // namespace session
