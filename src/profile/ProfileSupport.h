#pragma once
// Small pieces the profile screens share: the house back button, leaving a screen,
// a titled row with a detail text or a number field, and the asthma-file step's save flow.
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace profile {

// Pops the screen from its stack.
void popScreen(platform::ViewController* screen);

// One white row, 40 high: the title at the left, a detail text or a number field at the right, and
// a full-size tap area beneath (rows with a field take taps in the field).
class ProfileRow : public QWidget {
    Q_OBJECT
public:
    ProfileRow(const QString& title, QWidget* parent);
    platform::Label* titleLabel() const { return m_title; }
    platform::Label* detailLabel() const { return m_detail; }
    platform::TextField* field() const { return m_field; }
    platform::Button* tapButton() const { return m_tap; }
    void setDetail(const QString& text, bool filled);
    void addNumberField(const QString& placeholder);
    void setOnTap(std::function<void()> action);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    platform::Label* m_title;
    platform::Label* m_detail;
    platform::TextField* m_field = nullptr;
    platform::Button* m_tap;
};

// The save of one asthma-file step: disables the sender, shows the status, sends the PUT; on
// success either posts the refresh and pops (edit mode) or runs `next` (wizard); on failure shows
// the failure text. The sender is enabled again either way.
void runStepSave(platform::ViewController* screen, platform::Button* sender, const QString& status,
                 const std::function<void(std::function<void(const QJsonValue&)>, std::function<void(const QJsonValue&)>)>& send,
                 bool fromBasicHealthData, const QString& failureText, std::function<void(const QJsonValue&)> next);

// An editor could not read what is stored (offline, slow, refused): says so, and "重试" reads again.
// Such an editor saves nothing it neither read nor had chosen by the user.
void showReadFailure(const QString& what, std::function<void()> retry);
// An editor whose stored values are still on their way.
inline const QString kStillReading = QStringLiteral("正在读取已保存的资料，请稍候");

} // namespace profile
