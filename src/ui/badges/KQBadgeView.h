#pragma once
// Badges at the top-right corner of any view: a dot, or a bubble with a number or a short text.
// Each change of a view's badge walks up its superviews, so a container can show the aggregate
// of the badges inside it. State lives with the view (and goes with it).
#include <QList>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;
namespace platform { class ImageView; class Label; class TabBar; }

class KQBadgeModel {
public:
    enum Type { Number = 0, Dot = 1, Text = 2 };
    QString badgeValue;         // text of a text badge
    qint64 badgeNumber = 0;     // count of a number badge
    qint64 badgeViewType = 0;   // 0 number, 1 dot, 2 text
    // A new model of that type with no value and number 0. A changed count needs a new model:
    // showing the very model a view already shows does nothing.
    static std::shared_ptr<KQBadgeModel> badgeModelWithType(qint64 type);
};
using KQBadgeModelPtr = std::shared_ptr<KQBadgeModel>;

namespace UIView {
// Drawing (KQBadgeView).
void kq_showWithBadgeModel(QWidget* view, KQBadgeModelPtr model);   // nullptr hides
void kq_observeBadgeChange(QWidget* container);
platform::ImageView* kq_badgePointView(QWidget* view);
void setKq_badgePointView(QWidget* view, platform::ImageView* dot);
platform::ImageView* kq_badgeValueView(QWidget* view);
void setKq_badgeValueView(QWidget* view, platform::ImageView* bubble);
platform::Label* kq_badgeLabel(QWidget* view);
void setKq_badgeLabel(QWidget* view, platform::Label* label);
// The text a bubble shows for a model ("" for a dot or no badge).
QString kq_badgeText(const KQBadgeModel& model);

// Aggregation (KQBadgeHelper).
KQBadgeModelPtr kq_badgeModel(const QWidget* view);
void setKq_badgeModel(QWidget* view, KQBadgeModelPtr model);
using BadgeChangeBlock = std::function<void(QWidget*)>;
BadgeChangeBlock kq_badgeModelChangeBlock(const QWidget* view);
void setKq_badgeModelChangeBlock(QWidget* view, BadgeChangeBlock block);
void kq_updateSuperViewBadgeModel(QWidget* view);
void kq_getSubviewsBadgeModelListWithBlock(QWidget* view, std::function<void(QList<KQBadgeModelPtr>)> block);
void kq_getSubViewsBadgeModelWithBlock(QWidget* view, std::function<void(KQBadgeModelPtr)> block);
void kq_findAllSubviewWithView(QWidget* view, QList<KQBadgeModelPtr>& badgeModelList);
KQBadgeModelPtr kq_badgeModelWithBadgeModelList(const QList<KQBadgeModelPtr>& list);
} // namespace UIView

// Badges over tab items, through 1 x 1 anchor views.
namespace UITabBar {
void kq_showWithBadgeModel(platform::TabBar* tabBar, KQBadgeModelPtr model, int index);
void kq_setItemBadgeOffset(platform::TabBar* tabBar, const QPointF& offset);
void kq_setupTabBarBadgeItems(platform::TabBar* tabBar);
QList<QWidget*> kq_tabBarItemList(platform::TabBar* tabBar);
void setKq_tabBarItemList(platform::TabBar* tabBar, const QList<QWidget*>& anchors);
// Keys a tab bar does not define are kept with it ("kq_badgeOffset" among them).
QVariant valueForUndefinedKey(platform::TabBar* tabBar, const QString& key);
void setValueForUndefinedKey(platform::TabBar* tabBar, const QVariant& value, const QString& key);
} // namespace UITabBar
