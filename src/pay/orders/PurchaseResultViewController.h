/*
 * Declares the screen shown after a successful purchase. It carries the texts to display and an
 * optional finish block that decides where the user goes next. These are set between construction
 * and the loading of the view, either through resultFor or one by one.
 */
#pragma once
// The purchase result.

#include "core/model/PayModels.h"
#include "ui/app/DoctorChoiceReceiver.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

#include <QVariantMap>
#include <functional>
#include <memory>

namespace platform { class NavigationController; }

// The properties expose the same setters to Qt's meta-object system, so the values can also be set
// by name. The finish block is not a property and can be set only from C++.
class PurchaseResultViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString serviceName READ serviceName WRITE setServiceName)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
    Q_PROPERTY(qint64 fromType READ fromType WRITE setFromType)
public:
    explicit PurchaseResultViewController(QObject* parent = nullptr);
    static PurchaseResultViewController* resultFor(const QString& serviceName, const QString& doctorName, qint64 fromType);
    QString serviceName() const { return m_serviceName; }
    // Stores the value without touching the labels, so it has an effect on the text only before
    // viewDidLoad.
    void setServiceName(const QString& v) { m_serviceName = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }
    qint64 fromType() const { return m_fromType; }
    void setFromType(qint64 v) { m_fromType = v; }
    // "完成" (and back) run it with the stack when set, else return the stack to its root.
    void setFinishBlock(std::function<void(platform::NavigationController*)> b) { m_finish = std::move(b); }
    void finishAction();
    void viewDidLoad() override;
private:
    QString m_serviceName, m_doctorName;
    qint64 m_fromType = 0;
    // Empty by default, which finishAction reads as "go back to the root of the stack".
    std::function<void(platform::NavigationController*)> m_finish;
};
