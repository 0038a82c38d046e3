#pragma once
// The common-medicine catalogue: the server's medicines grouped by route, with a drop-down in the
// bar that switches between the groups and the app's own group of all medicines ("全部"). "添加"
// in a row hands the medicine back through the completion block and leaves. The catalogue is kept
// on the device in one row and replaced only when the server reports another version.
#include "medicine/MedicineModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "ui/pickers/DQDropdownView.h"

#include <QPointer>
#include <functional>
#include <optional>

class BlockButton;
class ImageTitleButton;
class KQNavigationBar;
namespace platform { class ImageView; class Label; }

class CommonUseMedicineTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    using CompletionBlock = std::function<void(const MedicineBaseInfoModel&)>;
    CommonUseMedicineTableViewCell(platform::TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);
    void setMedicineBaseInfoModel(const MedicineBaseInfoModel& m);
    const MedicineBaseInfoModel& medicineBaseInfoModel() const { return m_model; }
    void setCompletionBlock(CompletionBlock b) { m_completion = std::move(b); }
    void medicineDidSelectAction();
    BlockButton* addButton() const { return m_add; }
    platform::Label* medicineNameLabel() const { return m_name; }

private:
    MedicineBaseInfoModel m_model;
    CompletionBlock m_completion;
    platform::ImageView* m_image = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_detail = nullptr;
    BlockButton* m_add = nullptr;
};

class CommonUseMedicineViewController : public platform::ViewController,
                                        public platform::TableViewDataSource,
                                        public platform::TableViewDelegate,
                                        public DQDropdownViewDelegate {
    Q_OBJECT
public:
    using CompletionBlock = std::function<void(const MedicineBaseInfoModel&)>;
    explicit CommonUseMedicineViewController(QObject* parent = nullptr);

    void setCompletionBlock(CompletionBlock b) { m_completion = std::move(b); }
    CompletionBlock completionBlock() const { return m_completion; }

    void loadCachedData();
    void queryData();
    // Takes a catalogue reply: a new version replaces the stored row and the list; the same version
    // changes nothing. Returns whether the catalogue was replaced.
    bool applyReply(MedicineBaseInfoWarehouseModel fresh);
    void refreshMedicineTypes();
    void typeButtonTapped();
    void dropDownViewDidSelect(qint64 index) override;
    void dropDownDismiss() override;

    const QList<MedicineBaseInfoModel>& tableArray() const { return m_tableArray; }
    const std::optional<MedicineBaseInfoWarehouseModel>& tableList() const { return m_catalogue; }
    QStringList medicineTypes() const { return m_types; }
    QString selectedMedicineType() const { return m_selectedType; }
    qint64 selectedMedicineTypeIndex() const { return m_selectedIndex; }
    platform::TableView* tableView() const { return m_table; }

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 80; }
    double heightForHeader(platform::TableView&, int) override { return 5; }
    QWidget* viewForHeader(platform::TableView&, int) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void showCatalogue(const MedicineBaseInfoWarehouseModel& c);

    CompletionBlock m_completion;
    platform::TableView* m_table = nullptr;
    QList<MedicineBaseInfoModel> m_tableArray;
    std::optional<MedicineBaseInfoWarehouseModel> m_catalogue;
    QPointer<DQDropdownView> m_dropdown;
    ImageTitleButton* m_typeButton = nullptr;
    KQNavigationBar* m_navigationView = nullptr;
    QStringList m_types;
    QString m_selectedType;
    qint64 m_selectedIndex = 0;
    bool m_emptyShown = false;
};
