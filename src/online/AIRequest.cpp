#include "AIRequest.h"

AIRequest AIRequest::fromPrompt(const QString &prompt, const std::optional<QString> &system)
{
    return { system, { AIMessage { AIMessage::Role::user, prompt } }, std::nullopt };
}

AIRequest AIRequest::connectionTest()
{
    return fromPrompt(QStringLiteral("Reply with the single word OK."));
}
