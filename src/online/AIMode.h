#pragma once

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
