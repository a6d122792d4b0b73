#pragma once

#include "AIRequest.h"

class AIReplyStream;
class QNetworkAccessManager;
class QObject;

// One kind of AI endpoint. A client never fails at its caller: every failure ends the stream it returns.
class AIClient
{
public:
    virtual ~AIClient() = default;

    // The reply to `request`, sent through `network`; the client may go before the stream does.
    virtual AIReplyStream *stream(
        const AIRequest &request, QNetworkAccessManager &network, QObject *parent = nullptr) const = 0;
};
