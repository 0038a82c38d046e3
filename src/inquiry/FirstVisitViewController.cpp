/*
 * Lets the patient tick symptoms on a grid of tiles and opens the matching questionnaire. The age
 * read at load time picks the child or adult list and later the screen to push. Tiles report to
 * this class as their delegate, which keeps the chosen titles in m_selectArray; the bottom
 * button's text and colour are refreshed from that list after each change, and nextAction() passes
 * it on with the doctor and record id.
 */
#include "inquiry/FirstVisitViewController.h"

#include "core/session/NimbUser.h"
#include "inquiry/ChildrenMutipleViewController.h"
#include "inquiry/MutipleViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/navigation/KQNavigationBar.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>
#include <QVariant>

FirstVisitViewController::FirstVisitViewController(QObject* parent) : platform::ViewController(parent) {
    setObjectName(QStringLiteral("FirstVisitViewController"));
    setPrefersNavigationBarHidden(true);
}

// Ages 1 to 14 count as children; 0, negative values and 15 upwards get the adult list.
bool FirstVisitViewController::isChildAge(qint64 age) { return age >= 1 && age < 15; }

QStringList FirstVisitViewController::symptomTitles(bool children) {
    if (children) return {"呕吐", "咳嗽咳痰", "鼻塞、流涕、喷嚏", "发热", "呼吸困难"};
    return {"咳血", "胸痛", "发热", "呼吸困难", "咳嗽咳痰"};
}

void FirstVisitViewController::viewDidLoad() { setUpMainView(); }

void FirstVisitViewController::setUpMainView() {
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    const double W = kqtheme::screenWidth();
    m_navigationView = new KQNavigationBar(QRectF(0, 0, W, 64), view());
    m_navigationView->setTitle(QStringLiteral("选择症状"));
    QPointer<FirstVisitViewController> self(this);
    m_navigationView->addBackButtonWithCompletionBlock([self](platform::Button*) {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    });
    m_navigationView->show();

    // Read once and kept, so the tiles shown and the questionnaire opened by nextAction() always
    // belong to the same age group.
    m_children = isChildAge(NimbUser::sharedInstance().age());
    m_tableArray = symptomTitles(m_children);
    m_selectArray.clear();

    m_hint = new platform::Label(QStringLiteral("选择您较为严重的症状(可多选)\n如需快速问医, 请选择初诊中任意一个疾病, "
                                                "填写“咨询目的”（跳过症状描述）进行直接咨询"),
                                 view());
    m_hint->setObjectName(QStringLiteral("hintLabel"));
    m_hint->setTextAlignment(Qt::AlignHCenter);
    m_hint->setNumberOfLines(0);
    m_hint->setFont(ThemeFont::ThemeFont15());
    m_hint->setTextColor(kqtheme::rgb(150, 128, 47));
    m_hint->show();

    for (int i = 0; i < m_tableArray.size(); ++i) {
        auto* tile = new SymptomSelectionView(QRectF(), view());
        tile->setObjectName(QStringLiteral("symptomTile%1").arg(i));
        tile->setTitle(m_tableArray[i]);
        tile->setDelegate(this);
        tile->setTextColor(kqtheme::appGreen());
        tile->setBackColor(Qt::white);
        tile->show();
        m_tiles << tile;
    }

    m_bottomButtonView = new HealthBottomButtonView(QStringLiteral("进行症状描述"), [self] { if (self) self->nextAction(); }, view());
    m_bottomButtonView->show();
    setNextButtonAppearence();
}

void FirstVisitViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    platform::View::setFrame(m_navigationView, QRectF(0, 0, W, 64));
    // The label is first given its width so that sizeToFit() can work out the wrapped height; the
    // last call then restores the full width, whatever sizeToFit() chose, and keeps only the
    // height.
    m_hint->setFrame(QRectF(15, 89, W - 30, 0));
    m_hint->sizeToFit();
    m_hint->setFrame(QRectF(15, 89, W - 30, m_hint->height()));
    // Three tiles with 15-point margins and gaps use up 60 points: at W = 375 each side is 105. A
    // hint 54 points high puts the first row at 89 + 54 + 25 = 168.
    const double s = (W - 60) / 3, top = 89 + m_hint->height() + 25;
    for (int i = 0; i < m_tiles.size(); ++i) {
        // At W = 375 the columns start at 15, 135 and 255, and the last ends at 360, 15 short of
        // the edge. Rows are 22 points apart.
        double x = 15 + (i % 3) * (s + 15);
        // Five tiles: the two of the second row sit in the middle, 14 points apart.
        if (m_tiles.size() == 5 && i == 3) x = W / 2 - 7 - s;
        // At W = 375 the fourth tile spans 75.5 to 180.5 and the fifth 194.5 to 299.5.
        if (m_tiles.size() == 5 && i == 4) x = W / 2 + 7;
        platform::View::setFrame(m_tiles[i], QRectF(x, top + (i / 3) * (s + 22), s, s));
    }
    const double barHeight = HealthBottomButtonView::viewHeight();
    platform::View::setFrame(m_bottomButtonView, QRectF(0, H - barHeight, W, barHeight));
}

void FirstVisitViewController::SymptomSelected(const QString& title, SymptomSelectionView*) {
    // Titles are kept in the order they were tapped, and the next screen receives them in that
    // order.
    m_selectArray.append(title);
    setNextButtonAppearence();
}

void FirstVisitViewController::SymptomDisSelected(const QString& title, SymptomSelectionView*) {
    // Removal goes by title, so the titles within one list must stay distinct.
    m_selectArray.removeAll(title);
    setNextButtonAppearence();
}

void FirstVisitViewController::setNextButtonAppearence() {
    platform::Button* button = m_bottomButtonView ? m_bottomButtonView->doneButton() : nullptr;
    if (!button) return;
    // Only the look changes here; the button is not disabled, and the refusal of an empty
    // selection is in nextAction().
    if (!m_selectArray.isEmpty()) {
        button->setTitle(QStringLiteral("进行症状描述(已选%1份)").arg(m_selectArray.size()));
        button->setTitleColor(Qt::white);
    } else {
        button->setTitle(QStringLiteral("进行症状描述"));
        button->setTitleColor(kqtheme::rgb(255, 255, 255, 0.4));
    }
}

void FirstVisitViewController::nextAction() {
    if (m_selectArray.isEmpty() || !navigationController()) return;
    // A generic lambda, because the two questionnaire classes take the same setters but are filled
    // through their own types. It runs before the push, so the values are in place when the screen
    // is shown.
    auto fill = [this](auto* next) {
        next->setSelectArray(m_selectArray);
        next->setDoctorId(m_doctorId);
        next->setDoctorName(m_doctorName);
        next->setInquiryStreamFormId(m_inquiryStreamFormId);
        return next;
    };
    // The cast gives both branches of the conditional the common base type; the second converts to
    // it by itself.
    platform::ViewController* next = m_children ? static_cast<platform::ViewController*>(fill(new ChildrenMutipleViewController))
                                                : fill(new MutipleViewController);
    next->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(next, true);
}
