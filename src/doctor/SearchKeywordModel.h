#pragma once
// One keyword of the search history: one row per distinct keyword (its id is the MD5 of the
// keyword), shared by every user of the device, newest first. The clear-all row "清空记录" is kept
// as a row of its own whose time is fixed one second after 1970, so that it always sorts last.
#include "core/model/Model.h"

#include <QDateTime>
#include <QList>
#include <QString>

struct SearchKeywordModel {
    QString keywordId;
    QString keyword;
    QDateTime createTime;

    static const QString kClearRow;   // "清空记录"

    // A new row for the keyword, made now (the clear-all row at its fixed time).
    static SearchKeywordModel initWithKeyword(const QString& keyword);
    static QString getTableName();    // "SearchKeywordModelTable"
    static QString getPrimaryKey();   // "keywordId"
    static const model::ModelTable<SearchKeywordModel>& table();

    // Saves the row; a keyword searched before replaces its old row.
    bool save() const;
    // Deletes the rows with this row's keywordId.
    bool deleteCachedData() const;
    // Every row, newest first.
    static QList<SearchKeywordModel> history();
    static void deleteAll();
};
