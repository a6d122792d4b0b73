#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The release notes the maker's site publishes as "releases.json".
struct ReleaseNotes {
    struct Release {
        struct Item {
            enum class Tag { new_, changed, fixed };

            Tag tag = Tag::changed;
            QString text;

            static QString rawValue(Tag tag);
            static QString label(Tag tag);
            // Any case of a raw value; anything else reads as changed.
            static Tag tagNamed(const QString &text);

            friend bool operator==(const Item &, const Item &) = default;
        };

        // What a release without a list of its own counts for.
        static QStringList allPlatforms();

        QString version;
        // Free text, shown as it is.
        QString date;
        QList<Item> items;
        QStringList platforms;

        friend bool operator==(const Release &, const Release &) = default;
    };

    // The platform this build asks for.
    static QString platform();

    // None when the bytes are not JSON or a required member is missing or of another type anywhere.
    static std::optional<ReleaseNotes> decode(const QByteArray &bytes);

    // The releases that name exactly `platform`, in file order.
    QList<Release> releasesFor(const QString &platform) const;

    QList<Release> releases;

    friend bool operator==(const ReleaseNotes &, const ReleaseNotes &) = default;
};
