#pragma once
// Choosing the weather city: the located city, the hot cities and all cities by index letter,
// with an index column at the side and a search field that finds cities by the beginning of
// their Chinese name, short pinyin or full pinyin. A choice becomes the selected city, is
// announced with WeatherCityChanged, and the screen returns.
#include "core/model/WeatherModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <QLineEdit>

class KQWeatherCityListViewController : public platform::ViewController,
                                        public platform::TableViewDataSource,
                                        public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kRetryName = "定位失败(点击重试)";
    explicit KQWeatherCityListViewController(QObject* parent = nullptr);
    ~KQWeatherCityListViewController() override;

    void loadCachedData();
    // The rows of type 0 or 1 whose name starts with the text, or whose short or full pinyin
    // starts with the lowercased text, in table order. "%" and "_" in the text match themselves.
    static QList<KQWeatherCityModel> searchCities(const QString& text);
    void searchBarTextDidChange(const QString& text);
    void searchBarSearchButtonClicked();
    void selectCity(const QString& name);

    const QStringList& indexList() const { return m_indexList; }
    QList<KQWeatherCityModel> rowsOfSection(const QString& key) const { return m_cityDictionary.value(key); }
    const QList<KQWeatherCityModel>& searchCityList() const { return m_searchCityList; }
    bool isSearching() const { return m_searching; }
    QLineEdit* searchBar() const { return m_searchBar; }
    platform::TableView* tableView() const { return m_tableView; }
    QWidget* sectionIndexView() const { return m_indexView; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    QString titleForHeader(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;

private:
    void setupSearchBar();
    void rebuildSectionIndex();
    void retryLocating(platform::IndexPath ip);
    const KQWeatherCityModel* rowAt(platform::IndexPath ip) const;

    QStringList m_indexList;
    QMap<QString, QList<KQWeatherCityModel>> m_cityDictionary;
    QList<KQWeatherCityModel> m_searchCityList;
    QList<KQWeatherCityModel> m_normalCityList;
    QList<KQWeatherCityModel> m_popularCityList;
    bool m_searching = false;
    QPointer<QLineEdit> m_searchBar;
    QPointer<platform::TableView> m_tableView;
    QWidget* m_indexView = nullptr;
};
