#pragma once

#include "ExpenseTracker.h"
#include "TransactionKind.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ArmedDelete;
class EditorChoosers;

// The form that adds one transaction or edits one: it changes the tracker's draft in place and reaches the
// store only when it saves or deletes. Every way out (Back, Cancel, a finished save or delete) returns the
// tracker to its calendar. Its view state starts over whenever the tracker replaces the draft. Main thread
// only.
class TransactionEditor : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(ExpenseTracker *tracker READ tracker WRITE setTracker NOTIFY trackerChanged)
    Q_PROPERTY(EditorChoosers *choosers READ choosers CONSTANT)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY changed)
    Q_PROPERTY(QString kind READ kindName NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(bool amountIsInvalid READ amountIsInvalid NOTIFY changed)
    Q_PROPERTY(QString amountCaption READ amountCaption NOTIFY changed)
    Q_PROPERTY(QString currencyCode READ currencyCode NOTIFY changed)
    Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY changed)
    Q_PROPERTY(QString amountMeasureText READ amountMeasureText NOTIFY changed)
    Q_PROPERTY(qreal amountWidth READ amountWidth WRITE setAmountWidth NOTIFY amountWidthChanged)
    Q_PROPERTY(qreal measuredAmountWidth READ measuredAmountWidth NOTIFY amountWidthChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QString weekdayName READ weekdayName NOTIFY changed)
    Q_PROPERTY(QString dayKey READ dayKey NOTIFY changed)
    Q_PROPERTY(QString todayKey READ todayKey NOTIFY changed)
    Q_PROPERTY(int dateYear READ dateYear NOTIFY changed)
    Q_PROPERTY(int dateMonth READ dateMonth NOTIFY changed)
    Q_PROPERTY(QLocale locale READ locale NOTIFY trackerChanged)
    Q_PROPERTY(bool showsCategorySection READ showsCategorySection NOTIFY changed)
    Q_PROPERTY(bool showsPersonSection READ showsPersonSection NOTIFY changed)
    Q_PROPERTY(bool showsToAccountSection READ showsToAccountSection NOTIFY changed)
    Q_PROPERTY(QString accountSectionTitle READ accountSectionTitle NOTIFY changed)
    Q_PROPERTY(bool isValid READ isValid NOTIFY changed)
    Q_PROPERTY(QString validationHint READ validationHint NOTIFY changed)
    Q_PROPERTY(QString saveError READ saveError NOTIFY changed)
    Q_PROPERTY(bool deleteArmed READ deleteArmed NOTIFY deleteArmedChanged)
    Q_PROPERTY(QString deleteHelp READ deleteHelp NOTIFY deleteArmedChanged)

public:
    // For the view, which gives the tracker before it completes.
    explicit TransactionEditor(QObject *parent = nullptr);
    // The tracker must outlive the editor.
    explicit TransactionEditor(ExpenseTracker &tracker, QObject *parent = nullptr);
    ~TransactionEditor() override;

    ExpenseTracker *tracker() const { return m_tracker; }
    void setTracker(ExpenseTracker *tracker);
    EditorChoosers *choosers() const { return m_choosers; }

    // Header and footer.
    bool isEditing() const;
    QString title() const;
    QString saveTitle() const;

    // Kind picker.
    TransactionKind kind() const;
    QString kindName() const { return rawName(kind()); }
    // Clears what the new kind cannot keep: a category of the other side, and the person unless it stays an
    // expense. A category survives a switch to transfer; the to-account is never cleared.
    void chooseKind(TransactionKind kind);
    // By raw name; any other text changes nothing.
    Q_INVOKABLE void chooseKind(const QString &kind);

    // Amount card.
    QString amountText() const;
    void setAmountText(const QString &text);
    // Typed, and no positive number.
    bool amountIsInvalid() const;
    QString amountCaption() const;
    // The currency the amount is entered in: the chosen account's own one when the ledger speaks several,
    // else the app currency.
    QString currencyCode() const;
    // Empty when the currency has no symbol of its own.
    QString currencySymbol() const;
    // What the field's width follows: the amount as typed, or its placeholder.
    QString amountMeasureText() const;
    qreal amountWidth() const { return m_amountWidth; }
    void setAmountWidth(qreal width);
    qreal measuredAmountWidth() const { return measuredAmountWidth(m_amountWidth); }
    // The field's width for text of the given width: 8 wider, at least 48 and at most 220.
    static qreal measuredAmountWidth(qreal textWidth);

    // Name, date and note rows.
    QString name() const;
    void setName(const QString &name);
    QString note() const;
    void setNote(const QString &note);
    QString dateText() const;
    QString weekdayName() const;
    // The draft's day and today in the calendar, as "yyyy-MM-dd", for the date chooser.
    QString dayKey() const;
    QString todayKey() const;
    int dateYear() const;
    int dateMonth() const;
    QLocale locale() const;
    // Moves the draft to that calendar day, keeping its time of day.
    Q_INVOKABLE void chooseDay(int year, int month, int day);
    // The day `days` after the draft's (before it when negative), for the chooser's arrow keys; the time of
    // day stays, as with a chosen day.
    Q_INVOKABLE void moveDay(int days);
    // The date chooser's title for a month: "March 2024" in English.
    Q_INVOKABLE QString monthTitle(int year, int month) const;

    // Sections, by kind.
    bool showsCategorySection() const { return kind() != TransactionKind::transfer; }
    bool showsPersonSection() const { return kind() == TransactionKind::expense; }
    bool showsToAccountSection() const { return kind() == TransactionKind::transfer; }
    QString accountSectionTitle() const;

    // Validity and what it still lacks: "Still needs a name, an amount."; empty once valid.
    bool isValid() const;
    QString validationHint() const;
    // "Couldn't save: <why>" after a change the store could not save; the form stays open.
    QString saveError() const { return m_saveError; }

    // Saves the draft as a new transaction or into the record it edits, selects its day and closes. Does
    // nothing while the draft is invalid; a failed save keeps the form open with what was typed. True when
    // it saved.
    Q_INVOKABLE bool save();
    // Back and Cancel: leaves without writing the transaction.
    Q_INVOKABLE void close();

    // The two-tap delete of an edited transaction.
    bool deleteArmed() const;
    QString deleteHelp() const;
    Q_INVOKABLE void pressDelete();

    // Whether it has its tracker with the tracker's store and preferences; until then it shows nothing and
    // changes nothing.
    bool started() const;
    // The tracker's draft; the choosers change it in place too.
    TransactionDraft &draft() const;
    ExpenseStore &store() const;
    PreferencesStore &preferences() const;
    // The app currency in which accounts without a code of their own count.
    QString appCurrency() const;
    // Records a failed save's message, or clears it after one that succeeded.
    void noteSave(bool succeeded);
    // Everything the form shows follows the draft and the ledger.
    void refresh();

    // QQmlParserStatus
    void classBegin() override { }
    void componentComplete() override;

signals:
    void trackerChanged();
    void changed();
    void amountWidthChanged();
    void deleteArmedChanged();

private:
    void start();
    void startOver();
    // One of the draft's typed texts, as the form's fields change it.
    void editText(QString (TransactionDraft::*get)() const, void (TransactionDraft::*set)(const QString &),
        const QString &text);

    QPointer<ExpenseTracker> m_tracker;
    bool m_started = false;
    EditorChoosers *m_choosers;
    ArmedDelete *m_delete;
    qreal m_amountWidth = 0;
    QString m_saveError;
    // Saved or deleted: the form is on its way out, and a second press must not save again.
    bool m_finished = false;
};
