/*
 * Declares a screen that lists questions and answers from a JSON object. The caller fills m_dict
 * through either setter, getActList derives m_list and m_cells from it, and the table callbacks
 * read m_cells alone. Setting the dictionary by itself changes no row.
 */
#pragma once
#include "core/model/HealthPlanModel.h"
#include "core/model/RecoveryModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include <QJsonObject>

namespace platform { class Button; class ImageView; class Label; class RefreshHeader; }

// The answers of one asthma control test, as a consultation form carries them.
class ACTEvaluationViewController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QVariantMap actDictionary READ actDictionaryMap WRITE setActDictionaryMap)
public:
    struct ACTModel { QString actName; QString actContent; };
    explicit ACTEvaluationViewController(QObject* parent = nullptr);
    void setActDictionary(const QJsonObject& d) { m_dict = d; }
    QVariantMap actDictionaryMap() const { return m_dict.toVariantMap(); }
    // The property form of the setter, for callers that hold a variant map; it is converted to
    // JSON, so both setters end in the same m_dict.
    void setActDictionaryMap(const QVariantMap& m) { m_dict = QJsonObject::fromVariantMap(m); }
    void getActList();
    const QList<ACTModel>& actList() const { return m_list; }
    // The question of a test keyword; empty for a keyword that is not one.
    static QString questionForKeyword(const QString& keyword);

    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_cells.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QJsonObject m_dict;
    QList<ACTModel> m_list;
    // One cell for each entry of m_list, in the same order; getActList rebuilds both together.
    QList<platform::TableViewCell*> m_cells;
    platform::TableView* m_table = nullptr;
};
