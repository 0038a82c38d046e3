#pragma once
// The children's first-visit forms, one per symptom, read from the resource "FirstVisit_Child":
// sections of rows, each row a question with its key, its kind (`cellType`), options and, for
// colour rows, one colour per option. A row's model also carries the user's answer.
//
// A file that breaks the rules never crashes a page: an unreadable file or a missing form gives
// no sections; a section whose header repeats an earlier one, or a row whose key repeats one of
// the form, is left out; a row with a non-numeric kind, or a colour row with too few or unreadable
// colours, stays as a question row that nothing answers. Each such failure is named in `errors`.
#include "ui/pickers/OptionModel.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct ChildrenInquiryModel {
    enum CellType : qint64 { Single = 1, Multiple = 2, Date = 3, Color = 4, Remark = 5, Temperature = 6 };

    QString key;
    std::optional<QString> value;   // absent until answered
    QString name;
    qint64 cellType = 0;
    QList<OptionModel> options;
    QStringList colors;   // as given in the file
    QString failure;      // why the row cannot be answered as its kind says (empty: it can)
};

struct ChildrenInquirySection {
    QString header;
    QList<ChildrenInquiryModel> rows;
};

struct ChildrenInquiryForm {
    QList<ChildrenInquirySection> sections;
    QStringList errors;
};

namespace children_form {

// The key under which the remark row stands; never sent as an answer.
inline constexpr const char16_t* kRemarkKey = u"backupDescription";

// "#RGB", "RGBA", "#RRGGBB" or "RRGGBBAA" (one digit per channel is doubled); nothing otherwise.
std::optional<QColor> colorFromHexString(const QString& text);

// The colours of a colour row, one per option; nothing when one is unreadable or too few.
std::optional<QList<QColor>> rowColors(const ChildrenInquiryModel& row);

// The form `formKey` ("cough_child", ...) of a parsed file.
ChildrenInquiryForm parseForm(const QJsonObject& file, const QString& formKey);
// Reads the file at `path` (the shipped resource when empty) and parses the form.
ChildrenInquiryForm loadForm(const QString& formKey, const QString& path = QString());
QString resourcePath();

}   // namespace children_form
