// The participant cards of an inquiry: the patient's facts with their dividers, and what a tap on
// either card opens.
#include "support/UiFixture.h"

#include "ui/forms/InquiryDoctorDetailTableViewCell.h"
#include "ui/forms/InquiryUserDetailTableViewCell.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "support/UiHelpers.h"

namespace {

class RoFormParticipantsTest : public UiAppTest {};

// Only the three facts vary; the id and name stay fixed, and a caller that needs a patient without
// an id clears it afterwards.
KQInquiryUserDTOModel patient(const QString& sex, const QString& age, const QString& weight) {
    KQInquiryUserDTOModel u;
    u.userId = QStringLiteral("u-1");
    u.realName = QStringLiteral("李雷");
    u.sex = sex;
    u.age = age;
    u.weight = weight;
    return u;
}

TEST_F(RoFormParticipantsTest, PatientFactsDividersAndAlignment) {
    struct Case {
        const char *sex, *age, *weight;
        const char *sexText, *ageText, *weightText;   // "" = hidden
        int dividers;
        Qt::Alignment weightAlign;
    };
    // Dividers stand only between facts that are shown, so three facts have two and a single fact
    // has none. An age of "0" counts as not filled in. With no facts at all, the weight label
    // carries the placeholder, left-aligned; if only the weight is missing, it stays hidden.
    const Case cases[] = {
        {"男", "30", "65", "男", "30岁", "65kg", 2, Qt::AlignHCenter},
        {"男", "0", "65", "男", "", "65kg", 1, Qt::AlignHCenter},
        {"", "30", "65", "", "30岁", "65kg", 1, Qt::AlignHCenter},
        {"女", "", "", "女", "", "", 0, Qt::AlignHCenter},
        {"", "", "", "", "", "暂未填写", 0, Qt::AlignLeft},
    };
    for (const Case& c : cases) {
        InquiryUserDetailTableViewCell cell;
        cell.setUserDTO(patient(c.sex, c.age, c.weight));
        // The cell itself is never shown, so isVisible would be false for each label. isHidden
        // tells whether the label was hidden on purpose.
        const auto shown = [](platform::Label* l) { return l->isHidden() ? QString() : l->text(); };
        EXPECT_EQ(shown(cell.sexLabel()), QString::fromUtf8(c.sexText)) << c.sex << c.age << c.weight;
        EXPECT_EQ(shown(cell.ageLabel()), QString::fromUtf8(c.ageText)) << c.sex << c.age << c.weight;
        EXPECT_EQ(shown(cell.weightLabel()), QString::fromUtf8(c.weightText)) << c.sex << c.age << c.weight;
        EXPECT_EQ(cell.dividers().size(), c.dividers) << c.sex << c.age << c.weight;
        EXPECT_EQ(cell.weightLabel()->textAlignment(), c.weightAlign) << c.sex << c.age << c.weight;
    }
    // Without sex the age takes the sex label's place, left-aligned.
    InquiryUserDetailTableViewCell noSex;
    noSex.setUserDTO(patient("", "30", "65"));
    EXPECT_EQ(noSex.ageLabel()->x(), noSex.sexLabel()->x());
    EXPECT_EQ(noSex.ageLabel()->textAlignment(), Qt::AlignLeft);

    // Refilling draws the dividers of the new record only.
    InquiryUserDetailTableViewCell refilled;
    refilled.setUserDTO(patient("男", "30", "65"));
    ASSERT_EQ(refilled.dividers().size(), 2);
    refilled.setUserDTO(patient("", "", "65"));
    EXPECT_TRUE(refilled.dividers().isEmpty());
    // Searches the widget tree as well as the list. No event loop runs in between, so old dividers
    // must leave the cell during the refill itself.
    EXPECT_EQ(refilled.findChildren<QWidget*>(QStringLiteral("factDivider")).size(), 0);
}

TEST_F(RoFormParticipantsTest, CardsOpenTheirScreensOnce) {
    auto* opener = new platform::ViewController();
    platform::NavigationController* nav = test::openInNavigation(opener);

    auto* user = new InquiryUserDetailTableViewCell(opener->view());
    // A widget added to a parent that is already on screen stays hidden until it is shown.
    user->show();
    KQInquiryUserDTOModel anonymous = patient("男", "30", "65");
    anonymous.userId.clear();
    user->setUserDTO(anonymous);
    user->didSelectAction();
    // Gives a wrongly started push time to land before the stack is counted; 1 is the opener
    // alone.
    test::processEvents();
    EXPECT_EQ(nav->viewControllers().size(), 1) << "a patient without id opens nothing";
    user->setUserDTO(patient("男", "30", "65"));
    user->didSelectAction();
    KS_TRY_VERIFY(nav->viewControllers().size() == 2);
    EXPECT_EQ(nav->topViewController()->metaObject()->className(), QStringLiteral("HealthProfileViewController"));
    EXPECT_EQ(nav->topViewController()->property("memberId").toString(), "u-1");
    // Back to the opener, so that the doctor card's count starts from one screen again.
    nav->popToRootViewControllerAnimated(false);
    KS_TRY_VERIFY(nav->viewControllers().size() == 1);

    auto* doctor = new InquiryDoctorDetailTableViewCell(opener->view());
    doctor->show();
    KQInquiryDoctorDTOModel d;
    d.doctorId = QStringLiteral("d-7");
    d.name = QStringLiteral("王医生");
    d.clinicLevel = QStringLiteral("主任医师");
    doctor->setDoctor(d);
    // The level label follows the end of the name with a gap of 10, so it moves with the length of
    // the name.
    EXPECT_EQ(doctor->clinicLevelLabel()->x(), doctor->nameLabel()->x() + doctor->nameLabel()->width() + 10);
    ASSERT_TRUE(test::tap(doctor->button()));
    // Called directly so that it falls right behind the first tap. The events processed below
    // would let a second profile appear if this call were not ignored.
    doctor->btnAction();   // a second tap at once
    KS_TRY_VERIFY(nav->viewControllers().size() == 2);
    test::processEvents();
    EXPECT_EQ(nav->viewControllers().size(), 2) << "two taps within a second open one profile";
    EXPECT_EQ(nav->topViewController()->property("doctorId").toString(), "d-7");
}

} // namespace
