#pragma once
// Rows of the read-only inquiry form: a question with its answer, a medicine, the asthma control
// test's total with its verdict, and a plain text. Each row is made for one form row, lays itself
// out when it is filled and sets its own frame height, which the list takes as the row height.
#include "core/model/SubsequentVisitMedicineModel.h"
#include "platform/ui/views/TableView.h"

#include <QJsonObject>
#include <QString>

namespace platform { class ImageView; class Label; }
class BlockButton;
class KQPasteLabel;

namespace roform {
// The reuse identifier of the form's own cells: a list keeps them when they scroll away (a cell
// without one is deleted), and nobody dequeues them, so each row shows its own cell again.
inline const QString kFormCellIdentifier = QStringLiteral("SubsequentVisitFormCell");
// The answer of a form dictionary as text: strings unchanged, numbers in their decimal form,
// booleans as "true"/"false", lists and objects as compact JSON, null as nothing.
QString answerText(const QJsonValue& v);
// A thin line in the separator colour at the top of a row (x 15, width W - 30).
QWidget* addTopSeparator(QWidget* cell);
} // namespace roform

class SubsequentVisitSymptomCell : public platform::TableViewCell {
    Q_OBJECT
public:
    SubsequentVisitSymptomCell(const QString& cellTitle, const QString& cellContent, QWidget* parent = nullptr);
    QString cellTitle() const { return m_title; }
    QString cellContent() const { return m_content; }
    platform::Label* titleLabel() const { return m_titleLabel; }
    KQPasteLabel* contentLabel() const { return m_contentLabel; }

private:
    QString m_title, m_content;
    platform::Label* m_titleLabel = nullptr;
    KQPasteLabel* m_contentLabel = nullptr;
};

class SubsequentVisitTakeMedicineCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SubsequentVisitTakeMedicineCell(QWidget* parent = nullptr);
    void setMedicineModel(const SubsequentVisitMedicineModel& m);
    const SubsequentVisitMedicineModel& medicineModel() const { return m_model; }
    platform::ImageView* headerImage() const { return m_photo; }
    platform::Label* nameLabel() const { return m_name; }
    platform::Label* frequencyLabel() const { return m_frequency; }
    platform::Label* dateLabel() const { return m_date; }
    // A tap on the photo: the browser over that one picture.
    void imageClicked();

private:
    SubsequentVisitMedicineModel m_model;
    platform::ImageView* m_photo = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_frequency = nullptr;
    platform::Label* m_date = nullptr;
    QWidget* m_lineView = nullptr;
};

class SubsequentVisitACTEvaluationCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SubsequentVisitACTEvaluationCell(QWidget* parent = nullptr);
    void setCellTitle(const QString& t);
    // Sets the text and measures the row again.
    void setCellContent(const QString& c);
    void setActDictionary(const QJsonObject& d) { m_dict = d; }
    QString cellTitle() const { return m_title; }
    QString cellContent() const { return m_content; }
    const QJsonObject& actDictionary() const { return m_dict; }
    platform::Label* cellTitleLabel() const { return m_titleLabel; }
    platform::Label* cellContentLabel() const { return m_contentLabel; }
    BlockButton* clickButton() const { return m_button; }
    // The answers screen of the test, pushed on the stack that shows the row.
    void actDetailAction();
    void refreshHeight();

    // The verdict text of a total score.
    static QString verdictForScore(qint64 score);

private:
    QString m_title, m_content;
    QJsonObject m_dict;
    platform::ImageView* m_arrow = nullptr;
    platform::Label* m_titleLabel = nullptr;
    platform::Label* m_contentLabel = nullptr;
    BlockButton* m_button = nullptr;
};

class SubsequentVisitPlainTextCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SubsequentVisitPlainTextCell(const QString& contentText, QWidget* parent = nullptr);
    KQPasteLabel* contentLabel() const { return m_label; }

private:
    KQPasteLabel* m_label = nullptr;
};
