/*
 * Builds a text row that measures itself and a 44-point button bar whose state is worked out from
 * a team record. The row gets its height only when setIntroduce runs. For the bar, setDoctorTeam
 * stores the record and setUpButtons derives the look from the plan entries, the user's age and a
 * running plan. A tap reaches the owner through the select block.
 */
#include "doctor/DoctorTeamViews.h"

#include "core/session/NimbUser.h"
#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>

// ---- DoctorTeamIntroduceCell ---------------------------------------------------------------------

DoctorTeamIntroduceCell::DoctorTeamIntroduceCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setBackgroundColor(platform::Color::whiteColor());
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    m_label = new platform::Label(contentView());
    m_label->setObjectName(QStringLiteral("teamIntroduce"));
    m_label->setFont(ThemeFont::ThemeFont14());
    m_label->setTextColor(QColor(102, 102, 102));
    m_label->setNumberOfLines(4);
    m_label->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    // The side margins scale with the screen: at width 320 the label starts at 15 and is 290 wide,
    // at 640 it starts at 30 and is 580 wide. The height stays 0 until setIntroduce measures the
    // text.
    m_label->setFrame(QRectF(W * 15 / 320, 5, W - W * 30 / 320, 0));
    m_label->show();
}

void DoctorTeamIntroduceCell::setIntroduce(const QString& text) {
    const double W = kqtheme::screenWidth();
    m_label->setText(text);
    const QRectF f = platform::View::frame(m_label);
    // Measured after the text is set and at the label's fixed width; the huge height only keeps
    // the measurement from being limited downwards.
    const QSizeF fit = m_label->sizeThatFits(QSizeF(f.width(), 100000));
    m_label->setFrame(QRectF(f.x(), f.y(), f.width(), fit.height()));
    // Adds 5 points above and 5 below the label: a text 60 high gives a row of 70.
    platform::View::setFrame(this, QRectF(0, 0, W, f.y() + fit.height() + 5));
}

// ---- DoctorTeamInquiryServiceView ----------------------------------------------------------------

DoctorTeamInquiryServiceView::DoctorTeamInquiryServiceView(QWidget* parent) : QWidget(parent) {
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, 44));
    m_button = new BlockButton(this);
    m_button->setObjectName(QStringLiteral("teamPlanButton"));
    m_button->setBackgroundColor(platform::Color::whiteColor());
    m_button->setTitle(QStringLiteral("      加入康复计划"));
    m_button->setContentHorizontalAlignment(Qt::AlignLeft);
    m_button->setImageEdgeInsets(platform::EdgeInsets::make(0, 15, 0, 0));
    m_button->setTitleFont(QFont(QStringLiteral("Lantinghei SC"), 16));
    m_button->setFrame(QRectF(0, 0, W, 44));
    m_button->show();
    // A child of the button, so it moves with it. It fills the right half up to a 15-point margin:
    // at width 320 from 160 to 305.
    m_label = new platform::Label(m_button);
    m_label->setObjectName(QStringLiteral("teamPlanState"));
    m_label->setTextAlignment(Qt::AlignRight);
    m_label->setFont(QFont(QStringLiteral("Lantinghei SC"), 16));
    m_label->setFrame(QRectF(W / 2, 0, W / 2 - 15, 44));
    m_label->show();
    // Runs on the default record, which has no plan entries, so the bar starts disabled.
    setUpButtons();
}

// The limit lies between 14 and 15: a user of 15 fits type 0 and not type 1, a user of 14 the
// reverse. Other types set no age limit.
bool DoctorTeamInquiryServiceView::canPurchase(qint64 teamDoctorType, qint64 age) {
    if (teamDoctorType == 0) return age > 14;
    if (teamDoctorType == 1) return age < 15;
    return true;
}

bool DoctorTeamInquiryServiceView::canPurchase() const {
    // The age is read at each call, so a changed age shows only after setUpButtons runs again.
    return canPurchase(m_team.doctorType, NimbUser::sharedInstance().age());
}

void DoctorTeamInquiryServiceView::setDoctorTeam(const DoctorTeamModel& team) {
    m_team = team;
    setUpButtons();
}

void DoctorTeamInquiryServiceView::setUpButtons() {
    const QColor grey(204, 204, 204);
    m_button->setImage(kqtheme::imageNamed(QStringLiteral("detailServiceHealthPlanGray")));
    // The button is closed and its old action dropped before the record is looked at, so a tap
    // handler made for an earlier team cannot remain.
    m_button->setEnabled(false);
    m_button->setTitleColor(grey);
    m_button->setActionBlock({});
    m_label->setText(QStringLiteral("暂时停诊"));
    m_label->setTextColor(grey);
    std::optional<QJsonObject> chosen;
    for (const QJsonObject& entry : m_team.mainServicePrices) {
        const int c = doctorservice::serviceClassOf(entry);
        // The loop does not stop at a match, so with two plan entries the later one wins.
        if (c == DoctorServiceClass::kTeamPlanA || c == DoctorServiceClass::kTeamPlanB) chosen = entry;
    }
    if (chosen) {
        if (canPurchase()) {
            m_button->setImage(kqtheme::imageNamed(QStringLiteral("detailServiceHealthPlan")));
            m_button->setEnabled(true);
            m_button->setTitleColor(QColor(74, 74, 74));
            m_label->hide();
            const int serviceClass = doctorservice::serviceClassOf(*chosen);
            QPointer<DoctorTeamInquiryServiceView> self(this);
            m_button->setActionBlock([self, serviceClass](platform::Button* sender) {
                // The block is looked up at tap time, so setSelectBlock may be called after
                // setDoctorTeam.
                if (self && self->m_select) self->m_select(sender, serviceClass);
            });
        } else {
            m_label->setText(QStringLiteral("不可购买"));
        }
    }
    // Comes last so that its text replaces whatever was set above; show() is needed because the
    // purchasable branch hides the label.
    if (m_team.doingRehabilitationServiceType == 2) {
        m_label->setText(QStringLiteral("正在进行"));
        m_label->show();
    }
}
