/*
 * Declares the base of the question forms: a screen that is also the data source and delegate of
 * its own table. A subclass builds the rows with setupInterface and decides in doneAction what
 * happens to the answers, which it can read as one code through currentCode.
 */
#pragma once

#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "profile/ProfileRules.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <array>
#include <memory>

class HealthBottomButtonView;
class HealthDestinationCell;

// The question rows and the rule shared by both forms.
class AsthmaTypeFormBase : public platform::ViewController, public platform::TableViewDataSource,
                           public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit AsthmaTypeFormBase(QObject* parent = nullptr);
    // YES when "是" is the chosen answer of the row.
    bool isSelectWithCellIndex(int index) const;
    // Chooses an answer as a tap would.
    void chooseAnswer(int index, bool yes);
    QString currentCode() const;
    const QList<HealthDestinationCell*>& cellArray() const { return m_cells; }
    // Null until setupInterface has made the bar.
    platform::Button* doneButton() const;
    virtual void doneAction(platform::Button* sender) = 0;

    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_cells.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;

protected:
    // Appends to m_cells, so call it once per form, when view() is available.
    void setupInterface(const QStringList& questions, const QString& title, const QString& buttonTitle, double extraBottom);
    void viewDidLayoutSubviews() override;
    platform::TableView* m_table = nullptr;
    QList<HealthDestinationCell*> m_cells;
    HealthBottomButtonView* m_bottom = nullptr;
    // Height kept free between the table and the bottom bar.
    double m_extraBottom = 0;
};
