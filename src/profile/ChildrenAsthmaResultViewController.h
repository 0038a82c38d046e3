/*
 * Declares a screen that displays an asthma type handed to it as ready-made text and works nothing
 * out itself.
 */
#pragma once
// The children's asthma-type result.

#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "profile/ProfileRules.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <array>
#include <memory>

class HealthBottomButtonView;

class ChildrenAsthmaResultViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString asthmaType READ asthmaType WRITE setAsthmaType)
public:
    explicit ChildrenAsthmaResultViewController(QObject* parent = nullptr);
    QString asthmaType() const { return m_type; }
    // Only stores the text; a label that viewDidLoad has already built keeps the old one.
    void setAsthmaType(const QString& t) { m_type = t; }
    void doneAction();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString m_type;
    HealthBottomButtonView* m_bottom = nullptr;
    // Filled by viewDidLoad and read by index in viewDidLayoutSubviews.
    QList<QWidget*> m_views;
};
