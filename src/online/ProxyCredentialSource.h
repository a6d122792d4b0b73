#pragma once

#include <QString>

#include <optional>

// The pair of texts the maker's AI proxy accepts a request with.
struct ProxyCredentials {
    QString first;
    QString second;

    friend bool operator==(const ProxyCredentials &, const ProxyCredentials &) = default;
};

// Where the AI service gets the proxy's credential pair; which object plays this role is the
// application's concern.
class ProxyCredentialSource
{
public:
    virtual ~ProxyCredentialSource() = default;

    virtual std::optional<ProxyCredentials> proxyCredentials() const = 0;
};
