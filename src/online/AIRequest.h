#pragma once

#include "AIMessage.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

// What is asked of the AI: an optional instruction, the conversation and an optional reply limit.
struct AIRequest {
    // None or empty: no instruction is sent.
    std::optional<QString> system;
    QList<AIMessage> messages;
    // None: the client's default, or no limit.
    std::optional<int> maxTokens;

    // One user message with the prompt, no token limit.
    static AIRequest fromPrompt(const QString &prompt, const std::optional<QString> &system = std::nullopt);
    // The tiny request the settings tab sends to check a connection.
    static AIRequest connectionTest();

    // The conversation as the providers' "messages": {"role", "content"} each, nothing dropped or trimmed.
    QVariantList messagesJSON() const;
    // Whether an instruction is to be sent: present and not empty (a blank one is sent).
    bool hasSystem() const { return system && !system->isEmpty(); }
};
