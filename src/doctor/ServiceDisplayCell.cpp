/*
 * Builds a cell of four tiles and fills it from a doctor's price list. The fixed table kTiles, the
 * array of tiles and the array of bought flags share one index order, and that order ties a
 * service to its look, its state and its delegate call. setDoctor first resets each tile to grey
 * and inert, then switches on those whose service class appears in the prices. A tap runs the
 * block stored in the tile, which calls the cell's delegate, while the gift button of the member
 * tile opens its own screen without the delegate.
 */
#include "doctor/ServiceDisplayCell.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQViewOwners.h"
#include "core/route/PayRoutes.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

namespace {

// The fixed look of one tile. serviceClass is the key that setDoctor compares with the class of a
// price entry; the grey image is used while the service is not offered.
struct TileSpec {
    int serviceClass;
    const char* name;
    const char* greyImage;
    const char* image;
    const char* priceFormat;   // nullptr: "协商"
    QColor nameColor;
    QColor priceColor;
};

// The order is member, inquiry, consultation, add-on, and the item arrays, the bought flags and
// the switch in setDoctor rely on it, so reorder them together. With "%.2f元起" a price of 99 reads
// "99.00元起".
const TileSpec kTiles[4] = {
    {2, "会员套餐", "serviceMemberGray", "serviceMember", "%.2f元起", QColor(255, 133, 1), QColor(255, 82, 2)},
    {1, "问诊套餐", "serviceInquiryGray", "serviceInquiry", "%.2f元起", kqtheme::appGreen(), QColor(153, 153, 153)},
    {4, "线下会诊", "serviceConsultationGray", "serviceConsultation", nullptr, QColor(64, 184, 245), QColor(153, 153, 153)},
    {5, "门诊加号", "serviceAddGray", "serviceAdd", "%.2f元", QColor(191, 109, 21), QColor(153, 153, 153)},
};

} // namespace

// The select button is created first and covers the whole tile, so the picture and labels lie
// above it. The gift button comes last and is therefore on top, which lets it take taps in its
// corner.
ServiceDisplayItem::ServiceDisplayItem(QWidget* parent) : QWidget(parent) {
    platform::View::setBackgroundColor(this, QColor(239, 239, 244));
    m_select = new platform::Button(this);
    m_select->setObjectName(QStringLiteral("serviceSelect"));
    // The guarded pointer lets the button actions do nothing if the tile has already been
    // destroyed.
    QPointer<ServiceDisplayItem> self(this);
    m_select->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->buttonAction(); });
    m_select->show();
    m_image = new platform::ImageView(this);
    m_image->setContentMode(platform::ContentMode::Center);
    // The picture lies over the select button, so it must let mouse events through, or a tap on it
    // would not reach the button. The two labels do the same.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_image->show();
    m_name = new platform::Label(this);
    m_name->setObjectName(QStringLiteral("serviceName"));
    m_name->setFont(ThemeFont::fontWithSize(14));
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_name->show();
    m_price = new platform::Label(this);
    m_price->setObjectName(QStringLiteral("servicePrice"));
    m_price->setFont(ThemeFont::fontWithSize(11));
    m_price->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_price->show();
    m_present = new platform::Button(this);
    m_present->setObjectName(QStringLiteral("servicePresent"));
    m_present->setTitle(QStringLiteral("转赠"));
    m_present->setTitleFont(ThemeFont::fontWithSize(11));
    m_present->setTitleColor(QColor(255, 133, 1));
    m_present->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->presentedAction(); });
    m_present->hide();
}

// Positions come from the current size. In a tile 160 wide and 65 high the picture starts at y
// 17.5, the name at 15.5 and the price at 35.5, both labels are 100 wide, and the gift button
// starts at x 120.
void ServiceDisplayItem::resizeEvent(QResizeEvent*) {
    const double w = width(), h = height();
    m_select->setFrame(QRectF(0, 0, w, h));
    m_image->setFrame(QRectF(15, (h - 30) / 2, 30, 30));
    m_name->setFrame(QRectF(55, h / 2 - 17, w - 60, 16));
    m_price->setFrame(QRectF(55, h / 2 + 3, w - 60, 13));
    m_present->setFrame(QRectF(w - 40, 4, 36, 18));
}

void ServiceDisplayItem::buttonAction() {
    // The block is empty on a tile whose service is not offered, so a tap there has no effect.
    if (m_block) m_block();
}

// Needs a navigation controller around the tile and a logged-in user. Without a user it shows the
// login and returns, so the gift screen is not opened afterwards by this call.
void ServiceDisplayItem::presentedAction() {
    platform::NavigationController* nav = KQUtils::navigationControllerForView(this);
    if (!nav) return;
    if (KQUtils::currentUserId().isEmpty()) {
        KQUtils::showLoginViewController();
        return;
    }
    // Uses the tile's own copy of the doctor, which setDoctor fills for the member tile and leaves
    // blank for the others, whose gift button stays hidden.
    platform::ViewController* gift = route::make(DoctorGiftRoute{m_doctor.doctorId, m_doctor.doctorName});
    if (!gift) return;
    gift->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(gift, true);
}

ServiceDisplayCell::ServiceDisplayCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    // Pointers to the members let the loop fill m_member, m_inquiry, m_consultation and m_add in
    // kTiles order.
    ServiceDisplayItem** tileSlots[4] = {&m_member, &m_inquiry, &m_consultation, &m_add};
    // On a screen 320 wide each tile is 160 by 65, with origins (0, 0), (160, 0), (0, 65) and
    // (160, 65). The two rows add up to 130, the value cellHeight() returns, so change them
    // together.
    const QPointF origins[4] = {{0, 0}, {W / 2, 0}, {0, 65}, {W / 2, 65}};
    for (int i = 0; i < 4; ++i) {
        auto* item = new ServiceDisplayItem(contentView());
        item->setObjectName(QString::fromLatin1(kTiles[i].image) + QStringLiteral("Tile"));
        item->serviceNameLabel()->setText(QString::fromUtf8(kTiles[i].name));
        item->imageView()->setImage(kqtheme::imageNamed(QString::fromLatin1(kTiles[i].greyImage)));
        item->serviceNameLabel()->setTextColor(platform::Color::white(0.5));
        item->priceLabel()->setTextColor(platform::Color::white(0.5));
        platform::View::setFrame(item, QRectF(origins[i], QSizeF(W / 2, 65)));
        item->show();
        *tileSlots[i] = item;
    }
    // Bottom lines on the upper two tiles and right lines on the left two form the cross between
    // the four.
    KQUtils::addBottomLineForView(m_member);
    KQUtils::addBottomLineForView(m_inquiry);
    KQUtils::addRightLineForView(m_member);
    KQUtils::addRightLineForView(m_consultation);
    platform::View::setFrame(this, QRectF(0, 0, W, 130));
}

void ServiceDisplayCell::setDoctor(const Doctor& doctor) {
    m_doctor = doctor;
    ServiceDisplayItem* items[4] = {m_member, m_inquiry, m_consultation, m_add};
    // A reused cell starts from four grey, inert tiles: nothing of the previous doctor stays.
    for (int i = 0; i < 4; ++i) {
        ServiceDisplayItem* item = items[i];
        item->imageView()->setImage(kqtheme::imageNamed(QString::fromLatin1(kTiles[i].greyImage)));
        platform::View::setBackgroundColor(item, QColor(239, 239, 244));
        item->priceLabel()->setText(QStringLiteral("暂停服务"));
        item->serviceNameLabel()->setTextColor(platform::Color::white(0.5));
        item->priceLabel()->setTextColor(platform::Color::white(0.5));
        item->presentedButton()->hide();
        item->setDoctor(Doctor());
        item->setButtonBlock(nullptr);
    }
    // In kTiles order. A flag is read when a price entry matches its tile, so a bought service
    // without an entry stays grey.
    const bool bought[4] = {doctor.payMemberService, doctor.payPackageService, doctor.payOfflineService, doctor.payPlusService};
    QPointer<ServiceDisplayCell> self(this);
    // An entry whose class is not in kTiles changes nothing. If two entries have the same class,
    // the later one overwrites the tile.
    for (const QJsonObject& entry : doctor.doctorMainServicePrices) {
        const int serviceClass = doctorservice::serviceClassOf(entry);
        double price = 0;
        model::doubleFromJson(entry.value(QStringLiteral("discountPrice")), price);
        for (int i = 0; i < 4; ++i) {
            if (kTiles[i].serviceClass != serviceClass) continue;
            ServiceDisplayItem* item = items[i];
            item->imageView()->setImage(kqtheme::imageNamed(QString::fromLatin1(kTiles[i].image)));
            platform::View::setBackgroundColor(item, Qt::white);
            // A null format marks a service without a fixed price, so the number is not shown for
            // it.
            item->priceLabel()->setText(kTiles[i].priceFormat ? platform::cformat(kTiles[i].priceFormat, price) : QStringLiteral("协商"));
            item->serviceNameLabel()->setTextColor(kTiles[i].nameColor);
            item->priceLabel()->setTextColor(kTiles[i].priceColor);
            // The member package is the one service that can be given away, so this tile alone
            // gets the gift button and the doctor it needs.
            if (i == 0) {
                item->presentedButton()->show();
                item->setDoctor(doctor);
            }
            // The delegate is looked up at the time of the tap, so it may be set after the doctor.
            // The guarded pointer covers a block that outlives the cell.
            item->setButtonBlock([self, i] {
                if (!self || !self->m_delegate) return;
                switch (i) {
                case 0: self->m_delegate->memberItemButtonClicked(); break;
                case 1: self->m_delegate->inquiryItemButtonClicked(); break;
                case 2: self->m_delegate->consultationItemButtonClicked(); break;
                default: self->m_delegate->addItemButtonClicked(self->m_add->selectButton()); break;
                }
            });
            // Runs after the price was written, because it replaces both the price text and its
            // colour. The tile keeps its block and can still be tapped.
            if (bought[i]) {
                item->priceLabel()->setText(QStringLiteral("已购买"));
                item->priceLabel()->setTextColor(QColor(254, 115, 0));
            }
        }
    }
}
