#pragma once
// Plan rows and small plan screens: the running plan's summary row, the plan list cell, the
// assessment report list, and the read-only answers of one asthma control test.
#include "plan/HealthPlanModel.h"
#include "plan/RecoveryModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QJsonObject>

namespace platform { class Button; class ImageView; class Label; class RefreshHeader; }

class HealthPlanCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit HealthPlanCell(QWidget* parent = nullptr);
    void setPlanModel(const HealthPlanModel& m);
    const HealthPlanModel& planModel() const { return m_model; }
    void addProgressCount(qint64 n);
    void refreshProgressView();
    double progressWidth() const;
    platform::Label* nameLabel() const { return m_name; }
    void cellButtonAction();
    void changePlanAction();

private:
    HealthPlanModel m_model;
    platform::Label* m_name = nullptr;
    platform::ImageView* m_progress = nullptr;
};

class HealthPlanListTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit HealthPlanListTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    void setHealthPlanModel(const RecoveryModel& m);
    QString doctorId;
    platform::Label* titleLabel() const { return m_title; }
    platform::Label* stateLabel() const { return m_state; }

private:
    platform::Label* m_title = nullptr;
    platform::Label* m_state = nullptr;
    platform::ImageView* m_background = nullptr;
};

class RecoveryAppraisalListTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit RecoveryAppraisalListTableViewCell(const QString& reuseIdentifier = QStringLiteral("cellIdentifier"),
                                                QWidget* parent = nullptr);
    platform::Label* dateLabel = nullptr;
    platform::Label* statusLabel = nullptr;
    platform::Label* levelLabel = nullptr;
    platform::ImageView* doctorImageView = nullptr;
    platform::Label* doctorLabel = nullptr;
};

class RecoveryAppraisalListViewController : public platform::ViewController,
                                            public platform::TableViewDataSource,
                                            public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit RecoveryAppraisalListViewController(QObject* parent = nullptr);
    QList<QJsonObject> tableArray;
    platform::TableView* tableView() const { return m_table; }
    void refreshHeader();

    int numberOfSections(platform::TableView&) override { return int(tableArray.size()); }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 116; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    platform::TableView* m_table = nullptr;
    platform::RefreshHeader* m_header = nullptr;
};

// The answers of one asthma control test, as a consultation form carries them.
class ACTEvaluationViewController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QVariantMap actDictionary READ actDictionaryMap WRITE setActDictionaryMap)
public:
    struct ACTModel { QString actName; QString actContent; };
    explicit ACTEvaluationViewController(QObject* parent = nullptr);
    void setActDictionary(const QJsonObject& d) { m_dict = d; }
    QVariantMap actDictionaryMap() const { return m_dict.toVariantMap(); }
    void setActDictionaryMap(const QVariantMap& m) { m_dict = QJsonObject::fromVariantMap(m); }
    void getActList();
    const QList<ACTModel>& actList() const { return m_list; }
    // The question of a test keyword; empty for a keyword that is not one.
    static QString questionForKeyword(const QString& keyword);

    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_cells.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QJsonObject m_dict;
    QList<ACTModel> m_list;
    QList<platform::TableViewCell*> m_cells;
    platform::TableView* m_table = nullptr;
};
