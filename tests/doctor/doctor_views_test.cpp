// The doctor page's views on their own: the service buttons and the team bar, the collapsing top
// area, the evaluation row and summary, the package and service cells, the inquiry bar and the
// introduction screen's text.
#include "doctor_fixture.h"

#include "ui/share/KQShareModel.h"
#include "discover/DiseaseRecommendDoctorView.h"
#include "doctor/DoctorCells.h"
#include "doctor/DoctorDetailedViewController.h"
#include "doctor/DoctorHeaderView.h"
#include "doctor/DoctorInquiryServiceView.h"
#include "doctor/DoctorIntrudutionViewController.h"
#include "doctor/DoctorTeamViews.h"
#include "doctor/ServiceDisplayCell.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"

namespace {

// Both prices are equal, so a test doesn't depend on which one a view reads. The class is a
// QJsonValue because it may be a number or a string, as with service("11").
QJsonObject service(const QJsonValue& serviceClass, double price = 10) {
    return QJsonObject{{"serviceClass", serviceClass}, {"price", price}, {"discountPrice", price}};
}

class DoctorViewsTest : public DoctorTest {};

// Read the rows as rules. Class 12 or 13 offers the plan. With drType 0, age 15 may buy and age 14
// may not; with drType 1, age 30 may not, but age 0 may. A running plan (doing = 2) beats the
// refusal: the same doctor and age go from "不可购买" to "正在进行" and the button is enabled. Class 0
// opens the inquiry button and class 11 the offline one, also when given as text.
TEST_F(DoctorViewsTest, ServiceButtonsFollowOfferAgeRuleAndRunningServices) {
    struct Case {
        QList<QJsonObject> services; qint64 age; qint64 drType; qint64 doing; bool inquiring;
        QString plan; bool planOn; QString inquiry; bool inquiryOn; QString offline; bool offlineOn;
    };
    const QString off = QStringLiteral("暂时停诊");
    const std::vector<Case> cases{
        {{}, 30, 0, 0, false, off, false, off, false, off, false},
        {{service(12)}, 30, 0, 0, false, "已开启", true, off, false, off, false},
        {{service(13)}, 15, 0, 0, false, "已开启", true, off, false, off, false},
        {{service(12)}, 30, 1, 0, false, "不可购买", false, off, false, off, false},
        {{service(12)}, 30, 1, 2, false, "正在进行", true, off, false, off, false},
        {{service(12)}, 14, 0, 0, false, "不可购买", false, off, false, off, false},
        {{service(12)}, 0, 1, 0, false, "已开启", true, off, false, off, false},
        {{service(0), service("11")}, 30, 0, 0, true, off, false, "正在进行", true, "已开启", true},
    };
    for (const Case& c : cases) {
        // The user is a shared instance, so each row sets its own age and doesn't inherit the last
        // one. It is set before setDoctor, which works out the button states.
        NimbUser::sharedInstance().setAge(c.age);
        Doctor d;
        d.doctorMainServicePrices = c.services;
        d.drType = c.drType;
        d.doingRehabilitationServiceType = c.doing;
        d.doingSingleInquiry = c.inquiring;
        // A new band for each row, so that nothing shown for the previous doctor can make a row
        // pass.
        DoctorInquiryServiceView band(QRectF(0, 0, 375, 95));
        band.setDoctor(d);
        EXPECT_EQ(band.healthPlanView()->priceLabel()->text(), c.plan) << c.age << " " << c.drType;
        EXPECT_EQ(band.healthPlanView()->isEnabled(), c.planOn) << c.age << " " << c.drType;
        EXPECT_EQ(band.inquiryView()->priceLabel()->text(), c.inquiry);
        EXPECT_EQ(band.inquiryView()->isEnabled(), c.inquiryOn);
        EXPECT_EQ(band.offlineView()->priceLabel()->text(), c.offline);
        EXPECT_EQ(band.offlineView()->isEnabled(), c.offlineOn);
        // The icon follows whether the button is enabled, not whether the plan is offered: "不可购买"
        // gets the grey one and "正在进行" the coloured one.
        EXPECT_EQ(band.healthPlanView()->iconName(),
                  c.planOn ? QStringLiteral("detailServiceHealthPlan") : QStringLiteral("detailServiceHealthPlanGray"));
    }
}

// The block receives the button's tag, not the service class: the inquiry (class 0) reports 1 and
// the offline service (class 11) reports 2. Fading to 0 percent takes the icon away but leaves the
// service name fully visible.
TEST_F(DoctorViewsTest, ServiceBandReportsTagsAndFadesIconsOnly) {
    Doctor d;
    d.doctorMainServicePrices = {service(0), service(11)};
    DoctorInquiryServiceView band(QRectF(0, 0, 375, 95));
    band.setDoctor(d);
    std::vector<int> tags;
    band.setSelectBlock([&](platform::Button*, int tag) { tags.push_back(tag); });
    band.inquiryView()->sendActions(platform::ControlEvent::TouchUpInside);
    band.offlineView()->sendActions(platform::ControlEvent::TouchUpInside);
    EXPECT_EQ(tags, (std::vector<int>{1, 2}));
    band.setViewPercent(0);
    EXPECT_DOUBLE_EQ(platform::View::alpha(band.inquiryView()->topImageView()), 0);
    EXPECT_DOUBLE_EQ(platform::View::alpha(band.inquiryView()->serviceNameLabel()), 1);
}

// Unlike the doctor's band, the team bar passes the service class itself to its block. With 14, 3
// and 15 on offer it passes 15, the later of the entries. The price label is hidden while the plan
// can simply be bought and appears when there is a state to tell.
TEST_F(DoctorViewsTest, TeamBarChoosesTheLastPlanEntryAndShowsRunningService) {
    NimbUser::sharedInstance().setAge(30);
    DoctorTeamInquiryServiceView bar;
    int chosen = -1;
    bar.setSelectBlock([&](platform::Button*, int serviceClass) { chosen = serviceClass; });
    DoctorTeamModel team;
    team.doctorType = 0;
    team.mainServicePrices = {service(14), service(3), service(15)};
    bar.setDoctorTeam(team);
    ASSERT_TRUE(bar.asthmaButton()->isEnabled());
    EXPECT_TRUE(bar.asthmaPriceLabel()->isHidden());
    bar.asthmaButton()->sendActions(platform::ControlEvent::TouchUpInside);
    EXPECT_EQ(chosen, 15);

    team.doingRehabilitationServiceType = 2;
    bar.setDoctorTeam(team);
    EXPECT_TRUE(bar.asthmaButton()->isEnabled());
    EXPECT_FALSE(bar.asthmaPriceLabel()->isHidden());
    EXPECT_EQ(bar.asthmaPriceLabel()->text(), "正在进行");

    // The running service is cleared first, so that the refusal below comes from the age rule
    // alone.
    team.doingRehabilitationServiceType = 0;
    team.doctorType = 1;   // a children's team and an adult user
    bar.setDoctorTeam(team);
    EXPECT_FALSE(bar.asthmaButton()->isEnabled());
    EXPECT_EQ(bar.asthmaPriceLabel()->text(), "不可购买");
    // The team type and the age still break the age rule, yet the text becomes "暂时停诊": a missing
    // offer is decided before the age is looked at.
    team.mainServicePrices = {service(12)};   // doctor plans are not team plans
    bar.setDoctorTeam(team);
    EXPECT_EQ(bar.asthmaPriceLabel()->text(), "暂时停诊");
}

// The height is 170 less the offset, held between 64 and 170, so the whole way is 106 points. An
// offset of 106 / 3 gives about 134.7, and by then the hospital text is already fully transparent:
// the fade uses up only the first third of the way. A pull down (-50) changes nothing.
TEST_F(DoctorViewsTest, TopAreaCollapsesBetween170And64AndFadesTheSecondaryTexts) {
    DoctorHeaderView top(QColor(38, 177, 125), QColor(38, 177, 125, 204));
    Doctor d;
    d.doctorName = "张伟";
    d.clinicLevel = "主治医师";
    d.drType = 1;
    d.keyWord = "儿童哮喘专家&&其他";
    top.setDoctor(&d);
    EXPECT_FALSE(top.drTypeLabel()->isHidden());
    const QRectF title = platform::View::frame(top.clinicLevelLabel());
    EXPECT_DOUBLE_EQ(platform::View::frame(top.drTypeLabel()).x(), title.right() + 5);
    // Only the text before the first "&&" is shown.
    EXPECT_EQ(top.keywordLabel()->text(), "儿童哮喘专家");
    // Taken before any collapse, as the reference for the reopened state further down.
    const QRectF openPhoto = platform::View::frame(top.headImageView());

    struct Case { double y; double height; double alpha; };
    // The offsets jump from fully closed back to a third open, so the frames must follow from the
    // offset alone and not build on the previous call. Heights are compared within one point.
    for (const Case& c : {Case{-50, 170, 1}, Case{0, 170, 1}, Case{106, 64, 0}, Case{200, 64, 0}, Case{106.0 / 3, 170 - 106.0 / 3, 0}}) {
        top.collapseForOffset(c.y);
        EXPECT_NEAR(top.height(), c.height, 1) << c.y;
        EXPECT_NEAR(platform::View::alpha(top.hospitalLabel()), c.alpha, 1e-6) << c.y;
    }
    top.collapseForOffset(0);
    EXPECT_EQ(platform::View::frame(top.headImageView()), openPhoto);   // open again: the built frames
    // The photo ends at 23 + 77 = 100 and the name begins 20 points after it, at 120.
    EXPECT_EQ(platform::View::frame(top.headImageView()), QRectF(23, 67, 77, 77));
    EXPECT_EQ(platform::View::frame(top.doctorNameLabel()), QRectF(120, 75, 65, 17));

    // The same view is given a doctor without a type or keyword, so the labels filled before must
    // be hidden again and not keep the old text.
    d.drType = 0;
    d.keyWord.clear();
    top.setDoctor(&d);
    EXPECT_TRUE(top.drTypeLabel()->isHidden());
    EXPECT_TRUE(top.keywordImageView()->isHidden());
}

// The height is worked out twice, by the static function from the record alone and by the cell
// once it is filled. If the two differ, a row sized by the first cuts off its text or leaves a
// gap. The texts cover none, one character, surrounding blanks and line breaks, and 140 characters
// that have to wrap; the cell shows the trimmed text, so the static height must be measured on
// that too.
TEST_F(DoctorViewsTest, EvaluationRowHeightEqualsTheClassHeight) {
    for (const QString& text : {QString(), QStringLiteral("好"), QStringLiteral("\n\n  很好的医生，耐心细致。 \n"),
                                QString(QStringLiteral("很长的评价内容")).repeated(20)}) {
        DoctorEvalute e;
        e.content = text;
        EvaluateCell cell;
        cell.setDoctorEvaluate(e);
        EXPECT_DOUBLE_EQ(cell.height(), EvaluateCell::cellHeightForDoctorEvaluate(e)) << text.toStdString();
        EXPECT_EQ(cell.evaContent()->text(), text.trimmed());
    }
    // 93 is the height of a row without any text, the base that content adds to.
    DoctorEvalute empty;
    EXPECT_DOUBLE_EQ(EvaluateCell::cellHeightForDoctorEvaluate(empty), 93);
}

// A rate of 0 is ambiguous, and the number of evaluations settles it: with none the label reads
// 100.0%, with three it reads 0.0%. Other rates are shown as they are, with one decimal.
TEST_F(DoctorViewsTest, SummaryRateReads100OnlyWithoutEvaluationsAndKeepsTextInside) {
    struct Case { double rate; qint64 count; QString shown; };
    for (const Case& c : {Case{0, 0, "好评率100.0%"}, Case{0, 3, "好评率0.0%"}, Case{98.5, 10, "好评率98.5%"}}) {
        Doctor d;
        d.praiseRate = c.rate;
        d.evaluationNum = c.count;
        SimpleEvaluateView cell;
        cell.setDoctor(d);
        EXPECT_EQ(cell.goodEvaluateRate()->text(), c.shown);
        EXPECT_EQ(cell.evaluateNumber()->text(), QStringLiteral("用户评价(%1)").arg(c.count));
    }
    Doctor d;
    d.evaluationNum = 1;
    // The values are given by position, so a field added to DoctorEvalute in the middle would
    // shift them. The text says "很好" while the level is 2, which shows that the tag comes from the
    // level and not from the words.
    d.evaluations = {DoctorEvalute{QString(), "1", "李四", "昨天", "很好", 2, QString()}};
    SimpleEvaluateView cell;
    cell.setDoctor(d);
    EXPECT_EQ(cell.levelLabel()->text(), "差评");
    EXPECT_LE(platform::View::frame(cell.contentLabel()).right(), cell.width() - 15);
    d.evaluations[0].evaluationLevel = 3;   // an unknown level leaves the tag as it was
    cell.setDoctor(d);
    EXPECT_EQ(cell.levelLabel()->text(), "差评");
}

// Selecting works as a radio group: the first package is chosen from the start, choosing the
// second releases the first, and tapping the chosen one again doesn't clear it, so one package
// stays selected throughout.
TEST_F(DoctorViewsTest, PackageCellHoldsEveryRowAndSelectsOnePackage) {
    DoctorDiscountPackageTableViewCell cell;
    cell.setDoctor(Doctor{});
    cell.setDoctor(Doctor{});   // rebuilt, not doubled
    // Two setDoctor calls must leave two buttons; four would mean that the old rows were kept.
    const auto radios = cell.radioButtons();
    ASSERT_EQ(radios.size(), 2);
    EXPECT_TRUE(radios[0]->isSelected());
    // Everything placed, a wrapped total included, lies inside the cell's height.
    const QRectF pack = platform::View::frame(cell.packView());
    // Only direct children are measured, because their frames are relative to packView; adding the
    // view's own y turns them into cell coordinates. A deeper child would need its parent's offset
    // as well.
    for (QWidget* w : cell.packView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_LE(pack.y() + platform::View::frame(w).bottom(), cell.height()) << w->objectName().toStdString();
    EXPECT_EQ(cell.packView()->findChildren<QWidget*>(QStringLiteral("packageSum")).size(), 2);
    radios[1]->sendActions(platform::ControlEvent::TouchUpInside);
    EXPECT_FALSE(radios[0]->isSelected());
    EXPECT_TRUE(radios[1]->isSelected());
    radios[1]->sendActions(platform::ControlEvent::TouchUpInside);
    EXPECT_TRUE(radios[1]->isSelected());
}

// The override holds for the whole process, so it is set before the cell is built and taken back
// with an empty size at the end. The check is an EXPECT so that a failure still reaches that last
// line; an ASSERT would return early and leave later tests on a screen 240 wide.
TEST_F(DoctorViewsTest, PackageTotalsWrapOnANarrowScreenAndStayInside) {
    kqtheme::setScreenSizeOverride(QSizeF(240, 480));
    DoctorDiscountPackageTableViewCell cell;
    cell.setDoctor(Doctor{});
    const QRectF pack = platform::View::frame(cell.packView());
    double lowest = 0;
    for (QWidget* w : cell.packView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        lowest = std::max(lowest, pack.y() + platform::View::frame(w).bottom());
    EXPECT_LE(lowest, cell.height());
    kqtheme::setScreenSizeOverride(QSizeF());
}

// The second doctor goes into the same cell, so its single tag must replace the two earlier ones
// and not join them. The video view depends on vcrUrl: hidden while it is empty, shown once there
// is an address.
TEST_F(DoctorViewsTest, IntroductionRowSizesToTagsAndText) {
    DoctorIntroduceCell cell;
    Doctor d;
    d.drLabel = " 哮喘 鼻炎 ";
    cell.setDoctor(d);
    // setDoctor writes the trimmed label back into the caller's record. It therefore needs a
    // Doctor that can be changed, and the caller sees the edit.
    EXPECT_EQ(d.drLabel, "哮喘 鼻炎");
    EXPECT_EQ(cell.tagLabels().size(), 2);
    EXPECT_DOUBLE_EQ(cell.height(), 115);
    EXPECT_TRUE(cell.vcrView()->isHidden());
    Doctor second;
    second.drLabel = "一";
    second.introduce = QString(QStringLiteral("很长的简介")).repeated(60);
    second.vcrUrl = "http://127.0.0.1/v.mp4";
    cell.setDoctor(second);
    EXPECT_EQ(cell.tagLabels().size(), 1);
    // Three hundred characters would need far more room, but the height stops at 104 + 63 + 20 =
    // 187.
    EXPECT_DOUBLE_EQ(cell.height(), 104 + 63 + 20);   // the text is cut at 63 points
    EXPECT_FALSE(cell.vcrView()->isHidden());
}

// The amount is cut, not rounded: 30.5 shows 30. At 0.9 nothing is left of it, so the title
// carries no price, yet the button stays enabled. Only class 0 counts as an inquiry; class 11
// alone leaves the button grey, as does an empty list.
TEST_F(DoctorViewsTest, InquiryBarShowsWholeYuanOrGreysOut) {
    struct Case { QList<QJsonObject> services; QString title; bool enabled; };
    for (const Case& c : {Case{{service(0, 0.9)}, "发起问诊", true}, Case{{service(0, 30.5)}, "发起问诊(30元)", true},
                          Case{{service(11, 5)}, "发起问诊", false}, Case{{}, "发起问诊", false}}) {
        DoctorDetailBottomView bar;
        Doctor d;
        d.doctorMainServicePrices = c.services;
        bar.setDoctor(d);
        EXPECT_EQ(bar.createInquiryButton()->title(), c.title);
        EXPECT_EQ(bar.createInquiryButton()->isEnabled(), c.enabled);
    }
}

// Each tile has its own class and wording: 1 is the inquiry, a starting price ("起"); 4 is the
// consultation, which reads "协商" whatever its price; 5 is the extra appointment with a plain
// price. Class 3 feeds none of the four, so the member tile stays out of service.
TEST_F(DoctorViewsTest, ServiceTilesShowPricesBoughtStateAndReachTheDelegate) {
    // Declared before the cell, so it outlives the cell that is given its address. The methods it
    // doesn't override fall back to the base class.
    struct Delegate : ServiceDisplayCellDelegate {
        QStringList calls;
        void inquiryItemButtonClicked() override { calls << "inquiry"; }
        void addItemButtonClicked(platform::Button* b) override { calls << (b ? "add" : "add-null"); }
    } delegate;
    ServiceDisplayCell cell;
    cell.setDelegate(&delegate);
    Doctor d;
    d.doctorMainServicePrices = {QJsonObject{{"serviceClass", 1}, {"discountPrice", 99}},
                                 QJsonObject{{"serviceClass", 4}, {"discountPrice", 50}},
                                 QJsonObject{{"serviceClass", 5}, {"discountPrice", 20.5}},
                                 QJsonObject{{"serviceClass", 3}, {"discountPrice", 1}}};
    cell.setDoctor(d);
    EXPECT_EQ(cell.inquiryItem()->priceLabel()->text(), "99.00元起");
    EXPECT_EQ(cell.consultationItem()->priceLabel()->text(), "协商");
    EXPECT_EQ(cell.addItem()->priceLabel()->text(), "20.50元");
    EXPECT_EQ(cell.memberItem()->priceLabel()->text(), "暂停服务");
    EXPECT_TRUE(cell.memberItem()->presentedButton()->isHidden());
    // Buying the package changes the inquiry tile's text but must not switch it off: the click
    // below still has to reach the delegate.
    d.payPackageService = true;
    cell.setDoctor(d);
    EXPECT_EQ(cell.inquiryItem()->priceLabel()->text(), "已购买");
    cell.inquiryItem()->buttonAction();
    // The delegate is handed the button itself; a null one would be recorded as "add-null".
    cell.addItem()->buttonAction();
    cell.memberItem()->buttonAction();   // not offered: inert
    EXPECT_EQ(delegate.calls, (QStringList{"inquiry", "add"}));
}

// First every tile is filled and active, then the same cell gets a doctor without services.
// Whatever setDoctor fails to reset, be it a colour, an icon, a handler or the stored doctor,
// would show up here as the first doctor's data on the second one's row.
TEST_F(DoctorViewsTest, ReusedServiceCellKeepsNothingOfThePreviousDoctor) {
    struct Delegate : ServiceDisplayCellDelegate {
        QStringList calls;
        void memberItemButtonClicked() override { calls << "member"; }
        void inquiryItemButtonClicked() override { calls << "inquiry"; }
        void consultationItemButtonClicked() override { calls << "consultation"; }
        void addItemButtonClicked(platform::Button*) override { calls << "add"; }
    } delegate;
    ServiceDisplayCell cell;
    cell.setDelegate(&delegate);
    Doctor offering = Doctor::initWithDoctorId("d-1", "李明");
    for (int c : {1, 2, 4, 5}) offering.doctorMainServicePrices.append(QJsonObject{{"serviceClass", c}, {"discountPrice", 30}});
    offering.payMemberService = true;
    cell.setDoctor(offering);
    // Makes sure that the paid member service really did show its button; otherwise the hidden
    // button checked later would prove nothing.
    ASSERT_FALSE(cell.memberItem()->presentedButton()->isHidden());

    cell.setDoctor(Doctor::initWithDoctorId("d-2", "王芳"));   // offers nothing
    const std::pair<ServiceDisplayItem*, const char*> tiles[] = {{cell.memberItem(), "serviceMemberGray"},
                                                                 {cell.inquiryItem(), "serviceInquiryGray"},
                                                                 {cell.consultationItem(), "serviceConsultationGray"},
                                                                 {cell.addItem(), "serviceAddGray"}};
    for (const auto& [tile, grey] : tiles) {
        SCOPED_TRACE(grey);
        EXPECT_EQ(tile->priceLabel()->text(), "暂停服务");
        // Compared as QImage, which compares the pictures' contents; QPixmap has no comparison of
        // its own.
        EXPECT_EQ(tile->imageView()->image().toImage(), kqtheme::imageNamed(grey).toImage());
        EXPECT_EQ(platform::View::backgroundColor(tile), QColor(239, 239, 244));
        EXPECT_EQ(tile->serviceNameLabel()->textColor(), platform::Color::white(0.5));
        EXPECT_EQ(tile->priceLabel()->textColor(), platform::Color::white(0.5));
        EXPECT_TRUE(tile->presentedButton()->isHidden());
        EXPECT_TRUE(tile->doctor().doctorId.isEmpty());
        EXPECT_FALSE(tile->hasButtonBlock());
        // Called directly, past the hidden button, to show that the tile has no handler left. The
        // empty call list after the loop is the proof.
        tile->buttonAction();
    }
    EXPECT_TRUE(delegate.calls.isEmpty());
}

// The text is put together line by line, the introduction before the speciality, each with a
// closing line break and left out when empty. If no line remains, "无简介" stands in, for a doctor
// and a team alike. badgeTags splits at "&&" and drops blank pieces, so the lone space between two
// separators yields no badge.
TEST_F(DoctorViewsTest, IntroductionScreenTextAndBadgeSections) {
    Doctor d;
    EXPECT_EQ(DoctorIntrudutionViewController::introductionText(d, std::nullopt), "无简介");
    d.introduce = "主任医师";
    EXPECT_EQ(DoctorIntrudutionViewController::introductionText(d, std::nullopt), "简介：主任医师\n");
    d.drLabel = "哮喘";
    EXPECT_EQ(DoctorIntrudutionViewController::introductionText(d, std::nullopt), "简介：主任医师\n擅长：哮喘\n");
    DoctorTeamModel team;
    EXPECT_EQ(DoctorIntrudutionViewController::introductionText(std::nullopt, team), "无简介");
    EXPECT_EQ(DoctorIntrudutionViewController::badgeTags(" &&名医&& &&专家"), (QStringList{"名医", "专家"}));

    struct Case { QString keyWord; int sections; };
    // A second section appears when something stands before the first "&&". "&&名医" has nothing
    // there and gets one section, while " &&名医" has a space and gets two.
    for (const Case& c : {Case{"", 1}, Case{"&&名医", 1}, Case{" &&名医", 2}, Case{"专家", 2}}) {
        auto* screen = new DoctorIntrudutionViewController();
        Doctor withBadges = d;
        withBadges.keyWord = c.keyWord;
        // The doctor is set before the screen is opened, so the table already knows the badges
        // when its sections are counted.
        screen->setDoctor(withBadges);
        test::openInNavigation(screen);
        EXPECT_EQ(screen->tableView()->numberOfSections(), c.sections) << c.keyWord.toStdString();
        test::resetUi();
    }
}

} // namespace

namespace {

// Seven doctors go in and five cards come out. Cards are 90 points apart, so the fifth begins at 4
// * 90 = 360 and the scroll content is 5 * 90 = 450 wide. Ids start at 1 while card positions
// start at 0, which is why the card at position 2 opens doctor "3".
TEST_F(DoctorViewsTest, RecommendedDoctorsShowAtMostFiveCardsThatOpenTheDoctor) {
    QList<RecommendDoctorModel> doctors;
    for (int i = 0; i < 7; ++i) doctors.append({QString::number(i + 1), QStringLiteral("医生%1").arg(i), "主任医师", QString()});
    auto* host = new DoctorIntrudutionViewController();   // any screen on a stack to show the row
    platform::NavigationController* nav = test::openInNavigation(host);
    auto* row = new DiseaseRecommendDoctorCell(doctors, host->view());
    row->show();
    ASSERT_EQ(row->cards().size(), 5);
    EXPECT_EQ(platform::View::frame(row->cards().at(4)).x(), 360);
    EXPECT_EQ(row->scrollView()->contentSize().width(), 450);
    row->cards().at(2)->openDoctor();
    // The cast gives null if the top screen is still the host or is of another kind, so the ASSERT
    // guards the call below.
    auto* page = qobject_cast<DoctorDetailedViewController*>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->doctorId(), "3");
}

// The id contains an "&" on purpose. Unescaped, it would end docId at "12" and start a new
// parameter; in the link it must read 12%26x.
TEST_F(DoctorViewsTest, ShareLinksNameTheDoctorAndTheTeam) {
    Doctor d = Doctor::initWithDoctorId("12&x", "李明");
    d.hospitalName = "第一人民医院";
    const QVariantMap doctor = KQShareModel::shareContentForDoctor(d);
    EXPECT_EQ(doctor.value("title").toString(), "科思好医生推荐");
    EXPECT_TRUE(doctor.value("text").toString().contains("李明"));
    EXPECT_EQ(doctor.value("url").toString(), KQShareModel::sharePageBaseUrl() + "nimb/docDetail.html?docId=12%26x");
    DoctorTeamModel team;
    team.teamId = "t1";
    team.name = "哮喘团队";
    EXPECT_EQ(KQShareModel::shareContentForTeam(team).value("url").toString(),
              KQShareModel::sharePageBaseUrl() + "nimb/teamDetail.html?teamId=t1");
}

} // namespace
