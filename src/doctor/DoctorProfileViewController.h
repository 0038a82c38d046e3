#pragma once
// "医生资料": a short profile of a doctor opened from places that know only the doctor's id (a
// chat avatar, an inquiry's doctor). The profile is kept per doctor for the user who fetched it
// last and shown at once on the next visit; follow, share and the full introduction.
#include "core/model/DoctorProfileModel.h"
#include "platform/ui/screens/ViewController.h"

#include <QPointer>
#include <optional>

namespace platform { class Button; class ImageView; class Label; }


class DoctorProfileViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
public:
    explicit DoctorProfileViewController(QObject* parent = nullptr);

    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& v) { m_doctorId = v; }
    const std::optional<DoctorProfileModel>& doctorProfile() const { return m_profile; }

    void loadCachedData();
    void queryData();
    void refreshDoctorData();
    void attentionAction(bool attention);
    void introduceAction();
    void shareAction();
    void unfollowTapped();

    QWidget* topView() const { return m_top; }
    QWidget* midView() const { return m_mid; }
    QWidget* bottomView() const { return m_bottom; }
    QWidget* attentionView() const { return m_attentionView; }
    QWidget* removeAttentionView() const { return m_removeAttentionView; }
    platform::Label* doctorTypeLabel() const { return m_drType; }
    platform::Label* introduceLabel() const { return m_introduce; }
    platform::Label* keywordLabel() const { return m_keyword; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void setupBottomView();
    QWidget* createBottomButtonViewWithName(const QString& name, const QRectF& frame);

    QString m_doctorId;
    std::optional<DoctorProfileModel> m_profile;
    QWidget* m_top = nullptr;
    QWidget* m_mid = nullptr;
    QWidget* m_midSub = nullptr;
    QWidget* m_bottom = nullptr;
    platform::ImageView* m_head = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_clinic = nullptr;
    platform::Label* m_hospital = nullptr;
    platform::Label* m_keyword = nullptr;
    platform::Label* m_expert = nullptr;
    platform::Label* m_introduce = nullptr;
    platform::Label* m_drType = nullptr;
    platform::Button* m_introduceButton = nullptr;
    QPointer<QWidget> m_attentionView;
    QPointer<QWidget> m_removeAttentionView;
};
