/*
 * Lists today's free clinic doctors page by page and lets the user claim a place with one of them.
 * Page requests go through m_pages, which calls fetchPage for the data and pageApplied to update
 * the table. Each doctor fills a section of one row, drawn by FreeInquiryTableViewCell. A tap on
 * the row runs createFreeClinicWithDoctorId: login check, confirmation, request, then the
 * conversation, with a payment step before it if the order needs one. A tap on the photo opens the
 * doctor's page instead.
 */
#include "inquiry/TodayFreeInquiryViewController.h"
#include "chat/ChatService.h"
#include "inquiry/InquiryService.h"
#include "core/request/KQNetWorkApi.h"

#include "core/route/ChatRoutes.h"
#include "core/model/KQMessage.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/upload/KQOssHelper.h"
#include "core/util/KQValidation.h"
#include "core/route/DoctorRoutes.h"
#include "core/model/PayModels.h"
#include "core/route/PayRoutes.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUrl>

namespace {
const QString kFreeInquiryCellId = QStringLiteral("FreeInquiryTableViewCellId");
// Used both to open the conversation and to store the tip message in it, so the two agree on the
// type.
constexpr qint64 kFreeClinicChatType = 6;

QFont themeFont(double pt) { return ThemeFont::fontWithSize(pt); }

// Shared end of the claim's three paths: a status other than 1, nothing to pay, and payment
// finished.
void openFreeClinicChat(const QString& recordId, const QString& doctorName, platform::NavigationController* nav) {
    route::open(nav, ChatRoute{recordId, kFreeClinicChatType, std::nullopt, doctorName});
}
} // namespace

// ---- row -----------------------------------------------------------------------------------------

FreeInquiryTableViewCell::FreeInquiryTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, 160));
    setBackgroundColor(Qt::white);
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    QWidget* c = contentView();
    // Creates the row's labels as children of the content view. Their texts and most frames come
    // later from setDoctor.
    auto label = [c](const char* name, double pt, const QColor& color) {
        auto* l = new platform::Label(c);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(themeFont(pt));
        l->setTextColor(color);
        return l;
    };
    // Created before the other children, so it lies beneath them; they let taps through to it.
    m_cellButton = new platform::Button(c);
    m_cellButton->setObjectName(QStringLiteral("freeInquiryCellButton"));
    m_name = label("freeDoctorName", 17, kqtheme::darkText());
    m_level = label("freeDoctorLevel", 14, kqtheme::darkText());
    m_badge = label("freeDoctorBadge", 13, Qt::white);
    m_badge->setText(QStringLiteral("儿科"));
    m_badge->setTextAlignment(Qt::AlignCenter);
    m_badge->setBackgroundColor(kqtheme::appGreen());
    KQUtils::applyCornerAndBorderToView(m_badge, Qt::transparent, 4);
    m_keyword = label("freeDoctorKeyword", 14, kqtheme::tabGrey());
    m_hospital = label("freeDoctorHospital", 14, kqtheme::darkText());
    m_label = label("freeDoctorSkill", 14, kqtheme::darkText());
    m_line = new QWidget(c);
    platform::View::setBackgroundColor(m_line, kqtheme::lineGrey());
    m_priceIcon = new platform::ImageView(c);
    m_priceIcon->setImage(kqtheme::imageNamed(QStringLiteral("freeInquiryFree")));
    m_price = label("freeDoctorPrice", 14, kqtheme::darkText());
    m_places = label("freeDoctorPlaces", 14, kqtheme::tabGrey());
    m_places->setTextAlignment(Qt::AlignRight);
    m_photo = new platform::ImageView(c);
    m_photo->setObjectName(QStringLiteral("freeDoctorPhoto"));
    m_photo->setContentMode(platform::ContentMode::ScaleAspectFill);
    platform::View::setFrame(m_photo, QRectF(15, 20, 60, 60));
    m_headButton = new platform::Button(c);
    // Covers exactly the photo's frame, so the two rectangles must be changed together.
    m_headButton->setObjectName(QStringLiteral("freeDoctorHeadButton"));
    platform::View::setFrame(m_headButton, QRectF(15, 20, 60, 60));
    KQUtils::addBottomAndTopLineForView(this);

    QPointer<FreeInquiryTableViewCell> self(this);
    QObject::connect(m_cellButton, &platform::Button::clicked, this, [self] {
        // The action is looked up at the tap, so a reused row runs the one assigned last. It gets
        // the button itself, which lets the handler disable it during the request.
        if (self && self->cellButtonAction) self->cellButtonAction(self->m_cellButton, self->m_doctor);
    });
    QObject::connect(m_headButton, &platform::Button::clicked, this, [self] { if (self) self->headButtonAction(); });
    // What the row shows is for show only: a tap anywhere takes a place (the row's button), a tap on
    // the photo opens the doctor's page.
    for (QWidget* w : c->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Without this the labels and the photo would swallow taps meant for the button under
        // them.
        if (w != m_cellButton && w != m_headButton) w->setAttribute(Qt::WA_TransparentForMouseEvents);
        w->show();
    }
}

// Zero reads as free; other prices get two decimals, so 12.5 becomes "12.50元".
QString FreeInquiryTableViewCell::priceText(double price) {
    if (price == 0) return QStringLiteral("免费");
    return QString::asprintf("%.2f", price) + QStringLiteral("元");
}

// Zero and negative counts both read as sold out.
QString FreeInquiryTableViewCell::placesText(qint64 remainderNum) {
    if (remainderNum <= 0) return QStringLiteral("已抢光");
    return QStringLiteral("剩余名额：%1").arg(remainderNum);
}

// Keywords are joined by "&&": "a&&b" gives "a". Splitting an empty text gives an empty first
// part, so there is no failing case.
QString FreeInquiryTableViewCell::firstKeyword(const QString& keyword) {
    return keyword.split(QStringLiteral("&&")).value(0);
}

// Tests the whole keyword text, the same condition under which setDoctor shows the keyword line.
// The speciality doesn't affect the height.
double FreeInquiryTableViewCell::cellHeight(const FreeInquiryDoctor& d) { return d.keyword.isEmpty() ? 142 : 160; }

// Fills and lays out the row from top to bottom, with y as the running position. Cells are reused,
// so each optional label is hidden or shown again on every call.
void FreeInquiryTableViewCell::setDoctor(const FreeInquiryDoctor& d) {
    // Kept as a copy for the two tap handlers, which run later.
    m_doctor = d;
    const double W = kqtheme::screenWidth();
    const QPixmap placeholder = kqtheme::imageNamed(QStringLiteral("doctorPlaceholder"));
    // An empty address sets the placeholder directly; otherwise the rounded version of the photo
    // is requested with the placeholder passed along.
    if (d.doctorHeadUrl.isEmpty()) m_photo->setImage(placeholder);
    else m_photo->setImageWithURL(QUrl(KQOssHelper::getRoundImageUrl(d.doctorHeadUrl)), placeholder);

    m_name->setText(d.doctorName);
    // Name, level and badge are placed in this order because each starts where the one before
    // ends. A name 50 wide puts the level at 90 + 50 + 8 = 148; a level 40 wide then puts the
    // badge at 198.
    m_name->sizeToFit();
    m_name->move(90, 20);
    m_level->setText(d.clinicLevel);
    m_level->sizeToFit();
    m_level->move(m_name->x() + m_name->width() + 8, 20 + (m_name->height() - m_level->height()) / 2);
    m_badge->setFrame(QRectF(m_level->x() + m_level->width() + 10, 20 + (m_name->height() - 15) / 2.0, 35, 15));
    // The badge text is fixed in the constructor; only its visibility depends on the doctor.
    m_badge->setVisible(d.drType == 1);

    double y = 20 + m_name->height() + 8;
    const QString keyword = firstKeyword(d.keyword);
    m_keyword->setVisible(!d.keyword.isEmpty());
    // Without a keyword y doesn't move, so the hospital takes the keyword's place.
    if (!d.keyword.isEmpty()) {
        m_keyword->setText(keyword);
        m_keyword->setFrame(QRectF(90, y, W - 105, 15));
        y += 15 + 8;
    }
    m_hospital->setText(d.hospitalName);
    m_hospital->setFrame(QRectF(90, y, W - 105, 15));
    y += 15;
    m_label->setVisible(!d.drLabel.isEmpty());
    if (!d.drLabel.isEmpty()) {
        m_label->setText(QStringLiteral("擅长：%1").arg(d.drLabel));
        m_label->setFrame(QRectF(90, y + 8, W - 105, 15));
        y += 8 + 15;
    }
    // With a name 20 high and all lines present, y ends at 109 and the line sits at min(124, 125)
    // = 124. A name 24 high would give 128 and is held at 125. The price needs 31 points below the
    // line, so the reserved 35 keeps it inside the row.
    const double lineY = std::min(y + 15, cellHeight(d) - 35);   // 15 under the speciality, within the row
    platform::View::setFrame(m_line, QRectF(15, lineY, W - 30, 0.5));
    platform::View::setFrame(m_priceIcon, QRectF(15, lineY + 13, 15, 15));
    m_price->setText(priceText(d.price));
    m_price->setFrame(QRectF(33, lineY + 10, W / 2 - 33, 21));
    // Only the text with a number goes through the colouring: the count turns green and the words
    // keep the label's grey. The sold-out text has no number to pick out.
    if (d.remainderNum <= 0) {
        m_places->setText(placesText(d.remainderNum));
    } else {
        const QString number = QString::number(d.remainderNum);
        m_places->setAttributedText(KQUtils::setTextColor(kqtheme::appGreen(), number, placesText(d.remainderNum)).toHtml());
    }
    m_places->setFrame(QRectF(W / 2, lineY + 10, W / 2 - 15, 21));
    // The same cellHeight feeds heightForRow, so the frame and the table's row agree.
    platform::View::setFrame(this, QRectF(0, 0, W, cellHeight(d)));
    platform::View::setFrame(m_cellButton, QRectF(0, 0, W, cellHeight(d)));
    // The row-wide button covers the photo too. The photo's button has to stay on top, or a tap
    // there would claim a place.
    m_headButton->raise();
}

void FreeInquiryTableViewCell::headButtonAction() {
    route::open(this, DoctorDetailRoute{m_doctor.doctorId});
}

// ---- screen --------------------------------------------------------------------------------------

TodayFreeInquiryViewController::TodayFreeInquiryViewController(QObject* parent)
    : CommonTableViewController(true, true, parent) {
    setHidesBottomBarWhenPushed(true);
    // The pager knows nothing of the server or the table: this callback gets the rows, the next
    // one shows the result.
    m_pages.setFetch([this](int page, Pages::Reply reply) { fetchPage(page, std::move(reply)); });
    m_pages.setApplied([this](Pages::Outcome outcome, int page, int) { pageApplied(outcome, page); });
}

// Detaches the table first, so that it can't call back into this object while it is being
// destroyed.
TodayFreeInquiryViewController::~TodayFreeInquiryViewController() {
    if (tableView()) {
        tableView()->setDataSource(nullptr);
        tableView()->setDelegate(nullptr);
    }
}

void TodayFreeInquiryViewController::viewDidLoad() {
    // Must come first: the lines below already use the table and the refresh header of the base
    // class.
    CommonTableViewController::viewDidLoad();
    setTitle(QStringLiteral("今日义诊"));
    navigationItem()->setTitle(QStringLiteral("今日义诊"));
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    QPointer<TodayFreeInquiryViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    tableView()->setObjectName(QStringLiteral("freeInquiryTable"));
    tableView()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    // The first load starts through the pull-down header if there is one, else directly.
    if (refreshHeaderView()) refreshHeaderView()->beginRefreshing();
    else refreshHeader();
}

void TodayFreeInquiryViewController::refreshHeader() { m_pages.refresh(); }

// The page number moves only when a page arrived: a failed "more" asks for the same page again.
void TodayFreeInquiryViewController::refreshFooter() { m_pages.loadMore(); }

// Answers the pager through reply: a page of rows on success, nullopt on failure. The nullopt is
// how a failed request differs from an empty page.
void TodayFreeInquiryViewController::fetchPage(int page, Pages::Reply reply) {
    inquiry::service::queryFreeClinics(
        page, m_pages.pageSize(), [reply](const QList<FreeInquiryDoctor>& rows) { reply(Pages::Page{rows, {}}); },
        [reply](const QJsonValue&) { reply(std::nullopt); });
}

void TodayFreeInquiryViewController::pageApplied(Pages::Outcome outcome, int page) {
    // A failed request leaves the rows, the table and the "has more" state as they were.
    if (outcome != Pages::Outcome::Failed) {
        QVariantList marks;
        for (int i = 0; i < m_rows.size(); ++i) marks << i;
        setTableArray(marks);
        setHasMoreData(m_pages.hasMore());
        tableView()->reloadData();
    }
    // Runs after failures too, or the indicator would keep spinning. Page 1 belongs to the header,
    // later pages to the footer.
    if (page <= 1) { if (refreshHeaderView()) refreshHeaderView()->endRefreshing(); }
    else if (refreshFooterView()) refreshFooterView()->endRefreshing();
    // Decided by the rows held, so a failed later page doesn't cover a filled list.
    UITableView::showEmptyView(tableView(), m_rows.isEmpty(), QStringLiteral("今天没有义诊医生呦~"));
}

platform::TableViewCell* TodayFreeInquiryViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    auto* cell = qobject_cast<FreeInquiryTableViewCell*>(table.dequeueReusableCell(kFreeInquiryCellId));
    if (!cell) cell = new FreeInquiryTableViewCell(kFreeInquiryCellId);
    // An index outside the rows still gets a cell, not null; heightForRow gives it no height.
    if (ip.section < 0 || ip.section >= m_rows.size()) return cell;
    cell->setDoctor(m_rows.at(ip.section));
    QPointer<TodayFreeInquiryViewController> self(this);
    // Assigned anew at each use of the cell. The weak pointer covers a tap or a reply that comes
    // after the screen is gone.
    cell->cellButtonAction = [self](platform::Button* sender, const FreeInquiryDoctor& d) {
        if (!self) return;
        // The last argument reloads the list from the first page once a place is taken, which
        // updates the remaining count.
        createFreeClinicWithDoctorId(d.doctorId, d.doctorName, sender, self->navigationController(), [self] {
            if (self) self->refreshHeader();
        });
    };
    return cell;
}

double TodayFreeInquiryViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.section < 0 || ip.section >= m_rows.size()) return 0;
    return FreeInquiryTableViewCell::cellHeight(m_rows.at(ip.section));
}

QWidget* TodayFreeInquiryViewController::viewForHeader(platform::TableView&, int) {
    // A see-through view for each section, so the page background shows between the doctors.
    auto* v = new QWidget;
    platform::View::setBackgroundColor(v, platform::Color::clear());
    return v;
}

// Claims a place using only its arguments, with no state of a screen. The button and navigation
// controller may disappear while the alert or request is open. The success callback runs only for
// a reply with status 1.
void TodayFreeInquiryViewController::createFreeClinicWithDoctorId(const QString& doctorId, const QString& doctorName,
                                                                  platform::Button* button, platform::NavigationController* nav,
                                                                  std::function<void()> success) {
    // Without a logged-in user the claim ends at the login screen; the user has to tap again
    // afterwards.
    if (KQUtils::currentUserId().isEmpty()) {
        KQUtils::showLoginViewController();
        return;
    }
    // Weak, because reloading the list or leaving the screen can destroy the button before the
    // reply arrives.
    QPointer<platform::Button> pressed(button);
    QPointer<platform::NavigationController> stack(nav);
    platform::AlertController::showAlert(
        QStringLiteral("您确定抢一个义诊名额吗？"), QString(), QStringLiteral("取消"), {QStringLiteral("确定")},
        [doctorId, doctorName, pressed, stack, success](int choice) {
            if (choice != 1) return;
            // Blocks a second claim from the same row until the reply; both handlers enable it
            // again.
            if (pressed) pressed->setEnabled(false);
            platform::ProgressHUD::show(QStringLiteral("加载中..."));
            inquiry::service::takeFreeClinic(
                doctorId, doctorName, NimbUser::sharedInstance().realName(),
                [doctorName, pressed, stack, success](const std::optional<inquiry::service::FreeClinicPlace>& place) {
                    platform::ProgressHUD::dismiss();
                    if (pressed) pressed->setEnabled(true);
                    // A reply can succeed and still carry no place; it is reported like a failure.
                    if (!place) {
                        KQUtils::showHudError(QStringLiteral("发起义诊失败！"));
                        return;
                    }
                    const QString recordId = place->recordId;
                    // Any status but 1 goes straight to the conversation, with no list refresh,
                    // tip message or payment.
                    if (place->status != 1) {
                        openFreeClinicChat(recordId, doctorName, stack);
                        return;
                    }
                    if (success) success();
                    // The tip is created before any screen opens, so the paid path has it too,
                    // even if the user never completes the payment.
                    chat::service::generateTipMessageWithRecordId(
                        recordId, QStringLiteral("恭喜你获得一次免费义诊机会！请详细描述您的症状，有助医生了解病情。"),
                        QDateTime::fromMSecsSinceEpoch(0, Qt::UTC).addYears(-2000), QString(), kFreeClinicChatType);
                    const CreateOrderModel& order = place->order;
                    if (order.needPay != 0) {
                        ConfirmOrderModel confirmModel = order.getConfirmOrderModel();
                        // Ties the payment to this record through its id.
                        confirmModel.businessDatas = ConfirmOrderModel::createBusinessDatasWithBusinessDataId(recordId, QString());
                        ConfirmOrderRoute confirm{.order = confirmModel, .serviceName = QStringLiteral("义诊"),
                                                  .doctorName = doctorName, .fromType = 2};
                        // Paid: "完成" leaves the confirmation and the result for the conversation.
                        confirm.finish = [recordId, doctorName](platform::NavigationController* nav) {
                            QList<platform::ViewController*> screens = nav->viewControllers();
                            // Drops the top two screens: of four, the lower two remain. With two
                            // or fewer nothing is removed, so the stack never ends up empty. The
                            // change is not animated, and the conversation opens after it.
                            if (screens.size() > 2) {
                                screens.resize(screens.size() - 2);
                                nav->setViewControllers(screens, false);
                            }
                            openFreeClinicChat(recordId, doctorName, nav);
                        };
                        // If the navigation controller is gone, the confirmation can't be shown
                        // and the claim ends here.
                        if (stack) route::open(stack.data(), confirm);
                        return;
                    }
                    openFreeClinicChat(recordId, doctorName, stack);
                },
                [pressed](const QJsonValue& reply) {
                    // Mirrors the cleanup of the success handler: progress display first, then the
                    // button, then the server's text or the default one.
                    platform::ProgressHUD::dismiss();
                    if (pressed) pressed->setEnabled(true);
                    KQUtils::showHudError(KQNetWorkApi::failureText(reply, QStringLiteral("发起义诊失败！")));
                });
        });
}
