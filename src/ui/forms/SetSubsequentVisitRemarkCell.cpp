/*
 * Builds and runs the remark entry cell: a text view on top, a strip of picture tiles below it
 * and, when asked for, a submit bar. The remark type decides the placeholder, the layout and the
 * scene numbers put on pictures and voices. Edits to text, tiles or voice end in
 * changeSubmitButtonState(), which follows haveInputItem(). A recorded voice takes the place of
 * the text, and its upload state is shared with the upload callbacks because they may run after
 * the cell has gone. The submit path asks for confirmation, marks the uploads as sent, and
 * withdraws that mark if sending fails.
 */
#include "ui/forms/SetSubsequentVisitRemarkCell.h"

#include "core/endpoints/KQWebHost.h"
#include "core/util/KQViewOwners.h"
#include "core/request/QRNBaseRequest.h"
#include "core/session/KQUtilsUser.h"
#include "core/upload/KQOssHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQValidation.h"
#include "ui/forms/RemarkVoiceViews.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/ImageTitleButton.h"
#include "ui/forms/KQRemarkHooks.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>
#include <QMouseEvent>
#include <QTextBoundaryFinder>
#include <utility>

namespace {
constexpr double kRemarkTile = 50;
// 120 for the text and 70 for the strip make the 190 height without a submit button; the submit
// bar starts at 190 and adds 47, giving 237. Changing one of these means changing the frames in
// the constructor too.
constexpr double kRemarkTopHeight = 120;
constexpr double kRemarkStripHeight = 70;

bool isPatientRemark(qint64 type) {
    return type == SetSubsequentVisitRemarkCell::PatientRemark || type == SetSubsequentVisitRemarkCell::ConsultationApply;
}
} // namespace

QString SetSubsequentVisitRemarkCell::patientPlaceholder() { return QStringLiteral("请尽量详细描述您的疾病情况及问题"); }

QString SetSubsequentVisitRemarkCell::doctorPlaceholder() {
    return QStringLiteral("为了让患者更清晰的了解自身情况，建议您按从以下两方面给出咨询意见：\n1.给出诊断以及做出诊断的依据\n2.给出进一步治疗意见");
}

SetSubsequentVisitRemarkCell::SetSubsequentVisitRemarkCell(bool noSubmitButton, QWidget* parent)
    : AssayImageRowCell(parent), m_hasSubmitButton(!noSubmitButton) {
    setObjectName(QStringLiteral("remarkCell"));
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, m_hasSubmitButton ? 237 : 190));

    m_topView = new QWidget(contentView());
    m_topView->setObjectName(QStringLiteral("remarkTopView"));
    platform::View::setFrame(m_topView, QRectF(0, 0, W, kRemarkTopHeight));
    KQUtils::addBottomAndTopLineForView(m_topView);
    m_textView = new platform::TextView(m_topView);
    m_textView->setObjectName(QStringLiteral("remarkTextView"));
    m_textView->setFrame(QRectF(16, 10, W - 32, 109));
    m_textView->setFont(ThemeFont::ThemeFont14());
    m_textView->setTextColor(kqtheme::rgb(51, 51, 51));
    m_textView->setDelegate(this);
    m_textView->show();
    m_topView->show();

    m_quickReplyButton = new ImageTitleButton(ImageTitleButton::ImageAboveTitle, ThemeFont::ThemeFont11(),
                                              QStringLiteral("快捷短语"), kqtheme::imageNamed(QStringLiteral("reply_quick_icon")),
                                              QRectF(15, 130, 50, 50), contentView());
    m_quickReplyButton->setObjectName(QStringLiteral("quickReplyButton"));
    m_quickReplyButton->setTitleColor(kqtheme::appGreen());
    // The action blocks hold a guarded pointer, so one that runs after the cell is destroyed does
    // nothing.
    QPointer<SetSubsequentVisitRemarkCell> self(this);
    m_quickReplyButton->setActionBlock([self](QWidget*) { if (self) self->endEditing(); });
    m_quickReplyButton->show();

    m_photoView = new platform::ScrollView(contentView());
    m_photoView->setObjectName(QStringLiteral("remarkPhotoView"));
    m_photoView->show();

    // Lies in the same top view as the text and stays hidden until setRecordedVoice() swaps the
    // two; deleteVoice() swaps them back.
    m_voiceButton = new VoiceButton(QRectF(15, 16, 100, 39), m_topView);
    m_voiceButton->setCanDelete(true);
    m_voiceButton->setDelegate(this);
    m_voiceButton->hide();

    if (m_hasSubmitButton) {
        auto* bar = new QWidget(contentView());
        platform::View::setBackgroundColor(bar, kqtheme::rgb(232, 236, 236));
        platform::View::setFrame(bar, QRectF(0, 190, W, 47));
        m_submitButton = new BlockButton(bar);
        m_submitButton->setObjectName(QStringLiteral("remarkSubmitButton"));
        m_submitButton->setTitle(QStringLiteral("发送意见"));
        m_submitButton->setTitleColor(Qt::white);
        m_submitButton->setTitleFont(ThemeFont::ThemeFont17());
        m_submitButton->setBackgroundColor(kqtheme::appGreen());
        KQUtils::applyCornerAndBorderToView(m_submitButton, Qt::transparent);
        platform::View::setFrame(m_submitButton, QRectF(15, 5, W - 30, 42));
        m_submitButton->setActionBlock([self](platform::Button*) { if (self) self->submitAction(); });
        m_submitButton->show();
        bar->show();
    }

    // The add tile sits in the tile list beside the pictures, which is why haveInputItem() asks
    // for more than one tile.
    AssayImageModel add;
    add.imageType = 1;
    addAssayImageView(add);
    // Has to come after the text view, quick reply button and strip are made, as it uses the first
    // two without a null check. It also lays out the tile just added and sets the first state of
    // the submit button.
    setRemarkType(m_remarkType);
}

// The recording overlay is created without a parent, so the cell deletes it here; the guarded
// pointer is null if it was never opened or has already gone. An upload still running is only
// marked withdrawn and finishes on its own.
SetSubsequentVisitRemarkCell::~SetSubsequentVisitRemarkCell() {
    withdrawVoice();
    if (m_recordVoiceView) delete m_recordVoiceView.data();
}

// Adapts the layout to who is writing. A doctor's strip starts at 65, where the quick reply button
// ends (15 + 50); a patient has no such button, so the strip starts at 15. On a screen 375 wide
// the strip is 330 wide for a patient and 280 for a doctor. The tiles are placed again at the end
// because their gaps depend on that width.
void SetSubsequentVisitRemarkCell::setRemarkType(qint64 type) {
    m_remarkType = type;
    const bool patient = isPatientRemark(type);
    m_textView->setPlaceholder(patient ? patientPlaceholder() : doctorPlaceholder());
    m_quickReplyButton->setVisible(!patient);
    platform::View::setFrame(m_quickReplyButton, patient ? QRectF(15, 120, 0, 0) : QRectF(15, 130, 50, 50));
    const double x = patient ? 15 : 65;
    platform::View::setFrame(m_photoView, QRectF(x, kRemarkTopHeight, kqtheme::screenWidth() - x - 30, kRemarkStripHeight));
    m_photoView->setScrollEnabled(type == ConsultationApply);
    refreshRemarkImageView();
}

qint64 SetSubsequentVisitRemarkCell::pictureScence() const {
    switch (m_remarkType) {
    case PatientRemark: return AssayImageScene::kRemark;
    case InquiryConclusion: return AssayImageScene::kInquiryConclusion;
    case ConsultationApply: return AssayImageScene::kConsultationApply;
    case ConsultationOpinion: return AssayImageScene::kConsultationOpinion;
    default: return 0;
    }
}

qint64 SetSubsequentVisitRemarkCell::voiceScene() const {
    // The four remark types map in order to 5 through 8, so ConsultationApply (2) gives 7; a type
    // outside 0 to 3 gives 0.
    return m_remarkType >= 0 && m_remarkType <= 3 ? 5 + m_remarkType : 0;
}

bool SetSubsequentVisitRemarkCell::haveInputItem() const {
    // The text is trimmed first, so spaces and line breaks alone do not count as input.
    return tileList().size() > 1 || !KQUtils::trimString(m_textView->text()).isEmpty();
}

bool SetSubsequentVisitRemarkCell::voiceUploaded() const {
    const RemarkVoiceModel* voice = m_voiceButton->voiceModel();
    return voice && voice->isServerVoice();
}

// A failed upload holds back sending just as a running one does, since only success is looked at.
// Without picture tiles the answer is false.
bool SetSubsequentVisitRemarkCell::anyPictureUploading() const {
    for (AssayImageView* t : pictureTiles())
        if (!t->uploadSuccess()) return true;
    return false;
}

// Stricter than haveInputItem(): pictures without text are not enough here. The text is checked
// first, so only one message is shown per call.
bool SetSubsequentVisitRemarkCell::canSend() const {
    // While a voice is shown the text is hidden and empty: the purpose is asked for.
    if (KQUtils::trimString(m_textView->text()).isEmpty()) {
        KQUtils::showHudError(QStringLiteral("咨询目的不能为空，请输入您的咨询目的！"));
        return false;
    }
    if (anyPictureUploading()) {
        KQUtils::showHudError(QStringLiteral("请等待图片上传完成！"));
        return false;
    }
    return true;
}

// Shared by both dictionaries, which differ only in the key of the text. The text goes in as
// typed, not trimmed, and is left out while a voice hides the text view. Pictures that have not
// finished uploading are skipped, so callers check for them beforehand.
QJsonObject SetSubsequentVisitRemarkCell::paramsWithTextKey(const QString& key) const {
    QJsonObject params;
    if (!m_textView->isHidden() && !m_textView->text().isEmpty()) params.insert(key, m_textView->text());
    QJsonArray images;
    for (AssayImageView* t : pictureTiles())
        if (t->uploadSuccess()) images.append(t->assayImageModel().image);
    if (!images.isEmpty()) params.insert(QStringLiteral("images"), images);
    // A recorded voice is not part of the remark.
    return params;
}

QJsonObject SetSubsequentVisitRemarkCell::generateRemarkParams() const { return paramsWithTextKey(QStringLiteral("backup")); }
QJsonObject SetSubsequentVisitRemarkCell::generateConclusionParams() const { return paramsWithTextKey(QStringLiteral("content")); }

// Tiles without a picture id, such as one not stored yet, are passed over. The hook runs even when
// no id was found, with an empty array.
void SetSubsequentVisitRemarkCell::cancelAllUploadImage() {
    QJsonArray ids;
    for (AssayImageView* t : tileList())
        if (t && !t->assayImageModel().pictureId.isEmpty()) ids.append(t->assayImageModel().pictureId);
    KQRemarkHooks::runRemoveFiles(ids, m_uploadScence, m_remarkType);
}

// ---- text --------------------------------------------------------------------------------------

bool SetSubsequentVisitRemarkCell::shouldChangeTextInRange(platform::TextView& view, int location, int length,
                                                           const QString& replacement) {
    // An empty replacement is a deletion. It is accepted before the limit is looked at, otherwise
    // text that has passed the limit could not be shortened.
    if (replacement.isEmpty()) return true;
    const int current = int(view.text().size());
    if (current > kTextLimit) return false;
    // Typing at the limit still goes in (the text reaches one past it); a longer insertion, such
    // as a paste, is cut to what fits there.
    const int room = kTextLimit + 1 - (current - length);
    // The selected characters are about to be replaced, so they count as free room. With 390
    // characters of which 5 are selected, room is 401 - 385 = 16; with 400 and no selection it is
    // 1.
    if (int(replacement.size()) <= room) return true;
    // The user is told what did not fit; the cut falls between words where the piece has one near.
    const int cut = fittingLength(replacement, std::max(0, room));
    // The shortened piece is put in here, and false is returned below so that the view does not
    // insert the whole replacement as well.
    if (cut > 0) view.replaceRange(location, length, replacement.left(cut));
    KQUtils::showHudInfo(QStringLiteral("最多输入%1字，超出的部分未能输入").arg(kTextLimit));
    return false;
}

// For "hello wonderful world" with room 10, position 10 falls inside the second word; the boundary
// before it is 6, only 4 back, so "hello " goes in.
int SetSubsequentVisitRemarkCell::fittingLength(const QString& text, int room) {
    if (room <= 0) return 0;
    if (room >= int(text.size())) return int(text.size());
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(room);
    if (!words.isAtBoundary()) {
        const qsizetype before = words.toPreviousBoundary();
        // Only a boundary near the end: a long run without one is cut where it must be.
        if (before > 0 && room - before <= 20) return int(before);
    }
    // Reached when the room ends on a boundary or no near one exists: 200 letters without a break
    // and room 100 are cut at 100.
    int cut = room;
    // A high surrogate in last place would lose its other half, so it is left out too. With room 1
    // and a leading surrogate pair the result is 0, and the caller then inserts nothing.
    if (text.at(cut - 1).isHighSurrogate()) --cut;
    return cut;
}

void SetSubsequentVisitRemarkCell::textViewDidChange(platform::TextView&) { changeSubmitButtonState(); }

// Does nothing for a cell made without a submit button, so the other methods can call it
// unconditionally.
void SetSubsequentVisitRemarkCell::changeSubmitButtonState() {
    if (!m_submitButton) return;
    const bool on = haveInputItem();
    m_submitButton->setEnabled(on);
    platform::View::setAlpha(m_submitButton, on ? 1.0 : 0.4);
}

void SetSubsequentVisitRemarkCell::endEditing() { m_textView->resignFirstResponder(); }

void SetSubsequentVisitRemarkCell::mousePressEvent(QMouseEvent* e) {
    endEditing();
    platform::TableViewCell::mousePressEvent(e);
}

// ---- photos ------------------------------------------------------------------------------------

QWidget* SetSubsequentVisitRemarkCell::tileParent() { return m_photoView->contentView(); }

// The scene and form id are copied when the model is made. Setting another remark type or form id
// later does not alter models already handed out, so owners set both before pictures are added.
AssayImageModel SetSubsequentVisitRemarkCell::newPictureModel() const {
    AssayImageModel m;
    m.scence = pictureScence();
    m.inquiryId = m_inquiryStreamFormId;
    return m;
}

void SetSubsequentVisitRemarkCell::refreshRemarkImageView() {
    if (!m_photoView) return;
    // Four tiles of 50 and five equal gaps fill the strip: at a width of 330 the gap is (330 -
    // 200) / 5 = 26, the tiles start at 26, 102, 178 and 254, and the last ends at 304, one gap
    // before the edge.
    const double gap = (m_photoView->width() - 200) / 5;
    const auto& tiles = tileList();
    const qsizetype n = tiles.size();
    for (qsizetype i = 0; i < n; ++i)
        platform::View::setFrame(tiles[i], QRectF(double(i) * kRemarkTile + gap * double(i + 1), 10, kRemarkTile, kRemarkTile));
    m_photoView->setContentSize(QSizeF(double(n) * kRemarkTile + gap * double(n + 1), kRemarkStripHeight));
    changeSubmitButtonState();
}

// ---- voice -------------------------------------------------------------------------------------

void SetSubsequentVisitRemarkCell::showVoiceView() {
    // Made on first use and kept for later recordings; the guarded pointer lets a new one be made
    // if the earlier one was destroyed.
    if (!m_recordVoiceView) m_recordVoiceView = new RecordVoiceView();
    QPointer<SetSubsequentVisitRemarkCell> self(this);
    m_recordVoiceView->compeletBlock = [self](const RemarkVoiceModel& voice) { if (self) self->setRecordedVoice(voice); };
    m_recordVoiceView->show();
}

void SetSubsequentVisitRemarkCell::setRecordedVoice(const RemarkVoiceModel& recorded) {
    // Written as a negation because a NaN fails every ordered comparison; testing for less than 1
    // would let it through.
    if (!(recorded.voiceLength >= 1)) {   // also a length that could not be read
        KQUtils::showHudError(QStringLiteral("录音时间太短"));
        return;
    }
    RemarkVoiceModel voice = recorded;
    voice.scene = voiceScene();
    voice.inquiryId = m_inquiryStreamFormId;
    withdrawVoice();   // a new recording replaces the earlier one
    m_voiceButton->setVoiceModel(voice);
    // Both callbacks hold the record of their own recording rather than reading m_voiceUpload.
    // When a second recording replaces the first, a late reply for the first finds its own
    // withdrawn flag and leaves the address of the second alone.
    auto upload = std::make_shared<VoiceUpload>();
    m_voiceUpload = upload;
    if (!voice.voiceFilePath.isEmpty()) {
        QPointer<VoiceButton> button(m_voiceButton);
        RemarkVoiceUpload::upload(
            voice.voiceFilePath,
            [button, upload](const QString& address) {
                upload->pending = false;
                upload->address = address;
                if (upload->withdrawn) return;   // deleted or gone while it uploaded: it stays stored
                // The local path in the shown model gives way to the stored address, which is how
                // voiceUploaded() comes to see the voice as stored.
                if (button && button->voiceModel()) button->voiceModel()->voiceFilePath = address;
            },
            [upload] { upload->pending = false; });
    } else {
        upload->pending = false;
    }
    // Cleared as well as hidden, so haveInputItem() and canSend() find no text behind the voice.
    // The earlier text is not kept: deleteVoice() brings back an empty view.
    m_textView->setText(QString());
    m_textView->hide();
    m_voiceButton->show();
    changeSubmitButtonState();
}

void SetSubsequentVisitRemarkCell::withdrawVoice() {
    // The cell drops its record first, so a second call finds nothing to do. A voice already
    // marked as sent is not marked withdrawn.
    const std::shared_ptr<VoiceUpload> upload = std::exchange(m_voiceUpload, nullptr);
    if (!upload || upload->sent || upload->withdrawn) return;
    // The cell no longer waits for it; the uploaded voice stays in storage (nothing is removed there).
    upload->withdrawn = true;
}

// The base class handles the pictures; the voice has its own flag, which withdrawVoice() respects.
// Passing false opens it to withdrawal again.
void SetSubsequentVisitRemarkCell::markUploadsSent(bool sent) {
    AssayImageRowCell::markUploadsSent(sent);
    if (m_voiceUpload) m_voiceUpload->sent = sent;
}

void SetSubsequentVisitRemarkCell::deleteVoice() {
    withdrawVoice();
    m_voiceButton->clearVoiceModel();
    m_voiceButton->hide();
    m_textView->setText(QString());
    m_textView->show();
    changeSubmitButtonState();
}

// ---- a doctor's opinion --------------------------------------------------------------------------

void SetSubsequentVisitRemarkCell::submitAction() {
    // Unlike canSend(), pictures alone are enough for an opinion. Nothing is sent before the alert
    // is confirmed.
    endEditing();
    if (!haveInputItem()) {
        KQUtils::showHudError(QStringLiteral("请输入问诊意见！"));
        return;
    }
    if (anyPictureUploading()) {
        KQUtils::showHudError(QStringLiteral("请等待图片上传完成！"));
        return;
    }
    QPointer<SetSubsequentVisitRemarkCell> self(this);
    platform::AlertController::showAlert(
        QStringLiteral("温馨提示"), QStringLiteral("请确认您是否已经给出最终的问诊意见，点击确定将立即发送最终意见给用户！"),
        QStringLiteral("取消"), {QStringLiteral("确定")}, [self](int index) {
            // The cell may have gone while the alert was open, and an index other than 1, the
            // confirm choice, ends here.
            if (!self || index != 1) return;
            const bool inquiry = self->m_remarkType == InquiryConclusion;
            // The patient types have no sending of their own here; their owners send the remark.
            if (!inquiry && self->m_remarkType != ConsultationOpinion) return;
            platform::ProgressHUD::show(QStringLiteral("正在发送"));
            // What goes out stays stored, also when the screen goes before the reply.
            self->markUploadsSent(true);
            // Collected at confirmation, so it holds what the cell contains at that moment rather
            // than when the button was pressed.
            const QJsonObject opinion = self->generateConclusionParams();
            // The outcome is shown even when the cell has gone before the reply; only the step
            // back to the previous screen needs it.
            auto sent = [self] {
                KQUtils::showHudSuccess(QStringLiteral("提交成功"));
                if (!self) return;
                if (auto* nav = KQUtils::navigationControllerForView(self)) nav->popViewControllerAnimated(true);
            };
            // Takes back the mark set before sending, so that the voice can be withdrawn again and
            // the user can retry.
            auto failed = [self](bool) {
                if (self) self->markUploadsSent(false);
                KQUtils::showHudError(QStringLiteral("提交问诊意见失败，请重试"));
            };
            KQRemarkHooks::runSendOpinion(inquiry, self->m_inquiryStreamFormId, opinion, sent, failed);
        });
}
