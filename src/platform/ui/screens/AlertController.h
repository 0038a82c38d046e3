#pragma once
#include "platform/ui/screens/ViewController.h"

#include <QStringList>
#include <functional>

class QLineEdit;
class QLabel;
class QPushButton;
class QFrame;

namespace platform {

// An alert (a card in the middle over a dimmed window) or an action sheet (a list of buttons at the
// bottom). Buttons are numbered in the order their actions were added; the chosen index goes to the
// action's handler and then to the alert's completion, after the alert has gone.
// Widgets: "alertTitle", "alertMessage", "alertTextField<i>", "alertButton<i>" (i = action index).
class AlertController : public ViewController {
    Q_OBJECT
public:
    enum class Style { Alert, ActionSheet };
    enum class ActionStyle { Default, Cancel, Destructive };
    using Handler = std::function<void(int index)>;

    AlertController(const QString& title, const QString& message, Style style = Style::Alert, QObject* parent = nullptr);
    ~AlertController() override;

    // Returns the new action's index.
    int addAction(const QString& title, ActionStyle style = ActionStyle::Default, Handler handler = {});
    void setActionEnabled(int index, bool enabled);
    // Alerts only: a text field under the message, configured by the caller.
    QLineEdit* addTextField(const std::function<void(QLineEdit*)>& configure = {});
    QList<QLineEdit*> textFields() const;

    QString alertTitle() const { return m_title; }
    QString message() const { return m_message; }
    void setMessage(const QString& message);
    Style style() const { return m_style; }
    int actionCount() const { return int(m_actions.size()); }
    QStringList buttonTitles() const;   // in index order
    ActionStyle actionStyle(int index) const;
    // Called after any button's handler with the chosen index.
    void setCompletion(Handler completion) { m_completion = std::move(completion); }
    // A confirmation that must be read before it is answered: a tap within `ms` of the alert's
    // appearing is ignored (a finger already on its way, or an alert put up under it), and once
    // shown its message and buttons stay as they are. Set before the alert is shown.
    void setTapGuard(int ms) { m_tapGuardMs = ms; }
    // Whether a tap on a button is taken now (always, for an alert without a tap guard).
    bool takesTaps() const { return m_tapGuardMs <= 0 || m_armed; }
    // Action sheets: a tap on the dimmed area chooses the cancel action (when there is one).
    int cancelIndex() const;

    // Shows the alert over the key window's top screen.
    void show(bool animated = true);
    // Presents from a given screen (its presentation host must not be presenting already).
    void showFrom(ViewController* screen, bool animated = true);

    // What a tap on a button does. Returns false when no enabled button has that title / index.
    bool tapButton(const QString& title);
    bool tapButtonAt(int index);
    QPushButton* buttonAt(int index) const;

    // The alert the user sees on top (nullptr when none).
    static AlertController* current();
    static QList<AlertController*> visibleAlerts();

    // The classic alert: cancel button first (index 0 when given), then the other buttons.
    static AlertController* showAlert(const QString& title, const QString& message, const QString& cancelTitle,
                                      const QStringList& otherTitles, Handler done = {});
    // The classic action sheet: destructive button first (when given), the other buttons, cancel last.
    static AlertController* showActionSheet(const QString& title, const QString& cancelTitle,
                                            const QString& destructiveTitle, const QStringList& otherTitles,
                                            Handler done = {});

protected:
    void loadView() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    struct Action {
        QString title;
        ActionStyle style;
        Handler handler;
        bool enabled = true;
    };
    void choose(int index);
    void buildButtons();

    QString m_title, m_message;
    Style m_style;
    QList<Action> m_actions;
    Handler m_completion;
    bool m_chosen = false;
    int m_tapGuardMs = 0;
    bool m_shown = false;     // presented once: a guarded alert's content is fixed from then on
    bool m_armed = false;     // the tap guard has passed since the alert appeared
    QWidget* m_dim = nullptr;
    QFrame* m_card = nullptr;
    QFrame* m_cancelCard = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_messageLabel = nullptr;
    QList<QPushButton*> m_buttons;
    QList<QLineEdit*> m_fields;
    QList<std::function<void(QLineEdit*)>> m_fieldSetups;
};

} // namespace platform
