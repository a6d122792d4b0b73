#include "SecretServiceStore.h"

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const SecretSchema *schema()
{
    static const SecretSchema value = {
        "com.fennic.pennyloft.Secret",
        SECRET_SCHEMA_NONE,
        {
            { "service", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "account", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &value;
}

// Cancels a blocking libsecret call once its time is up. libsecret's synchronous calls
// run their own main loop, so the cancellation has to come from another thread.
class Deadline
{
public:
    explicit Deadline(std::chrono::milliseconds timeout)
        : m_cancellable(g_cancellable_new())
        , m_thread([this, timeout] {
            std::unique_lock lock(m_mutex);
            if (!m_finished.wait_for(lock, timeout, [this] { return m_done; }))
                g_cancellable_cancel(m_cancellable);
        })
    { }

    ~Deadline()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_finished.notify_one();
        m_thread.join();
        g_object_unref(m_cancellable);
    }

    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;

    GCancellable *cancellable() const { return m_cancellable; }

private:
    GCancellable *m_cancellable;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_thread;
};

struct GErrorHolder {
    GError *error = nullptr;
    ~GErrorHolder() { g_clear_error(&error); }
};

} // namespace

SecretServiceStore::SecretServiceStore(QString service, std::chrono::milliseconds timeout)
    : m_service(std::move(service))
    , m_timeout(timeout)
{ }

std::optional<QString> SecretServiceStore::string(const QString &account)
{
    const QByteArray service = m_service.toUtf8();
    const QByteArray name = account.toUtf8();
    Deadline deadline(m_timeout);
    GErrorHolder error;
    gchar *secret = secret_password_lookup_sync(schema(), deadline.cancellable(), &error.error, "service",
        service.constData(), "account", name.constData(), nullptr);
    if (!secret)
        return std::nullopt;
    std::optional<QString> result;
    if (g_utf8_validate(secret, -1, nullptr))
        result = QString::fromUtf8(secret);
    secret_password_free(secret);
    return result;
}

void SecretServiceStore::set(const QString &value, const QString &account)
{
    // Storing under the same attributes replaces the existing item, so there is never a second one.
    const QByteArray service = m_service.toUtf8();
    const QByteArray name = account.toUtf8();
    const QByteArray secret = value.toUtf8();
    const QByteArray label = (m_service + QLatin1Char(' ') + account).toUtf8();
    Deadline deadline(m_timeout);
    GErrorHolder error;
    secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), secret.constData(),
        deadline.cancellable(), &error.error, "service", service.constData(), "account", name.constData(),
        nullptr);
}

void SecretServiceStore::remove(const QString &account)
{
    const QByteArray service = m_service.toUtf8();
    const QByteArray name = account.toUtf8();
    Deadline deadline(m_timeout);
    GErrorHolder error;
    secret_password_clear_sync(schema(), deadline.cancellable(), &error.error, "service", service.constData(),
        "account", name.constData(), nullptr);
}

bool SecretServiceStore::contains(const QString &account)
{
    const QByteArray service = m_service.toUtf8();
    const QByteArray name = account.toUtf8();
    Deadline deadline(m_timeout);
    GErrorHolder error;
    SecretService *secrets
        = secret_service_get_sync(SECRET_SERVICE_NONE, deadline.cancellable(), &error.error);
    if (!secrets)
        return false;
    GHashTable *attributes = secret_attributes_build(
        schema(), "service", service.constData(), "account", name.constData(), nullptr);
    // No SECRET_SEARCH_UNLOCK: a locked item is found as it is, and nobody is asked for a password.
    GList *items = secret_service_search_sync(
        secrets, schema(), attributes, SECRET_SEARCH_NONE, deadline.cancellable(), &error.error);
    const bool found = items != nullptr;
    g_list_free_full(items, g_object_unref);
    g_hash_table_unref(attributes);
    g_object_unref(secrets);
    return found;
}
