/*
 * Declares the history list editor, its entry cell and the interface through which a cell asks for
 * its own removal. The editor is data source and delegate of its table as well as delegate of the
 * text field and the cells, so every user action ends in one object that changes the entry list.
 * That list is held through a shared pointer, which lets the opening screen see the edits.
 */
#pragma once
#include "core/request/KQEntry.h"

#include "core/model/ProfileRecords.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TextField.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class KQTitleBarButtonItem;
namespace platform { class Button; class Label; }

class DiseaseHistoryAddTableviewCell;

// Lets the cell report a tap on its delete button without knowing the editor class.
class DiseaseHistoryAddTableviewCellDelegate {
public:
    virtual ~DiseaseHistoryAddTableviewCellDelegate() = default;
    virtual void deleteDiseaseWithIndexPath(platform::IndexPath ip, DiseaseHistoryAddTableviewCell* cell) = 0;
};

// A card with one entry and a delete button. It remembers the index path given to setEntry, so it
// must be bound again when rows move.
class DiseaseHistoryAddTableviewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("DiseaseHistoryAddTableviewCellIdentifier");
    explicit DiseaseHistoryAddTableviewCell(QWidget* parent = nullptr);
    void setEntry(const QString& text, platform::IndexPath ip);
    platform::Label* titleLabel() const { return m_title; }
    platform::Button* deleteButton() const { return m_delete; }
    platform::IndexPath indexPath() const { return m_ip; }
    void setDelegate(DiseaseHistoryAddTableviewCellDelegate* d) { m_delegate = d; }
    // The row's height for an entry: the measured text plus 20 above 30, else 50.
    static double heightForText(const QString& text);
    void layoutSubviews() override;

private:
    QWidget* m_card;
    platform::Label* m_title;
    platform::Button* m_delete;
    platform::IndexPath m_ip;
    // Not owned; the delete handler checks it for null.
    DiseaseHistoryAddTableviewCellDelegate* m_delegate = nullptr;
};

// ViewController has to stay the first base, because Qt's moc expects the QObject-derived class
// ahead of plain interfaces.
class UserHealthMultiHistoryAddViewController : public platform::ViewController,
                                                public platform::TableViewDataSource,
                                                public platform::TableViewDelegate,
                                                public platform::TextFieldDelegate,
                                                public DiseaseHistoryAddTableviewCellDelegate {
    Q_OBJECT
    Q_PROPERTY(qint64 scence READ scence WRITE setScence)
    Q_PROPERTY(QString memberId READ memberId WRITE setMemberId)
    Q_PROPERTY(QString modifyId READ modifyId WRITE setModifyId)
public:
    explicit UserHealthMultiHistoryAddViewController(QObject* parent = nullptr);
    qint64 scence() const { return m_scence; }
    void setScence(qint64 s) { m_scence = s; }
    QString memberId() const { return m_memberId; }
    void setMemberId(const QString& id) { m_memberId = id; }
    QString modifyId() const { return m_modifyId; }
    void setModifyId(const QString& id) { m_modifyId = id; }
    // The entries, shared with the list screen that opened the editor.
    void setDataArray(std::shared_ptr<QStringList> entries) { if (entries) m_entries = std::move(entries); }
    // Returns a copy, so changing the result leaves the shared list alone.
    QStringList dataArray() const { return *m_entries; }
    QString selectString() const { return m_selectString; }
    platform::TextField* textField() const { return m_field; }
    KQTitleBarButtonItem* rightBarButton() const { return m_right; }
    platform::TableView* tableView() const { return m_table; }

    void addButtonAction();
    void addPickedNames(const QStringList& names);
    void addCustomDiseaseButtonAction();
    void save();
    void deleteDiseaseWithIndexPath(platform::IndexPath ip, DiseaseHistoryAddTableviewCell* cell) override;
    bool textFieldShouldReturn(platform::TextField&) override;

    // The entry section exists only while there are entries: an empty list gives 1, leaving just
    // the input row and its footer, and one entry already gives 2.
    int numberOfSections(platform::TableView&) override { return m_entries->isEmpty() ? 1 : 2; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int section) override { return section == 0 ? 15 : 11; }
    // The 30 makes room for the checklist button that viewForFooter places under the input row.
    double heightForFooter(platform::TableView&, int section) override { return section == 0 ? 30 : 0; }
    QWidget* viewForHeader(platform::TableView&, int) override { return new QWidget; }
    QWidget* viewForFooter(platform::TableView&, int section) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void entriesChanged();
    qint64 m_scence = 0;
    // m_selectString is derived from m_entries by entriesChanged and is what save sends.
    QString m_memberId, m_modifyId, m_selectString;
    // Starts as an empty list and setDataArray ignores null, so the pointer can be dereferenced
    // without a check.
    std::shared_ptr<QStringList> m_entries = std::make_shared<QStringList>();
    platform::TableView* m_table = nullptr;
    // A QPointer turns null if the cell is destroyed elsewhere, instead of dangling.
    QPointer<platform::TableViewCell> m_fieldCell;
    platform::TextField* m_field = nullptr;
    KQTitleBarButtonItem* m_right = nullptr;

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
