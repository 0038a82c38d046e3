#pragma once
// The rows of the week report: the recovery-score line chart, the PEF bar chart against the
// predicted value, rows of one coloured value per day, the symptom counts and the doctors'
// feedback. Each is made once per reply and keeps its height in its own frame.
#include "platform/services/Charts.h"
#include "platform/ui/views/TableView.h"

#include <QJsonObject>
#include <functional>

namespace platform { class ImageView; class Label; }

// One day of a week chart.
struct GraphDisplayModel {
    QString graph;                  // "0" for a day without a value; empty for a filled day
    QString date;                   // "yyyy-MM-dd"
    QString maxValue;
    QString pefDailyVariationRate;  // a fraction as text, or "-"
};

struct SymptomDataModel {
    QString key;
    qint64 num = 0;
    QString symptom;
    QString iconUrl;
    static SymptomDataModel setValuesForKeys(const QJsonObject& entry, const QString& key);
    void keys();
};

struct FeedbackDataModel {
    QString date;
    QString content;
};

namespace weekcharts {
// The chart colours of a PEF bar: above 80 % of the predicted value, above 60 %, else.
QColor barColor(double value, float limit80, float limit60);
// The predicted value read as the bar chart does: 0 for "(null)", empty or unreadable text.
float predicted(const QString& estimatePEF);
}

class HealthDataGraphTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit HealthDataGraphTableViewCell(QWidget* parent = nullptr);
    void setTitle(const QString& title, const QList<GraphDisplayModel>& models, float customAxisMax);
    platform::ChartDescription setDataS() const;
    void setActionBlock(std::function<void(const QString&)> block) { actionBlock_ = std::move(block); }
    void setRecoveryPlanStreamFormId(const QString& id) { formId_ = id; }
    platform::ChartView* graphChartView() const { return chart_; }
    const QList<GraphDisplayModel>& dataModels() const { return models_; }

private:
    void selected(int index);
    platform::ChartView* chart_;
    platform::Label* titleLabel_;
    QString title_;
    QString formId_;
    QList<GraphDisplayModel> models_;
    std::function<void(const QString&)> actionBlock_;
};

class HealthDataPEFTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit HealthDataPEFTableViewCell(QWidget* parent = nullptr);
    void setEstimatePEF(const QString& estimatePEF, const QList<GraphDisplayModel>& models);
    platform::ChartDescription setDataS() const;
    void setActionBlock(std::function<void(const QString&)> block) { actionBlock_ = std::move(block); }
    void setRecoveryPlanStreamFormId(const QString& id) { formId_ = id; }
    platform::ChartView* graphChartView() const { return chart_; }
    float estimatePEF0_8() const { return limit80_; }
    float estimatePEF0_6() const { return limit60_; }
    const QList<GraphDisplayModel>& dataModels() const { return models_; }

private:
    void selected(int index);
    platform::ChartView* chart_;
    platform::Label* titleLabel_;
    QString estimatePEF_;
    QString formId_;
    float limit80_ = 0;
    float limit60_ = 0;
    QList<GraphDisplayModel> models_;
    std::function<void(const QString&)> actionBlock_;
};

class HealthDataTextGraphTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit HealthDataTextGraphTableViewCell(QWidget* parent = nullptr);
    void setTitle(const QString& title, const QList<GraphDisplayModel>& models);
    QWidget* graphView() const { return graphView_; }
    QWidget* dateView() const { return dateView_; }
    platform::Label* titleLabel() const { return titleLabel_; }

private:
    platform::Label* titleLabel_;
    QWidget* graphView_;
    QWidget* dateView_;
    QList<GraphDisplayModel> models_;
};

class HealthWeekSymTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit HealthWeekSymTableViewCell(QWidget* parent = nullptr);
    void setSymptomDataModel(const SymptomDataModel& model);
    platform::Label* questionLabel() const { return questionLabel_; }
    platform::Label* answerLabel() const { return answerLabel_; }

private:
    SymptomDataModel model_;
    platform::ImageView* iconImageView_;
    platform::Label* questionLabel_;
    platform::Label* answerLabel_;
};

class HealthWeekFeedBackTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit HealthWeekFeedBackTableViewCell(QWidget* parent = nullptr);
    void setFeedbackDataModel(const FeedbackDataModel& model);
    platform::Label* contentLabel() const { return contnetLabel_; }
    platform::Label* dateLabel() const { return dateLabel_; }

private:
    FeedbackDataModel model_;
    platform::Label* contnetLabel_;
    platform::Label* dateLabel_;
};
