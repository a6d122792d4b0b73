/*
 * Pairs a speaker with what was said, and names the role in the spelling AIRequest::messagesJSON()
 * puts under "role".
 */
#pragma once

#include <QString>

// One turn of an AI conversation.
struct AIMessage {
    enum class Role { user, assistant };

    Role role = Role::user;
    QString content;

    static QString rawValue(Role role)
    {
        return role == Role::user ? QStringLiteral("user") : QStringLiteral("assistant");
    }

    friend bool operator==(const AIMessage &, const AIMessage &) = default;
};
