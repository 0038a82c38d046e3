#pragma once
// The asthma file's allergies and triggers step.
// It works in the wizard (title with the step counter, "下一步", pushes the next step) or, opened
// from the basic health data screen with fromBasicHealthData, as an editor ("保存", refresh and pop).

#include "platform/ui/screens/ViewController.h"
#include "profile/ProfileRules.h"

#include <QList>
#include <QPointer>

class HealthBottomButtonView;
class HealthFactorView;
namespace platform { class Button; class ScrollView; }

class AsthmaAllergiesViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(bool fromBasicHealthData READ fromBasicHealthData WRITE setFromBasicHealthData)
public:
    explicit AsthmaAllergiesViewController(QObject* parent = nullptr);
    bool fromBasicHealthData() const { return m_fromBasic; }
    void setFromBasicHealthData(bool on) { m_fromBasic = on; }

    const QList<AsthmaTriggerModel>& allergiesList() const { return m_list; }
    QList<HealthFactorView*> factorViewList() const;
    bool optionsLoaded() const { return m_loaded; }
    platform::Button* nextButton() const;
    // What the add chip's editor handing back a text does.
    void addUserTrigger(const QString& name);
    static QPointF chipOrigin(int index, double screenWidth);

    void queryAllergiesList();
    void setupScrollView();
    void refreshFactorView();
    void nextAction(platform::Button* sender);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    HealthFactorView* createFactorView(int modelIndex, int colorIndex);
    bool m_fromBasic = false;
    bool m_loaded = false;
    QList<AsthmaTriggerModel> m_list;
    QList<QPointer<HealthFactorView>> m_chips;
    int m_addColorCounter = 0;
    platform::ScrollView* m_scroll = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
};
