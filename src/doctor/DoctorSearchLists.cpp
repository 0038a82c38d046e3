/*
 * Builds the widgets shared by the doctor and team result lists: a reusable result row, and a
 * horizontally scrolling strip of photos with names. The strip is laid out once with fixed frames
 * from the screen width at the time of the call, so a change of items or width needs a new strip.
 * Taps travel from an item's button to the caller's function as the item's index.
 */
#include "doctor/DoctorSearchLists.h"
#include "doctor/SearchResultDoctorTableViewCell.h"
#include "core/upload/KQOssHelper.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include <QUrl>

namespace doctorsearch {

namespace {
const QString kSearchDoctorCellId = QStringLiteral("SearchDoctorTableViewCellId");
} // namespace

SearchResultDoctorTableViewCell* resultCell(platform::TableView& table) {
    // The cast gives null both for an empty queue and for a cell of another class, and either case
    // leads to a new cell. Lookup and creation must use the same id, or cells would not be found
    // again.
    auto* cell = qobject_cast<SearchResultDoctorTableViewCell*>(table.dequeueReusableCell(kSearchDoctorCellId));
    return cell ? cell : new SearchResultDoctorTableViewCell(kSearchDoctorCellId);
}

// The strip is returned without a parent, so the caller has to place or delete it; the widgets
// inside belong to it and go with it.
QWidget* myItemsStrip(const QString& title, const QList<StripItem>& items, double scrollerHeight, const QFont& nameFont,
                      const std::function<void(int)>& tap) {
    const double W = kqtheme::screenWidth();
    auto* strip = new QWidget;
    // The spacer gets no object name, so a lookup of "myItemsStrip" finds a filled strip only.
    if (items.isEmpty()) {
        platform::View::setFrame(strip, QRectF(0, 0, W, 10));
        return strip;
    }
    strip->setObjectName(QStringLiteral("myItemsStrip"));
    platform::View::setFrame(strip, QRectF(0, 0, W, 150));
    platform::View::setBackgroundColor(strip, kqtheme::rgb(232, 236, 236));
    auto* band = new QWidget(strip);
    // Starting at 10 leaves a grey gap above the band; the scroller follows at 10 + 30 = 40.
    platform::View::setFrame(band, QRectF(0, 10, W, 30));
    platform::View::setBackgroundColor(band, Qt::white);
    auto* label = new platform::Label(band);
    label->setText(title);
    label->setFont(ThemeFont::ThemeFont13());
    label->setTextColor(kqtheme::rgb(153, 153, 153));
    label->setFrame(QRectF(15, 0, W - 30, 30));
    auto* scroller = new platform::ScrollView(strip);
    scroller->setObjectName(QStringLiteral("myItemsScroller"));
    scroller->setFrame(QRectF(0, 40, W, scrollerHeight));
    scroller->setBackgroundColor(Qt::white);
    scroller->setShowsHorizontalScrollIndicator(false);
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new BlockButton(scroller->contentView());
        item->setObjectName(QStringLiteral("myItem"));
        item->setTag(100 + i);
        item->setFrame(QRectF(i * 90, 0, 90, 90));
        auto* photo = new platform::ImageView(item);
        photo->setContentMode(platform::ContentMode::ScaleAspectFill);
        // Half of the photo's side of 60, which together with the clipping makes it a circle.
        photo->setCornerRadius(30);
        photo->setClipsToBounds(true);
        photo->setFrame(QRectF(15, 0, 60, 60));
        photo->setImageWithURL(QUrl(KQOssHelper::getRoundImageUrl(items.at(i).headUrl)),
                               kqtheme::imageNamed(QStringLiteral("doctorPlaceholder")));
        auto* name = new platform::Label(item);
        name->setObjectName(QStringLiteral("myItemName"));
        name->setText(items.at(i).name);
        name->setFont(nameFont);
        name->setTextColor(kqtheme::rgb(53, 53, 53));
        name->setTextAlignment(Qt::AlignCenter);
        name->setNumberOfLines(2);
        name->setFrame(QRectF(5, 60, 75, 40));
        for (QWidget* w : std::initializer_list<QWidget*>{photo, name}) {
            w->setAttribute(Qt::WA_TransparentForMouseEvents);   // the item takes the tap
            w->show();
        }
        // The function and the index are captured by value, because the tap comes long after this
        // call and its reference parameters have ended.
        item->setActionBlock([tap, i](platform::Button*) { if (tap) tap(i); });
        item->show();
    }
    // The content is as wide as the items together: 5 items give 450, which scrolls on a screen
    // 375 wide, while 3 give 270 and fit.
    scroller->setContentSize(QSizeF(items.size() * 90.0, scrollerHeight));
    band->show();
    label->show();
    scroller->show();
    return strip;
}

} // namespace doctorsearch
