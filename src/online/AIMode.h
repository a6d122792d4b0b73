#pragma once

#include <QString>

// Which AI routes exist, fixed when the AI service is built.
enum class AIMode { off, proxy, byok, proxyWithBYOK };

// Whether the user's own key may be used.
constexpr bool allowsBYOK(AIMode mode)
{
    return mode == AIMode::byok || mode == AIMode::proxyWithBYOK;
}

// Whether the maker's AI proxy may be used.
constexpr bool allowsProxy(AIMode mode)
{
    return mode == AIMode::proxy || mode == AIMode::proxyWithBYOK;
}

// The mode the configuration names; anything else is off, so a build never opens a route by mistake.
inline AIMode aiModeNamed(const QString &name)
{
    if (name == u"proxy")
        return AIMode::proxy;
    if (name == u"byok")
        return AIMode::byok;
    if (name == u"proxyWithBYOK")
        return AIMode::proxyWithBYOK;
    return AIMode::off;
}
