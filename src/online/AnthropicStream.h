#pragma once

#include "AIStreamEvent.h"

// The payload parser of the Anthropic Messages stream.
namespace AnthropicStream {

AIStreamEvent event(const QString &payload);

} // namespace AnthropicStream
