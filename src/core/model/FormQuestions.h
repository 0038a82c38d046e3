#pragma once
// The questions of the inquiry forms by keyword: the question a form asks and the short label an
// answered form shows it under. The follow-up forms ask them; the read-only forms of sent inquiries
// show the answers under them.
#include <QString>
#include <optional>

namespace formquestions {
// The question (type 0) or short label (type 1) of a keyword; nothing for an unknown keyword or type.
std::optional<QString> questionWithKeyword(const QString& keyword, int type);
// The number of keywords the table knows.
int count();
} // namespace formquestions
