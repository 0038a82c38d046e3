/*
 * A cell with an icon and three labels, and the screen that fills it from a list of string-keyed
 * maps. The screen serves as data source and delegate of its own table, so the row count and the
 * row height come straight from here.
 */
#pragma once
// The supported banks.

#include "core/model/PayModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TextField.h"

#include <QList>
#include <QVariantMap>
#include <functional>

namespace platform { class Label; class ImageView; }

class SupportBankCardTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SupportBankCardTableViewCell(const QString& reuseIdentifier = QStringLiteral("SupportCellIdentifier"), QWidget* parent = nullptr);
    // Fits the icon: 19.5 above it, 36 for the icon and 19.5 below make 75, which keeps it
    // centred.
    static double cellHeight() { return 75; }
    platform::ImageView* iconImageView() const { return m_icon; }
    platform::Label* titleLabel() const { return m_title; }
    platform::Label* subTitleLabel() const { return m_subTitle; }
    platform::Label* detailLabel() const { return m_detail; }
private:
    platform::ImageView* m_icon = nullptr;
    platform::Label* m_title = nullptr;
    platform::Label* m_subTitle = nullptr;
    platform::Label* m_detail = nullptr;
};

class SupportBankListViewController : public platform::ViewController, public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit SupportBankListViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
    void setUpdatas();
    const QList<QVariantMap>& tableArray() const { return m_rows; }
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_rows.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return SupportBankCardTableViewCell::cellHeight(); }
private:
    // Each map carries the keys name, type, limit and image; a key renamed in setUpdatas must be
    // renamed in cellForRow too.
    QList<QVariantMap> m_rows;
    platform::TableView* m_table = nullptr;
};
