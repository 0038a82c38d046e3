#pragma once
// The small menus of the record screens: each kind has a row that opens its entry screen and a
// row ("查看当前资料") that opens its history.
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <functional>

class RecordMenuViewController : public platform::ViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    // One kind: its title and the screens of its two rows (a screen that is not built gives none).
    using Screen = std::function<platform::ViewController*()>;
    struct Section {
        QString title;
        Screen entry;
        Screen history;
    };
    RecordMenuViewController(QString title, QList<Section> sections, QObject* parent);

    const QList<Section>& sections() const { return m_sections; }
    platform::TableView* tableView() const { return m_table; }
    // The screen a row opens (nullptr when that screen is not built).
    platform::ViewController* screenForRow(platform::IndexPath ip) const;

    int numberOfSections(platform::TableView&) override { return int(m_sections.size()); }
    int numberOfRowsInSection(platform::TableView&, int) override { return 2; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 53; }
    double heightForHeader(platform::TableView&, int) override { return 15; }
    QWidget* viewForHeader(platform::TableView&, int) override;
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString m_title;
    QList<Section> m_sections;
    platform::TableView* m_table = nullptr;
};

// "主要体征": blood pressure, heart rate and breathing.
class MainSignViewController : public RecordMenuViewController {
    Q_OBJECT
public:
    explicit MainSignViewController(QObject* parent = nullptr);
};

// "每日健康": diet, sleep, sport and medicines.
class HealthDailyViewController : public RecordMenuViewController {
    Q_OBJECT
public:
    explicit HealthDailyViewController(QObject* parent = nullptr);
};

// The image kinds: laboratory tests, imaging, endoscopy and function tests.
class ImageHistoryViewController : public RecordMenuViewController {
    Q_OBJECT
public:
    explicit ImageHistoryViewController(QObject* parent = nullptr);
};
