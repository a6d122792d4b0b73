/*
 * Decodes the published release list and filters it by platform. Decoding runs from the document
 * down through releases to items, and a missing result at one level is passed up, so a single bad
 * entry rejects the whole list. Tags and platform lists are the exceptions: unusable ones are
 * replaced by defaults.
 */
#include "ReleaseNotes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Release = ReleaseNotes::Release;
using Item = Release::Item;

// Tells a missing or non-text member apart from an empty text, which is accepted; toString alone
// would give an empty text for both.
std::optional<QString> requiredText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<Item> decodeItem(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<QString> text = requiredText(object, QStringLiteral("text"));
    if (!text)
        return std::nullopt;
    // A missing tag, or one that is no text, becomes an empty name, which tagNamed turns into
    // changed.
    const QJsonValue tag = object.value(QStringLiteral("tag"));
    return Item { Item::tagNamed(tag.isString() ? tag.toString() : QString()), *text };
}

// A list that is missing, null or holds anything but texts gives every platform.
QStringList platforms(const QJsonValue &value)
{
    // An empty array is still a list: it gives no platforms, so releasesFor never returns that
    // release.
    if (!value.isArray())
        return Release::allPlatforms();
    QStringList names;
    for (const QJsonValue &name : value.toArray()) {
        // One odd element discards the names gathered so far; ["linux", 5] counts as a list that
        // was not given.
        if (!name.isString())
            return Release::allPlatforms();
        names.append(name.toString());
    }
    return names;
}

std::optional<Release> decodeRelease(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<QString> version = requiredText(object, QStringLiteral("version"));
    const std::optional<QString> date = requiredText(object, QStringLiteral("date"));
    const QJsonValue items = object.value(QStringLiteral("items"));
    // The array check matters because toArray would turn a missing list into an empty one and let
    // the release through without items.
    if (!version || !date || !items.isArray())
        return std::nullopt;
    Release release { *version, *date, {}, platforms(object.value(QStringLiteral("platforms"))) };
    for (const QJsonValue &itemValue : items.toArray()) {
        const std::optional<Item> item = decodeItem(itemValue);
        if (!item)
            return std::nullopt;
        release.items.append(*item);
    }
    return release;
}

} // namespace

QString Item::rawValue(Tag tag)
{
    switch (tag) {
    case Tag::new_:
        return QStringLiteral("new");
    case Tag::changed:
        return QStringLiteral("changed");
    case Tag::fixed:
        return QStringLiteral("fixed");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QString Item::label(Tag tag)
{
    switch (tag) {
    case Tag::new_:
        return QStringLiteral("New");
    case Tag::changed:
        return QStringLiteral("Changed");
    case Tag::fixed:
        return QStringLiteral("Fixed");
    }
    return {};
}

// Compares with the raw values, not the labels, so both stay free to differ: "FIXED" is lowered to
// "fixed" and matches.
Item::Tag Item::tagNamed(const QString &text)
{
    const QString lowered = text.toLower();
    for (const Tag candidate : { Tag::new_, Tag::changed, Tag::fixed }) {
        if (rawValue(candidate) == lowered)
            return candidate;
    }
    return Tag::changed;
}

// The default does not contain "linux", so a release without a usable list is left out when this
// build asks for its own platform.
QStringList Release::allPlatforms()
{
    return { QStringLiteral("mac"), QStringLiteral("ios") };
}

QString ReleaseNotes::platform()
{
    return QStringLiteral("linux");
}

std::optional<ReleaseNotes> ReleaseNotes::decode(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // An empty releases array is valid and gives notes with no releases, which callers can tell
    // from a failed decode.
    const QJsonValue releases = document.object().value(QStringLiteral("releases"));
    if (!releases.isArray())
        return std::nullopt;
    ReleaseNotes notes;
    for (const QJsonValue &value : releases.toArray()) {
        const std::optional<Release> release = decodeRelease(value);
        if (!release)
            return std::nullopt;
        notes.releases.append(*release);
    }
    return notes;
}

QList<ReleaseNotes::Release> ReleaseNotes::releasesFor(const QString &platform) const
{
    QList<Release> matching;
    for (const Release &release : releases) {
        // The comparison is exact and case-sensitive: "Linux" in the list does not match "linux".
        if (release.platforms.contains(platform))
            matching.append(release);
    }
    return matching;
}
