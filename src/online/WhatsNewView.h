#pragma once

#include "ReleaseNotes.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the What's New window shows: a heading, the releases in the given order, or a sentence when
// there are none.
class WhatsNewView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the What's New controller")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariantList releases READ releaseList CONSTANT)
    Q_PROPERTY(bool failed READ failed CONSTANT)
    Q_PROPERTY(QString emptyMessage READ emptyMessage CONSTANT)
    Q_PROPERTY(bool showsReleaseHeadings READ showsReleaseHeadings CONSTANT)
    Q_PROPERTY(bool hasPageURL READ hasPageURL CONSTANT)

public:
    WhatsNewView(const QString &title, const QList<ReleaseNotes::Release> &releases, bool failed,
        const std::optional<QUrl> &pageURL, QObject *parent = nullptr);

    QString title() const { return m_title; }
    const QList<ReleaseNotes::Release> &releases() const { return m_releases; }
    // Each release as {version, date, items: [{tag, label, text}]}, tags by their raw values.
    QVariantList releaseList() const;
    bool failed() const { return m_failed; }
    // The sentence shown while there is no release; empty otherwise.
    QString emptyMessage() const;
    // Version and date head each release only when there are several.
    bool showsReleaseHeadings() const { return m_releases.size() >= 2; }
    std::optional<QUrl> pageURL() const { return m_pageURL; }
    bool hasPageURL() const { return m_pageURL.has_value(); }

    // Opens the What's New page in the browser; the window stays.
    Q_INVOKABLE void openPage() const;
    Q_INVOKABLE void close();

signals:
    void closeRequested();

private:
    QString m_title;
    QList<ReleaseNotes::Release> m_releases;
    bool m_failed;
    std::optional<QUrl> m_pageURL;
};
