#pragma once
// The initial PEF set-up: the user's sex and age (fixed) and height (editable), the predicted PEF
// the server holds with a live preview while the height is edited, and the submission of the height.
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TextField.h"
#include "ui/app/KQSessionObservers.h"

#include <functional>
#include <memory>

class HealthActionModel;
class HealthBottomButtonView;
namespace platform { class Label; }

class InitializePEFViewController : public platform::ViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public platform::TextFieldDelegate, public KQLoginObserver {
    Q_OBJECT
    // Set by the home screen's PEF tile.
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
public:
    explicit InitializePEFViewController(QObject* parent = nullptr);
    ~InitializePEFViewController() override;
    // A new set-up screen; nullptr while one is on show or the signed-in user has just set PEF up
    // (requests sent before answer "-5011" afterwards, and each would stack another copy).
    static InitializePEFViewController* createUnlessShown();
    // Whether a set-up screen is on show in a navigation stack now.
    static bool isShown();
    // Forgets which users set PEF up in this run.
    static void resetForTesting();
    // Pops the screen when it was pushed.
    void goBack();

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    void setCompletionBlock(std::function<void()> b) { m_completion = std::move(b); }
    void setActionModel(std::shared_ptr<HealthActionModel> m) { m_actionModel = std::move(m); }
    void setAddPefCompletionBlock(std::function<void()> b) { m_addPefCompletion = std::move(b); }

    static qint64 calculatePEFMeasureDataWithHeight(qint64 height);
    void queryData();
    void setupInterface();
    void showAlertView();
    // The local preview of the predicted value for the height in the field ("-" without a height).
    void showPreview();
    void doneAction();
    void submitHeight(qint64 height);

    platform::TextField* heightTextField() const { return m_height; }
    platform::TextField* pefTextField() const { return m_pef; }
    platform::Label* tipLabel() const { return m_tip; }
    static QString tipText(const QString& value);

    int numberOfSections(platform::TableView&) override { return int(m_cells.size()); }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int) override { return 5; }
    QWidget* viewForHeader(platform::TableView&, int) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    bool shouldChangeCharactersInRange(platform::TextField&, int, int, const QString& replacement) override;
    void textFieldDidEndEditing(platform::TextField&) override;

public slots:
    void loginSuccess() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    QString m_formId;
    std::function<void()> m_completion, m_addPefCompletion;
    std::shared_ptr<HealthActionModel> m_actionModel;
    platform::TableView* m_table = nullptr;
    QList<platform::TableViewCell*> m_cells;
    platform::TextField* m_height = nullptr;
    platform::TextField* m_pef = nullptr;
    platform::Label* m_tip = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
};
