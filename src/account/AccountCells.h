#pragma once
// Cells of the account screens: the row of password and account management, the photo header with
// the two counters, and the authentication-state row.
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"

class BlockButton;
namespace platform { class ViewController; }

// A row with a title, an optional value and an optional icon.
class AccountManageTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit AccountManageTableViewCell(const QString& reuseIdentifier = QStringLiteral("AccountManageTableViewCellId"),
                                        QWidget* parent = nullptr);
    static double cellHeight() { return 48; }
    platform::Label* cellName() const { return m_name; }
    platform::Label* cellValue() const { return m_value; }
    platform::ImageView* cellImageView() const { return m_image; }

private:
    platform::Label* m_name = nullptr;
    platform::Label* m_value = nullptr;
    platform::ImageView* m_image = nullptr;
};

// The header cell with the user's photo and name over a background picture, and a bar with the
// number of followed doctors and of consultation records.
class MyInfoTopView : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit MyInfoTopView(QWidget* parent = nullptr);
    ~MyInfoTopView() override;
    static double cellHeight() { return 198; }

    void refreshUserInfo();
    void detailButton();
    void attentionDoctorButtonAction();
    void inqueryRecordButtonAction();
    void layoutSubviews() override;

    platform::ImageView* backView() const { return m_back; }
    platform::ImageView* headBackImageView() const { return m_headBack; }
    platform::ImageView* headerImageView() const { return m_header; }
    platform::Label* nameLabel() const { return m_name; }
    QWidget* inquiryBackgroundView() const { return m_bar; }
    platform::Label* attentionTitleLabel() const { return m_attentionTitle; }
    platform::Label* attentionLabel() const { return m_attention; }
    platform::Label* consulationTitleLabel() const { return m_consultTitle; }
    platform::Label* consulationLabel() const { return m_consult; }
    platform::ImageView* noAttentionImageVIew() const { return m_noAttention; }
    platform::ImageView* noConsultImageView() const { return m_noConsult; }
    BlockButton* detailsButton() const { return m_detailsButton; }
    BlockButton* attentionButton() const { return m_attentionButton; }
    BlockButton* consultButton() const { return m_consultButton; }

private:
    void pushScreen(platform::ViewController* next);
    platform::ImageView *m_back = nullptr, *m_headBack = nullptr, *m_header = nullptr;
    platform::Label* m_name = nullptr;
    QWidget* m_bar = nullptr;
    platform::Label *m_attentionTitle = nullptr, *m_attention = nullptr;
    platform::Label *m_consultTitle = nullptr, *m_consult = nullptr;
    platform::ImageView *m_noAttention = nullptr, *m_noConsult = nullptr;
    BlockButton *m_detailsButton = nullptr, *m_attentionButton = nullptr, *m_consultButton = nullptr;
};

// A row with a title and the user's authentication state as a coloured badge.
class MyInfoDetailAuthenticationCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit MyInfoDetailAuthenticationCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    static double cellHeight() { return 110; }

    // 0 not authenticated, 1 failed, 2 and 3 authenticated, 4 under review; other states leave the
    // badge as it is.
    void setIdentify(qint64 identify);
    qint64 identify() const { return m_identify; }
    void setupLabelWithIdentify(qint64 identify);
    void setupImageWithIdentify(qint64 identify);
    void secrectAction();
    void layoutSubviews() override;

    platform::Label* titleLabel() const { return m_title; }
    platform::Label* promptLabel() const { return m_prompt; }
    platform::ImageView* moreInfoImageView() const { return m_moreInfo; }
    platform::Button* secrectButton() const { return m_secret; }
    platform::Label* identifyLabel() const { return m_identifyLabel; }

private:
    qint64 m_identify = 0;
    platform::Label *m_title = nullptr, *m_prompt = nullptr, *m_identifyLabel = nullptr;
    platform::ImageView* m_moreInfo = nullptr;
    platform::Button* m_secret = nullptr;
};
