/*
 * Declares the screen that shows a finished type result, handed in through setResultMode before
 * the view loads, and that closes the flow on confirmation.
 */
#pragma once
// The adult asthma-type result.

#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "profile/ProfileRules.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <array>
#include <memory>

class HealthBottomButtonView;

class AsthmaTypeResultViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit AsthmaTypeResultViewController(QObject* parent = nullptr);
    // Only stores the value; labels already built are not refreshed.
    void setResultMode(const AsthmaTypeResultModel& m) { m_result = m; }
    const AsthmaTypeResultModel& resultMode() const { return m_result; }
    void doneAction();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    AsthmaTypeResultModel m_result;
    HealthBottomButtonView* m_bottom = nullptr;
    QWidget* m_band = nullptr;
    // Filled in viewDidLoad; the layout pass addresses the entries by position.
    QList<QWidget*> m_views;
};
