#pragma once

#include <QString>

// What one streamed payload means to the driver of an AI reply.
struct AIStreamEvent {
    enum class Kind { text, failure, done, refused, ignore };

    Kind kind = Kind::ignore;
    // The reply text of `text`, the provider's message of `failure`; empty otherwise.
    QString text;

    static AIStreamEvent textPiece(const QString &text) { return { Kind::text, text }; }
    static AIStreamEvent failure(const QString &message) { return { Kind::failure, message }; }
    static AIStreamEvent done() { return { Kind::done, {} }; }
    static AIStreamEvent refused() { return { Kind::refused, {} }; }
    static AIStreamEvent ignore() { return { Kind::ignore, {} }; }

    friend bool operator==(const AIStreamEvent &, const AIStreamEvent &) = default;
};
