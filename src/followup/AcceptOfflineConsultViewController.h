#pragma once
// "会诊价格": the invited doctor's acceptance of an offline consultation, with the agreed date and
// a price range.
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TextField.h"

namespace platform {
class Button;
class Label;
}

class AcceptOfflineConsultViewController : public platform::ViewController, public platform::TextFieldDelegate {
    Q_OBJECT
    Q_PROPERTY(QString recordId READ recordId WRITE setRecordId)
public:
    explicit AcceptOfflineConsultViewController(QObject* parent = nullptr);
    ~AcceptOfflineConsultViewController() override;

    QString recordId() const { return m_recordId; }
    void setRecordId(const QString& id) { m_recordId = id; }
    platform::Label* dateLabel() const { return m_dateLabel; }
    platform::TextField* lowestPriceLabel() const { return m_lowestPriceLabel; }
    platform::TextField* expectPriceLabel() const { return m_expectPriceLabel; }

    void dateButton();
    void dateChosen(const QDateTime& date);
    // The first check that fails ("请选择日期", "请填写最低价格", "请填写期望价格",
    // "最低价格必须小于期望价格"); empty when the acceptance may go.
    static QString validationMessage(const QString& dateText, const QString& lowest, const QString& expected);
    // Whether the text reads completely as an integer.
    static bool isInteger(const QString& text);
    // The acceptance body; the date label's "yyyy/MM/dd" travels as "yyyy-MM-dd".
    static QJsonObject acceptParams(const QString& recordId, const QString& dateText, const QString& lowest,
                                    const QString& expected);
    void confirmAction();
    void sendAcceptance();

    bool shouldChangeCharactersInRange(platform::TextField& field, int location, int length, const QString& replacement) override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidDisappear(bool animated) override;

private:
    QString m_recordId;
    platform::Label* m_dateLabel = nullptr;
    platform::Button* m_dateButton = nullptr;
    platform::TextField* m_lowestPriceLabel = nullptr;
    platform::TextField* m_expectPriceLabel = nullptr;
    QList<QWidget*> m_captions;
};
