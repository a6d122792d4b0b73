#pragma once

#include "AIStreamEvent.h"

// The payload parser of the OpenAI chat-completions chunk stream (also the proxy's).
namespace OpenAIStream {

AIStreamEvent event(const QString &payload);

} // namespace OpenAIStream
