/*
 * Fetches the release list and decides which notes to show, comparing the running version with the
 * last one seen in the preferences. Answers go to callbacks; those that need no request are put
 * off to the event loop, so they do not arrive inside the caller's own call.
 */
#include "WhatsNewModel.h"

#include "HTTP.h"
#include "HTTPClient.h"
#include "PreferencesStore.h"

#include <QTimer>

WhatsNewModel::WhatsNewModel(
    const AppConfig &config, PreferencesStore &preferences, HTTPClient &http, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_preferences(preferences)
    , m_http(http)
{ }

void WhatsNewModel::answerLater(std::function<void()> answer)
{
    // The timer is bound to this object, so an answer still waiting is dropped when the model is
    // destroyed.
    QTimer::singleShot(0, this, std::move(answer));
}

void WhatsNewModel::fetch(std::function<void(std::optional<ReleaseNotes>)> done)
{
    const std::optional<QUrl> url = m_config.siteURL(QStringLiteral("releases.json"));
    if (!url) {
        answerLater([done = std::move(done)] { done(std::nullopt); });
        return;
    }
    m_http.send(HTTP::get(*url, timeoutSeconds, maxReplyBytes), this,
        [done = std::move(done)](const HTTPResult &result) {
            // Any status but 200 counts as a failure, other 2xx codes included.
            if (result.isTransportError() || result.status != 200) {
                done(std::nullopt);
                return;
            }
            done(ReleaseNotes::decode(result.body));
        });
}

void WhatsNewModel::fetchAll(std::function<void(AllReleases)> done)
{
    fetch([done = std::move(done)](const std::optional<ReleaseNotes> &notes) {
        if (notes)
            done({ notes->releasesFor(ReleaseNotes::platform()), false });
        else
            done({ {}, true });
    });
}

void WhatsNewModel::releaseToPresent(std::function<void(std::optional<ReleaseNotes::Release>)> done)
{
    const QString current = m_config.version;
    const std::optional<QString> lastSeen = m_preferences.lastSeenVersion();
    if (!lastSeen) {
        // A fresh installation shows no notes at its first launch.
        m_preferences.setLastSeenVersion(current);
        answerLater([done = std::move(done)] { done(std::nullopt); });
        return;
    }
    // Only equality is tested, so going back to an older version also counts as a change.
    if (*lastSeen == current) {
        answerLater([done = std::move(done)] { done(std::nullopt); });
        return;
    }
    fetch([this, current, done = std::move(done)](const std::optional<ReleaseNotes> &notes) {
        if (!notes) {
            done(std::nullopt);
            return;
        }
        // Stored only once the list has been read: after a failed fetch the old value stays and
        // the next call tries again. With 1.1 seen and 1.2 running, a list that lacks 1.2 still
        // marks 1.2 as seen.
        m_preferences.setLastSeenVersion(current);
        for (const ReleaseNotes::Release &release : notes->releasesFor(ReleaseNotes::platform())) {
            if (release.version == current) {
                done(release);
                return;
            }
        }
        done(std::nullopt);
    });
}
