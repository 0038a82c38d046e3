#pragma once
// One inquiry as a read-only form (doctor card, purpose, past history, answers, asthma control
// test, medicines, laboratory sheets, final advice). Shows the stored copy at once, then fetches the
// current record, asking only for messages it does not hold yet. An ended inquiry gets a bar that
// opens the conversation and starts a new inquiry with the record's doctor. While the keyboard is
// up a blank spacer section lets the last rows scroll above it.
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "ui/forms/SubsequentVisitFormModel.h"
#include "ui/navigation/KQSegmentView.h"
#include "platform/ui/screens/KeyboardNotifications.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace platform { class Button; }

class InquiryFormViewController : public platform::ViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString inquiryStreamFormId READ inquiryStreamFormId WRITE setInquiryStreamFormId)
    Q_PROPERTY(QVariantMap doctor READ doctorMap WRITE setDoctorMap)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(double topViewHeight READ topViewHeight WRITE setTopViewHeight)
    Q_PROPERTY(QObject* segmentView READ segmentViewObject WRITE setSegmentViewObject)
    // An embedding container's report of the loaded inquiry's state (a std::function<void(qint64)>).
    Q_PROPERTY(QVariant formLoadedBlock READ formLoadedBlockVariant WRITE setFormLoadedBlockVariant)
public:
    explicit InquiryFormViewController(QObject* parent = nullptr);
    ~InquiryFormViewController() override;

    // ---- set by the caller before the view loads ----
    QString inquiryStreamFormId() const { return m_inquiryStreamFormId; }
    void setInquiryStreamFormId(const QString& id) { m_inquiryStreamFormId = id; }
    // Only the doctor's name is read (title and conversation title).
    QVariantMap doctorMap() const;
    void setDoctorMap(const QVariantMap& doctor);
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& n) { m_doctorName = n; }
    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& id) { m_doctorId = id; }
    KQSegmentView* segmentView() const { return m_segmentView; }
    void setSegmentView(KQSegmentView* v) { m_segmentView = v; }
    QObject* segmentViewObject() const { return m_segmentView.data(); }
    void setSegmentViewObject(QObject* o) { m_segmentView = qobject_cast<KQSegmentView*>(o); }
    QVariant formLoadedBlockVariant() const;
    void setFormLoadedBlockVariant(const QVariant& v);
    double topViewHeight() const { return m_topViewHeight; }
    void setTopViewHeight(double h) { m_topViewHeight = h; }
    std::function<void(const SubsequentVisitFormModel&)> queryCompletionBlock;
    std::function<void(qint64 status)> formLoadedBlock;

    // ---- state ----
    const SubsequentVisitFormModel* formModel() const { return m_form.get(); }
    const std::optional<KQInquiryDetailModel>& inquiryDetailModel() const { return m_detail; }
    platform::TableView* tableView() const { return m_table; }
    QWidget* bottomButtonView() const { return m_bottomButtonView; }
    QWidget* chatDetailView() const { return m_chatDetailView; }
    QWidget* reInquiryView() const { return m_reInquiryView; }
    QWidget* remindView() const { return m_remindView; }
    bool textViewEditing() const { return m_textViewEditing; }
    bool canResignFirstResponsder() const { return m_canResign; }
    SetSubsequentVisitRemarkCell* remarkCell() const { return m_remarkCell; }
    double viewHeight() const { return m_viewHeight; }
    // The spacer row of keyboard mode: the screen height less 429, never negative.
    static double spacerRowHeight();

    void loadCachedData();
    void queryFormData();
    void refreshFormTableView();
    void addDoctorConclutionSection() {}
    void addReInquiryView();
    QWidget* addReInquiryButtonWithTitle(const QString& title, QWidget* bar);
    void chatButtonAction();
    void reInquiryAction(platform::Button* sender);
    void queryUnreadMessageCount();
    // The grey status banner as the list's header (no caller in this application).
    void addStatusView();
    // The "more" button with its order cancellation and the remind bar of a waiting inquiry (no
    // caller in this application); a refresh takes both away again.
    void addRemindButton(bool reminded);
    // Places a view over the list's bottom (the remind bar of a waiting inquiry); the list then
    // ends `gap` points above the bottom. Null removes it.
    void setRemindView(QWidget* view, double gap);

    // Keyboard mode (the system's keyboard notifications).
    void keyboardWillShow(const platform::KeyboardInfo& keyboard);
    void keyboardDidShow(const platform::KeyboardInfo& keyboard);
    void keyboardWillHide(const platform::KeyboardInfo& keyboard);
    void keyboardDidHide(const platform::KeyboardInfo& keyboard);

    // ---- table ----
    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int section) override;
    QWidget* viewForHeader(platform::TableView&, int section) override;
    double heightForFooter(platform::TableView&, int) override { return 10; }
    QWidget* viewForFooter(platform::TableView&, int) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    void scrollViewDidScroll(platform::ScrollView&) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void showForm(std::unique_ptr<SubsequentVisitFormModel> form);
    void popIfNothingShown();
    void layoutBars();
    int formSectionCount() const;
    const SubsequentVisitSectionModel* sectionAt(int section) const;
    void moveSegmentView(double dy);

    QString m_inquiryStreamFormId, m_doctorName, m_doctorId;
    QPointer<KQSegmentView> m_segmentView;
    double m_topViewHeight = 0;

    std::unique_ptr<SubsequentVisitFormModel> m_form;
    std::optional<KQInquiryDetailModel> m_detail;
    platform::TableView* m_table = nullptr;
    QPointer<QWidget> m_bottomButtonView, m_chatDetailView, m_reInquiryView, m_remindView;
    double m_remindGap = 0;
    QPointer<SetSubsequentVisitRemarkCell> m_remarkCell;
    bool m_textViewEditing = false;
    bool m_canResign = false;
    double m_viewHeight = 0;
    quint64 m_imToken = 0;
};
