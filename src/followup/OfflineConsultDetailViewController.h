#pragma once
// One offline consultation (event type 4): its state, the application and the consultation
// purpose. With event type 8 or 9 the same screen shows a doctor consultation record: purpose,
// the doctor's opinion and a notice, and takes the record's chat messages into the message store.
#include "core/model/ConsultModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <functional>
#include <optional>
#include "core/model/DoctorConsultationRecordDetailModel.h"

namespace platform {
class Label;
}
class SetSubsequentVisitRemarkCell;

// A cell with one wrapped text; its height follows the text.
class PlainTextTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit PlainTextTableViewCell(QWidget* parent = nullptr);
    QString plainText() const { return m_plainText; }
    // Measures the text in the label's own font for the screen width − 30; the row is that
    // height + 22.
    void setPlainText(const QString& text);
    double cellHeight() const { return m_cellHeight; }
    platform::Label* plainTextLabel() const { return m_label; }

private:
    QString m_plainText;
    double m_cellHeight = 44;
    platform::Label* m_label = nullptr;
};

class OfflineConsultDetailViewController : public platform::ViewController,
                                           public platform::TableViewDataSource,
                                           public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(qint64 eventType READ eventType WRITE setEventType)
    Q_PROPERTY(QString recordId READ recordId WRITE setRecordId)
    Q_PROPERTY(QString stateText READ stateText WRITE setStateText)
    Q_PROPERTY(QString userName READ userName WRITE setUserName)
    Q_PROPERTY(double topViewHeight READ topViewHeight WRITE setTopViewHeight)
public:
    explicit OfflineConsultDetailViewController(QObject* parent = nullptr);
    ~OfflineConsultDetailViewController() override;

    qint64 eventType() const { return m_eventType; }
    void setEventType(qint64 t) { m_eventType = t; }
    QString recordId() const { return m_recordId; }
    void setRecordId(const QString& id) { m_recordId = id; }
    QString stateText() const { return m_stateText; }
    void setStateText(const QString& t) { m_stateText = t; }
    QString userName() const { return m_userName; }
    void setUserName(const QString& n) { m_userName = n; }
    double topViewHeight() const { return m_topViewHeight; }
    void setTopViewHeight(double h) { m_topViewHeight = h; }
    std::function<void(const DoctorConsultationRecordDetailModel&)> completeBlock;

    platform::TableView* tableView() const { return m_tableView; }
    const std::optional<ConsultationModel>& offlineConsultationModel() const { return m_offline; }
    const std::optional<DoctorConsultationRecordDetailModel>& doctorConsultationModel() const { return m_doctorRecord; }
    // The section headers in order (for the screen's owner and tests).
    QStringList sectionTitles() const { return m_sectionTitles; }
    const QList<platform::TableViewCell*>& cellArray() const { return m_cellArray; }
    QWidget* noticeView() const;
    // The opinion entry (event type 9 while the record waits for the opinion), else null.
    SetSubsequentVisitRemarkCell* doctorRemarkCell() const { return m_doctorRemarkCell; }

    void startQuery();
    void confirmReceive();
    void setupCells();
    // The floating chat button: the record's conversation (finished unless status 0 or 1).
    void addChatIconView();
    QWidget* chatView() const { return m_chatView; }
    void acceptButtonAction();
    void rejectButtonAction();
    // The text of the remark form: its "backup" text.
    static QString remarkText(const QJsonObject& remarks);
    // The status section's text: the opener's text when given, else the status code's.
    static QString stateTextFor(const QString& openerText, qint64 status);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    int numberOfSections(platform::TableView&) override { return int(m_cellArray.size()); }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForHeader(platform::TableView&, int section) override;
    QWidget* viewForHeader(platform::TableView&, int section) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;

private:
    // One record is in: the sections are built. A failure or an empty reply shows "加载失败" and
    // closes the screen.
    void detailArrived();
    void detailFailed();
    void queryOffline();
    void queryDoctorRecord(const QJsonObject& params);   // the incremental load's parameters
    void loadFailed();
    void addSection(const QString& title, platform::TableViewCell* cell);
    void setupStateCell();
    void setupUserBaseInfoCell();
    void setupUserRemarkCell();
    void setupDoctorConclutionCell();
    void setupDoctorRemarkCell();
    void addPromptView(const QString& text);
    QWidget* viewHeaderForName(const QString& title) const;

    qint64 m_eventType = 0;
    QString m_recordId, m_stateText, m_userName;
    double m_topViewHeight = 0;
    double m_viewHeight = 0;
    double m_bottomInset = 0;
    platform::TableView* m_tableView = nullptr;
    QWidget* m_chatView = nullptr;
    std::optional<ConsultationModel> m_offline;
    std::optional<DoctorConsultationRecordDetailModel> m_doctorRecord;
    QList<platform::TableViewCell*> m_cellArray;
    SetSubsequentVisitRemarkCell* m_doctorRemarkCell = nullptr;
    QStringList m_sectionTitles;
    bool m_failureToTell = false;   // "加载失败" waits for the screen to have left
};
