/*
 * A wallet screen built around two cards, one for the balance and one for coins. The figures are
 * held as label pointers, so showFigures can write new text into them without building the cards
 * again, and queryFigures is the private step that asks for new values.
 */
#pragma once
// My assets.

#include "core/model/PayModels.h"
#include "ui/app/KQSessionObservers.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

#include <QList>

namespace platform { class Label; class Button; }

class MyPropertyViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit MyPropertyViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
    // Coming back (from a recharge, a withdrawal) the figures are asked for again.
    void viewWillAppear(bool animated) override;
    void buttonAction(int tag);
    void balanceSwepAction();
    void kesiCoinSwepAction();
    void showFigures();
    // These accessors return the raw member pointers, which start as null and stay so until the
    // screen has set them.
    QWidget* balanceView() const { return m_balanceCard; }
    QWidget* kesiCoinView() const { return m_coinCard; }
    platform::Label* balanceLabel() const { return m_balance; }
    platform::Label* avaliableLabel() const { return m_available; }
    platform::Label* froozenLabel() const { return m_frozen; }
    platform::Label* kesiCoinLabel() const { return m_coins; }
private:
    void queryFigures();
    bool m_appeared = false;
    // Returns the card widget and hands its figure label back through the last argument, so one
    // call supplies both pointers.
    QWidget* createCard(const QRectF& frame, const QString& circle, const QString& caption, double captionTop,
                        platform::Label** figure);
    platform::Button* createCellWithCellName(QWidget* card, const QString& name, int tag, double top, double height);
    QWidget* m_balanceCard = nullptr;
    QWidget* m_coinCard = nullptr;
    QWidget* m_leftDot = nullptr;
    QWidget* m_rightDot = nullptr;
    platform::Label* m_balance = nullptr;
    platform::Label* m_available = nullptr;
    platform::Label* m_frozen = nullptr;
    platform::Label* m_coins = nullptr;
};
