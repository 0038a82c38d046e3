/*
 * Builds a form of three text fields and two buttons that stores a server entry as an IpModel row.
 * Both buttons end alike: a successful save closes the screen, while a failed one shows an error
 * and leaves the form open with what was typed. The fields and buttons exist only after
 * viewDidLoad, so their pointers are null before it. The new row is not handed back to the
 * presenter; the switch screen finds it by reading the store again.
 */
#include "shell/CustomServiceIpViewController.h"

#include "shell/SwitchServerIpViewController.h"
#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/View.h"
#include "shell/KQShellSettings.h"
#include "ui/app/KQShellUi.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include <kestova/BuildConfig.h>

namespace {
QColor addScreenBackground() {
    return kqtheme::rgb(232, 236, 236);
}
} // namespace

CustomServiceIpViewController::CustomServiceIpViewController(QObject* parent) : platform::ViewController(parent) {}

void CustomServiceIpViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    setTitle(QStringLiteral("添加ip地址"));
    // The button callbacks capture this guarded pointer. It turns null when the screen is
    // destroyed, so a late call does nothing instead of touching a deleted object.
    QPointer<CustomServiceIpViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] { if (self) self->close(); }, this, navigationItem()));
    QWidget* v = view();
    platform::View::setBackgroundColor(v, addScreenBackground());

    const double w = kqtheme::screenWidth();
    // Lays out one caption and field row. The caption covers x 15 to 75 and the field starts at
    // 75; with w = 375 the field is 285 wide and ends at 360, which leaves the same margin of 15
    // on the right.
    auto makeField = [v, w](const QString& name, const QString& caption, const QString& placeholder, double y) {
        auto* label = new platform::Label(caption, v);
        label->setFont(ThemeFont::ThemeFont14());
        label->setTextColor(kqtheme::rgb(114, 114, 114));
        label->setFrame(QRectF(15, y, 60, 44));
        auto* field = new platform::TextField(v);
        field->setObjectName(name);
        field->setPlaceholder(placeholder);
        field->setFont(ThemeFont::ThemeFont14());
        field->setBackgroundColor(Qt::white);
        // The keyboard is chosen by the object name, so renaming "nameField" would also give that
        // field the URL keyboard.
        field->setKeyboardType(name == QLatin1String("nameField") ? platform::KeyboardType::Default
                                                                   : platform::KeyboardType::URL);
        field->setFrame(QRectF(75, y, w - 90, 44));
        return field;
    };
    // Rows are 44 high with a gap of 10, hence the tops at 20, 74 and 128.
    m_nameField = makeField(QStringLiteral("nameField"), QStringLiteral("名称"), QStringLiteral("服务器名称"), 20);
    m_httpField = makeField(QStringLiteral("httpField"), QStringLiteral("http"), QStringLiteral("http://主机:端口"), 74);
    m_httpsField = makeField(QStringLiteral("httpsField"), QStringLiteral("https"), QStringLiteral("https://主机:端口"), 128);

    auto makeButton = [v, w](const QString& name, const QString& title, double y, bool filled) {
        auto* b = new platform::Button(v);
        b->setObjectName(name);
        b->setTitle(title);
        b->setTitleFont(ThemeFont::ThemeFont16());
        b->setTitleColor(filled ? QColor(Qt::white) : kqtheme::appGreen());
        b->setBackgroundColor(filled ? kqtheme::appGreen() : QColor(Qt::white));
        b->setCornerRadius(4);
        b->setBorderWidth(filled ? 0 : 1);
        b->setBorderColor(kqtheme::appGreen());
        b->setFrame(QRectF(15, y, w - 30, 44));
        return b;
    };
    // The last field ends at 172, so this button starts 24 below it; the next one, at 252, leaves
    // 12 after this button's end at 240.
    m_addButton = makeButton(QStringLiteral("addButton"), QStringLiteral("添加"), 196, true);
    m_addButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->addAction(); });
    m_aliYunButton = makeButton(QStringLiteral("aliYunButton"), QStringLiteral("添加阿里云服务器"), 252, false);
    m_aliYunButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->addAliYunServer(); });
}

// Checks the fields from top to bottom and stops at the first empty one, so one error shows at a
// time. A missing field counts as empty, which makes a call before the view has loaded save
// nothing. The text is stored exactly as typed.
void CustomServiceIpViewController::addAction() {
    if (!m_nameField || m_nameField->text().isEmpty()) {
        KQShellUi::showError(QStringLiteral("起个名呗！！"));
        return;
    }
    if (!m_httpField || m_httpField->text().isEmpty()) {
        KQShellUi::showError(QStringLiteral("http得有！！"));
        return;
    }
    if (!m_httpsField || m_httpsField->text().isEmpty()) {
        KQShellUi::showError(QStringLiteral("https得有！！"));
        return;
    }
    if (!model::Store::save(IpModel{m_nameField->text(), m_httpField->text(), m_httpsField->text()})) {
        KQShellUi::showError(QStringLiteral("保存失败"));
        return;
    }
    close();
}

// Ignores the three fields, so it works on an empty form.
void CustomServiceIpViewController::addAliYunServer() {
    if (!model::Store::save(IpModel{QStringLiteral("阿里云"), QString::fromUtf8(buildconfig::kStoreServer),
                                    QString::fromUtf8(buildconfig::kStoreSecureServer)})) {
        KQShellUi::showError(QStringLiteral("保存失败"));
        return;
    }
    close();
}

void CustomServiceIpViewController::close() {
    // The add screen is presented inside a navigation controller, so that controller has to be
    // dismissed; without one the screen dismisses itself. The cast gives both branches of the
    // conditional the same pointer type.
    platform::ViewController* host = navigationController() ? static_cast<platform::ViewController*>(navigationController())
                                                            : this;
    host->dismissViewControllerAnimated(true);
}
