#pragma once
// One medicine the patient takes, entered on the follow-up form: name, dose, frequency, start and
// end date and a photograph, which is uploaded as soon as it is chosen. The form reads the entry
// with getMedicineParams() and waits for uploadSuccess() before sending.
#include "core/model/SubsequentVisitMedicineModel.h"
#include "platform/ui/views/TableView.h"

#include <QDateTime>
#include <QJsonObject>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Button;
class TextField;
}
class KQNetWorkApi;
class SelectPhotoView;

class TakeMedicineCell : public platform::TableViewCell {
    Q_OBJECT
public:
    // `reuseIdentifier`: the form's rows keep their cells across reloads under a shared identifier.
    explicit TakeMedicineCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~TakeMedicineCell() override;

    static double cellHeight() { return 229; }

    // True when no photo upload is pending or failed.
    bool uploadSuccess() const { return m_uploadSuccess; }
    QString inquiryStreamFormId() const { return m_inquiryStreamFormId; }
    // Also the medicine record's inquiry id.
    void setInquiryStreamFormId(const QString& id);
    using DeleteBlock = std::function<void(TakeMedicineCell* cell)>;
    void setDeleteBlock(DeleteBlock block) { m_deleteBlock = std::move(block); }
    SubsequentVisitMedicineModel& medicineModel() { return m_medicineModel; }
    const SubsequentVisitMedicineModel& medicineModel() const { return m_medicineModel; }
    QString startTimeString() const { return m_startTimeString; }
    QString endTimeString() const { return m_endTimeString; }

    platform::TextField* medicineName() const { return m_medicineName; }
    platform::TextField* takeMedicineTimes() const { return m_takeMedicineTimes; }
    platform::TextField* dosageNumber() const { return m_dosageNumber; }
    platform::Button* deleteButton() const { return m_deleteButton; }
    platform::Button* startTime() const { return m_startTime; }
    platform::Button* endTime() const { return m_endTime; }
    SelectPhotoView* photoView() const { return m_photoView; }

    // The entry sent with the form; none when it has neither a photograph nor a name.
    std::optional<QJsonObject> getMedicineParams() const;

    void startTimeAction();
    void endTimeAction();
    // The date picker's answer for the start (true) or the end date.
    void chooseDate(bool start, const QDateTime& date);
    void deleteButtonAction();
    void endEdit();
    // A photograph was chosen and stored in the image cache under `cacheKey`: upload it.
    void photoChosen(const QString& cacheKey);
    // Saves the entry on its own as a medicine record (not used by the form, which sends entries
    // with itself). Only once per cell.
    void uploadMedicine();
    // The form is sending (or sent) the entry. A photograph once uploaded stays in object storage
    // when it is replaced, when the row is deleted and when the row goes with its form.
    void markUploadsSent(bool sent = true);

    void layoutSubviews() override;

private:
    void fitDateTitle(platform::Button* button);
    void showDatePicker(bool start);
    void sendCreateRequest();

    struct PhotoUpload {
        bool pending = true;
        bool withdrawn = false;
        bool sent = false;
        QString address;
    };
    void withdrawPhotoUpload();

    bool m_uploadSuccess = true;
    quint64 m_uploadGeneration = 0;
    std::shared_ptr<PhotoUpload> m_photoUpload;
    QString m_inquiryStreamFormId, m_startTimeString, m_endTimeString;
    DeleteBlock m_deleteBlock;
    SubsequentVisitMedicineModel m_medicineModel;
    std::shared_ptr<KQNetWorkApi> m_createMedicineInfoApi;
    QWidget* m_backView = nullptr;
    QWidget* m_takePhotoView = nullptr;
    SelectPhotoView* m_photoView = nullptr;
    platform::TextField* m_medicineName = nullptr;
    platform::TextField* m_takeMedicineTimes = nullptr;
    platform::TextField* m_dosageNumber = nullptr;
    platform::Button* m_deleteButton = nullptr;
    platform::Button* m_startTime = nullptr;
    platform::Button* m_endTime = nullptr;
    QList<QWidget*> m_labels;
};
