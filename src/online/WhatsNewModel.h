#pragma once

#include "AppConfig.h"
#include "ReleaseNotes.h"

#include <QObject>

#include <functional>
#include <optional>

class HTTPClient;
class PreferencesStore;

// Fetches the release notes from the maker's site and decides, at launch, whether a newly installed
// version's notes are to be shown. Every answer arrives once, on this object's thread, unless the model
// is destroyed first; nothing fails loudly and nothing retries.
class WhatsNewModel : public QObject
{
    Q_OBJECT

public:
    struct AllReleases {
        QList<ReleaseNotes::Release> releases;
        // The fetch gave nothing.
        bool failed = false;
    };

    // The preferences and the client must outlive the model.
    WhatsNewModel(
        const AppConfig &config, PreferencesStore &preferences, HTTPClient &http, QObject *parent = nullptr);

    static constexpr double timeoutSeconds = 15;
    // Release notes are a few kilobytes; anything far larger is not ours.
    static constexpr qint64 maxReplyBytes = 1024 * 1024;

    // The notes, or none on any failure.
    void fetch(std::function<void(std::optional<ReleaseNotes>)> done);
    // The releases of this platform, or none with `failed` set.
    void fetchAll(std::function<void(AllReleases)> done);
    // The running version's release when it changed since the last launch, recording the version
    // whenever the answer is final (a failed fetch records nothing, so the next launch asks again).
    void releaseToPresent(std::function<void(std::optional<ReleaseNotes::Release>)> done);

private:
    void answerLater(std::function<void()> answer);

    AppConfig m_config;
    PreferencesStore &m_preferences;
    HTTPClient &m_http;
};
