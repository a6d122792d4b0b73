#pragma once

#include <QString>

#include <optional>

// Where store files live: under the user's data home (XDG), or under a given folder in tests.
class StoreLocations
{
public:
    // An empty `dataHome` means the user's own XDG data home.
    explicit StoreLocations(const QString &dataHome = {});

    // The data home; none when the system names none.
    std::optional<QString> applicationSupportDirectory() const;
    // <data home>/<bundle id>/Pennyloft.store. Computing it makes the folder; a failure to make it is left
    // for opening the file to find.
    std::optional<QString> privateStoreURL() const;
    // The store of the application's earlier release: <data home>/com.orvane.tillwell/Tillwell.store.
    std::optional<QString> previousPrivateStoreURL() const;
    // A store kept without a folder of its own: <data home>/default.store.
    std::optional<QString> legacyStoreURL() const;

private:
    QString m_dataHome;
};
