/*
 * Builds, saves, lists and deletes search history rows by handing them to the generic model store,
 * with table() naming the stored columns.
 */
#include "doctor/SearchKeywordModel.h"

#include "core/model/Store.h"
#include "core/request/QRNNetworkPrivate.h"

using model::field;

const QString SearchKeywordModel::kClearRow = QStringLiteral("清空记录");

const model::ModelTable<SearchKeywordModel>& SearchKeywordModel::table() {
    static const model::ModelTable<SearchKeywordModel> t{"SearchKeywordModelTable", "keywordId", {
        field("keywordId", &SearchKeywordModel::keywordId),
        field("keyword", &SearchKeywordModel::keyword),
        field("createTime", &SearchKeywordModel::createTime),
    }};
    return t;
}

// This name and the key below are also written out in table(), so a change has to be made in both
// places.
QString SearchKeywordModel::getTableName() { return QStringLiteral("SearchKeywordModelTable"); }
QString SearchKeywordModel::getPrimaryKey() { return QStringLiteral("keywordId"); }

SearchKeywordModel SearchKeywordModel::initWithKeyword(const QString& keyword) {
    SearchKeywordModel m;
    m.keyword = keyword;
    m.keywordId = QRNNetworkPrivate::md5StringFromString(keyword);
    m.createTime = keyword == kClearRow ? QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC) : QDateTime::currentDateTimeUtc();
    return m;
}

bool SearchKeywordModel::save() const { return model::Store::save(*this); }

bool SearchKeywordModel::deleteCachedData() const {
    // Removing nothing still counts as success: zero deleted rows gives true, and only a negative
    // answer gives false.
    return model::Store::removeWhere<SearchKeywordModel>(QStringLiteral("keywordId = ?"), {keywordId}) >= 0;
}

QList<SearchKeywordModel> SearchKeywordModel::history() {
    // Rows saved within the same millisecond keep the order they were saved in.
    return model::Store::search<SearchKeywordModel>(QString(), {}, QStringLiteral("createTime DESC, rowid DESC"));
}

// No condition is passed, so the clear-all row goes along with the keywords.
void SearchKeywordModel::deleteAll() { model::Store::removeWhere<SearchKeywordModel>(); }
