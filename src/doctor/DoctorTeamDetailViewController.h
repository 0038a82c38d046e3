#pragma once
// A doctor team's page: a green top area (avatar, name, follower and served-patient counts, back,
// share and follow) that shrinks into a bar as the page scrolls; the introduction, the members
// (each opens the doctor's page) and, as the section header, the button that joins the team's
// rehabilitation plan. Opened from the plan-purchase picker (origin 1) it carries a bottom bar that
// buys the team's service instead.
#include "core/model/DoctorRecords.h"
#include "doctor/DoctorTeamViews.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QJsonObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace platform { class Button; class ImageView; class Label; }
class BottomButtonView;
class BlockButton;

// The title row of the team page ("团队简介", "团队成员(n)"), optionally with "查看详情".
class DoctorTeamHeaderViewTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit DoctorTeamHeaderViewTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setShowDetailButton(bool show);
    void setBlock(std::function<void()> b) { m_block = std::move(b); }
    platform::Label* titleLabel() const { return m_title; }
    BlockButton* detailButton() const { return m_detail; }

private:
    platform::Label* m_title = nullptr;
    BlockButton* m_detail = nullptr;
    std::function<void()> m_block;
};

class DoctorTeamDetailViewController : public platform::ViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString doctorTeamId READ doctorTeamId WRITE setDoctorTeamId)
    Q_PROPERTY(qint64 fromType READ fromType WRITE setFromType)
    Q_PROPERTY(qint64 rehabilitationServiceClass READ rehabilitationServiceClass WRITE setRehabilitationServiceClass)
public:
    static constexpr double kTopOpenHeight = 195;
    static constexpr double kTopClosedHeight = 64;

    explicit DoctorTeamDetailViewController(QObject* parent = nullptr);
    ~DoctorTeamDetailViewController() override;

    QString doctorTeamId() const { return m_teamId; }
    void setDoctorTeamId(const QString& id) { m_teamId = id; }
    qint64 fromType() const { return m_fromType; }
    void setFromType(qint64 v) { m_fromType = v; }
    qint64 rehabilitationServiceClass() const { return m_serviceClass; }
    void setRehabilitationServiceClass(qint64 v) { m_serviceClass = v; }
    // Kept for the picker; the page does not call it.
    void setSelectDoctorTeamBlock(std::function<void(const DoctorTeamModel&)> b) { m_selectDoctorTeamBlock = std::move(b); }

    const std::optional<DoctorTeamModel>& doctorTeam() const { return m_team; }
    const QJsonObject& rehabilitationParams() const { return m_rehabilitationParams; }
    bool isLoading() const { return m_loading; }
    platform::TableView* tableView() const { return m_table; }
    QWidget* topView() const { return m_top; }
    platform::ImageView* headImageView() const { return m_head; }
    platform::Label* nameLabel() const { return m_name; }
    platform::Label* fansLabel() const { return m_fans; }
    platform::Label* servedLabel() const { return m_served; }
    platform::Button* collectionButton() const { return m_collect; }
    platform::Button* shareButton() const { return m_share; }
    BottomButtonView* bottomButton() const { return m_bottomButton; }
    bool followedImage() const { return m_followedImage; }

    void queryData();
    void refreshDoctorData();
    void refreshBottomButtonState();
    // Top area for the table's vertical offset; answers the open fraction (1 open, 0 collapsed).
    double collapseForOffset(double y);
    void backAction();
    void shareAction();
    void collectButton();
    void purchaseRehabilitationAction();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidDisappear(bool animated) override;
    int numberOfRowsInSection(platform::TableView&, int) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForHeader(platform::TableView&, int) override;
    QWidget* viewForHeader(platform::TableView&, int) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

private:
    void setupTopView();
    void setupBottomButtonView();
    void replyArrived(const DoctorTeamPageDetail& page);
    void setFollowedImage(bool followed);
    void openIntroduction();

    QString m_teamId;
    qint64 m_fromType = 0;
    qint64 m_serviceClass = 0;
    std::function<void(const DoctorTeamModel&)> m_selectDoctorTeamBlock;
    bool m_loading = false;
    std::optional<DoctorTeamModel> m_team;
    QJsonObject m_rehabilitationParams;
    double m_bigNameSizeWidth = 0;
    double m_bigNamePointX = 15;
    double m_bigNamePointY = 131;
    double m_littleNameSizeWidth = 0;
    bool m_followedImage = false;

    platform::TableView* m_table = nullptr;
    QWidget* m_top = nullptr;
    platform::Button* m_back = nullptr;
    platform::Button* m_share = nullptr;
    platform::Button* m_collect = nullptr;
    platform::ImageView* m_head = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_fans = nullptr;
    platform::Label* m_served = nullptr;
    QWidget* m_divider = nullptr;
    BottomButtonView* m_bottomButton = nullptr;
    // Rows made once and kept for the page's life (their reuse identifiers are their own).
    QPointer<DoctorTeamHeaderViewTableViewCell> m_introTitleCell;
    QPointer<DoctorTeamIntroduceCell> m_introduceCell;
    QPointer<DoctorTeamHeaderViewTableViewCell> m_membersTitleCell;
    QPointer<DoctorTeamInquiryServiceView> m_serviceView;
};
