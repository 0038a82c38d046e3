/*
 * Lays out one button per disease in a scrolling grid and sends a tap to one of two screens,
 * depending on the consultation flag. The disease list can be set before or after the view loads:
 * earlier it is just stored, later it rebuilds the buttons. Button i stands for disease i, and the
 * layout, the tap block and selectDiseaseAt depend on that order. Frames are assigned during
 * layout, not when the buttons are created.
 */
#include "discover/SelectDiseaseViewController.h"
#include "core/route/DiscoverRoutes.h"

#include "core/route/DoctorRoutes.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

namespace {
constexpr double kButtonHeight = 40;
constexpr double kGap = 15;
} // namespace

SelectDiseaseViewController::SelectDiseaseViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

void SelectDiseaseViewController::setDiseaseArray(const QList<SelectDiseaseModel>& diseases) {
    m_diseases = diseases;
    if (isViewLoaded()) rebuildButtons();
}

// Together with the setter below this exposes the typed list as plain maps for the Qt property,
// going through the JSON field table in both directions.
QVariantList SelectDiseaseViewController::diseaseArrayMaps() const {
    QVariantList out;
    for (const SelectDiseaseModel& d : m_diseases) out << model::toJson(d).toVariantMap();
    return out;
}

void SelectDiseaseViewController::setDiseaseArrayMaps(const QVariantList& maps) {
    QList<SelectDiseaseModel> list;
    for (const QVariant& v : maps) list << model::fromJson<SelectDiseaseModel>(QJsonObject::fromVariantMap(v.toMap()));
    setDiseaseArray(list);
}

DoctorSearchParams SelectDiseaseViewController::searchParamsForDisease(const SelectDiseaseModel& disease) const {
    // Type 0 counts as a type and gives the string "0"; the default of -1 leaves the search
    // without a preset.
    const bool typed = m_type >= 0;
    return {typed ? QString::number(m_type) : QString(), typed ? disease.sick : QString()};
}

void SelectDiseaseViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), platform::Color::whiteColor());
    // A back button is added only when another screen lies beneath this one to return to.
    if (navigationController() && navigationController()->viewControllers().size() > 1) {
        QPointer<SelectDiseaseViewController> self(this);
        navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
            if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
        }, this, this));
    }
    m_scroll = new platform::ScrollView(view());
    m_scroll->setObjectName(QStringLiteral("diseaseGrid"));
    m_scroll->show();
    rebuildButtons();
}

void SelectDiseaseViewController::rebuildButtons() {
    // There is nothing to hold the buttons until viewDidLoad has made the scroll view; it calls
    // this method again itself.
    if (!m_scroll) return;
    qDeleteAll(m_buttons);
    // The list must be emptied along with the deletion, or the next layout would use pointers to
    // deleted buttons.
    m_buttons.clear();
    QPointer<SelectDiseaseViewController> self(this);
    for (int i = 0; i < m_diseases.size(); ++i) {
        auto* b = new platform::Button(m_scroll->contentView());
        b->setObjectName(QStringLiteral("disease%1").arg(i));
        b->setTitle(m_diseases.at(i).sick);
        b->setTitleColor(kqtheme::darkText());
        b->setTitleFont(ThemeFont::ThemeFont14());
        b->setBackgroundColor(QColor(243, 243, 243));
        b->setTag(i);
        // The captured index stays right because changing the list while the view is loaded
        // replaces the buttons too.
        b->addTarget(platform::ControlEvent::TouchUpInside, [self, i](platform::Button*) {
            if (self) self->selectDiseaseAt(i);
        });
        b->show();
        m_buttons << b;
    }
    setNeedsLayout();
}

void SelectDiseaseViewController::viewDidLayoutSubviews() {
    if (!m_scroll) return;
    const double W = view()->width();
    platform::View::setFrame(m_scroll, QRectF(0, 0, W, view()->height()));
    // Three columns have four gaps: a width of 375 gives (375 - 60) / 3 = 105. Button 4 then falls
    // in row 1, column 1, at x = 15 + 120 = 135 and y = 15 + 55 = 70.
    const double w = (W - kGap * (kColumns + 1)) / kColumns;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const int row = i / kColumns, col = i % kColumns;
        platform::View::setFrame(m_buttons[i], QRectF(kGap + col * (w + kGap), kGap + row * (kButtonHeight + kGap), w, kButtonHeight));
    }
    // Rounds up so that a partly filled row counts: 7 buttons make 3 rows and a content height of
    // 15 + 3 * 55 = 180.
    const int rows = int((m_buttons.size() + kColumns - 1) / kColumns);
    m_scroll->setContentSize(QSizeF(W, kGap + rows * (kButtonHeight + kGap)));
}

void SelectDiseaseViewController::selectDiseaseAt(int index) {
    if (index < 0 || index >= m_diseases.size() || !navigationController()) return;
    const SelectDiseaseModel& disease = m_diseases.at(index);
    platform::ViewController* next = nullptr;
    if (m_consult) {
        next = route::make(SearchedDoctorListRoute{
            .title = QStringLiteral("相关医生"), .canSearch = true, .searchParams = searchParamsForDisease(disease)});
        // The route may produce no screen, and then the tap has no effect.
        if (!next) return;
    } else {
        route::open(this, DiseaseDetailRoute{disease.sickId, disease.sick});
        return;
    }
    next->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(next, true);
}
