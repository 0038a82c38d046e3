/*
 * Declares a multiple-choice picker that is its own table data source and delegate. Its names and
 * marks are fixed in number at construction, and the result leaves through the completion
 * callback.
 */
#pragma once
// The picker of common items (allergens, diseases, surgeries).

#include "core/model/ProfileRecords.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TextField.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class CommonDiseaseViewController : public platform::ViewController, public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
    Q_OBJECT
public:
    using CompletionBlock = std::function<void(const QStringList& names)>;
    // The type selects both the list and the title; an empty block is allowed, and finishing then
    // only closes the picker.
    explicit CommonDiseaseViewController(int type = 1, CompletionBlock block = {}, QObject* parent = nullptr);
    int type() const { return m_type; }
    void setSelectedArray(const QStringList& names) { m_selectedArray = names; }
    QStringList items() const { return m_items; }
    // A row outside the list counts as unmarked, since value() falls back to false.
    bool isMarked(int row) const { return m_marked.value(row); }
    void toggle(int row);
    void compeletBtn();
    void backAction();

    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_items.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 48; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    int m_type;
    // Emptied by compeletBtn just before it is called.
    CompletionBlock m_block;
    QStringList m_selectedArray, m_items;
    // Runs parallel to m_items, with the same length and the same index.
    QList<bool> m_marked;
    platform::TableView* m_table = nullptr;
};
