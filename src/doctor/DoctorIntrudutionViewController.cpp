/*
 * Shows an introduction text and, for a doctor with badges, a second section of capsule tags in a
 * table. viewDidLoad builds the text and measures it once, and the table callbacks then work from
 * those stored values. The tags are split from the doctor's keyWord each time they are needed. One
 * layout function gives both the capsule frames and the row height, so the two agree. The doctor
 * or team has to be set before the view loads, because the text is not built again afterwards.
 */
#include "doctor/DoctorIntrudutionViewController.h"

#include "core/util/KQValidation.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"

#include <cmath>

namespace {
const QColor kIntroGreen(0x26, 0xB1, 0x7D);
QFont systemFont13() { return platform::Font::system(13); }

// Capsules flowing left to right and wrapping at the width: their frames and the fitted height.
std::pair<QList<QRectF>, double> tagLayout(const QStringList& tags) {
    // With a screen width of 375, maxWidth is 345. Three capsules of width 120 start at 0, 128 and
    // 256; the third would end at 376, so it moves to x = 0, y = 34. The fitted height is then 34
    // + 26 = 60.
    const double maxWidth = kqtheme::screenWidth() - 30, h = 26;
    QList<QRectF> frames;
    double x = 0, y = 0;
    for (const QString& t : tags) {
        // The text is measured against a width of 10000 so that it stays on one line; 20 is the
        // padding of both sides together. A very long tag is cut to the full row width.
        const double w = std::min(std::ceil(kqtheme::sizeForText(t, 10000, systemFont13()).width()) + 20, maxWidth);
        // The test x > 0 keeps a capsule as wide as the row from wrapping when it is already
        // first, which would leave an empty row above it.
        if (x > 0 && x + w > maxWidth) { x = 0; y += h + 8; }
        frames.append(QRectF(x, y, w, h));
        x += w + 8;
    }
    return {frames, tags.isEmpty() ? 0 : y + h};
}
}

DoctorIntrudutionViewController::DoctorIntrudutionViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// The table holds this object as data source and delegate, so both are cleared before it goes.
// m_table is a QPointer and reads as null if the table was destroyed earlier.
DoctorIntrudutionViewController::~DoctorIntrudutionViewController() {
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

// For example "A&& B &&" gives "A" and "B": the blanks are trimmed and the empty last part is
// dropped.
QStringList DoctorIntrudutionViewController::badgeTags(const QString& keyWord) {
    QStringList out;
    if (keyWord.isEmpty()) return out;
    for (const QString& part : keyWord.split(QStringLiteral("&&"))) {
        const QString t = KQUtils::trimString(part);
        if (!t.isEmpty()) out.append(t);
    }
    return out;
}

// A doctor takes precedence over a team. If a doctor is given but has no texts, the team's
// introduction is not used instead; the placeholder is shown.
QString DoctorIntrudutionViewController::introductionText(const std::optional<Doctor>& doctor,
                                                          const std::optional<DoctorTeamModel>& team) {
    QString text;
    if (doctor) {
        if (!doctor->introduce.isEmpty()) text += QStringLiteral("简介：%1\n").arg(doctor->introduce);
        if (!doctor->drLabel.isEmpty()) text += QStringLiteral("擅长：%1\n").arg(doctor->drLabel);
    } else if (team && !team->introduce.isEmpty()) {
        text += QStringLiteral("简介：%1\n").arg(team->introduce);
    }
    return text.isEmpty() ? QStringLiteral("无简介") : text;
}

// Only the origin and height of the frame count; the width comes from the title. The button is
// created without a parent, so the caller has to give it one or delete it.
platform::Button* DoctorIntrudutionViewController::addButton(const QString& title, const QRectF& frame) {
    auto* b = new platform::Button();
    b->setTitle(title);
    b->setTitleFont(systemFont13());
    b->setTitleColor(kIntroGreen);
    b->setCornerRadius(frame.height() / 2);
    b->setBorderWidth(1);
    b->setBorderColor(kIntroGreen);
    const double w = std::ceil(kqtheme::sizeForText(title, 10000, systemFont13()).width()) + 20;
    b->setFrame(QRectF(frame.x(), frame.y(), w, frame.height()));
    return b;
}

void DoctorIntrudutionViewController::viewDidLoad() {
    const bool forTeam = !m_doctor && m_team;
    navigationItem()->setTitle(forTeam ? QStringLiteral("团队简介") : QStringLiteral("医生简介"));
    platform::View::setBackgroundColor(view(), QColor(0xE8, 0xEC, 0xEC));
    QPointer<DoctorIntrudutionViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    m_text = introductionText(m_doctor, m_team);
    const double W = kqtheme::screenWidth();
    const QSizeF s = KQUtils::sizeForText(m_text, W - 30, systemFont13());
    // Text and size must be ready before the table gets its data source, since the row height is
    // computed from m_textSize. Rounding up keeps fractions of a point from clipping the last line
    // or wrapping a word.
    m_textSize = QSizeF(std::ceil(s.width()), std::ceil(s.height()));
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("introductionTable"));
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
}

void DoctorIntrudutionViewController::viewDidLayoutSubviews() {
    if (m_table) platform::View::setFrame(m_table, QRectF(0, 0, view()->width(), view()->height()));
}

int DoctorIntrudutionViewController::numberOfSections(platform::TableView&) {
    // Only when the first badge is there (a team never shows badges).
    if (!m_doctor || m_doctor->keyWord.isEmpty()) return 1;
    // The first part is tested untrimmed, so a keyWord of \" &&\" gives two sections although
    // badgeTags finds no tag; the second section's row is then empty.
    return m_doctor->keyWord.split(QStringLiteral("&&")).value(0).isEmpty() ? 1 : 2;
}

platform::TableViewCell* DoctorIntrudutionViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    const double W = kqtheme::screenWidth();
    if (ip.section == 0) {
        auto* cell = table.dequeueReusableCell(QStringLiteral("cell1"));
        if (!cell) {
            cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("cell1"));
            cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
            cell->setBackgroundColor(platform::Color::whiteColor());
            auto* label = new platform::Label(cell->contentView());
            label->setObjectName(QStringLiteral("introductionText"));
            label->setNumberOfLines(0);
            label->setTextColor(QColor(0x33, 0x33, 0x33));
            label->setFont(systemFont13());
            label->setFrame(QRectF(15, 15, W - 30, m_textSize.height()));
            label->show();
        }
        platform::View::setFrame(cell, QRectF(0, 0, W, m_textSize.height() + 30));
        if (auto* label = cell->contentView()->findChild<platform::Label*>(QStringLiteral("introductionText"))) label->setText(m_text);
        return cell;
    }
    auto* cell = table.dequeueReusableCell(QStringLiteral("cell2"));
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("cell2"));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(platform::Color::whiteColor());
    }
    // A reused cell still holds the tag list of its last use, and a new one would lie on top of
    // it. Only direct children are listed: each deletes its own children, so a recursive list
    // would contain widgets already gone.
    for (QWidget* w : cell->contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
    m_shownTags = m_doctor ? badgeTags(m_doctor->keyWord) : QStringList();
    if (m_shownTags.isEmpty()) return cell;
    // The tag list: capsules flowing left to right, wrapping at the width.
    auto* tags = new QWidget(cell->contentView());
    tags->setObjectName(QStringLiteral("tagListView"));
    const auto layout = tagLayout(m_shownTags);
    for (int i = 0; i < m_shownTags.size(); ++i) {
        auto* tag = addButton(m_shownTags.at(i), QRectF(0, 0, 0, 26));
        tag->setParent(tags);
        tag->setObjectName(QStringLiteral("badgeTag"));
        // Replaces the width addButton measured with the laid-out frame, which is limited to the
        // row. The height of 26 passed above still matters, as the corner radius is taken from it.
        tag->setFrame(layout.first.at(i));
        tag->show();
    }
    const double fitted = layout.second;
    platform::View::setFrame(tags, QRectF(15, 15, W - 30, fitted));
    tags->show();
    platform::View::setFrame(cell, QRectF(0, 0, W, fitted + 30));
    return cell;
}

double DoctorIntrudutionViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.section == 0) return m_textSize.height() + 30;
    const QStringList tags = m_doctor ? badgeTags(m_doctor->keyWord) : QStringList();
    if (tags.isEmpty()) return 44;   // the row stays empty at a plain row's height
    // Must match the cell: 15 points above and below the tags, so a fitted height of 60 gives a
    // row of 90.
    return tagLayout(tags).second + 30;
}

double DoctorIntrudutionViewController::heightForHeader(platform::TableView&, int section) {
    // The first header is just a gap. The second holds the title label, which starts at 20 and is
    // 30 high, hence 50.
    return section == 0 ? 15 : 50;
}

QWidget* DoctorIntrudutionViewController::viewForHeader(platform::TableView&, int section) {
    auto* header = new QWidget;
    if (section == 1) {
        auto* label = new platform::Label(header);
        label->setText(QStringLiteral("个人成就"));
        label->setTextColor(QColor(0x66, 0x66, 0x66));
        label->setFont(platform::Font::system(15));
        label->setFrame(QRectF(15, 20, kqtheme::screenWidth() - 30, 30));
        label->show();
    }
    return header;
}
