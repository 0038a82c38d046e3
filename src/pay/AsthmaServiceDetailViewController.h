#pragma once
// The bought asthma-management service: doctor, period, progress and the uses of each item.

#include "ui/web/CommonWebViewController.h"
#include "core/model/Model.h"
#include "core/model/PayRecords.h"
#include "platform/ui/screens/ViewController.h"

#include <QJsonArray>
#include <optional>

class HealthBottomButtonView;
namespace platform { class ImageView; class Label; class RoundedView; class ScrollView; }

class AsthmaServiceDetailViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
public:
    explicit AsthmaServiceDetailViewController(QObject* parent = nullptr);
    // The plan doctor of the home data, used by "切换服务" only.
    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& v) { m_doctorId = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }

    const std::optional<AsthmaServiceDetail>& serviceDetail() const { return m_detail; }
    QString remainingText() const;
    QString periodText() const;
    double progress() const;
    // The fill width and the marker's centre for progress p on a track of width w.
    static std::pair<double, double> barGeometry(double p, double w);
    QList<QWidget*> serviceDetailViewList() const { return m_items; }
    // The progress card's bar: the track, its gradient fill and the day marker ("第%ld天").
    platform::RoundedView* progressTrack() const { return m_track; }
    QWidget* progressView() const { return m_fill; }
    QWidget* proActorView() const { return m_actor; }
    platform::Label* progressActorLabel() const { return m_marker; }
    void queryData();
    void refreshView();
    void exchangeAction();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void layoutPeriod();
    QString m_doctorId, m_doctorName;
    std::optional<AsthmaServiceDetail> m_detail;
    platform::ScrollView* m_scroll = nullptr;
    platform::ImageView* m_head = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_period = nullptr;
    platform::ImageView* m_periodIcon = nullptr;
    platform::Label* m_remaining = nullptr;
    platform::Label* m_marker = nullptr;
    QWidget* m_actor = nullptr;
    platform::RoundedView* m_track = nullptr;
    QWidget* m_fill = nullptr;
    QWidget* m_usage = nullptr;
    QList<QWidget*> m_items;
    HealthBottomButtonView* m_bottom = nullptr;
};
