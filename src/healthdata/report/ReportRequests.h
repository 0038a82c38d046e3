#pragma once
// The server operations of the plan reports: the day report read and save, the week report read
// and the option lists of the choice items.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>

class KQNetWorkApi;

namespace reportapi {

using DataBlock = std::function<void(const QJsonValue& data)>;
using FailBlock = std::function<void(const QJsonValue& reply)>;

// GET the day report; empty values are left out (the server then chooses).
std::shared_ptr<KQNetWorkApi> queryDay(const QString& formId, const QString& date, DataBlock success, FailBlock failure);
// PUT the day's answers.
std::shared_ptr<KQNetWorkApi> saveDay(const QJsonObject& body, DataBlock success, FailBlock failure);
// GET one plan week.
std::shared_ptr<KQNetWorkApi> queryWeek(const QJsonObject& params, DataBlock success, FailBlock failure);
// The address of a category's option list; empty when there is no category to ask for.
QString optionListUrl(const QString& category);
// GET a category's options; nullptr (and nothing sent) without a category.
std::shared_ptr<KQNetWorkApi> queryOptions(const QString& category, DataBlock success, FailBlock failure);

} // namespace reportapi
