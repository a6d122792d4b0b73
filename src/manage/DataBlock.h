#pragma once

#include <QObject>
#include <QString>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <functional>

class ManagementScreen;

// The data block at the foot of the management screen: the CSV export, clearing the displayed month and
// erasing everything. The two destructive actions only mark themselves pending; the confirmation card's
// "Yes, delete" runs them. One outcome line reports the last action. Main thread only.
class DataBlock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The management screen owns its data block.")
    Q_PROPERTY(QString pending READ pendingName NOTIFY changed)
    Q_PROPERTY(bool canExport READ canExport NOTIFY changed)
    Q_PROPERTY(bool canClearMonth READ canClearMonth NOTIFY changed)
    Q_PROPERTY(QString confirmationTitle READ confirmationTitle NOTIFY changed)
    Q_PROPERTY(QString confirmationDetail READ confirmationDetail NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString clearMonthHelp READ clearMonthHelp CONSTANT)
    Q_PROPERTY(QString eraseHelp READ eraseHelp CONSTANT)

public:
    enum class PendingClear { none, month, everything };
    Q_ENUM(PendingClear)

    static constexpr auto suggestedFileName = "Pennyloft-Transactions.csv";

    // Asks where to export; empty when the user cancels.
    using ChooseFile = std::function<QString(QWindow *parent)>;

    DataBlock(ManagementScreen &screen, ChooseFile chooseFile, QObject *parent = nullptr);

    PendingClear pending() const { return m_pending; }
    QString pendingName() const;
    bool canExport() const;
    bool canClearMonth() const;
    // The card's texts for the pending action; while none is pending, the last one's.
    QString confirmationTitle() const;
    QString confirmationDetail() const;
    QString message() const { return m_message; }
    QString clearMonthHelp() const
    {
        return QStringLiteral("Delete every transaction in the displayed month");
    }
    QString eraseHelp() const
    {
        return QStringLiteral("Delete all transactions, rules, budgets, accounts and people");
    }

    Q_INVOKABLE void askToClearMonth();
    Q_INVOKABLE void askToEraseAll();
    Q_INVOKABLE void cancel();
    // "Yes, delete": runs the pending action.
    Q_INVOKABLE void confirm();
    // Asks for a file (the save dialog over `parent`, the panel) and writes every transaction to it; the
    // panel stays while the dialog is open and has the focus again afterwards.
    Q_INVOKABLE void exportCSV(QWindow *parent = nullptr);

    // The save dialog: save mode, the suggested name, a filter for .csv and the suffix csv.
    static QString chooseWithDialog(QWindow *parent);
    // Writes the text as UTF-8, replacing the file only once all of it is written; the error, else empty.

signals:
    void changed();
    // The pending action changed to `month` or `everything`.
    void confirmationRequested();

private:
    void setPending(PendingClear pending);
    void setMessage(const QString &message);
    void erasedDataLeftChanged();
    static QString clearedMessage();

    ManagementScreen &m_screen;
    ChooseFile m_chooseFile;
    PendingClear m_pending = PendingClear::none;
    // The card's texts stay those of the last pending action while it fades out.
    PendingClear m_shown = PendingClear::none;
    QString m_message;
    // The outcome says the file still holds what was erased, until it no longer does.
    bool m_awaitingRemoval = false;
};
