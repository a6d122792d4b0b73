#pragma once

#include "BudgetRecord.h"
#include "DataBlock.h"
#include "HeldSchedule.h"
#include "ManagementScreen.h"
#include "TrackerFixture.h"

#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>

// The tracker's fixture with the management screen over it. The screen's disarm timers run on a held
// clock, and its export goes to whatever file `exportTo` names ("" cancels the dialog).
class ManageFixture : public TrackerFixture
{
protected:
    ManagementScreen &screen()
    {
        if (!m_screen) {
            ManagementScreen::Options options;
            options.schedule = m_timers.schedule();
            options.chooseExportFile = [this](QWindow *) {
                ++dialogs;
                return exportTo;
            };
            m_screen = std::make_unique<ManagementScreen>(tracker(), options);
        }
        return *m_screen;
    }

    DataBlock &data() { return *screen().data(); }

    // Moves the held clock, running every disarm that falls due on the way.
    void advanceTo(std::chrono::milliseconds instant) { m_timers.advanceTo(instant); }

    static QStringList column(const QVariantList &rows, const char *field)
    {
        QStringList values;
        for (const QVariant &row : rows)
            values.append(row.toMap().value(QString::fromLatin1(field)).toString());
        return values;
    }

    static qint64 keyOf(const Record *record) { return record->persistentModelID().row; }

    PersonRecord *person(const char *name) { return store().addPerson(QString::fromUtf8(name)); }

    QString exportTo;
    int dialogs = 0;

private:
    HeldSchedule m_timers;
    std::unique_ptr<ManagementScreen> m_screen;
};
