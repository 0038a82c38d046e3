/*
 * Lists self-tests or videos as picture rows, opens a row's web page and submits finished test
 * results. On loading, stored rows are shown first and page 1 is then requested; each page that
 * arrives goes through applyPage, which updates the table, the store and the load-more state
 * together. Rows are kept as variant maps and turned back into records when drawn, saved or
 * opened. The view type decides the record type, the request and the messages, so it must be set
 * before the view loads.
 */
#include "profile/DiseaseSelfTestViewController.h"
#include "ui/buttons/KQBarButtons.h"

#include "core/request/KQNetWorkApi.h"

#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/route/DiscoverRoutes.h"
#include "core/model/RecordNotifications.h"
#include "platform/foundation/Notify.h"
#include "profile/ProfileNotifications.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "profile/ProfileService.h"
#include "profile/ProfileSupport.h"
#include "ui/route/KQSchemeRoute.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QJsonArray>
#include <QUrl>

// ---- cell ----

DiseaseSelfTestCell::DiseaseSelfTestCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier, parent) {
    setBackgroundColor(platform::Color::clear());
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_back = new platform::ImageView(contentView());
    m_back->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_back->show();
    // The band is a child of the picture, and the icon and label are children of the band, so each
    // frame is relative to its parent.
    m_band = new QWidget(m_back);
    // The alpha is truncated to 35 of 255, a light shade that keeps the white text readable on a
    // bright picture.
    platform::View::setBackgroundColor(m_band, QColor(0, 0, 0, int(0.14 * 255)));
    m_band->show();
    m_icon = new platform::ImageView(m_band);
    m_icon->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_icon->show();
    m_label = new platform::Label(m_band);
    m_label->setFont(ThemeFont::fontWithSize(16));
    m_label->setTextColor(Qt::white);
    m_label->show();
}

// On a screen 375 wide this gives about 128.9.
double DiseaseSelfTestCell::cellHeight() { return kqtheme::screenWidth() * 0.34375; }

void DiseaseSelfTestCell::setSelfTestModel(const DiseaseSelfTestModel& m) {
    m_back->setImageWithURL(QUrl(m.examPicUrl));
    m_icon->setImageNamed(QStringLiteral("discovery_test_subView"));
    m_icon->show();
    // Must be set before layoutSubviews runs, which reads it to decide where the label starts; a
    // reused cell may have had its icon hidden.
    m_iconHidden = false;
    m_label->setText(m.examName);
    layoutSubviews();
}

void DiseaseSelfTestCell::setVideoTutorialModel(const VideoTutorialModel& m) {
    m_back->setImageWithURL(QUrl(m.mediaUrl));
    m_icon->setImageNamed(QStringLiteral("discovery_test_video"));
    m_icon->show();
    m_iconHidden = false;
    m_label->setText(m.title);
    layoutSubviews();
}

QString DiseaseSelfTestCell::imageForDisease(const QString& sick) {
    static const std::pair<const char*, const char*> table[] = {
        {"肺小结节", "diseaseDetailPulmonary-nodules"}, {"间质性肺炎", "diseaseDetailInterstitial-pneumonia"},
        {"慢性咳嗽", "diseaseDetailChronic-cough"},    {"支气管扩张", "diseaseDetailBronchiectasis"},
        {"慢阻肺", "diseaseDetailCopd"},               {"哮喘", "diseaseDetailAsthma"},
        {"肺栓塞", "diseaseDetailPulmonary-embolism"}, {"肺癌", "diseaseDetailLung-canser"},
        {"鼾症", "diseaseDetailSnoring-disease"},      {"感冒", "diseaseDetailCatch-a-cold"},
        {"肺炎", "diseaseDetailPneumonia"}};
    // The name has to match exactly; a name with extra text or spaces finds no picture.
    for (const auto& [name, image] : table)
        if (sick == QString::fromUtf8(name)) return QString::fromLatin1(image);
    return QString();
}

void DiseaseSelfTestCell::setDiseaseEncyclopediaName(const QString& sick) {
    m_icon->hide();
    // With the icon gone the label moves left, which the layout call at the end carries out.
    m_iconHidden = true;
    m_label->setText(sick);
    const QString image = imageForDisease(sick);
    if (!image.isEmpty()) m_back->setImageNamed(image);
    layoutSubviews();
}

void DiseaseSelfTestCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    // A cell that has no height yet is laid out with the standard row height.
    const double W = kqtheme::screenWidth(), H = height() > 0 ? height() : cellHeight();
    // The picture stops 5 short of the cell's bottom, which leaves a gap between rows.
    platform::View::setFrame(m_back, QRectF(0, 0, W, H - 5));
    const double bandH = W * 24 / 375;
    platform::View::setFrame(m_band, QRectF(0, H - 5 - bandH, W, bandH));
    const double iw = W * 24 / 375, ih = W * 18 / 375;
    platform::View::setFrame(m_icon, QRectF(11, (bandH - ih) / 2, iw, ih));
    // At W = 375 the icon is 24 by 18 at x = 11, so the label starts at 11 + 24 + 10 = 45 and is
    // 315 wide; with the icon hidden it starts at 25 and is 335 wide.
    const double x = m_iconHidden ? W * 25 / 375 : 11 + iw + W * 10 / 375;
    m_label->setFrame(QRectF(x, 0, W - 15 - x, bandH));
}

// ---- list ----

DiseaseSelfTestViewController::DiseaseSelfTestViewController(QObject* parent) : DiseaseSelfTestViewController(false, false, parent) {}

DiseaseSelfTestViewController::DiseaseSelfTestViewController(bool header, bool footer, QObject* parent)
    : CommonTableViewController(header, footer, parent) {}

void DiseaseSelfTestViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    KQBackBarButton::addBackButton(this);
    tableView()->setObjectName(QStringLiteral("selfTestTable"));
    tableView()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    // Comes last because it fills and reloads the table set up above.
    queryCachedData();
}

void DiseaseSelfTestViewController::queryCachedData() {
    if (m_viewType == 0) {
        QVariantList rows;
        for (const DiseaseSelfTestModel& m : model::Store::search<DiseaseSelfTestModel>()) rows << model::toJson(m).toVariantMap();
        setTableArray(rows);
    } else if (m_viewType == 1 || m_viewType == 2) {
        // Both video view types read the same store, so the first rows are those that the last
        // applied video page left there.
        QVariantList rows;
        for (const VideoTutorialModel& m : model::Store::search<VideoTutorialModel>()) rows << model::toJson(m).toVariantMap();
        setTableArray(rows);
    }
    UITableView::showEmptyView(tableView(), tableArray().isEmpty());
    tableView()->reloadData();
    queryDataWithHeaderRefresh(true);
}

void DiseaseSelfTestViewController::queryDataWithHeaderRefresh(bool header) {
    // Other view types have no request, so nothing is sent for them.
    if (m_viewType < 0 || m_viewType > 2) return;
    // With page 2 as the last one received, load-more asks for 3; if that fails, m_pageNo stays 2
    // and the next try asks for 3 again.
    const qint64 page = header ? 1 : m_pageNo + 1;
    QPointer<DiseaseSelfTestViewController> self(this);
    // Copied so that the failure callback can choose its message even when the controller no
    // longer exists.
    const qint64 type = m_viewType;
    // A generic lambda, because the requests answer with different record types while the handling
    // is the same.
    auto success = [self, header, page](const auto& list) {
        if (!self) return;
        self->endRefreshing();
        // An answer without a list leaves the rows and the page number as they were.
        if (!list) return;
        // The page counts only once it arrived.
        self->m_pageNo = page;
        QVariantList rows;
        for (const auto& m : *list) rows << model::toJson(m).toVariantMap();
        self->applyPage(rows, header);
    };
    auto failure = [self, type](const QJsonValue&) {
        // Only ending the refresh needs the controller; the message below is shown even after the
        // screen has closed.
        if (self) self->endRefreshing();
        KQUtils::showHudError(type == 0 ? QStringLiteral("加载健康自测失败！") : QStringLiteral("加载患教视频失败！"));
    };
    if (m_viewType == 0) {
        // The exam list is requested without a page number, so there is never a further page to
        // load.
        setHasMoreData(false);
        profile::service::queryDiseaseExamList(success, failure);
    } else if (m_viewType == 1) {
        profile::service::queryVideoTutorials(page, success, failure);
    } else {
        profile::service::searchVideos(m_keyword, page, success, failure);
    }
}

void DiseaseSelfTestViewController::applyPage(const QVariantList& pageRows, bool header) {
    // A refresh starts from an empty list and replaces the rows, while load-more appends to those
    // already shown.
    QVariantList rows = header ? QVariantList() : tableArray();
    rows << pageRows;
    setTableArray(rows);
    // A full page of 20 suggests that more follow, and 19 ends the list. If the total is an exact
    // multiple of 20, one more request returns an empty page and ends it then.
    if (m_viewType != 0) setHasMoreData(pageRows.size() >= 20);
    if (m_viewType == 0) {
        QList<DiseaseSelfTestModel> models;
        for (const QVariant& r : rows) models << model::fromJson<DiseaseSelfTestModel>(QJsonObject::fromVariantMap(r.toMap()));
        // The store is cleared before saving because rows already holds every page loaded so far;
        // saving alone would keep records that the server no longer lists.
        model::Store::removeWhere<DiseaseSelfTestModel>();
        model::Store::saveAll(models);
    } else {
        QList<VideoTutorialModel> models;
        for (const QVariant& r : rows) models << model::fromJson<VideoTutorialModel>(QJsonObject::fromVariantMap(r.toMap()));
        model::Store::removeWhere<VideoTutorialModel>();
        model::Store::saveAll(models);
    }
    UITableView::showEmptyView(tableView(), tableArray().isEmpty());
    tableView()->reloadData();
}

platform::TableViewCell* DiseaseSelfTestViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    // The cast relies on this reuse identifier being used only for DiseaseSelfTestCell in this
    // table; a null result stays null.
    auto* cell = static_cast<DiseaseSelfTestCell*>(table.dequeueReusableCell(DiseaseSelfTestCell::kReuseIdentifier));
    if (!cell) cell = new DiseaseSelfTestCell;
    const QJsonObject row = QJsonObject::fromVariantMap(tableArray().value(ip.row).toMap());
    if (m_viewType == 0) cell->setSelfTestModel(model::fromJson<DiseaseSelfTestModel>(row));
    else cell->setVideoTutorialModel(model::fromJson<VideoTutorialModel>(row));
    cell->setObjectName(QStringLiteral("selfTestRow%1").arg(ip.row));
    return cell;
}

void DiseaseSelfTestViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    openRow(ip.row);
    table.deselectRow(ip, true);
}

void DiseaseSelfTestViewController::openRow(int row) {
    const QJsonObject o = QJsonObject::fromVariantMap(tableArray().value(row).toMap());
    // A row outside the list yields an empty map and ends here.
    if (o.isEmpty()) return;
    WebPageRoute page;
    if (m_viewType == 0) {
        const DiseaseSelfTestModel m = model::fromJson<DiseaseSelfTestModel>(o);
        const NimbUser& u = NimbUser::sharedInstance();
        // The address depends on the user's login state and health plan status, both read at the
        // moment of the tap.
        page.url = profile::selfTestPageUrl(m.selfExamUrl, u.isLoggedIn(), u.healthPlanStatus());
        page.stopCache = true;
        page.shareModel = SharePage{m.shareTitle, m.shareDescription, m.shareMediaUrl, m.shareDetailUrl};
    } else {
        page.url = model::fromJson<VideoTutorialModel>(o).detailUrl;
    }
    // Only the platform's own pages get the script bridge (and so can post results).
    page.allowsBridge = KQSchemeRoute::isPlatformUrl(page.url);
    if (navigationController()) route::open(this, page);
}

const QString DiseaseSelfTestViewController::kSubmitFailedText = QStringLiteral("自测结果提交失败，请稍后重试");

// Static, and its callbacks capture only done, so the outcome is still handled when the screen
// that started it has closed.
void DiseaseSelfTestViewController::submitExamResult(const DiseaseTestResultModel& result, const kqrequest::Entry& entry,
                                                     std::function<void(bool stored)> done) {
    // A write of its entry: a lost answer is asked again under the same identifier, so the result
    // is stored once; the user hears the outcome only once it is known.
    profile::service::submitDiseaseExamResult(result.keyValues(),
        [done](const SelfTestRewardRecord& reward) {
            const QString message = profile::selfTestRewardMessage(reward.coin, reward.exp);
            // An empty message means there is no reward to announce; the home refresh is still
            // posted.
            if (!message.isEmpty()) KQUtils::showTSMessageWithTitle(QStringLiteral("疾病自测任务奖励"), message, 0);
            notify::post(HomeNeedsRefresh{});
            if (done) done(true);
        },
        [done](const QJsonValue& reply) {
            // A refusal with its own message is shown by the central handling; anything else here.
            const bool refusedWithMessage = reply.isObject() && !KQNetWorkApi::isAnswerLost(reply)
                                            && !reply.toObject().value(QStringLiteral("message")).toString().isEmpty();
            // An object with a non-empty message that is not a lost answer shows nothing here; a
            // lost answer, or a reply without a message, shows the failure text.
            if (!refusedWithMessage) KQUtils::showHudError(KQNetWorkApi::failureText(reply, kSubmitFailedText));
            // Called for either kind of failure. The check is needed because done is empty by
            // default and calling an empty std::function throws.
            if (done) done(false);
        },
        entry);
}
