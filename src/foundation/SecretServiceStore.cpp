#include "SecretServiceStore.h"

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <QObject>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

SecretSchema schemaNamed(SecretSchemaFlags flags)
{
    return {
        "com.fennic.pennyloft.Secret",
        flags,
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
}

// What items are stored under.
const SecretSchema *schema()
{
    static const SecretSchema value = schemaNamed(SECRET_SCHEMA_NONE);
    return &value;
}

// What items are found by: a locked item shows a generic schema name instead of ours, so only the
// attributes are matched.
const SecretSchema *anyNameSchema()
{
    static const SecretSchema value = schemaNamed(SECRET_SCHEMA_DONT_MATCH_NAME);
    return &value;
}

// Cancels a blocking libsecret call once its time is up, or as soon as `outer` is cancelled. libsecret's
// synchronous calls run their own main loop, so the cancellation has to come from another thread.
class Deadline
{
public:
    Deadline(std::chrono::milliseconds timeout, GCancellable *outer)
        : m_cancellable(g_cancellable_new())
        , m_outer(outer)
        , m_thread([this, timeout] {
            std::unique_lock lock(m_mutex);
            if (!m_finished.wait_for(lock, timeout, [this] { return m_done; }))
                g_cancellable_cancel(m_cancellable);
        })
    {
        if (m_outer)
            m_handler = g_cancellable_connect(m_outer, G_CALLBACK(cancelInner), m_cancellable, nullptr);
    }

    ~Deadline()
    {
        if (m_outer)
            g_cancellable_disconnect(m_outer, m_handler);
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
    static void cancelInner(GCancellable *, gpointer inner) { g_cancellable_cancel(G_CANCELLABLE(inner)); }

    GCancellable *m_cancellable;
    GCancellable *m_outer;
    gulong m_handler = 0;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_thread;
};

struct GErrorHolder {
    GError *error = nullptr;
    ~GErrorHolder() { g_clear_error(&error); }
};

// The items of one service and account, found by their attributes.
class FoundItems
{
public:
    FoundItems(
        const QString &service, const QString &account, SecretSearchFlags flags, GCancellable *cancellable)
    {
        GErrorHolder error;
        SecretService *secrets = secret_service_get_sync(SECRET_SERVICE_NONE, cancellable, &error.error);
        if (!secrets)
            return;
        const QByteArray serviceName = service.toUtf8();
        const QByteArray accountName = account.toUtf8();
        GHashTable *attributes = secret_attributes_build(
            anyNameSchema(), "service", serviceName.constData(), "account", accountName.constData(), nullptr);
        m_items = secret_service_search_sync(secrets, anyNameSchema(), attributes,
            static_cast<SecretSearchFlags>(flags | SECRET_SEARCH_ALL), cancellable, &error.error);
        g_hash_table_unref(attributes);
        g_object_unref(secrets);
    }
    ~FoundItems() { g_list_free_full(m_items, g_object_unref); }

    FoundItems(const FoundItems &) = delete;
    FoundItems &operator=(const FoundItems &) = delete;

    template<typename Visit> void forEach(Visit visit) const
    {
        for (GList *item = m_items; item; item = item->next)
            visit(SECRET_ITEM(item->data));
    }

private:
    GList *m_items = nullptr;
};

// One action of the user's, on a thread of its own so that the unlock prompt can wait for the person at
// it while the application goes on. A child of the caller's context: destroying that ends the wait.
class UserAction final : public QObject
{
public:
    UserAction(
        QObject *context, GCancellable *cancellable, std::function<void()> work, std::function<void()> done)
        : QObject(context)
        , m_cancellable(cancellable)
        , m_done(std::move(done))
        , m_thread([this, work = std::move(work)] {
            work();
            QMetaObject::invokeMethod(
                this, [this] { finish(); }, Qt::QueuedConnection);
        })
    { }

    ~UserAction() override
    {
        g_cancellable_cancel(m_cancellable);
        if (m_thread.joinable())
            m_thread.join();
        g_object_unref(m_cancellable);
    }

    UserAction(const UserAction &) = delete;
    UserAction &operator=(const UserAction &) = delete;

private:
    void finish()
    {
        m_thread.join();
        // `done` may destroy the context, and this with it.
        const std::function<void()> done = std::exchange(m_done, nullptr);
        deleteLater();
        done();
    }

    GCancellable *m_cancellable;
    std::function<void()> m_done;
    std::thread m_thread;
};

} // namespace

SecretServiceStore::SecretServiceStore(QString service, std::chrono::milliseconds timeout)
    : m_service(std::move(service))
    , m_timeout(timeout)
{ }

SecretServiceStore::SecretServiceStore(
    QString service, std::chrono::milliseconds timeout, GCancellable *cancellable)
    : m_service(std::move(service))
    , m_timeout(timeout)
    , m_unlocks(true)
    , m_cancellable(cancellable)
{ }

std::optional<QString> SecretServiceStore::string(const QString &account)
{
    Deadline deadline(m_timeout, m_cancellable);
    const auto flags = static_cast<SecretSearchFlags>(
        SECRET_SEARCH_LOAD_SECRETS | (m_unlocks ? SECRET_SEARCH_UNLOCK : SECRET_SEARCH_NONE));
    std::optional<QString> result;
    FoundItems(m_service, account, flags, deadline.cancellable()).forEach([&](SecretItem *item) {
        if (result || secret_item_get_locked(item))
            return;
        SecretValue *value = secret_item_get_secret(item);
        if (!value)
            return;
        gsize length = 0;
        const gchar *bytes = secret_value_get(value, &length);
        if (g_utf8_validate(bytes, gssize(length), nullptr))
            result = QString::fromUtf8(bytes, qsizetype(length));
        secret_value_unref(value);
    });
    return result;
}

void SecretServiceStore::set(const QString &value, const QString &account)
{
    // Storing under the same attributes replaces the existing item, so there is never a second one.
    const QByteArray service = m_service.toUtf8();
    const QByteArray name = account.toUtf8();
    const QByteArray secret = value.toUtf8();
    const QByteArray label = (m_service + QLatin1Char(' ') + account).toUtf8();
    Deadline deadline(m_timeout, m_cancellable);
    GErrorHolder error;
    secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), secret.constData(),
        deadline.cancellable(), &error.error, "service", service.constData(), "account", name.constData(),
        nullptr);
}

void SecretServiceStore::remove(const QString &account)
{
    const QByteArray service = m_service.toUtf8();
    const QByteArray name = account.toUtf8();
    Deadline deadline(m_timeout, m_cancellable);
    // A locked item cannot be deleted: an action of the user's unlocks it first.
    if (m_unlocks)
        FoundItems(m_service, account, SECRET_SEARCH_UNLOCK, deadline.cancellable());
    GErrorHolder error;
    secret_password_clear_sync(anyNameSchema(), deadline.cancellable(), &error.error, "service",
        service.constData(), "account", name.constData(), nullptr);
}

bool SecretServiceStore::contains(const QString &account)
{
    return presence(account) != Presence::none;
}

SecretStore::Presence SecretServiceStore::presence(const QString &account)
{
    Deadline deadline(m_timeout, m_cancellable);
    // No SECRET_SEARCH_UNLOCK: a locked item is found as it is, and nobody is asked for a password.
    Presence result = Presence::none;
    FoundItems(m_service, account, SECRET_SEARCH_NONE, deadline.cancellable()).forEach([&](SecretItem *item) {
        if (!secret_item_get_locked(item))
            result = Presence::stored;
        else if (result == Presence::none)
            result = Presence::locked;
    });
    return result;
}

void SecretServiceStore::runForUser(
    QObject *context, std::function<void(SecretStore &)> work, std::function<void()> done)
{
    GCancellable *cancellable = g_cancellable_new();
    auto store
        = std::shared_ptr<SecretServiceStore>(new SecretServiceStore(m_service, userPatience, cancellable));
    new UserAction(
        context, cancellable, [store, work = std::move(work)] { work(*store); }, std::move(done));
}
