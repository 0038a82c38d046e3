/*
 * Builds and sends an application for a consultation. A table of two sections holds one fixed cell
 * in each: the first collects day, place and recommended doctor, the second the needs. The screen
 * and the first cell share one ConsultationModel; the cell writes accepted input straight into it
 * and the screen reads it when sending. The doctor is entered as an invitation code and resolved
 * by an asynchronous look-up, whose reply counts only while the field still holds that code.
 * Sending validates the model, adds the needs as purpose and posts the body; success pops the
 * screen, failure leaves the form for another try.
 */
#include "followup/ApplyConsultationViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "followup/FollowupService.h"
#include "core/session/KQUtilsUser.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>
#include <QPointer>
#include <QTimeZone>

namespace {
// Total of the cell's fixed layout: blocks at 0 to 88, 104 to 236 and 250 to 294, with 16 left
// below. heightForRow returns the same value, so a block added or moved in the constructor may
// need this changed too.
constexpr double kApplyBaseInfoHeight = 310;
QColor applyCaptionGrey() { return kqtheme::rgb(110, 112, 114); }

QWidget* applyWhiteBlock(QWidget* parent, const QRectF& frame) {
    auto* block = new QWidget(parent);
    platform::View::setBackgroundColor(block, Qt::white);
    platform::View::setFrame(block, frame);
    // Qt keeps a child hidden when it is added to a parent that is already visible, hence the
    // explicit show here and in the helpers below.
    block->show();
    return block;
}

platform::Label* applyCaption(QWidget* parent, const QString& text, double y) {
    auto* l = new platform::Label(text, parent);
    l->setFont(ThemeFont::ThemeFont15());
    l->setTextColor(applyCaptionGrey());
    l->setFrame(QRectF(15, y, 120, 44));
    l->show();
    return l;
}

// Right-aligned against a margin of 15: with W = 375 the field runs from 160 to 360.
platform::TextField* applyRightField(QWidget* parent, const QString& placeholder, double y, double W) {
    auto* f = new platform::TextField(parent);
    f->setFont(ThemeFont::ThemeFont15());
    f->setPlaceholder(placeholder);
    f->setTextAlignment(Qt::AlignRight);
    f->setFrame(QRectF(W - 15 - 200, y, 200, 44));
    f->show();
    return f;
}

// Takes its length from the block's present width, so the block must have its frame before this is
// called.
void applyHairline(QWidget* block, double y) {
    auto* line = new QWidget(block);
    platform::View::setBackgroundColor(line, kqtheme::rgb(218, 218, 218));
    platform::View::setFrame(line, QRectF(0, y, block->width(), 0.5));
    line->show();
}

bool applyHasText(const QString& s) { return !s.trimmed().isEmpty(); }
} // namespace

// ---- the application cell --------------------------------------------------------------------------

SetOfflineConsultBaseInfoTableViewCell::SetOfflineConsultBaseInfoTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("SetOfflineConsultBaseInfoTableViewCell"),
                              parent) {
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, kApplyBaseInfoHeight));
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    QWidget* host = contentView();

    QWidget* people = applyWhiteBlock(host, QRectF(0, 0, W, 88));
    applyCaption(people, QStringLiteral("申请人"), 0);
    m_applicantNameLabel = new platform::Label(people);
    m_applicantNameLabel->setObjectName(QStringLiteral("applicantNameLabel"));
    m_applicantNameLabel->setFont(ThemeFont::ThemeFont15());
    m_applicantNameLabel->setTextAlignment(Qt::AlignRight);
    m_applicantNameLabel->setFrame(QRectF(W - 135, 0, 120, 44));
    m_applicantNameLabel->show();
    applyHairline(people, 44);
    applyCaption(people, QStringLiteral("邀请医生"), 44);
    m_invitedDoctorNameLabel = new platform::Label(people);
    m_invitedDoctorNameLabel->setObjectName(QStringLiteral("invitedDoctorNameLabel"));
    m_invitedDoctorNameLabel->setFont(ThemeFont::ThemeFont15());
    m_invitedDoctorNameLabel->setTextAlignment(Qt::AlignRight);
    m_invitedDoctorNameLabel->setFrame(QRectF(W - 135, 44, 120, 44));
    m_invitedDoctorNameLabel->show();

    QWidget* visit = applyWhiteBlock(host, QRectF(0, 104, W, 132));
    auto* notice = applyWhiteBlock(visit, QRectF(0, 0, W, 44));
    platform::View::setBackgroundColor(notice, QColor::fromRgbF(0.89f, 0.976f, 0.961f));
    auto* noticeLabel = new platform::Label(QStringLiteral("请您准确填写以下内容，%1将根据您的要求联系医生").arg(QStringLiteral("zezu")), notice);
    noticeLabel->setFont(ThemeFont::ThemeFont11());
    noticeLabel->setTextColor(kqtheme::appGreen());
    noticeLabel->setNumberOfLines(0);
    noticeLabel->setFrame(QRectF(15, 0, W - 30, 44));
    noticeLabel->show();
    applyCaption(visit, QStringLiteral("会诊时间"), 44);
    m_expectTime = new platform::Button(visit);
    m_expectTime->setObjectName(QStringLiteral("expectTime"));
    m_expectTime->setTitle(QStringLiteral("点击选择"));
    m_expectTime->setTitleColor(applyCaptionGrey());
    m_expectTime->setTitleFont(ThemeFont::ThemeFont15());
    m_expectTime->setContentHorizontalAlignment(Qt::AlignRight);
    m_expectTime->setFrame(QRectF(W - 135, 44, 120, 44));
    m_expectTime->show();
    QPointer<SetOfflineConsultBaseInfoTableViewCell> self(this);
    m_expectTime->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) {
        if (self) self->selectDateAction();
    });
    applyHairline(visit, 88);
    applyCaption(visit, QStringLiteral("会诊地点"), 88);
    m_expectAddressField = applyRightField(visit, QStringLiteral("请填写会诊地址"), 88, W);
    m_expectAddressField->setObjectName(QStringLiteral("expectAddressField"));
    m_expectAddressField->setTextChangedHandler([self](platform::TextField*) { if (self) self->addressChanged(); });

    QWidget* code = applyWhiteBlock(host, QRectF(0, 250, W, 44));
    applyCaption(code, QStringLiteral("推荐医生"), 0);
    m_kesiCodeField = applyRightField(code, QStringLiteral("填写邀请码"), 0, W);
    m_kesiCodeField->setObjectName(QStringLiteral("kesiCodeField"));
    m_kesiCodeField->setTextChangedHandler([self](platform::TextField*) { if (self) self->codeChanged(); });
}

SetOfflineConsultBaseInfoTableViewCell::~SetOfflineConsultBaseInfoTableViewCell() = default;

// Keeps a share of the model, not a copy, so later edits in this cell reach the screen that sends
// it. The names are copied into the labels only at this moment, so they must be filled in
// beforehand. With a null model the labels keep their text and the input handlers store nothing.
void SetOfflineConsultBaseInfoTableViewCell::setConsultationModel(std::shared_ptr<ConsultationModel> model) {
    m_model = std::move(model);
    if (!m_model) return;
    m_applicantNameLabel->setText(m_model->pubUserName);
    m_invitedDoctorNameLabel->setText(m_model->invitedExpertName);
}

void SetOfflineConsultBaseInfoTableViewCell::selectDateAction() {
    m_expectAddressField->clearFocus();
    m_kesiCodeField->clearFocus();
    const QDateTime now = platform::Clock::now();
    QPointer<SetOfflineConsultBaseInfoTableViewCell> self(this);
    ActionSheetDatePicker::showPickerWithTitle(
        QStringLiteral("选择日期"), platform::DatePicker::Mode::Date, now, now, QDateTime(),
        [self](ActionSheetDatePicker*, const QDateTime& date) { if (self) self->dateChosen(date); }, {}, m_expectTime);
}

// Two days ahead gives -172800 / 86400 = -2 and passes; two days back gives 2 and is dropped. A
// rejected choice leaves title and model as they were; an accepted one updates both, because the
// check before sending reads expertTime and not the title.
void SetOfflineConsultBaseInfoTableViewCell::dateChosen(const QDateTime& date) {
    if (!date.isValid() || !m_model) return;
    // Whole days from the date to now: 0 or fewer means today or later.
    const qint64 days = date.secsTo(platform::Clock::now()) / 86400;
    if (days > 0) return;
    const QString text = date.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    m_expectTime->setTitle(text);
    m_expectTime->setTitleColor(Qt::black);
    m_model->expertTime = text;
}

void SetOfflineConsultBaseInfoTableViewCell::addressChanged() {
    if (m_model) m_model->consultationAddress = m_expectAddressField->text().trimmed();
}

// Takes six ASCII digits after trimming: 123456 passes, 12345 and full-width digits do not. The
// explicit range is narrower than QChar::isDigit, which also takes digits of other scripts.
bool SetOfflineConsultBaseInfoTableViewCell::isInviteCode(const QString& text) {
    const QString code = text.trimmed();
    if (code.size() != 6) return false;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The flag m_showingDoctorName is set while lookUpDoctor itself writes to the field; without that
// check, showing the found doctor's name would count as an edit and erase the recommendation just
// stored.
void SetOfflineConsultBaseInfoTableViewCell::codeChanged() {
    if (m_showingDoctorName || !m_model) return;
    // An edited code no longer names the doctor found before: nobody is recommended until a new
    // look-up succeeds.
    m_recommendDoctor = Doctor();
    m_model->recommendDoctorId.clear();
    m_model->recommendDoctorName.clear();
    const QString code = m_kesiCodeField->text().trimmed();
    if (isInviteCode(code)) lookUpDoctor(code);
}

// Resolves a code to a doctor and swaps the code in the field for the doctor's name. The field is
// compared with the code the request was made for: if 123456 was asked and the field now reads
// 123457, the older reply is dropped. The same test drops a second reply for one code once the
// name is shown.
void SetOfflineConsultBaseInfoTableViewCell::lookUpDoctor(const QString& code) {
    QPointer<SetOfflineConsultBaseInfoTableViewCell> self(this);
    followup::service::queryDoctorByCode(code,
        [self, code](const Doctor& doctor) {
            // A reply for a code the user has since changed is no answer for the field.
            if (!self || !self->m_model || self->m_kesiCodeField->text().trimmed() != code) return;
            // A doctor without an id cannot be recommended: the code stays in the field, and the
            // recommendation stays empty as codeChanged left it, so validation refuses to send.
            if (doctor.doctorId.isEmpty()) {
                KQUtils::showHudError(QStringLiteral("该医生未通过认证"));
                return;
            }
            self->m_recommendDoctor = doctor;
            self->m_model->recommendDoctorId = doctor.doctorId;
            self->m_model->recommendDoctorName = doctor.doctorName;
            // The flag must enclose setText and be lowered right after it, or the user's next edit
            // would be ignored.
            self->m_showingDoctorName = true;
            self->m_kesiCodeField->setText(doctor.doctorName);
            self->m_showingDoctorName = false;
        },
        [self, code](bool) {
            if (!self || self->m_kesiCodeField->text().trimmed() != code) return;
            self->m_showingDoctorName = true;
            // A placeholder shows only in an empty field, so the code is removed before the hint
            // is set.
            self->m_kesiCodeField->setText(QString());
            self->m_showingDoctorName = false;
            self->m_kesiCodeField->setPlaceholder(QStringLiteral("无对应医生，请确认号码"));
        });
}

// ---- the screen ---------------------------------------------------------------------------------------

ApplyConsultationViewController::ApplyConsultationViewController(QObject* parent) : platform::ViewController(parent) {
    setTitle(QStringLiteral("线下会诊"));
    setHidesBottomBarWhenPushed(true);
    // The model must already exist here: it is written to before the view is loaded.
    m_model->consultationType = 2;
}

// The table is a child of the view and can outlast this destructor's body, so it is cut off from
// the screen before the base class is torn down.
ApplyConsultationViewController::~ApplyConsultationViewController() {
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void ApplyConsultationViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("线下会诊"));
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    QPointer<ApplyConsultationViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    navigationItem()->setRightBarButtonItem(new KQTitleBarButtonItem([self] { if (self) self->sendAction(); },
                                                                     QStringLiteral("发送"), this));
    // Must come before setConsultationModel, which copies the name into its label once. A name
    // that is already set is kept.
    if (m_model->pubUserName.isEmpty()) m_model->pubUserName = KQUtils::currentUserName();

    m_baseInfoCell = new SetOfflineConsultBaseInfoTableViewCell(view());
    m_baseInfoCell->setConsultationModel(m_model);
    // The needs: text, voice and photos, sent with the application rather than by the cell.
    m_remarkCell = new SetSubsequentVisitRemarkCell(true, view());
    m_remarkCell->setRemarkType(SetSubsequentVisitRemarkCell::ConsultationApply);
    m_remarkCell->setUploadScence(7);
    m_remarkCell->setInquiryStreamFormId(m_model->consultationId);

    m_tableView = new platform::TableView(view());
    m_tableView->setObjectName(QStringLiteral("applyTable"));
    m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(Qt::transparent);
    KQUtils::processTableView(m_tableView);
    // Connected only after both cells exist, because cellForRow hands out these two pointers
    // directly.
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
}

void ApplyConsultationViewController::viewDidLayoutSubviews() {
    if (m_tableView) platform::View::setFrame(m_tableView, QRectF(0, 0, view()->width(), view()->height()));
}

void ApplyConsultationViewController::viewDidDisappear(bool animated) {
    platform::ViewController::viewDidDisappear(animated);
    platform::ProgressHUD::dismiss();
}

// Each section has one permanent cell instead of reused ones, so typed input survives scrolling.
platform::TableViewCell* ApplyConsultationViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.section == 0) return m_baseInfoCell;
    return m_remarkCell;
}

double ApplyConsultationViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.section == 0) return kApplyBaseInfoHeight;
    return m_remarkCell ? m_remarkCell->height() : 0;
}

// The 43 must match the frame height used in viewForHeader.
double ApplyConsultationViewController::heightForHeader(platform::TableView&, int section) { return section == 0 ? 0 : 43; }

QWidget* ApplyConsultationViewController::viewForHeader(platform::TableView&, int section) {
    if (section == 0) return nullptr;
    const double W = kqtheme::screenWidth();
    auto* header = new QWidget();
    platform::View::setBackgroundColor(header, Qt::white);
    platform::View::setFrame(header, QRectF(0, 0, W, 43));
    auto* label = new platform::Label(QStringLiteral("会诊需求"), header);
    label->setFont(platform::Font::system(16));
    label->setTextColor(QColor::fromRgbF(0.553f, 0.561f, 0.569f));
    label->setFrame(QRectF(15, 0, W - 30, 43));
    label->show();
    KQUtils::addBottomAndTopLineForView(header);
    return header;
}

void ApplyConsultationViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
    if (QWidget* focused = view()->focusWidget()) focused->clearFocus();
}

// Reports the first gap in the order of the form; text of blanks only counts as missing. The
// doctor test uses the id, not the field's text, so a code whose look-up is still running or has
// failed is refused as well.
QString ApplyConsultationViewController::validationMessage(const ConsultationModel& model, bool hasNeeds) {
    if (!applyHasText(model.expertTime)) return QStringLiteral("请填写会诊时间");
    if (!applyHasText(model.consultationAddress)) return QStringLiteral("请填写会诊地点");
    if (!applyHasText(model.recommendDoctorId)) return QStringLiteral("请填写推荐医生");
    if (!hasNeeds) return QStringLiteral("请填写会诊需求");
    return QString();
}

// Turns the model into the request body without what was not filled in: nulls, empty strings and
// empty objects go, while 0, false and empty arrays stay. The keys status and otherRequirement are
// removed whatever they hold. The purpose is inserted after the loop, so it replaces a value of
// that key from the model and is present even when empty.
QJsonObject ApplyConsultationViewController::applicationParams(const ConsultationModel& model, const QJsonObject& purpose) {
    QJsonObject body;
    const QJsonObject all = model::toJson(model);
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonValue v = it.value();
        if (v.isNull() || v.isUndefined()) continue;
        if (v.isString() && v.toString().isEmpty()) continue;
        if (v.isObject() && v.toObject().isEmpty()) continue;
        body.insert(it.key(), v);
    }
    body.remove(QStringLiteral("status"));
    body.remove(QStringLiteral("otherRequirement"));
    body.insert(QStringLiteral("purpose"), purpose);
    return body;
}

// The checks and the body come first, while nothing has changed yet; then m_sending blocks a
// second tap until a reply arrives. A refusal by canSend ends the attempt with no message from
// this method.
void ApplyConsultationViewController::sendAction() {
    if (m_sending || !m_remarkCell) return;
    const QString message = validationMessage(*m_model, m_remarkCell->haveInputItem());
    if (!message.isEmpty()) {
        KQUtils::showHudError(message);
        return;
    }
    if (!m_remarkCell->canSend()) return;
    const QJsonObject body = applicationParams(*m_model, m_remarkCell->generateRemarkParams());
    platform::ProgressHUD::show(QStringLiteral("正在发送"));
    m_sending = true;
    // What goes out stays stored, also when the screen goes before the reply.
    m_remarkCell->markUploadsSent(true);
    QPointer<ApplyConsultationViewController> self(this);
    followup::service::applyConsultation(body,
        [self] {
            platform::ProgressHUD::dismiss();
            if (!self) return;
            self->m_sending = false;
            // Nothing after the pop uses self, since popping may lead to the screen's deletion;
            // keep it that way.
            if (self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
            platform::AlertController::showAlert(
                QString(),
                QStringLiteral("您的会诊请求，我们已收到，我们的工作人员会尽快与医生取得联系，并在第一时间将结果反馈给您，请您耐心等待！谢谢"),
                QString(), {QStringLiteral("确定")});
        },
        [self](bool) {
            // Failure undoes both the block on sending and the sent mark on the uploads, so the
            // same form can be sent again.
            if (self) self->m_sending = false;
            if (self && self->m_remarkCell) self->m_remarkCell->markUploadsSent(false);
            KQUtils::showHudError(QStringLiteral("发送失败"));
        });
}
