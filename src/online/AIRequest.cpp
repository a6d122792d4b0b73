/*
 * Builds requests and turns their conversation into a list of maps, one per message in the same
 * order; an empty conversation gives an empty list.
 */
#include "AIRequest.h"

AIRequest AIRequest::fromPrompt(const QString &prompt, const std::optional<QString> &system)
{
    return { system, { AIMessage { AIMessage::Role::user, prompt } }, std::nullopt };
}

QVariantList AIRequest::messagesJSON() const
{
    QVariantList list;
    for (const AIMessage &message : messages) {
        list.append(QVariantMap { { QStringLiteral("role"), AIMessage::rawValue(message.role) },
            { QStringLiteral("content"), message.content } });
    }
    return list;
}

AIRequest AIRequest::connectionTest()
{
    // Goes through fromPrompt(), so it carries no instruction.
    return fromPrompt(QStringLiteral("Reply with the single word OK."));
}
