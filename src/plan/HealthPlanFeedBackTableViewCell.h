#pragma once
// One feedback drawn as a notice band and its titled value and text rows (display mode); the
// height follows what the feedback holds.
#include "plan/FeedBackModels.h"
#include "platform/ui/views/TableView.h"

#include <functional>
#include <optional>

namespace platform { class ImageView; class Label; }
class QPlainTextEdit;

class HealthPlanFeedBackTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit HealthPlanFeedBackTableViewCell(QWidget* parent = nullptr);

    // Form-row mode: one row of a feedback being filled in (type 0 control, 1 severity, 2 advice,
    // 3 hospital, 4 other control, 5 peak flow, 6 task adjustments). Each choice is reported as a
    // key and a code.
    using SelectBlock = std::function<void(const QString& key, const QString& code)>;
    HealthPlanFeedBackTableViewCell(qint64 feedBackOptionType, bool finishedFeedBack, SelectBlock selectBlock,
                                    QWidget* parent = nullptr);
    qint64 feedBackOptionType() const { return m_type; }
    bool finishedFeedBack() const { return m_finished; }
    platform::Label* titleLabel() const { return m_title; }
    platform::Label* detailLabel() const { return m_detail; }
    platform::Label* textLabel() const { return m_textLabel; }
    QPlainTextEdit* detailTextView() const { return m_textBox; }
    bool showsMoreImage() const { return m_more != nullptr; }

    // The sheets; the code is reported as decimal text.
    void controlAction();
    void clinicalSeverityAction();
    void medicationComplianceAction();
    void offlineAction();

    void setControl(const QString& v);
    void setClinicSeverity(const QString& v);
    void setSubsequent(const QString& v);
    void setPefSituation(const QString& v);
    void setMedicationAdvises(const QString& v);
    void setOtherTherapeuticSchedule(const QString& v);
    void setTaskAdjustmentRemark(const QString& v);
    void setTaskAdjustmentOptions(const QList<TaskAdjustmentModel>& v);
    static QString taskAdjustmentOptions(const QList<TaskAdjustmentModel>& v) { return feedback::taskAdjustmentSummary(v); }

    // Redraws the cell; with no model its height is 0.
    void setFeedBackModel(const std::optional<FeedBackModel>& m);
    const std::optional<FeedBackModel>& feedBackModel() const { return m_model; }
    double cellHeight() const { return m_height; }

    // What the rows show, top to bottom: (title, value or text); for tests and accessibility.
    struct Row { QString title; QString value; QColor color; bool textRow = false; double textHeight = 0; };
    const QList<Row>& rows() const { return m_rows; }
    QString noticeText() const { return m_notice; }

private:
    void sheet(const QString& title, const QStringList& options, const char* key, int codeBase);
    void refitText(const QString& text);
    void showCode(feedback::CodeList list, const QString& v, bool always);

    qint64 m_type = -1;
    bool m_finished = false;
    SelectBlock m_select;
    platform::Label* m_title = nullptr;
    platform::Label* m_detail = nullptr;
    platform::Label* m_textLabel = nullptr;
    QPlainTextEdit* m_textBox = nullptr;
    platform::ImageView* m_more = nullptr;
    std::optional<FeedBackModel> m_model;
    QList<Row> m_rows;
    QString m_notice;
    double m_height = 0;
};

// The report drawn from the wider record (read only).
class DoctorReportFeedBackTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit DoctorReportFeedBackTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    void setFeedBackModel(const DoctorFeedBackModel& m);
    double cellHeight() const { return m_height; }
    const QList<HealthPlanFeedBackTableViewCell::Row>& rows() const { return m_rows; }

private:
    QList<HealthPlanFeedBackTableViewCell::Row> m_rows;
    double m_height = 0;
};
