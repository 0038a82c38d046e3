#pragma once
// A pushed screen with one text field, a title, a back button and "保存": the caller gives a title
// and an initial value and gets the entered text in the completion block when the user saves.
// It checks nothing but (when alertString is set) emptiness.
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/View.h"
#include <QPointer>
#include <functional>

class CommonEditViewController : public platform::ViewController, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    explicit CommonEditViewController(QObject* parent = nullptr);

    platform::TextField* textField() const { return m_textField; }
    void setTextField(platform::TextField* f) { m_textField = f; }
    QString titleString() const { return m_titleString; }
    void setTitleString(const QString& s) { m_titleString = s; }
    QString textFieldValue() const { return m_textFieldValue; }
    void setTextFieldValue(const QString& s) { m_textFieldValue = s; }
    using CompletionBlock = std::function<void(const QString& text)>;
    CompletionBlock completionBlock() const { return m_completionBlock; }
    void setCompletionBlock(CompletionBlock b) { m_completionBlock = std::move(b); }
    QString alertString() const { return m_alertString; }
    void setAlertString(const QString& s) { m_alertString = s; }
    // The framed band that holds the field.
    QWidget* topView() const { return m_topView; }
    void setTopView(QWidget* v) { m_topView = v; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // What "保存" does.
    void save();
    bool textFieldShouldReturn(platform::TextField& field) override;

protected:
    void viewDidLayoutSubviews() override;

private:
    QPointer<platform::TextField> m_textField;
    QString m_titleString, m_textFieldValue, m_alertString;
    CompletionBlock m_completionBlock;
    QPointer<QWidget> m_topView;
};
