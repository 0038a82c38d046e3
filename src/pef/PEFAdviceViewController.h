#pragma once
// The full-screen advice that follows a graded reading: a title, a text and a row of buttons whose
// handler gets the tapped button, its index and this screen.
#include "platform/ui/screens/ViewController.h"

#include <QStringList>
#include <functional>

class PEFAdviceViewController : public platform::ViewController {
    Q_OBJECT
public:
    using ButtonAction = std::function<void(QWidget* button, int index, PEFAdviceViewController* screen)>;
    explicit PEFAdviceViewController(QObject* parent = nullptr);

    QString titleString() const { return m_title; }
    void setTitleString(const QString& t) { m_title = t; }
    QString detailString() const { return m_detail; }
    void setDetailString(const QString& t) { m_detail = t; }
    QStringList buttonTitleList() const { return m_buttons; }
    void setButtonTitleList(const QStringList& l) { m_buttons = l; }
    void setButtonActionBlock(ButtonAction b) { m_action = std::move(b); }
    // What a tap on the button at `index` does.
    void tapButtonAt(int index);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString m_title, m_detail;
    QStringList m_buttons;
    ButtonAction m_action;
    QList<QWidget*> m_buttonViews;
    QWidget* m_titleLabel = nullptr;
    QWidget* m_detailLabel = nullptr;
    QWidget* m_image = nullptr;
};
