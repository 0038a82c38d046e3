/*
 * Shows a patient's picture, name and up to three facts in one line, and opens one of two health
 * screens on a tap. setupBaseViews creates the labels once; each setUserDTO closes the gaps left
 * by missing facts, rebuilds the dividers and sets the alignment, so the card can be filled again
 * with another patient. didSelectAction works from the stored m_user, not from the label texts,
 * and fromHealthPlan decides the screen at the moment of the tap.
 */
#include "ui/forms/InquiryUserDetailTableViewCell.h"

#include "core/util/KQUtils.h"
#include "core/util/KQViewOwners.h"
#include "ui/forms/SubsequentVisitReadOnlyCells.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Gestures.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "core/route/ProfileRoutes.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QUrl>

namespace {
// Left edge of the facts: picture margin 15, picture width 45 and a gap of 11 make 71.
constexpr double kFactsX = 15 + 45 + 11;
constexpr double kFactsY = 41;
constexpr double kFactsH = 20;

// A number counts as missing when it is empty or exactly "0"; the test compares text, so "0.0"
// would still be shown.
bool hasFact(const QString& v) { return !v.isEmpty() && v != QLatin1String("0"); }
} // namespace

InquiryUserDetailTableViewCell::InquiryUserDetailTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, roform::kFormCellIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
    platform::View::setFrame(this, QRectF(0, 0, kqtheme::screenWidth(), 72));
    KQUtils::addBottomLineForView(this);
    setupBaseViews();
    platform::addTapGesture(this, [this] { didSelectAction(); });
}

void InquiryUserDetailTableViewCell::setupBaseViews() {
    m_head = new platform::ImageView(contentView());
    m_head->setFrame(QRectF(15, 13, 45, 45));
    m_head->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_head->setClipsToBounds(true);
    m_head->setCornerRadius(22);
    m_head->setBorderWidth(1);
    m_head->setBorderColor(kqtheme::rgb(220, 220, 220));
    auto label = [this](const QFont& f, const QColor& c) {
        auto* l = new platform::Label(contentView());
        l->setFont(f);
        l->setTextColor(c);
        return l;
    };
    m_name = label(ThemeFont::ThemeFont14(), kqtheme::darkText());
    m_name->setFrame(QRectF(kFactsX, 17, kqtheme::screenWidth() - kFactsX - 40, 20));
    m_sex = label(ThemeFont::ThemeFont14(), kqtheme::midText());
    m_sex->setFrame(QRectF(kFactsX, kFactsY, 27, kFactsH));
    m_age = label(ThemeFont::ThemeFont14(), kqtheme::midText());
    // The offsets add up the widths to the left: sex takes 27, so age starts at 27, and age takes
    // 50, so weight starts at 77. setUserDTO uses the same 27, 50 and 62.
    m_age->setFrame(QRectF(kFactsX + 27, kFactsY, 50, kFactsH));
    m_weight = label(ThemeFont::ThemeFont14(), kqtheme::midText());
    m_weight->setFrame(QRectF(kFactsX + 77, kFactsY, 62, kFactsH));
}

QList<QWidget*> InquiryUserDetailTableViewCell::dividers() const {
    QList<QWidget*> out;
    // Entries are weak pointers, so a line already deleted along with its parent view is skipped.
    for (const auto& d : m_dividers)
        if (d) out.append(d.data());
    return out;
}

// Draws a line in the last unit of the label's width, as high as the label, so the label must have
// its final frame before the call. For sex at x = 71 and 27 wide the line is at 97, just before
// the next fact at 98.
void InquiryUserDetailTableViewCell::addDivider(platform::Label* after) {
    auto* line = new QWidget(contentView());
    line->setObjectName(QStringLiteral("factDivider"));
    platform::View::setBackgroundColor(line, kqtheme::rgb(153, 153, 153));
    const QRectF f = platform::View::frame(after);
    platform::View::setFrame(line, QRectF(f.right() - 1, f.y(), 1, f.height()));
    line->show();
    m_dividers.append(line);
}

void InquiryUserDetailTableViewCell::setUserDTO(const KQInquiryUserDTOModel& user) {
    m_user = user;
    m_head->setImageWithURL(QUrl(user.photoUrl), platform::ImageView::namedImage(QStringLiteral("nimbPlaceholder")));
    m_name->setText(user.realName);

    const bool sex = !user.sex.isEmpty();
    const bool age = hasFact(user.age);
    const bool weight = hasFact(user.weight);
    m_sex->setText(sex ? user.sex : QString());
    m_age->setText(age ? QStringLiteral("%1岁").arg(user.age) : QString());
    m_weight->setText(weight ? QStringLiteral("%1kg").arg(user.weight) : QString());
    // A missing fact gets width 0 and the next one moves left. With no sex but an age and a
    // weight, age starts at 71 and weight at 71 + 0 + 50 = 121.
    const double sexW = sex ? 27 : 0, ageW = age ? 50 : 0, weightW = weight ? 62 : 0;
    m_sex->setFrame(QRectF(kFactsX, kFactsY, sexW, kFactsH));
    m_age->setFrame(QRectF(kFactsX + sexW, kFactsY, ageW, kFactsH));
    m_weight->setFrame(QRectF(kFactsX + sexW + ageW, kFactsY, weightW, kFactsH));
    platform::View::setHidden(m_sex, !sex);
    platform::View::setHidden(m_age, !age);
    platform::View::setHidden(m_weight, !weight);

    // The old lines go before new ones are drawn; otherwise each refill would leave the previous
    // patient's dividers in the card.
    for (const auto& d : m_dividers)
        if (d) delete d.data();
    m_dividers.clear();

    // A divider stands only between two facts shown: sex with weight gives one after sex, all
    // three give one after sex and one after age, and sex alone gives none. When sex is missing,
    // the leading age or weight is aligned left so its text begins under the name.
    if (sex) {
        if (age || weight) addDivider(m_sex);
        if (age && weight) addDivider(m_age);
        m_age->setTextAlignment(Qt::AlignHCenter);
        m_weight->setTextAlignment(Qt::AlignHCenter);
    } else if (age) {
        if (weight) addDivider(m_age);
        m_age->setTextAlignment(Qt::AlignLeft);
        m_weight->setTextAlignment(Qt::AlignHCenter);
    } else {
        m_weight->setTextAlignment(Qt::AlignLeft);
        if (!weight) {
            m_weight->setText(QStringLiteral("暂未填写"));
            // With no fact at all, the weight label carries the placeholder. The steps above gave
            // it width 0 and hid it, so both have to be undone here.
            m_weight->setFrame(QRectF(kFactsX, kFactsY, 62, kFactsH));
            platform::View::setHidden(m_weight, false);
        }
    }
}

void InquiryUserDetailTableViewCell::didSelectAction() {
    // Also covers a tap before any patient was set, when there is no id to open.
    if (m_user.userId.isEmpty()) return;
    platform::NavigationController* nav = KQUtils::navigationControllerForView(this);
    if (!nav) return;
    if (fromHealthPlan) {
        route::open(nav, BasicHealthDataRoute{m_user.userId, m_user.realName});
        return;
    }
    // The values go on as they were received, without the units added for display, so a weight of
    // "60" is passed as "60" and not "60kg".
    route::open(nav, HealthProfileRoute{.userId = m_user.userId, .name = m_user.realName, .sex = m_user.sex,
                                        .headUrl = m_user.photoUrl, .height = m_user.height, .weight = m_user.weight,
                                        .age = m_user.age});
}
