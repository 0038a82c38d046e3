#pragma once
#include "core/request/KQEntry.h"
// "添加服药情况": adds one medication record to a member's health file (time of taking, drug name
// or photo, free-text frequency and dose, an optional period of use), or shows a stored record
// read-only with deletion as its only action.
#include "ui/lists/DrugHistoryCell.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QDateTime>
#include <QImage>
#include <QPointer>

#include "platform/ui/views/TextField.h"
#include "ui/buttons/BlockButton.h"

class KQTitleBarButtonItem;

class DrugHistoryAddViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QVariantMap userHealthModel READ userHealthModelMap WRITE setUserHealthModelMap)
    Q_PROPERTY(QString memberId READ memberId WRITE setMemberId)
public:
    explicit DrugHistoryAddViewController(QObject* parent = nullptr);

    // The record to show (view mode); set before the view loads.
    void setUserHealthModel(const DrugHistoryRecord& r) { m_record = r; m_canDelete = true; }
    const DrugHistoryRecord& userHealthModel() const { return m_record; }
    QVariantMap userHealthModelMap() const { return m_record.toVariantMap(); }
    void setUserHealthModelMap(const QVariantMap& m) { setUserHealthModel(DrugHistoryRecord::fromVariantMap(m)); }
    // The member the record is added for (none: the signed-in account).
    QString memberId() const { return m_memberId; }
    void setMemberId(const QString& v) { m_memberId = v; }

    bool canDelete() const { return m_canDelete; }
    QDateTime selectDate() const { return m_selectDate; }
    bool judgeCompleted() const;
    KQTitleBarButtonItem* rightBarButton() const { return m_right; }
    platform::TextField* drugNametextField() const { return m_nameField; }
    platform::TextField* perNumTextField() const { return m_frequencyField; }
    platform::TextField* numTextField() const { return m_doseField; }
    platform::Button* addImageButton() const { return m_addImage; }
    BlockButton* deleteButton() const { return m_removePhoto; }

    // What the pickers and the photo sources hand over.
    void chooseTime(const QDateTime& t);
    void chooseStartDate(const QDate& d);
    void chooseEndDate(const QDate& d);
    void generateImageViewWithImage(const QImage& image);
    void addImageAction();
    void refreshAddImageViewButton();
    void removePhoto();
    void saveAction();
    void deleteAction();

    int numberOfSections(platform::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::TableView&, int section) override { return section == 0 ? 1 : 5; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForHeader(platform::TableView&, int section) override;
    QWidget* viewForHeader(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void updateSaveButton(const QString& nameText);
    void send(QJsonObject body);
    void setSaving(bool saving);
    static QString shownDate(const QString& held);   // "yyyy.M.d" -> "yyyy年MM月dd日"

    DrugHistoryRecord m_record;
    QString m_memberId;
    bool m_canDelete = false;
    bool m_saving = false;
    QDateTime m_selectDate;
    QString m_startText, m_endText;   // "yyyy年MM月dd日"
    platform::TableView* m_table = nullptr;
    KQTitleBarButtonItem* m_right = nullptr;
    QPointer<platform::TextField> m_nameField, m_frequencyField, m_doseField;
    QPointer<platform::Button> m_addImage;
    QPointer<BlockButton> m_removePhoto;
    QList<QPointer<platform::TableViewCell>> m_rows;   // section 0 row 0, then section 1 rows 0...4

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
    QString m_entryInquiryId;     // the record's id, made at the entry's first send
    QString m_uploadedPhotoKey;   // the picture uploaded for the entry (its local key) and its address
    QString m_uploadedPhotoUrl;
};
