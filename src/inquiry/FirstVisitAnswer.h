#pragma once
// Answers of the first-visit questionnaire are plain texts. An unset answer (no value) is a
// question left open and stays out of the form; an empty text is a confirmed empty choice and is
// sent as "".
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

using FirstVisitAnswer = std::optional<QString>;

namespace firstvisit {
// A multiple choice as sent: the ticked texts in the order of the option list, joined by ","
// without spaces; nothing ticked gives the empty text. `ticked` may come in any order; texts not
// among the options are dropped.
QString joinInOptionOrder(const QStringList& options, const QStringList& ticked);
// Puts `answer` under `key` when the question was answered.
void putAnswer(QJsonObject& object, const QString& key, const FirstVisitAnswer& answer);
} // namespace firstvisit
