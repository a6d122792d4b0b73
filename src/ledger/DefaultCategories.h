#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The categories an empty store starts with, and the symbols offered for a category.
namespace DefaultCategories {

struct Row {
    QString name;
    QString symbol;
    bool isIncome = false;
};

// 34 expense categories, then 9 income categories.
const QList<Row> &all();
// The 36 symbol names offered when a category is made or edited.
const QStringList &pickerSymbols();
// The symbol menu's titles, in the same order: each name with every "." a blank ("fork knife").
const QStringList &pickerSymbolTitles();

} // namespace DefaultCategories
