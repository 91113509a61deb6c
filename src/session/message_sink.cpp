#include "session/message_sink.h"

namespace session {

MessageSink::~MessageSink() = default;

} // namespace session
