#pragma once
// The personal data behind the predicted PEF: sex and birthday (fixed) and height (editable through a
// picker), under a text that states the predicted value. A chosen height is sent at once as a change
// of the user's base information; the session takes it only after the server accepted it.
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QJsonObject>
#include <functional>

class HealthBottomButtonView;
namespace platform { class Label; }

class PEFPersonalInfoViewController : public platform::ViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kCellId = QStringLiteral("cellId");

    explicit PEFPersonalInfoViewController(QObject* parent = nullptr);

    qint64 predictionPef() const { return m_predictionPef; }
    void setPredictionPef(qint64 v) { m_predictionPef = v; }

    // Opens the height picker.
    void heightButton();
    // What choosing a row of the height picker does ("172cm").
    void applyChosenHeight(const QString& text);
    // Sends the fields (plus the user's plan form id when there is one) as a change of the base
    // information; the block gets true on success.
    static void submitModifyWithUserInfo(QJsonObject userInfo, std::function<void(bool)> completeBlock);
    // "恭喜获得", then "%ld金币" for positive coins and "%ld经验值" for positive points, joined by
    // "和" when there are both.
    static QString rewardMessage(qint64 coin, qint64 exp);
    void doneAction();

    // The picker's rows ("10cm" ... "249cm") and the row it opens on for a height.
    static QStringList heightRows();
    static int initialHeightRow(qint64 height);

    platform::TableView* tableView() const { return m_table; }
    platform::Label* headerLabel() const { return m_headerLabel; }
    // The value label of a row, nullptr when the row is not on screen.
    platform::Label* valueLabelOfSection(int section) const;

    int numberOfSections(platform::TableView&) override { return 3; }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 45; }
    double heightForFooter(platform::TableView&, int) override { return 6; }
    QWidget* viewForFooter(platform::TableView&, int) override;
    double heightForHeader(platform::TableView&, int) override { return 0; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    qint64 m_predictionPef = 0;
    platform::TableView* m_table = nullptr;
    platform::Label* m_headerLabel = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
};
