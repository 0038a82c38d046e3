#pragma once
// The asthma file summarised in four sections (asthma history, smoking history, allergies, trigger
// type), each with an edit button that opens its step screen as an editor.
#include "core/model/ProfileRecords.h"
#include "ui/lists/CommonTableViewController.h"

#include <QJsonObject>
#include <QPointer>

class BasicHealthDataViewController : public CommonTableViewController {
    Q_OBJECT
    Q_PROPERTY(QString userId READ userId WRITE setUserId)
    Q_PROPERTY(QString userName READ userName WRITE setUserName)
public:
    explicit BasicHealthDataViewController(QObject* parent = nullptr);
    ~BasicHealthDataViewController() override;
    QString userId() const { return m_userId; }
    void setUserId(const QString& id) { m_userId = id; }
    QString userName() const { return m_userName; }
    void setUserName(const QString& n) { m_userName = n; }

    // The sections built from the summary: {"section": title, "list": rows or content}.
    static QVariantList sectionsFromSummary(const AsthmaBasicDocRecord& summary);
    // Whether the file shown is the signed-in user's own (only then can it be edited).
    bool isOwnFile() const;
    void refreshHeader() override;
    // What a section's edit button does.
    void editSection(const QString& title);
    QWidget* allergyCellContent() const;
    QWidget* triggerTypeCellContent() const;

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int) override { return 44; }
    QWidget* viewForHeader(platform::TableView&, int section) override;

protected:
    void viewDidLoad() override;

private:
    void rebuildAllergyCell(const QVariantList& names);
    void rebuildTriggerTypeCell(const QString& text);
    QString m_userId, m_userName;
    QPointer<platform::TableViewCell> m_allergyCell, m_triggerTypeCell;
};
