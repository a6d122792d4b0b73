#pragma once

#include <QString>

// The one error of the AI layer. Every failure reaches the caller as one of these, with the sentence the
// user is shown.
class AIError
{
public:
    enum class Kind { server, network, unavailable, notConfigured, keyringLocked, unauthorized, refused };

    static AIError server(int status, const QString &message) { return { Kind::server, status, message }; }
    // `reason` is the underlying failure's own description.
    static AIError network(const QString &reason) { return { Kind::network, 0, reason }; }
    static AIError unavailable() { return { Kind::unavailable }; }
    static AIError notConfigured() { return { Kind::notConfigured }; }
    // A key is saved, but its keyring stayed locked: asking for a key again would not help.
    static AIError keyringLocked() { return { Kind::keyringLocked }; }
    static AIError unauthorized() { return { Kind::unauthorized }; }
    static AIError refused() { return { Kind::refused }; }

    Kind kind() const { return m_kind; }
    // The HTTP status of a server error; 0 otherwise.
    int status() const { return m_status; }
    // The server's message, or the network failure's description; empty otherwise.
    QString message() const { return m_message; }

    QString description() const;

    friend bool operator==(const AIError &, const AIError &) = default;

private:
    AIError(Kind kind, int status = 0, const QString &message = {})
        : m_kind(kind)
        , m_status(status)
        , m_message(message)
    { }

    Kind m_kind;
    int m_status;
    QString m_message;
};
