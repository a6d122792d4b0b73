/*
 * Gives each kind of error the sentence a user reads; server errors show their message unchanged,
 * and network errors put a fixed lead-in before theirs.
 */
#include "AIError.h"

QString AIError::description() const
{
    switch (m_kind) {
    case Kind::server:
        return m_message;
    case Kind::network:
        return QStringLiteral("Couldn't reach the AI service. ") + m_message;
    case Kind::unavailable:
        return QStringLiteral("AI isn't available in this version of the app.");
    case Kind::notConfigured:
        return QStringLiteral("AI isn't set up yet. Add an API key in Settings.");
    case Kind::keyringLocked:
        return QStringLiteral("Your keyring is locked. Unlock it to use your saved key.");
    case Kind::unauthorized:
        return QStringLiteral("The API key was rejected. Check it in Settings.");
    case Kind::refused:
        return QStringLiteral("The model declined this request.");
    }
    // Reached only when m_kind holds none of the listed values, as each one returns above.
    return {};
}
