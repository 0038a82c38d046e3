#pragma once
// The cause form: a cold, heavy exercise, things the user came into contact with (chips, to which
// own items may be added) and a remark; "完成" writes them and the cause text into a copy of the
// record and hands it back.
#include "core/model/SymptomModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>
#include <functional>

class HealthBottomButtonView;
class HealthFactorView;
class SelectImageLabelView;
namespace platform { class TextView; }

class SymptomCauseViewController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit SymptomCauseViewController(QObject* parent = nullptr);

    void setSymptomRecordModel(const SymptomRecordModel& r) { m_record = r; m_hasRecord = true; }
    const SymptomRecordModel& symptomRecordModel() const { return m_record; }
    void setCompletionBlock(std::function<void(const SymptomRecordModel&)> b) { m_completion = std::move(b); }

    const QList<TargetOptionModel>& incentiveArray() const { return m_items; }
    QList<HealthFactorView*> factorViewArray() const;
    QList<SelectImageLabelView*> selectImageLabelViewArray() const { return {m_coldBand, m_exerciseBand}; }
    platform::TextView* textView() const { return m_textView; }
    platform::TableView* tableView() const { return m_table; }

    // What saving the add chip's editor does (the editor calls it; tests too).
    void addOwnItem(const QString& name);
    void completeAction();

    int numberOfSections(platform::TableView&) override { return m_hasRecord ? 4 : 0; }
    int numberOfRowsInSection(platform::TableView&, int) override { return m_hasRecord ? 1 : 0; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int) override { return 32; }
    QWidget* viewForHeader(platform::TableView&, int section) override;
    double heightForFooter(platform::TableView&, int) override { return 7; }
    QWidget* viewForFooter(platform::TableView&, int) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void setupCells();
    HealthFactorView* createFactorViewWith(int index);
    void refreshFactorView();
    void openAddEditor();

    SymptomRecordModel m_record;
    bool m_hasRecord = false;
    std::function<void(const SymptomRecordModel&)> m_completion;
    QList<TargetOptionModel> m_items;
    QList<QPointer<HealthFactorView>> m_chips;
    QList<QPointer<platform::TableViewCell>> m_cells;
    SelectImageLabelView* m_coldBand = nullptr;
    SelectImageLabelView* m_exerciseBand = nullptr;
    platform::TextView* m_textView = nullptr;
    platform::TableView* m_table = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
};
