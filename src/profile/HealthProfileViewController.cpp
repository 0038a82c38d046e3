/*
 * Builds one person's health hub as a scrolling column of five titled sections, each with a grid
 * of cells four across. viewDidLoad creates the widgets once and leaves the bottom of the column
 * in m_endPointY, from which viewDidLayoutSubviews works out the scrollable height. A cell's title
 * is also its key: a tap hands it to openItem, which finds the screen in one of two tables.
 * showsMember decides whether the details come from m_member or from the logged-in user. The
 * person must be set before the view loads, because name and sex are read only then.
 */
#include "profile/HealthProfileViewController.h"
#include "ui/buttons/KQBarButtons.h"

#include "core/route/AccountRoutes.h"
#include "core/session/NimbUser.h"
#include "core/route/HealthdataRoutes.h"
#include "core/route/MedicineRoutes.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "profile/ProfileRules.h"
#include "profile/ProfileService.h"
#include "profile/ProfileSupport.h"
#include "profile/UserHealthMultiHistoryViewController.h"
#include "profile/UserHealthSinleHistoryAddViewController.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "core/route/Routes.h"
#include "profile/HealthFileMenu.h"

#include <QJsonObject>
#include <QPointer>

namespace {

using healthmenu::kSectionIcons;

const QColor kHubLine(228, 228, 228);

// What each button of the hub opens: the screen of the person's record of that scene ("scence").
template <class Screen>
platform::ViewController* historyScreen(const QString& memberId, qint64 scence) {
    // Each instantiation has the same signature whatever the screen class, so the table below can
    // hold plain function pointers.
    auto* screen = new Screen;
    // With no id the setter is skipped, and the screen keeps the person it starts with.
    if (!memberId.isEmpty()) screen->setMemberId(memberId);
    screen->setScence(scence);
    return screen;
}

struct HubTarget { const char* title; platform::ViewController* (*make)(const QString& memberId, qint64 scence); qint64 scence; };

// Scenes 1 to 4 open the single-entry screen and 5 to 7 the list screen. The titles must equal the
// grid texts in viewDidLoad character for character, or the button opens nothing.
const HubTarget kHubTargets[] = {
    {"婚姻状况", historyScreen<UserHealthSinleHistoryAddViewController>, 1},
    {"职业", historyScreen<UserHealthSinleHistoryAddViewController>, 2},
    {"吸烟史", historyScreen<UserHealthSinleHistoryAddViewController>, 3},
    {"饮酒史", historyScreen<UserHealthSinleHistoryAddViewController>, 4},
    {"过敏史", historyScreen<UserHealthMultiHistoryViewController>, 5},
    {"疾病史", historyScreen<UserHealthMultiHistoryViewController>, 6},
    {"手术史", historyScreen<UserHealthMultiHistoryViewController>, 7},
};

// The buttons whose records the health data and medicine subsystems keep: their history screens,
// for the person shown.
struct RecordTarget { const char* title; platform::ViewController* (*make)(const QString& memberId); };

// The lambdas capture nothing, so they convert to the function pointer in RecordTarget. Unlike
// historyScreen, these put the id in the route even when it is empty. Rows that share a route
// differ only in scence (11 to 13) or type (0 to 4).
const RecordTarget kRecordTargets[] = {
    {"血压", [](const QString& m) { return route::make(BloodPressureRoute{m}); }},
    {"心率", [](const QString& m) { return route::make(HeartRateRoute{m}); }},
    {"呼吸次数", [](const QString& m) { return route::make(BreathingRoute{m}); }},
    {"饮食", [](const QString& m) { return route::make(HealthDayRoute{.memberId = m, .scence = 11}); }},
    {"睡眠", [](const QString& m) { return route::make(HealthDayRoute{.memberId = m, .scence = 12}); }},
    {"运动", [](const QString& m) { return route::make(HealthDayRoute{.memberId = m, .scence = 13}); }},
    {"服药", [](const QString& m) { return route::make(DrugHistoryRoute{m}); }},
    {"化验检验", [](const QString& m) { return route::make(UserHealthImageRoute{.memberId = m, .type = 0}); }},
    {"影相资料", [](const QString& m) { return route::make(UserHealthImageRoute{.memberId = m, .type = 1}); }},
    {"腔镜资料", [](const QString& m) { return route::make(UserHealthImageRoute{.memberId = m, .type = 2}); }},
    {"功能检查", [](const QString& m) { return route::make(UserHealthImageRoute{.memberId = m, .type = 3}); }},
    {"其他化验单", [](const QString& m) { return route::make(UserHealthImageRoute{.memberId = m, .type = 4}); }},
};

// Draws a rule as a thin filled widget, one unit wide or high. It needs its own show() because Qt
// keeps a child hidden when it is added to a parent that is already visible.
void addLine(QWidget* parent, const QRectF& frame) {
    auto* line = new QWidget(parent);
    platform::View::setBackgroundColor(line, kHubLine);
    platform::View::setFrame(line, frame);
    line->show();
}

} // namespace

HealthProfileViewController::HealthProfileViewController(QObject* parent) : platform::ViewController(parent) {}

// Makes one white cell in the scroll view's content, so m_scroll must exist first. With opens
// false the cell gets no link to openItem; the caller may then add its own handler, as the details
// cells do, or leave it inert, as the blank fillers are.
platform::Button* HealthProfileViewController::addGridButton(const QString& title, const QRectF& frame, bool opens) {
    auto* b = new platform::Button(m_scroll->contentView());
    b->setBackgroundColor(Qt::white);
    b->setTitle(title);
    b->setTitleFont(ThemeFont::fontWithSize(13));
    b->setTitleColor(QColor(51, 51, 51));
    b->setFrame(frame);
    b->setObjectName(QStringLiteral("hub:") + title);
    if (opens) {
        // The handler holds a guarded pointer, which turns null when the screen is destroyed, so a
        // late tap does nothing.
        QPointer<HealthProfileViewController> self(this);
        b->addTarget(platform::ControlEvent::TouchUpInside, [self, title](platform::Button*) { if (self) self->openItem(title); });
    }
    b->show();
    return b;
}

void HealthProfileViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("我的档案"));
    KQBackBarButton::addBackButton(this);
    m_scroll = new platform::ScrollView(view());
    m_scroll->setObjectName(QStringLiteral("hubScroll"));
    platform::View::setBackgroundColor(m_scroll, QColor(241, 243, 243));
    m_scroll->show();
    // Four columns share the width left by two margins of 15: a width of 375 gives cells of 86.25.
    const double W = kqtheme::screenWidth(), cw = (W - 30) / 4;
    const QStringList sections{QStringLiteral("基本资料"), QStringLiteral("过往历史"), QStringLiteral("主要体征"),
                               QStringLiteral("每日健康"), QStringLiteral("影像资料")};
    // The hub shows the main signs before daily health, each with its own icon.
    const int icons[] = {0, 1, 3, 2, 4};
    // One list per section, in the order of the section titles. The first is empty because the
    // details section is laid out by hand. An empty string makes a blank cell that fills up the
    // row, so 7 histories still cover two full rows.
    const QList<QStringList> grids{
        {},
        {QStringLiteral("婚姻状况"), QStringLiteral("职业"), QStringLiteral("吸烟史"), QStringLiteral("饮酒史"),
         QStringLiteral("过敏史"), QStringLiteral("疾病史"), QStringLiteral("手术史"), QString()},
        {QStringLiteral("血压"), QStringLiteral("心率"), QStringLiteral("呼吸次数"), QString()},
        {QStringLiteral("饮食"), QStringLiteral("睡眠"), QStringLiteral("运动"), QStringLiteral("服药")},
        {QStringLiteral("化验检验"), QStringLiteral("影相资料"), QStringLiteral("腔镜资料"), QStringLiteral("功能检查"),
         QStringLiteral("其他化验单")}};
    // The running top edge of the next item; each section moves it down by its heading and its
    // grid.
    double y = 0;
    const NimbUser& u = NimbUser::sharedInstance();
    for (int s = 0; s < sections.size(); ++s) {
        auto* icon = new platform::ImageView(m_scroll->contentView());
        icon->setImageNamed(QString::fromLatin1(kSectionIcons[icons[s]]));
        platform::View::setFrame(icon, QRectF(15, y + 22, 22, 22));
        icon->show();
        auto* title = new platform::Label(m_scroll->contentView());
        title->setText(sections.at(s));
        title->setFont(ThemeFont::fontWithSize(15));
        title->setTextColor(kqtheme::appGreen());
        title->setFrame(QRectF(45, y + 12, W - 60, 44));
        title->show();
        y += 12 + 44;
        const double top = y;
        // The details section has a row of captions 27 high above a row of values 37 high, which
        // together give the 64 added to y at its end.
        if (s == 0) {
            const QStringList titles{QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("年龄"), QStringLiteral("体重")};
            QPointer<HealthProfileViewController> self(this);
            // The details editor edits the logged-in user: a family member's file has no editor of
            // its own here, so its details only show.
            auto openDetails = [self](platform::Button*) {
                // Whose file this is gets checked at the tap and not when the handler is made, so
                // a later change of person or login counts.
                if (!self || self->showsMember()) return;
                route::open(self.data(), MyInfoDetailRoute{.showLogout = false});
            };
            for (int c = 0; c < 4; ++c) {
                platform::Button* t = addGridButton(titles.at(c), QRectF(15 + c * cw, y, cw, 27), false);
                t->setTitleColor(QColor(153, 153, 153));
                t->addTarget(platform::ControlEvent::TouchUpInside, openDetails);
            }
            // A family member's file shows the member's own details, the account holder's file the
            // logged-in user's.
            const bool member = showsMember();
            // Only sex has a fallback text; an empty name leaves its cell blank.
            const QString name = member ? m_member.name : u.realName();
            const QString sex = member ? m_member.sex : u.gender();
            const QString values[] = {name, sex.isEmpty() ? QStringLiteral("无") : sex};
            for (int c = 0; c < 2; ++c) {
                platform::Button* v = addGridButton(values[c], QRectF(15 + c * cw, y + 27, cw, 37), false);
                v->setTitleColor(QColor(102, 102, 102));
                v->addTarget(platform::ControlEvent::TouchUpInside, openDetails);
            }
            m_ageButton = addGridButton(QString(), QRectF(15 + 2 * cw, y + 27, cw, 37), false);
            // Replaces the name addGridButton derived from the title, which is empty until
            // refreshAgeAndWeight sets it.
            m_ageButton->setObjectName(QStringLiteral("hubAge"));
            m_ageButton->setTitleColor(QColor(102, 102, 102));
            m_ageButton->addTarget(platform::ControlEvent::TouchUpInside, openDetails);
            // The weight is a plain label with no handler, so it is the one value cell that does
            // not open the details.
            m_weightLabel = new platform::Label(m_scroll->contentView());
            m_weightLabel->setObjectName(QStringLiteral("hubWeight"));
            m_weightLabel->setBackgroundColor(Qt::white);
            m_weightLabel->setFont(ThemeFont::fontWithSize(13));
            m_weightLabel->setTextColor(QColor(102, 102, 102));
            m_weightLabel->setTextAlignment(Qt::AlignHCenter);
            m_weightLabel->setFrame(QRectF(15 + 3 * cw, y + 27, cw, 37));
            m_weightLabel->show();
            // Comes after both widgets are made, since the refresh skips a widget that is still
            // null.
            refreshAgeAndWeight();
            y += 64;
        } else {
            const QStringList& items = grids.at(s);
            for (int i = 0; i < items.size(); ++i) {
                const int row = i / 4, col = i % 4;
                // The fifth item of the last section would stand alone in its row, so it takes the
                // full width from the left margin.
                const bool spans = s == 4 && i == 4;
                addGridButton(items.at(i), QRectF(15 + (spans ? 0 : col * cw), y + row * 40, spans ? W - 30 : cw, 40),
                              !items.at(i).isEmpty());
            }
            // Rounds up to whole rows: 8 items give 11 / 4 = 2 rows and 80, 4 items give 7 / 4 = 1
            // row and 40.
            y += ((items.size() + 3) / 4) * 40;
        }
        // The grid's frame and dividers.
        addLine(m_scroll->contentView(), QRectF(15, top, W - 30, 1));
        addLine(m_scroll->contentView(), QRectF(15, y, W - 30, 1));
        // Five verticals bound four columns, the outer two being the frame's sides. They are added
        // after the cells, so they lie on top of the white backgrounds.
        for (int c = 0; c <= 4; ++c) addLine(m_scroll->contentView(), QRectF(15 + c * cw, top, 1, y - top));
    }
    // The five sections add up to 120 + 136 + 96 + 96 + 136 = 584.
    m_endPointY = y;
}

void HealthProfileViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    platform::View::setFrame(m_scroll, QRectF(0, 0, W, H));
    // Before the view has a height, 667 stands in for it.
    const double screenH = H > 0 ? H : 667;
    // Content that is short for the screen is made one unit taller than it, so the view can still
    // scroll. At a height of 667, 584 is below 603 and the content becomes 668 high; at 600 it is
    // not below 536, so the height is 584 + 44 = 628.
    m_scroll->setContentSize(QSizeF(W, m_endPointY < screenH - 64 ? screenH + 1 : m_endPointY + 44));
}

void HealthProfileViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    NimbUser& u = NimbUser::sharedInstance();
    // The query concerns the logged-in user, so it is skipped when nobody is logged in or a family
    // member is shown.
    if (u.userId().isEmpty() || showsMember()) return;
    QPointer<HealthProfileViewController> self(this);
    // The result flag is ignored: after a failure the cells are redrawn from what the session
    // holds. Only age and weight are refreshed, while name and sex stay as they were at load.
    u.queryNimbUserDetailWithCompletionBlock([self](bool) { if (self) self->refreshAgeAndWeight(); });
}

bool HealthProfileViewController::showsMember() const {
    // An empty id counts as the account holder, and so does the logged-in user's own id.
    return !m_member.userId.isEmpty() && m_member.userId != NimbUser::sharedInstance().userId();
}

// Can be called at any time, even before the view loads, because each widget is checked first. If
// only a member's id was set, both texts are empty and both cells read "无".
void HealthProfileViewController::refreshAgeAndWeight() {
    const NimbUser& u = NimbUser::sharedInstance();
    const bool member = showsMember();
    if (member) {
        // The member's own texts, as given ("65.5" shows 65.5kg); nothing, or no positive number, reads "无".
        const auto positive = [](const QString& t) { bool ok = false; const double v = t.trimmed().toDouble(&ok); return ok && v > 0; };
        const QString age = m_member.age.trimmed(), weight = m_member.weight.trimmed();
        if (m_ageButton) m_ageButton->setTitle(positive(age) ? age + QStringLiteral("岁") : QStringLiteral("无"));
        if (m_weightLabel) m_weightLabel->setText(positive(weight) ? weight + QStringLiteral("kg") : QStringLiteral("无"));
        return;
    }
    // The casts drop any fraction before the tests, so a weight of 65.5 would read 65kg and 0.5
    // would read "无".
    const qint64 age = qint64(u.age());
    const qint64 weight = qint64(u.weight());
    if (m_ageButton) m_ageButton->setTitle(age < 1 ? QStringLiteral("无") : platform::cformat("%ld岁", age));
    if (m_weightLabel) m_weightLabel->setText(weight <= 0 ? QStringLiteral("无") : platform::cformat("%ldkg", weight));
}

// No title occurs in both tables, so the order of the two searches does not matter. An unknown
// title falls through and does nothing.
void HealthProfileViewController::openItem(const QString& title) {
    for (const RecordTarget& t : kRecordTargets) {
        if (title != QString::fromUtf8(t.title)) continue;
        // The screen is made only when there is a navigation controller to push it on, so none is
        // created and then left without an owner.
        if (navigationController()) route::push(this, t.make(m_member.userId));
        return;
    }
    for (const HubTarget& t : kHubTargets) {
        if (title != QString::fromUtf8(t.title)) continue;
        if (navigationController()) route::push(this, t.make(m_member.userId, t.scence));
        return;
    }
}
