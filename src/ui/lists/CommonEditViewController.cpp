/*
 * Runs a one-field edit screen from the initial value to the returned text. viewDidLoad builds the
 * bar buttons, the band and the field; viewDidAppear then fills in the title and value, so the
 * caller can set both until the screen appears. Saving checks for emptiness, leaves the screen and
 * only then calls the completion block, while the back button leaves without calling it.
 */
#include "ui/lists/CommonEditViewController.h"

#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/pickers/ActionSheetPickers.h"

#include <QMouseEvent>

namespace {
// Touches outside the field end editing.
class EndEditingOnTouch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) {
            // focusWidget() is null when nothing inside the view has taken focus yet, hence the
            // check before clearing.
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->focusWidget()) w->focusWidget()->clearFocus();
        }
        // The press is only observed; false lets it go on to the view.
        return false;
    }
};
} // namespace

CommonEditViewController::CommonEditViewController(QObject* parent) : platform::ViewController(parent) {}

void CommonEditViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    // The band is laid out from the page's top: under the navigation bar the bar would hide the
    // field and take the taps meant for it.
    setEdgesForExtendedLayout(RectEdgeNone);
    QWidget* root = view();
    platform::View::setBackgroundColor(root, platform::Color::rgb(242, 242, 242));
    // The button blocks hold the screen weakly, so a late tap finds null instead of a destroyed
    // controller.
    QPointer<CommonEditViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this));
    auto* saveItem = new KQTitleBarButtonItem([self] {
        if (self) self->save();
    }, QStringLiteral("保存"));
    saveItem->setObjectName(QStringLiteral("saveButton"));
    navigationItem()->setRightBarButtonItem(saveItem);

    // A band given through setTopView before loading is kept. The field, in contrast, is made here
    // in either case and replaces one set earlier.
    if (!m_topView) {
        // The lined band: white, hairlines above and below.
        auto* band = new LinedView(root);
        band->setObjectName(QStringLiteral("topView"));
        platform::View::setBackgroundColor(band, platform::Color::whiteColor());
        m_topView = band;
    }
    m_textField = new platform::TextField(m_topView);
    m_textField->setObjectName(QStringLiteral("editTextField"));
    m_textField->setClearButtonMode(platform::TextFieldViewMode::WhileEditing);
    m_textField->setDelegate(this);
    root->installEventFilter(new EndEditingOnTouch(this));
}

void CommonEditViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    // Only a band lying directly in the view is placed; one that sits elsewhere keeps its own
    // frame. The field follows the band with 10 on each side, so a band of 375 x 50 gives a field
    // of 355 x 30.
    if (m_topView && m_topView->parentWidget() == view())
        platform::View::setFrame(m_topView, QRectF(0, 15, view()->width(), 50));
    if (m_topView && m_textField)
        platform::View::setFrame(m_textField, QRectF(10, 10, m_topView->width() - 20, m_topView->height() - 20));
}

void CommonEditViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
}

void CommonEditViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    // This runs at each appearance and m_textFieldValue does not follow the typing, so a screen
    // that appears again shows the initial value.
    if (m_textField) m_textField->setText(m_textFieldValue);
    setTitle(m_titleString);
    if (m_textField) m_textField->setFocus();
}

// Return only ends editing; it does not save.
bool CommonEditViewController::textFieldShouldReturn(platform::TextField& field) {
    field.clearFocus();
    return true;
}

void CommonEditViewController::save() {
    const QString text = m_textField ? m_textField->text() : QString();
    // Without an alert string an empty text is passed on like any other. Spaces count as text,
    // since nothing is trimmed.
    if (text.isEmpty() && !m_alertString.isEmpty()) {
        platform::AlertController::showAlert(m_alertString, QString(), QStringLiteral("确定"), {});
        return;
    }
    // Text and block are copied to locals because popping may end this controller's life; after
    // the pop no member is read. The block runs last, so it finds the stack with this screen
    // already popped.
    const CompletionBlock block = m_completionBlock;
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
    if (block) block(text);
}
