#pragma once
// The free-text entry of the forms: a text view limited to a little over 400 characters, a strip
// of up to four photographs that upload themselves, and (when the owner starts it) a recorded
// voice in place of the text, which is not sent. Patient-side owners (remark types 0 and 2) read it through
// haveInputItem(), canSend() and generateRemarkParams() and send the result themselves; a doctor's
// opinion (types 1 and 3) can carry its own submit button that sends it.
#include "ui/forms/AssayImageRowCell.h"
#include "ui/forms/RemarkVoiceViews.h"
#include "platform/ui/views/TextField.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <memory>

class BlockButton;
class ImageTitleButton;
namespace platform { class Label; class ScrollView; }

class SetSubsequentVisitRemarkCell : public AssayImageRowCell,
                                     public platform::TextViewDelegate,
                                     public VoiceButtonDelegte {
    Q_OBJECT
public:
    // Remark types.
    enum : qint64 { PatientRemark = 0, InquiryConclusion = 1, ConsultationApply = 2, ConsultationOpinion = 3 };
    static constexpr int kTextLimit = 400;
    static QString patientPlaceholder();
    static QString doctorPlaceholder();

    // noSubmitButton true: 190 high without the submit button; false: 237 high with it.
    explicit SetSubsequentVisitRemarkCell(bool noSubmitButton = false, QWidget* parent = nullptr);
    ~SetSubsequentVisitRemarkCell() override;

    platform::TextView* textView() const { return m_textView; }
    VoiceButton* voiceButton() const { return m_voiceButton; }
    QList<AssayImageView*>& remarkImageViewList() { return tileList(); }
    const QList<AssayImageView*>& remarkImageViewList() const { return tileList(); }
    QWidget* topView() const { return m_topView; }
    platform::ScrollView* photoView() const { return m_photoView; }
    BlockButton* submitButton() const { return m_submitButton; }
    ImageTitleButton* quickReplyButton() const { return m_quickReplyButton; }
    RecordVoiceView* recordVoiceView() const { return m_recordVoiceView; }
    double cellHeight() const { return height(); }

    qint64 remarkType() const { return m_remarkType; }
    void setRemarkType(qint64 type);
    qint64 uploadScence() const { return m_uploadScence; }
    void setUploadScence(qint64 s) { m_uploadScence = s; }
    QString inquiryStreamFormId() const { return m_inquiryStreamFormId; }
    void setInquiryStreamFormId(const QString& id) { m_inquiryStreamFormId = id; }

    // The scene of a picture and of a voice for the current remark type (0 when it has none).
    qint64 pictureScence() const;
    qint64 voiceScene() const;

    // A picture tile (the add tile not counted) or text that is not blank.
    bool haveInputItem() const;
    // False after showing why: no text (also while a voice stands in its place), or a picture still
    // uploading or failed.
    bool canSend() const;
    // {"backup": the text, "images": [uploaded addresses]}; each key only when it has something,
    // empty when none has. A recorded voice is in neither dictionary.
    QJsonObject generateRemarkParams() const;
    // The same with "content" in place of "backup".
    QJsonObject generateConclusionParams() const;
    // Asks the server to delete the stored pictures of the cell (those with a picture id).
    void cancelAllUploadImage();
    // Places the tiles in the strip, sets its content size and the submit button.
    void refreshRemarkImageView();

    // Voice: the recording overlay (no control of the cell opens it); a finished recording replaces
    // the text.
    void showVoiceView();
    void setRecordedVoice(const RemarkVoiceModel& voice);
    void deleteVoice() override;
    // The voice shown in place of the text has been stored (its address is in the model).
    bool voiceUploaded() const;
    // The owner is sending (or sent) the remark; false again after the sending failed. Its
    // pictures and voice stay stored either way.
    void markUploadsSent(bool sent = true) override;

    void changeSubmitButtonState();
    void submitAction();

    bool shouldChangeTextInRange(platform::TextView&, int location, int length, const QString& replacement) override;
    // How much of `text` goes in where `room` characters are left: up to a word boundary near the
    // end of the room, never between the halves of a surrogate pair.
    static int fittingLength(const QString& text, int room);
    void textViewDidChange(platform::TextView&) override;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    QWidget* tileParent() override;
    void layoutTiles() override { refreshRemarkImageView(); }
    AssayImageModel newPictureModel() const override;
    void willTapTile() override { endEditing(); }

private:
    void endEditing();
    bool anyPictureUploading() const;
    void withdrawVoice();
    // The stored file of the recorded voice; shared with its upload, which may finish after the
    // voice was deleted or the cell went.
    struct VoiceUpload {
        bool pending = true;
        bool sent = false;
        bool withdrawn = false;
        QString address;
    };
    std::shared_ptr<VoiceUpload> m_voiceUpload;
    QJsonObject paramsWithTextKey(const QString& key) const;

    bool m_hasSubmitButton = true;
    qint64 m_remarkType = 0;
    qint64 m_uploadScence = 0;
    QString m_inquiryStreamFormId;
    platform::TextView* m_textView = nullptr;
    VoiceButton* m_voiceButton = nullptr;
    QWidget* m_topView = nullptr;
    platform::ScrollView* m_photoView = nullptr;
    BlockButton* m_submitButton = nullptr;
    ImageTitleButton* m_quickReplyButton = nullptr;
    QPointer<RecordVoiceView> m_recordVoiceView;
};
