#pragma once
// The small menus of the record screens: each kind has a row that opens its entry screen and a
// row ("查看当前资料") that opens its history. The menus themselves are its subclasses.
#include "platform/ui/screens/ViewController.h"
#include "core/route/Routes.h"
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

// How a menu row makes its screen.
namespace recordmenu {
template <class S>
RecordMenuViewController::Screen plain() {
    return [] { return new S; };
}

template <class S>
RecordMenuViewController::Screen withScence(qint64 s) {
    return [s] {
        auto* screen = new S;
        screen->setScence(s);
        return screen;
    };
}

template <class S>
RecordMenuViewController::Screen withType(qint64 t) {
    return [t] {
        auto* screen = new S;
        screen->setType(t);
        return screen;
    };
}

// The medicines' screens belong to their own subsystem.
template <class Route>
RecordMenuViewController::Screen routed() {
    return [] { return route::make(Route{}); };
}
} // namespace recordmenu
