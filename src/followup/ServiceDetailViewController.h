#pragma once
// The service screen of the quality-care outpatient visit ("优质就医", opened for a doctor or
// without one) and of a doctor's paid online inquiry ("在线咨询"): the service's page and one
// button, both decided by the purchase strategy of the screen's kind.
#include "followup/KQZServiceStrategy.h"
#include "platform/ui/screens/ViewController.h"

#include <memory>

class CommonWebViewController;
class HealthBottomButtonView;

class ServiceDetailViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(qint64 fromType READ fromType WRITE setFromType)
    Q_PROPERTY(QString webUrl READ webUrl WRITE setWebUrl)
    Q_PROPERTY(double inquiryPrice READ inquiryPrice WRITE setInquiryPrice)
public:
    explicit ServiceDetailViewController(QObject* parent = nullptr);
    ~ServiceDetailViewController() override;

    // Makes, but does not push, the outpatient screen for the doctor (may be empty) and the origin
    // (0 for a given doctor, 1 without one).
    static ServiceDetailViewController* offlineServiceDetailViewControllerWithDoctorId(const QString& doctorId, qint64 type);
    // Makes the screen of a doctor's paid online inquiry (fromType 2): the service's page at the
    // address and the price (yuan) on its button.
    static ServiceDetailViewController* inquiryServiceDetailViewControllerWithDoctorId(const QString& doctorId,
                                                                                       const QString& webUrl, double inquiryPrice);

    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& v) { m_doctorId = v; }
    qint64 fromType() const { return m_fromType; }
    void setFromType(qint64 v) { m_fromType = v; }
    QString webUrl() const { return m_webUrl; }
    void setWebUrl(const QString& v) { m_webUrl = v; }
    double inquiryPrice() const { return m_inquiryPrice; }
    void setInquiryPrice(double v) { m_inquiryPrice = v; }

    // The bottom button: the strategy buys.
    void purchaseAction();
    KQZServiceStrategy* strategy() const { return m_strategy.get(); }
    KQZServiceParams params() const { return m_params; }
    CommonWebViewController* webView() const { return m_webView; }
    HealthBottomButtonView* bottomButtonView() const { return m_bottomButtonView; }
    // The strategy's map for the screen's kind, and the strategy type it selects.
    static KQZServiceParams paramsFor(qint64 fromType, const QString& doctorId, const QString& webUrl, double inquiryPrice,
                                      qint64* strategyType);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void setupStrategyFactory();

    QString m_doctorId;
    qint64 m_fromType = 0;
    QString m_webUrl;
    double m_inquiryPrice = 0;
    CommonWebViewController* m_webView = nullptr;
    HealthBottomButtonView* m_bottomButtonView = nullptr;
    std::unique_ptr<KQZServiceStrategy> m_strategy;
    KQZServiceParams m_params;
};
