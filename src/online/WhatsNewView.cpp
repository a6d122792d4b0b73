/*
 * Holds a fixed snapshot of the releases and reshapes it into values QML can read. The constructor
 * copies what it is given and nothing changes it afterwards, so the constant properties stay true
 * for the object's life.
 */
#include "WhatsNewView.h"

#include <QDesktopServices>
#include <QVariantMap>

WhatsNewView::WhatsNewView(const QString &title, const QList<ReleaseNotes::Release> &releases, bool failed,
    const std::optional<QUrl> &pageURL, QObject *parent)
    : QObject(parent)
    , m_title(title)
    , m_releases(releases)
    , m_failed(failed)
    , m_pageURL(pageURL)
{ }

QVariantList WhatsNewView::releaseList() const
{
    using Item = ReleaseNotes::Release::Item;
    QVariantList list;
    for (const ReleaseNotes::Release &release : m_releases) {
        QVariantList items;
        for (const Item &item : release.items) {
            // QML finds these values by key, so a key renamed here must be renamed there too.
            items.append(QVariantMap { { QStringLiteral("tag"), Item::rawValue(item.tag) },
                { QStringLiteral("label"), Item::label(item.tag) }, { QStringLiteral("text"), item.text } });
        }
        list.append(QVariantMap { { QStringLiteral("version"), release.version },
            { QStringLiteral("date"), release.date }, { QStringLiteral("items"), items } });
    }
    return list;
}

QString WhatsNewView::emptyMessage() const
{
    // Releases win over the failed flag: the failure sentence needs both a failed fetch and an
    // empty list.
    if (!m_releases.isEmpty())
        return {};
    return m_failed ? QStringLiteral("Couldn't load the release notes. Check your connection.")
                    : QStringLiteral("No release notes yet.");
}

void WhatsNewView::openPage() const
{
    if (m_pageURL)
        QDesktopServices::openUrl(*m_pageURL);
}

void WhatsNewView::close()
{
    // Closes nothing itself; whoever listens to the signal does.
    emit closeRequested();
}
