// What the user sees on the account screens: no text cut off by its panel, underlines that show.
#include "account_fixture.h"

#include "account/AboutUsViewController.h"
#include "account/MyInfoViewController.h"
#include "account/RegiestViewController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"

#include <functional>

namespace {

// Opens account screens through the shared fixture and measures the resulting widget geometry
// rather than comparing pictures. The static helper cutLabels returns the texts of clipped labels,
// so a failed comparison with an empty list prints the offending texts, while underline looks for
// a thin strip inside a label. The tests find widgets by object name or text, after the screen has
// been opened and laid out, and then check positions, colour or mask.
class AccountLayout : public AccountScreenTest {
protected:
    // Labels under root that a parent cuts: a label not fully inside its parent's bounds.
    static QStringList cutLabels(QWidget* root) {
        QStringList cut;
        for (auto* l : root->findChildren<platform::Label*>()) {
            // isVisibleTo(root) ignores whether root itself is on screen, so a label counts unless
            // it or a parent below root is hidden.
            if (!l->isVisibleTo(root) || l->text().isEmpty() || !l->parentWidget()) continue;
            // Both rectangles are in the parent's coordinates, so no mapping is needed. A label
            // that exactly touches the edge still counts as whole; only the immediate parent is
            // compared.
            if (!l->parentWidget()->rect().contains(l->geometry()))
                cut << l->text();
        }
        return cut;
    }
    // The one child of `label` that underlines it: a non-empty strip on the label's own area.
    static QWidget* underline(QWidget* label) {
        // The two height tests together accept exactly 1 pixel; an empty child or a taller one is
        // passed over.
        for (auto* c : label->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (c->height() > 0 && c->width() > 0 && label->rect().contains(c->geometry()) && c->height() <= 1)
                return c;
        return nullptr;
    }
};

TEST_F(AccountLayout, AboutShowsEveryLineWholeAndTheAgreementUnderlined) {
    auto* about = new AboutUsViewController();
    test::openInNavigation(about);
    EXPECT_EQ(cutLabels(about->view()), QStringList());
    auto* agreement = test::findWidget<platform::Label>(about->view(), QStringLiteral("agreementLabel"));
    ASSERT_NE(agreement, nullptr);
    EXPECT_NE(underline(agreement), nullptr);
}

TEST_F(AccountLayout, RegistrationOffersTheAgreementBesideItsLeadIn) {
    auto* screen = new RegiestViewController();
    present(screen);
    EXPECT_EQ(cutLabels(screen->view()), QStringList());
    auto* agreement = test::findWidget<platform::Label>(screen->view(), QStringLiteral("kqProtocol"));
    auto* leadIn = test::findWidget<platform::Label>(screen->view(), QStringLiteral("注册即表示同意"));
    ASSERT_NE(agreement, nullptr);
    ASSERT_NE(leadIn, nullptr);
    EXPECT_EQ(agreement->textColor(), kqtheme::appGreen());
    EXPECT_FALSE(agreement->geometry().intersects(leadIn->geometry()));
    EXPECT_EQ(agreement->geometry().center().y(), leadIn->geometry().center().y());
    EXPECT_NE(underline(agreement), nullptr);
    // The icons sit left of their fields, inside the screen.
    for (const char* name : {"telNumberImageView", "codeImageView"}) {
        QWidget* icon = test::findWidget(screen->view(), QLatin1String(name));
        ASSERT_NE(icon, nullptr) << name;
        // Wrapping one side in std::string makes this compare characters; two const char pointers
        // would compare addresses.
        QWidget* field = test::findWidget(screen->view(), name == std::string("codeImageView") ? QStringLiteral("codeTextField")
                                                                                              : QStringLiteral("telNumberTextField"));
        // Geometry is relative to the parent, so these two comparisons mean something only while
        // icon and field share one.
        EXPECT_LT(icon->geometry().right(), field->geometry().left()) << name;
        EXPECT_EQ(icon->geometry().center().y(), field->geometry().center().y()) << name;
    }
}

TEST_F(AccountLayout, MeTabPhotoIsRoundLoggedInOrOut) {
    for (bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn);
        test::resetUi();
        if (loggedIn) testsupport::logInOnSession(demoUser());
        auto* me = new MyInfoViewController();
        test::openInNavigation(me);
        QWidget* photo = test::findWidget(me->view(), QStringLiteral("headImageView"));
        ASSERT_NE(photo, nullptr);
        ASSERT_EQ(photo->size(), QSize(70, 70));
        // The centre must be inside the mask, which also fails an unset, empty mask. A circle of
        // radius 35 around (35, 35) leaves out (2, 2), about 47 pixels away, and (67, 67), about
        // 45 away; a plain square would keep both.
        EXPECT_TRUE(photo->mask().contains(QPoint(35, 35)));
        EXPECT_FALSE(photo->mask().contains(QPoint(2, 2)));
        EXPECT_FALSE(photo->mask().contains(QPoint(67, 67)));
    }
}

} // namespace
