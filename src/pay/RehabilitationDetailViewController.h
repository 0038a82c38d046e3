/*
 * Holds the state behind one offer's screen: the seller, the type of service already running and
 * the offer itself, which may be absent. Callers can fill it by name through the Qt properties,
 * with the offer as a variant map, or hand over a typed record; both ways end in the same optional
 * member. The setters only store values and do not touch the views.
 */
#pragma once
// The rehabilitation offer's page with its purchase button.

#include "ui/web/CommonWebViewController.h"
#include "core/model/Model.h"
#include "core/model/PayRecords.h"
#include "platform/ui/screens/ViewController.h"

#include <QJsonArray>
#include <optional>

class HealthBottomButtonView;
namespace platform { class Button; }

class RehabilitationDetailViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
    Q_PROPERTY(QString doctorTeamId READ doctorTeamId WRITE setDoctorTeamId)
    Q_PROPERTY(QString doctorTeamName READ doctorTeamName WRITE setDoctorTeamName)
    Q_PROPERTY(qint64 doingRehabilitationServiceType READ doingRehabilitationServiceType WRITE setDoingRehabilitationServiceType)
    Q_PROPERTY(QVariantMap rehabilitationServiceModel READ serviceMap WRITE setServiceMap)
public:
    explicit RehabilitationDetailViewController(QObject* parent = nullptr);
    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& v) { m_doctorId = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }
    QString doctorTeamId() const { return m_teamId; }
    void setDoctorTeamId(const QString& v) { m_teamId = v; }
    QString doctorTeamName() const { return m_teamName; }
    void setDoctorTeamName(const QString& v) { m_teamName = v; }
    qint64 doingRehabilitationServiceType() const { return m_doing; }
    void setDoingRehabilitationServiceType(qint64 v) { m_doing = v; }
    // Built from the record's source JSON rather than its parsed fields; without an offer the map
    // is empty.
    QVariantMap serviceMap() const { return m_offer ? m_offer->source.toVariantMap() : QVariantMap(); }
    void setServiceMap(const QVariantMap& m) {
        const QJsonObject o = QJsonObject::fromVariantMap(m);
        // An empty map clears an offer set earlier instead of storing a blank record.
        m_offer = o.isEmpty() ? std::nullopt : std::optional(RehabilitationOfferRecord::fromJson(o));
    }
    // An offer without any of its fields is no offer.
    void setRehabilitationServiceModel(const RehabilitationOfferRecord& offer) {
        m_offer = offer.source.isEmpty() ? std::nullopt : std::optional(offer);
    }

    void refreshView();
    void purchaseAction(platform::Button* sender = nullptr);
    // Stays empty until refreshView has run with both the web view and an offer present.
    QString buttonTitle() const { return m_buttonTitle; }
    // The warning shown before buying over a running service (empty: none needed).
    QString warningText() const;
    CommonWebViewController* webView() const { return m_web; }
    // Null until viewDidLoad has created the bottom bar.
    platform::Button* purchaseButton() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void purchase(platform::Button* sender);

    // Both ids empty means no seller has been chosen yet, which sends a purchase tap to the search
    // screen.
    QString m_doctorId, m_doctorName, m_teamId, m_teamName, m_buttonTitle;
    // 0: nothing running, buy at once; 1: a service with another doctor or team; 2: a service with
    // this doctor. warningText and purchaseAction depend on these values.
    qint64 m_doing = 0;
    std::optional<RehabilitationOfferRecord> m_offer;
    // Both view pointers are null until viewDidLoad, so methods that can be called earlier test
    // them first.
    CommonWebViewController* m_web = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
};
