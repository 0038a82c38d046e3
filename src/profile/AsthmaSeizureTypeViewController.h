/*
 * Declares the questionnaire screen, which takes its form from AsthmaTypeFormBase and adds the
 * save and the choice between wizard and editor.
 */
#pragma once
// The adult asthma-type questionnaire.

#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "profile/ProfileRules.h"
#include "profile/AsthmaTypeFormBase.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <array>
#include <memory>

class AsthmaSeizureTypeViewController : public AsthmaTypeFormBase {
    Q_OBJECT
    Q_PROPERTY(bool fromBasicHealthData READ fromBasicHealthData WRITE setFromBasicHealthData)
public:
    explicit AsthmaSeizureTypeViewController(QObject* parent = nullptr);
    bool fromBasicHealthData() const { return m_fromBasic; }
    void setFromBasicHealthData(bool on) { m_fromBasic = on; }
    void doneAction(platform::Button* sender) override;

protected:
    void viewDidLoad() override;

private:
    // Read in viewDidLoad for the labels, so set it before the view loads; doneAction reads it
    // again.
    bool m_fromBasic = false;
};
