/*
 * Lays out a doctor or a team as one list row, using one set of labels for both. The three doctor
 * setters bring their input into a Doctor and end in showDoctor, while a team has a layout of its
 * own. Each path hides the labels the other may have left visible, since a cell can be filled
 * again with a different kind of row. Texts that may carry match marks are drawn through
 * highlightMarkup but measured through plainText, because tags take up no width. Both paths finish
 * by setting the row's height.
 */
#include "doctor/SearchResultDoctorTableViewCell.h"

#include <QRegularExpression>

#include "core/upload/KQOssHelper.h"
#include "core/util/KQSearchableDoctors.h"
#include "core/util/KQValidation.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QUrl>
#include <algorithm>

namespace {
QColor grey(int v) { return kqtheme::rgb(v, v, v); }

platform::Label* makeResultLabel(QWidget* parent, const QString& name, const QFont& font, const QColor& color) {
    auto* l = new platform::Label(parent);
    l->setObjectName(name);
    l->setFont(font);
    l->setTextColor(color);
    l->show();
    return l;
}

// Rounded up to a whole point, as a label narrower than its text by a fraction could cut it off.
double textWidth(const QString& text, double within, const QFont& font) {
    return std::ceil(KQUtils::sizeForText(text, within, font).width());
}
} // namespace

// Creates the parts once. The avatar keeps its frame, 70 square with a corner radius of 35 and so
// a circle; the text frames are only starting values, replaced for the labels a row shows when it
// is filled.
SearchResultDoctorTableViewCell::SearchResultDoctorTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    const double W = kqtheme::screenWidth();
    QWidget* c = contentView();
    platform::View::setFrame(this, QRectF(0, 0, W, 92));
    m_head = new platform::ImageView(c);
    m_head->setObjectName(QStringLiteral("resultHead"));
    m_head->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_head->setFrame(QRectF(15, 11, 70, 70));
    m_head->setCornerRadius(35);
    m_head->setClipsToBounds(true);
    m_head->show();
    m_name = makeResultLabel(c, QStringLiteral("resultName"), ThemeFont::ThemeFont15(), grey(53));
    m_name->setFrame(QRectF(111, 14, 60, 21));
    m_clinic = makeResultLabel(c, QStringLiteral("resultClinicLevel"), ThemeFont::ThemeFont13(), grey(155));
    m_clinic->setFrame(QRectF(176, 15, 60, 21));
    m_badge = makeResultLabel(c, QStringLiteral("resultChildBadge"), ThemeFont::ThemeFont13(), Qt::white);
    m_badge->setText(QStringLiteral("儿科"));
    m_badge->setTextAlignment(Qt::AlignCenter);
    m_badge->setBackgroundColor(kqtheme::appGreen());
    m_badge->setFrame(QRectF(246, 15, 35, 15));
    m_badge->hide();
    m_keyword = makeResultLabel(c, QStringLiteral("resultKeyword"), ThemeFont::ThemeFont14(), grey(155));
    m_hospital = makeResultLabel(c, QStringLiteral("resultHospital"), ThemeFont::ThemeFont14(), grey(155));
    m_introduce = makeResultLabel(c, QStringLiteral("resultIntroduce"), ThemeFont::ThemeFont14(), grey(155));
    m_introduce->setNumberOfLines(0);
    m_drLabel = makeResultLabel(c, QStringLiteral("resultDrLabel"), ThemeFont::ThemeFont14(), grey(155));
    for (platform::Label* l : {m_keyword, m_hospital, m_introduce, m_drLabel}) l->setFrame(QRectF(111, 40, W - 126, 21));
    m_line = new QWidget(c);
    m_line->setObjectName(QStringLiteral("resultLine"));
    platform::View::setBackgroundColor(m_line, grey(218));
    platform::View::setFrame(m_line, QRectF(15, 115.5, W - 30, 0.5));
    m_line->show();
    KQUtils::addBottomLineForView(this, grey(218));
}

// For "a&&b" this gives "a"; a text without the separator comes back whole, and one that begins
// with it gives an empty string.
QString SearchResultDoctorTableViewCell::firstKeyword(const QString& keyWord) {
    const int at = int(keyWord.indexOf(QStringLiteral("&&")));
    return at < 0 ? keyWord : keyWord.left(at);
}

QString SearchResultDoctorTableViewCell::plainText(const QString& markup) {
    // The replacement must be an empty string, not a null one (a null one answers nothing).
    return KQUtils::replaceString(markup, QStringLiteral(""), QStringLiteral("<([^>]*)>"));
}

QString SearchResultDoctorTableViewCell::highlightMarkup(const QString& serverText) {
    // The server marks a search's matches with <font color="#…">; nothing else it sends is drawn as
    // markup (no picture, link or bold of its own): all is escaped, then only those marks restored.
    static const QRegularExpression open(QStringLiteral("&lt;font color=(?:&quot;|')?(#[0-9A-Fa-f]{3,8})(?:&quot;|')?&gt;"));
    // Escaping comes first, so the pattern above looks for the escaped forms of the brackets and
    // double quotes. A font tag with the colour #f60 is found with double quotes, single quotes or
    // none around the colour; a bold tag stays escaped and shows as plain characters.
    QString html = serverText.toHtmlEscaped();
    html.replace(open, QStringLiteral("<font color=\"\\1\">"));
    html.replace(QStringLiteral("&lt;/font&gt;"), QStringLiteral("</font>"));
    return html;
}

void SearchResultDoctorTableViewCell::setHeight(double h) {
    m_height = h;
    platform::View::setFrame(this, QRectF(x(), y(), kqtheme::screenWidth(), h));
}

// m_doctor and m_team are not set together: each setter clears the other one, so doctor() and
// doctorTeam() tell a caller which kind of row this is.
void SearchResultDoctorTableViewCell::setDoctor(const Doctor& doctor) {
    m_team.reset();
    m_doctor = doctor;
    showDoctor(doctor);
}

// The Doctor built here serves for drawing only. Both stored values stay empty, so doctor()
// answers nothing for such a row.
void SearchResultDoctorTableViewCell::setDoctorProfile(const DoctorProfileModel& p) {
    m_team.reset();
    m_doctor.reset();
    Doctor d = Doctor::initWithDoctorId(p.doctorId, p.name);
    d.headUrl = p.headUrl;
    d.keyWord = p.keyword;
    d.clinicLevel = p.clinicLevel;
    d.drLabel = p.drLabel;
    d.hospitalName = p.hospitalName;
    d.drType = p.drType;
    showDoctor(d);
}

// Drawn like a profile row and likewise leaves doctor() empty. The height agrees with
// cellHeightForAttentionDoctor because keyWord is copied over and both height rules test only that
// field.
void SearchResultDoctorTableViewCell::setAttentionDoctor(const AttentionDoctorModel& a) {
    m_team.reset();
    m_doctor.reset();
    Doctor d = Doctor::initWithDoctorId(a.doctorId, a.name);
    d.headUrl = a.headUrl;
    d.keyWord = a.keyWord;
    d.clinicLevel = a.clinicLevel;
    d.drLabel = a.drLabel;
    d.hospitalName = a.hospitalName;
    d.drType = a.drType;
    showDoctor(d);
}

// Stacks the lines from the top, each placed from the bottom of the one before. With a keyword:
// name 14 to 35, keyword 39 to 60, hospital 64 to 85, specialities 88 to 109, in a row of 116.
// Without one: name 17 to 38, hospital 42 to 63, specialities 66 to 87, in a row of 100.
void SearchResultDoctorTableViewCell::showDoctor(const Doctor& d) {
    const double W = kqtheme::screenWidth();
    m_introduce->hide();
    m_head->setImageWithURL(QUrl(KQOssHelper::getRoundImageUrl(d.headUrl)), kqtheme::imageNamed(QStringLiteral("doctorPlaceholder")));
    if (!d.doctorId.isEmpty()) KQUtils::createSearchableDoctorItems(QList<Doctor>{d});

    const bool hasKeyword = !d.keyWord.isEmpty();
    m_name->setAttributedText(highlightMarkup(d.doctorName));
    const double N = textWidth(plainText(d.doctorName), W, m_name->font());
    const QRectF nameFrame(99, hasKeyword ? 14 : 17, N, 21);
    m_name->setFrame(nameFrame);

    // The badge follows the title, or the name if there is no title. A name 45 wide ends at 144; a
    // title 52 wide then runs from 149 to 201 and puts the badge at 211, while without a title it
    // goes to 154.
    double anchor = nameFrame.right();
    QRectF clinicFrame(nameFrame.right() + 5, nameFrame.top() + 1, 0, 21);
    if (!d.clinicLevel.isEmpty()) {
        m_clinic->setAttributedText(highlightMarkup(d.clinicLevel));
        // A long name can leave no room: with W 375 and N 300 the rest is -35, and the limit
        // becomes 0 instead of a negative width.
        clinicFrame.setWidth(textWidth(plainText(d.clinicLevel), std::max(0.0, W - 105 - N - 5), m_clinic->font()));
        m_clinic->setFrame(clinicFrame);
        m_clinic->show();
        anchor = clinicFrame.right();
    } else {
        m_clinic->hide();
    }
    if (d.drType == 1) {
        m_badge->setFrame(QRectF(anchor + 10, clinicFrame.top(), 35, 15));
        m_badge->show();
    } else {
        m_badge->hide();
    }

    double below = nameFrame.bottom();
    if (hasKeyword) {
        const QString k = firstKeyword(d.keyWord);
        m_keyword->setAttributedText(highlightMarkup(k));
        m_keyword->setFrame(QRectF(99, nameFrame.bottom() + 4, textWidth(plainText(k), W - 105, m_keyword->font()), 21));
        m_keyword->show();
        below = nameFrame.bottom() + 4 + 21;
        platform::View::setFrame(m_line, QRectF(15, 115.5, W - 30, 0.5));
    } else {
        m_keyword->hide();
        platform::View::setFrame(m_line, QRectF(15, 99.5, W - 30, 0.5));
    }
    m_hospital->setAttributedText(highlightMarkup(d.hospitalName));
    const QRectF hospitalFrame(99, below + 4, textWidth(plainText(d.hospitalName), W - 105, m_hospital->font()), 21);
    m_hospital->setFrame(hospitalFrame);
    m_hospital->show();

    if (!d.drLabel.isEmpty()) {
        const QString text = QStringLiteral("擅长: ") + d.drLabel;
        // Set on each fill because a team row gives this same label a darker grey, which would
        // otherwise stay on a reused cell.
        m_drLabel->setTextColor(grey(155));
        m_drLabel->setAttributedText(highlightMarkup(text));
        m_drLabel->setFrame(QRectF(99, hospitalFrame.bottom() + 3, textWidth(plainText(text), W - 105, m_drLabel->font()), 21));
        m_drLabel->show();
    } else {
        m_drLabel->hide();
    }
    setHeight(cellHeightForDoctor(d));
}

void SearchResultDoctorTableViewCell::setDoctorTeam(const DoctorTeamModel& t) {
    m_doctor.reset();
    m_team = t;
    const double W = kqtheme::screenWidth();
    m_head->setImageWithURL(QUrl(KQOssHelper::getRoundImageUrl(t.headUrl)), kqtheme::imageNamed(QStringLiteral("doctorPlaceholder")));
    m_name->setAttributedText(highlightMarkup(t.name));
    const QRectF nameFrame(99, 14, textWidth(plainText(t.name), W, m_name->font()), 21);
    m_name->setFrame(nameFrame);
    m_clinic->hide();
    m_keyword->hide();
    m_hospital->hide();
    m_badge->hide();
    const QString intro = t.introduce.isEmpty() ? QString() : QStringLiteral("简介: %1").arg(t.introduce);
    m_introduce->setText(intro);
    const QSizeF size = KQUtils::sizeForText(intro, W - 105, m_introduce->font());
    // The height is capped at 40 so that the services line still fits: the introduction then ends
    // at 79 at the latest, and the services run from 84 to 105 in the row of 116.
    const QRectF introFrame(99, nameFrame.bottom() + 4, std::ceil(size.width()), std::min(40.0, std::ceil(size.height())));
    m_introduce->setFrame(introFrame);
    m_introduce->show();
    if (!t.provideServiceString.isEmpty()) {
        const QString text = QStringLiteral("团队服务: ") + t.provideServiceString;
        m_drLabel->setTextColor(grey(104));
        m_drLabel->setAttributedText(highlightMarkup(text));
        m_drLabel->setFrame(QRectF(99, introFrame.bottom() + 5, textWidth(plainText(text), W - 105, m_drLabel->font()), 21));
        m_drLabel->show();
    } else {
        m_drLabel->hide();
    }
    platform::View::setFrame(m_line, QRectF(15, 115.5, W - 30, 0.5));
    setHeight(cellHeightForDoctorTeam(t));
}
