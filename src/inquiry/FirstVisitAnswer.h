#pragma once
// Answers of the first-visit questionnaire are plain texts. An unset answer (no value) is a
// question left open and stays out of the form; an empty text is a confirmed empty choice and is
// sent as "".
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <utility>

using FirstVisitAnswer = std::optional<QString>;

namespace firstvisit {
// A multiple choice as sent: the ticked texts in the order of the option list, joined by ","
// without spaces; nothing ticked gives the empty text. `ticked` may come in any order; texts not
// among the options are dropped.
QString joinInOptionOrder(const QStringList& options, const QStringList& ticked);
// Puts `answer` under `key` when the question was answered.
void putAnswer(QJsonObject& object, const QString& key, const FirstVisitAnswer& answer);

// The answered fields of a record as a form object: each form key with the member it comes from.
template <class Model>
QJsonObject answeredFields(const Model& model,
                           std::initializer_list<std::pair<const char*, FirstVisitAnswer Model::*>> fields) {
    QJsonObject object;
    for (const auto& [key, member] : fields) putAnswer(object, QString::fromLatin1(key), model.*member);
    return object;
}
} // namespace firstvisit
