/*
 * Builds a result row once and refills it for each doctor. The constructor creates the image view
 * and labels and places them at coordinates taken from the screen width; setDoctor then sets the
 * texts and recomputes just the frames of the badges, whose width follows their text. Since one
 * cell may be filled many times, each optional badge is either set and shown or hidden on every
 * call, so none of the previous doctor's badges remain.
 */
#include "doctor/SearchDoctorTableViewCell.h"

#include "core/upload/KQOssHelper.h"
#include "core/util/KQSearchableDoctors.h"
#include "doctor/SearchResultDoctorTableViewCell.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QUrl>
#include <cmath>

namespace {
platform::Label* makeRowLabel(QWidget* parent, const QString& name, const QFont& font, const QColor& color,
                              const QRectF& frame) {
    auto* l = new platform::Label(parent);
    l->setObjectName(name);
    l->setFont(font);
    l->setTextColor(color);
    l->setFrame(frame);
    l->show();
    return l;
}

// Rounds up because a label a fraction narrower than its text may cut the last character: a
// measured 41.2 becomes 42.
double fittedWidth(const QString& text, double within, const QFont& font) {
    return std::ceil(kqtheme::sizeForText(text, within, font).width());
}

const QColor kBadgeOrange = QColor::fromRgbF(0.976f, 0.506f, 0.235f);
// Computed during static initialisation, before main(), so appGreen() must not come to depend on a
// global of another source file that may not be constructed yet.
const QColor kLevelColor = kqtheme::appGreen();
constexpr double kLevelTop = 95;
constexpr double kLevelLeft = 85;
} // namespace

SearchDoctorTableViewCell::SearchDoctorTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    // The fixed layout is done just here, from the screen width; the class has no layoutSubviews
    // of its own, so a row of another width keeps these positions. On a 375 wide screen the
    // hospital line gets 375 - 85 - 80 = 210.
    const double W = kqtheme::screenWidth();
    QWidget* c = contentView();
    platform::View::setFrame(this, QRectF(0, 0, W, cellHeight()));
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_head = new platform::ImageView(c);
    m_head->setObjectName(QStringLiteral("searchDoctorHead"));
    m_head->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_head->setFrame(QRectF(15, 15, 60, 60));
    KQUtils::applyCornerAndBorderToView(m_head);
    m_head->show();
    m_name = makeRowLabel(c, QStringLiteral("searchDoctorName"), ThemeFont::ThemeFont14(), kqtheme::darkText(),
                          QRectF(kLevelLeft, 15, 150, 18));
    m_title = makeRowLabel(c, QStringLiteral("searchDoctorKeyword"), ThemeFont::ThemeFont12(), Qt::white,
                           QRectF(kLevelLeft, 16.5, 40, 15));
    m_title->setTextAlignment(Qt::AlignCenter);
    m_title->setBackgroundColor(kBadgeOrange);
    KQUtils::applyCornerAndBorderToView(m_title, kBadgeOrange);
    m_title->hide();
    m_summary = makeRowLabel(c, QStringLiteral("searchDoctorHospital"), ThemeFont::ThemeFont10(), kqtheme::midText(),
                             QRectF(kLevelLeft, 41, W - kLevelLeft - 80, 14));
    m_expert = makeRowLabel(c, QStringLiteral("searchDoctorExpert"), ThemeFont::ThemeFont10(), kqtheme::midText(),
                            QRectF(kLevelLeft, 61, W - kLevelLeft - 80, 28));
    // Two lines share the 28 high frame, which ends at 89 and leaves 6 above the level badges at
    // 95.
    m_expert->setNumberOfLines(2);
    m_praise = makeRowLabel(c, QStringLiteral("searchDoctorPraise"), ThemeFont::ThemeFont15(), kqtheme::appGreen(),
                            QRectF(W - 75, 15, 60, 18));
    m_praise->setTextAlignment(Qt::AlignRight);
    m_clinic = makeRowLabel(c, QStringLiteral("searchDoctorClinicLevel"), ThemeFont::ThemeFont11(), kLevelColor,
                            QRectF(kLevelLeft, kLevelTop, 60, 16));
    m_other = makeRowLabel(c, QStringLiteral("searchDoctorOtherLevel"), ThemeFont::ThemeFont11(), kLevelColor,
                           QRectF(kLevelLeft + 70, kLevelTop, 60, 16));
    for (platform::Label* l : {m_clinic, m_other}) {
        l->setTextAlignment(Qt::AlignCenter);
        KQUtils::applyCornerAndBorderToView(l, kLevelColor);
    }
    KQUtils::addBottomLineForView(this);
}

void SearchDoctorTableViewCell::setDoctor(const Doctor& d) {
    m_doctor = d;
    const double W = kqtheme::screenWidth();
    m_head->setImageWithURL(QUrl(KQOssHelper::getRoundImageUrl(d.headUrl)), kqtheme::imageNamed(QStringLiteral("doctorPlaceholder")));
    if (!d.doctorId.isEmpty()) KQUtils::createSearchableDoctorItems(QList<Doctor>{d});
    m_name->setText(d.doctorName);
    m_summary->setText(d.hospitalName);
    m_expert->setText(d.drLabel);
    // praiseRate is already a percentage and is rounded to a whole number, so 97.6 shows as 98%. A
    // doctor without a rate shows 100%.
    m_praise->setText(d.hasPraiseRate ? platform::cformat("%.0f%%", d.praiseRate) : platform::cformat("100%%"));

    // The first keyword as a badge right after the name.
    const QString keyword = SearchResultDoctorTableViewCell::firstKeyword(d.keyWord);
    if (d.keyWord.isEmpty()) {
        m_title->hide();
    } else {
        const QRectF name = platform::View::frame(m_name);
        const double N = fittedWidth(d.doctorName, 150, m_name->font());
        const double x = name.x() + N + 8;
        // The limit leaves out the name, its left edge, the gap of 8 and 16 more; 8 of padding is
        // added afterwards. With W = 375 and N = 42 the badge starts at 135 and its text may take
        // 224, so a text within the limit ends the badge at 367 or earlier.
        const double w = fittedWidth(keyword, W - (N + name.x() + 8) - 16, m_title->font()) + 8;
        m_title->setText(keyword);
        m_title->setFrame(QRectF(x, name.y() + name.height() / 2 - 7.5, w, 15));
        m_title->show();
    }

    // Level badges: the title first, the other level after it (or in its place without a title).
    auto badgeWidth = [](platform::Label* l, const QString& text) { return fittedWidth(text, 200, l->font()) + 10; };
    const QRectF clinicFrame = platform::View::frame(m_clinic);
    if (!d.clinicLevel.isEmpty()) {
        m_clinic->setText(d.clinicLevel);
        // This frame must be set before the other badge is placed, as that one starts 10 after
        // this right edge: a text of 44 gives a badge of 54 from 85 to 139, so the next begins at
        // 149.
        m_clinic->setFrame(QRectF(kLevelLeft, clinicFrame.y(), badgeWidth(m_clinic, d.clinicLevel), clinicFrame.height()));
        m_clinic->show();
        if (!d.otherLevel.isEmpty()) {
            m_other->setText(d.otherLevel);
            m_other->setFrame(QRectF(platform::View::frame(m_clinic).right() + 10, clinicFrame.y(),
                                     badgeWidth(m_other, d.otherLevel), clinicFrame.height()));
            m_other->show();
        } else {
            m_other->hide();
        }
    } else {
        m_clinic->hide();
        if (!d.otherLevel.isEmpty()) {
            m_other->setText(d.otherLevel);
            m_other->setFrame(QRectF(kLevelLeft, clinicFrame.y(), badgeWidth(m_other, d.otherLevel), clinicFrame.height()));
            m_other->show();
        } else {
            m_other->hide();
        }
    }
}
