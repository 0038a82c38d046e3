#pragma once
// Reads the follow-up form descriptions (resources/forms/<name>.json) and answers the question text
// and short label of every answer keyword of the inquiry forms.
#include "followup/SetSubsequentVisitFormModel.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class SetSubsequentVisitFormAgent {
public:
    SetSubsequentVisitFormAgent() = delete;

    // The form of an adult / a child's disease; nothing for a name outside its list or a file that
    // cannot be read.
    static std::shared_ptr<SetSubsequentVisitFormModel> getSetSubsequentVisitFormModelWithDisease(const QString& disease);
    static std::shared_ptr<SetSubsequentVisitFormModel> getChildrenSubsequentVisitFormModelWithDisease(const QString& disease);
    // The adult list's inquiry type of the name; 0 for any other.
    static int getInquiryTypeWithDisease(const QString& disease);
    // Reads one description by file name (no extension); nothing when missing or malformed.
    static std::shared_ptr<SetSubsequentVisitFormModel> getFormData(const QString& fileName);
    // Parses a description's bytes; nothing without an object, "form" or "sections".
    static std::shared_ptr<SetSubsequentVisitFormModel> formFromData(const QByteArray& data);
    // The question (type 0) or short label (type 1) of a keyword; nothing for an unknown keyword or type.
    static std::optional<QString> getQuestionWithKeyword(const QString& keyword, int type);

    // The disease names offered to a user of this age: the children's list for 1 to 14, else the adults'.
    static bool usesChildrenList(qint64 age);
    static QStringList diseaseNames(qint64 age);
    // The file name of an adult's / a child's disease ("" outside the list).
    static QString adultFileName(const QString& disease);
    static QString childrenFileName(const QString& disease);
    static QStringList allFileNames();
    // The number of keywords the question table knows.
    static int questionCount();
};
